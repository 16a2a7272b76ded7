// Importing a LightWave object of 100,352 triangles (a 225 x 225 grid of points, one smoothed surface, a UV map):
// reading and converting the file image in memory, and the whole import through the Brindor plug-in from the disk
// into an engine mesh. The goal is under 100 ms for the whole import.
#include "RenderEngine/Plugins/Geometry/Brindor/LwoConvert.h"
#include "RenderEngine/Plugins/Geometry/Brindor/LwoReader.h"
#include "tools/content/models/LwoWriter.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/plugins/ZGeometryIO.h"
#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/core/plugins/ZPluginManager.h"

#include "Platform/Win/WideString.h"
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr uint32_t Side = 225;

std::string GridObject() {
    LwoSource source;
    LwoLayerSource& layer = source.Layers.emplace_back();
    layer.UvMapName = "Grid UV";
    for (uint32_t z = 0; z < Side; ++z)
        for (uint32_t x = 0; x < Side; ++x) {
            const float height = 0.5f * std::sin(float(x) * 0.1f) * std::cos(float(z) * 0.1f);
            layer.Points.insert(layer.Points.end(), {float(x), height, float(z)});
            layer.Uvs.insert(layer.Uvs.end(), {float(x) / float(Side - 1), float(z) / float(Side - 1)});
        }
    for (uint32_t z = 0; z + 1 < Side; ++z)
        for (uint32_t x = 0; x + 1 < Side; ++x) {
            const uint32_t corner = z * Side + x;
            layer.Polygons.push_back({corner, corner + Side, corner + Side + 1});
            layer.Polygons.push_back({corner, corner + Side + 1, corner + 1});
        }
    source.Surfaces = {{"Terrain", 1.5f, 1, "Grid UV"}};
    source.Images = {"terrain.tga"};
    return WriteLwo2(source);
}

const std::string& Grid() {
    static const std::string bytes = GridObject();
    return bytes;
}

void ReadAndConvert(benchmark::State& state) {
    const std::string& bytes = Grid();
    size_t triangles = 0;
    for (auto _ : state) {
        LwoObject object;
        LwoConvertedModel model;
        std::string why;
        if (ReadLwo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), object, &why) != LwoReadResult::Ok ||
            !ConvertLwo(object, model, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        triangles = model.Triangles.size();
        benchmark::DoNotOptimize(model.Vertices.data());
    }
    state.counters["triangles"] = double(triangles);
}

// The file in a folder of models and the importer from the built plug-in.
struct Importer {
    Importer() {
        Folder = std::filesystem::temp_directory_path() / ("zelkor-lwo-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "grid.lwo", std::ios::binary) << Grid();
        Files.RemovePaths();
        Files.AddPath(Win::Utf8ToUtf16(Folder.string()).c_str(), ZFSP_MODELS);
        Plugins.LoadPlugins(Win::Utf8ToUtf16(std::string(PLUGIN_DIR) + "/").c_str());
        Geometry = static_cast<ZGeometryIO*>(Plugins.CreateInstance(0xFD000001, ZPLUGIN_GEOMETRY));
    }
    ~Importer() {
        delete Geometry;
        std::filesystem::remove_all(Folder);
    }

    std::filesystem::path Folder;
    ZFileSystem Files;
    ZPluginManager Plugins;
    ZGeometryIO* Geometry = nullptr;
};

void ImportThroughPlugin(benchmark::State& state) {
    static Importer importer;
    if (!importer.Geometry) {
        state.SkipWithError("the Brindor plug-in did not load");
        return;
    }
    ZFile* file = importer.Files.Create();
    file->SetPath(ZFSP_MODELS);
    file->SetName(u"grid.lwo");
    for (auto _ : state) {
        ZObject* mesh = nullptr;
        if (importer.Geometry->Load(nullptr, file, nullptr, &mesh) != 0 || !mesh) {
            state.SkipWithError("the import failed");
            break;
        }
        mesh->Release();
    }
    importer.Files.Destroy(file);
}

BENCHMARK(ReadAndConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportThroughPlugin)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
