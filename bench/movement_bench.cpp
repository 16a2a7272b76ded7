// The game thread's movement work for 100 to 2,000 moving units on a 512 x 512 level: following their paths in fixed
// sub-steps, predicting collisions with the units around them, braking and taking detours through the detour
// finder around each other and the pillars of the level. Units walk lanes that cross each other and meet units
// coming the other way, so that every frame has avoidance and detours to do. The lanes' square grows with the number
// of units, so that every count walks at the same density. One frame is every unit's update on this thread, without
// a render device; the goals are 1,000 units under 4 ms and 2,000 under 10 ms a frame.
#include <cmath>
#include <string_view>
#include <vector>

#include "tests/support/LevelPlayers.h"
#include "Zelkor/core/debug/ZProfiler.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/detours/NoviPathManager.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/players/ZPlayer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float Step = 1.0f / 30.0f;
// Lanes run every LaneGap cells between pillars of 2 x 2 cells that stand halfway between the lanes; units start
// UnitGap apart along them. A lane square of L lanes holds UnitsPerLaneSquared x L x L units.
constexpr int LaneGap = 12;
constexpr int FirstLane = 16;
constexpr float UnitGap = 6.0f;
constexpr double UnitsPerLaneSquared = 1.25;
constexpr uint32_t Side = 2;
// Frames walked before the measurement, so that the lanes have met.
constexpr int WarmFrames = 150;
constexpr int MeasuredFrames = 300;

class BenchUnit : public ZMovableEntity {
public:
    BenchUnit(int32_t type, uint32_t index, float x, float z, float width, float length) : ZMovableEntity(type) {
        SetObjID((index << 12) | (Side << 9) | ZCLSID_ENTITY);
        SetFootprint(width, length);
        SetPosition(ZVector3(x, 0.0f, z));
        SetMaxRotAngle(6.0f);
    }
};

// The calls of the scope below the profiler's root at the path of names, 0 when it was never opened.
int32_t ScopeCalls(std::initializer_list<std::u16string_view> path) {
    ZProfileNode* node = &ZProfileManager::GetRoot();
    for (std::u16string_view name : path) {
        node = node->GetChild();
        while (node && node->GetName() != name)
            node = node->GetSibling();
        if (!node)
            return 0;
    }
    return node->GetTotalCalls();
}

std::vector<ZMovableEntity*> BuildLevel(int count) {
    const int lanes = static_cast<int>(std::lround(std::sqrt(count / UnitsPerLaneSquared)));
    const int laneLength = lanes * LaneGap;
    FillRandomTable(31u);
    ZClassFarm::GetInstance().Init();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    TestSupport::AddLevelPlayers(scene);
    ZTerrain* terrain = scene.GetMap();
    ZDynamicMap* grid = terrain->GetDynamicMap();
    for (int x = FirstLane + LaneGap / 2; x < FirstLane + laneLength; x += LaneGap)
        for (int z = FirstLane + LaneGap / 2; z < FirstLane + laneLength; z += LaneGap)
            for (int dx = 0; dx < 2; ++dx)
                for (int dz = 0; dz < 2; ++dz)
                    (void)grid->PutStaticObstacle(x + dx, z + dz);
    NoviPathManager::GetInstance().LoadFromZMap(terrain);

    // Lane k of each direction holds units walking in from both of its ends; a fifth of the units are vehicles.
    std::vector<ZMovableEntity*> units;
    for (int i = 0; i < count; ++i) {
        const bool across = i % 2 == 0;
        const int lane = (i / 2) % lanes;
        const int place = i / (2 * lanes);
        const bool forward = place % 2 == 0;
        const bool vehicle = i % 5 == 4;
        const float along = static_cast<float>(FirstLane) + 2.5f + static_cast<float>(place / 2) * UnitGap;
        const float start = forward ? along : static_cast<float>(FirstLane + laneLength) - (along - FirstLane);
        const float end = forward ? static_cast<float>(FirstLane + laneLength) - 2.5f : FirstLane + 2.5f;
        const float laneAt = static_cast<float>(FirstLane + lane * LaneGap) + 0.5f;
        const float x = across ? start : laneAt;
        const float z = across ? laneAt : start;
        auto* unit = new BenchUnit(vehicle ? ENTID_TANK : ENTID_HUMAN, static_cast<uint32_t>(i + 1), x, z,
                                   vehicle ? 2.0f : 1.0f, vehicle ? 3.0f : 1.0f);
        unit->FlagEnable(ZEF_UNIT);
        scene.AddObject(unit);
        const float sign = forward ? 1.0f : -1.0f;
        unit->InitialSetPO(ZVector3(x, 0.0f, z), across ? ZVector3(sign, 0, 0) : ZVector3(0, 0, sign));
        ZPath path(2);
        path.Clear();
        path.AddPoint(static_cast<uint32_t>(x), static_cast<uint32_t>(z));
        path.AddPoint(static_cast<uint32_t>(across ? end : laneAt), static_cast<uint32_t>(across ? laneAt : end));
        unit->AttachPath(&path);
        units.push_back(unit);
        unit->Release();
    }
    return units;
}

void TearDownLevel() {
    NoviPathManager::DeleteInstance();
    ZMessageServer::DeleteInstance();
    ZSceneManager::DeleteInstance();
    ZClassFarm::DeleteInstance();
}

void Frame(const std::vector<ZMovableEntity*>& units) {
    ZMessageServer::GetInstance().Update(Step);
    for (ZMovableEntity* unit : units)
        (void)unit->Update(Step, static_cast<ZMatrix4*>(nullptr));
}

void BM_MovementFrame(benchmark::State& state) {
    const std::vector<ZMovableEntity*> units = BuildLevel(static_cast<int>(state.range(0)));
    for (int i = 0; i < WarmFrames; ++i)
        Frame(units);
    ZProfileManager::Reset();
    for (auto _ : state)
        Frame(units);
    int moving = 0, halted = 0;
    for (ZMovableEntity* unit : units) {
        moving += unit->IsMoving() ? 1 : 0;
        halted += unit->IsHalted() ? 1 : 0;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["detours/frame"] = ScopeCalls({u"Move", u"FindLocalPath"}) / frames;
    // The frame's CPU time per unit: flat while the cost grows no faster than the number of units.
    state.counters["time/unit"] = benchmark::Counter(
        static_cast<double>(units.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["moving"] = moving;
    state.counters["halted"] = halted;
    TearDownLevel();
}
BENCHMARK(BM_MovementFrame)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(MeasuredFrames)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
