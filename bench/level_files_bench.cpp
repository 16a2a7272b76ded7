// Loading and saving a generated 512 x 512 level with 300 terrain decals (a quarter of them turned), 20 roads,
// 5,000 scenery entities and 500 units (two sides of soldiers and tanks), its heights rolling hills, through the
// level files' reader and writer on a file in a temporary folder.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/level/ZEntityRecord.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZRoad.h"
#include "Zelkor/scene/decals/ZTerrainDecal.h"
#include "tests/support/ContentLevelScene.h"

#include "Platform/Win/WideString.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The level is Side by Side cells; the height field below holds Side * Side values, one per cell.
constexpr int32_t Side = 512;
constexpr int32_t SceneryCount = 5000;
constexpr int32_t UnitCount = 500;
constexpr int32_t DecalCount = 300;
constexpr int32_t RoadCount = 20;

// Creates one uniquely named folder under the system's temporary directory on the first call, by
// letting mkdtemp fill in the XXXXXX, and returns that same path on every later call; main removes
// it after all benchmarks.
std::string Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "level-bench-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    return folder;
}

// Builds a record facing along x with full health and clones an entity from it; when no entity
// comes back, the description is skipped and nothing is added.
void Place(const char* description, float x, float z, uint32_t flags, uint32_t side) {
    ZEntityRecord record;
    record.Description = Win::Utf8ToUtf16(description);
    record.Position = ZVector3(x, 0.0f, z);
    record.Orientation = ZVector3(1.0f, 0.0f, 0.0f);
    record.Health = 100;
    record.LoadingLevel = 7;
    ZEntity* entity = CloneFromRecord(record, flags, side);
    if (!entity)
        return;
    PlaceFromRecord(*entity, record);
    ZSceneManager::GetInstance().AddObject(entity);
    entity->Release();
}

void AddDecals() {
    ZDecalManager& decals = ZDecalManager::GetInstance();
    for (int32_t i = 0; i < DecalCount; ++i) {
        // Corners are whole numbers; with x or z at most 480 and a size at most 24, a decal ends
        // by 504, inside the 512 map.
        const float x = std::floor(RandomFloat(4.0f, 480.0f)), z = std::floor(RandomFloat(4.0f, 480.0f));
        const float size = std::floor(RandomFloat(6.0f, 24.0f));
        // Every fourth decal is turned (i = 0, 4, 8, ...), so 75 of the 300.
        const auto orientation = i % 4 == 0 ? ZTDO_ROTATED : ZTDO_ALIGNED;
        auto decal = std::make_unique<ZTerrainDecal>(ZVector3(x, 0.0f, z), ZVector3(x + size, 0.0f, z + size), nullptr,
                                                     nullptr, false, orientation);
        // Updated while still held here, since the pointer is moved into the manager on the next
        // line.
        decal->Update();
        decals.AddTDecal(std::move(decal));
    }
    for (int32_t i = 0; i < RoadCount; ++i) {
        auto road = std::make_unique<ZRoad>(false);
        road->SetWidth(8);
        // Each road runs through six random points kept 20 cells from the edges.
        for (int32_t p = 0; p < 6; ++p)
            road->AddInPoint(ZVector3(RandomFloat(20.0f, 490.0f), 0.0f, RandomFloat(20.0f, 490.0f)));
        road->Update();
        decals.AddTDecal(std::move(road));
    }
    // Priorities are set once, after every decal and road is in the manager.
    decals.SetPriorities();
}

// The generated level, written once to "Generated.map" in the bench folder.
const std::u16string& GeneratedLevel() {
    // The static lambda runs once per process, so both benchmarks load or start from the same
    // saved file.
    static const std::u16string path = [] {
        PrepareContentLevelScene();
        FillRandomTable(7u);
        std::vector<float> heights(size_t(Side) * Side);
        for (int32_t z = 0; z < Side; ++z)
            for (int32_t x = 0; x < Side; ++x)
                heights[size_t(z) * Side + size_t(x)] = 8.0f * std::sin(float(x) * 0.02f) * std::cos(float(z) * 0.03f);
        ZSceneManager& scene = ZSceneManager::GetInstance();
        static_cast<void>(scene.GetMap()->LoadFromData(heights.data(), Side, Side));
        // The playable rectangle leaves 8 cells at each edge.
        ZGlobal::MapRect = ZRect(8, 8, Side - 9, Side - 9);
        AddDecals();
        for (int32_t i = 0; i < SceneryCount; ++i)
            Place("LevelRock", RandomFloat(4.0f, 508.0f), RandomFloat(4.0f, 508.0f), 0x300, 1);
        // Every fifth unit is a tank, so 100 tanks and 400 soldiers, alternating between sides 2
        // and 3.
        for (int32_t i = 0; i < UnitCount; ++i)
            Place(i % 5 == 0 ? "LevelTank" : "LevelSoldier", RandomFloat(4.0f, 508.0f), RandomFloat(4.0f, 508.0f),
                  0x301, i % 2 == 0 ? 2u : 3u);
        std::u16string file = Win::Utf8ToUtf16(Folder() + "/Generated.map");
        // Without a saved level neither benchmark has anything to load, so the run stops here.
        if (SaveLevelFiles(file) != 0)
            std::abort();
        return file;
    }();
    return path;
}

void BM_LoadLevel(benchmark::State& state) {
    const std::u16string& path = GeneratedLevel();
    ZLevel level;
    for (auto _ : state) {
        // Clearing first makes each load start from the same scene instead of adding to the last
        // one.
        ZSceneManager::GetInstance().RemoveMissionObjects();
        if (LoadLevelFiles(level, path, false) != 0)
            state.SkipWithError("the generated level was refused");
    }
    // Counts are taken from the scene as the last load left it.
    state.counters["entities"] = double(ZSceneManager::GetInstance().GetScenery().size());
    state.counters["decals"] = double(ZDecalManager::GetInstance().GetTDecalsCount());
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);

void BM_SaveLevel(benchmark::State& state) {
    const std::u16string& path = GeneratedLevel();
    ZLevel level;
    // Each run saves the level as loaded, not on top of what the runs before loaded.
    ZSceneManager::GetInstance().RemoveMissionObjects();
    if (LoadLevelFiles(level, path, false) != 0)
        state.SkipWithError("the generated level was refused");
    const std::u16string copy = Win::Utf8ToUtf16(Folder() + "/Saved.map");
    // Every iteration overwrites Saved.map; the bytes counter reports the size of the last write.
    for (auto _ : state)
        if (SaveLevelFiles(copy) != 0)
            state.SkipWithError("the level could not be saved");
    state.counters["bytes"] = double(std::filesystem::file_size(Folder() + "/Saved.map"));
}
BENCHMARK(BM_SaveLevel)->Unit(benchmark::kMillisecond);

} // namespace

// A main of its own, so the temporary folder is removed once all benchmarks have run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(Folder());
    return 0;
}
