// Loading 1,000 textures and 1,000 models through the engine's managers on the real render driver, with the
// time per load and the memory the 1,000 loaded resources take: the largest growth of the heap in use and of the
// resident set over a round.
#include "tools/content/models/ContentModels.h"
#include "tools/content/art/DdsWriter.h"
#include "tools/content/models/JxoWriter.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZMeshManager.h"
#include "Zelkor/core/plugins/ZPluginManager.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/core/render/ZShaderManager.h"
#include "Zelkor/core/objects/ZTextureExports.h"
#include "Zelkor/core/render/ZTextureManager.h"

#include "Platform/Win/WideString.h"
#include "Platform/Win/User/Window.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int Loads = 1000;

LRESULT BenchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// The render driver on a window, the managers, and 1,000 distinct textures and models in a folder.
struct Engine {
    Engine() {
        Folder = std::filesystem::temp_directory_path() / ("zelkor-resources-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        const std::string texture = WriteDds(64, 64, CheckerPixels(64, 64, 8, 0xFF808080, 0xFF404040));
        const std::string model = WriteJxo(CubeModel(1.0f, "crate.tga"));
        for (const char* shared : {"crate.dds", "crate-norm.dds"})
            std::ofstream(Folder / shared, std::ios::binary) << texture;
        for (int i = 0; i < Loads; ++i) {
            std::ofstream(Folder / ("t" + std::to_string(i) + ".dds"), std::ios::binary) << texture;
            std::ofstream(Folder / ("m" + std::to_string(i) + ".jxo"), std::ios::binary) << model;
        }
        Files.RemovePaths();
        for (ZTFILESYSPATH kind : {ZFSP_TEXTURES, ZFSP_MODELS})
            Files.AddPath(Win::Utf8ToUtf16(Folder.string()).c_str(), kind);
        ZScript::FileSystem = &Files;

        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = BenchProc;
        windowClass.lpszClassName = u"ResourceBench";
        RegisterClassExW(&windowClass);
        Window =
            CreateWindowExW(0, u"ResourceBench", u"Bench", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
        Plugins.LoadPlugins(Win::Utf8ToUtf16(std::string(PLUGIN_DIR) + "/").c_str());
        Driver = static_cast<ZRenderDriver*>(Plugins.CreateInstanceIndexed(0, ZPLUGIN_RENDERDRIVER));
        Ready = Driver && Driver->Init(Window, false) == 0;
        ZClassFarm::GetInstance().Init();
        ZelkorTextureInit();
        ZelkorMaterialInit();
        ZClassFarm::GetInstance().RegisterManager(ZMeshManager::GetInstancePtr());
        ZMeshManager::GetInstance().SetImporters(&Plugins);
    }
    ~Engine() {
        ZClassFarm::DeleteInstance();
        if (Driver) {
            Driver->ShutDown();
            Driver->Release();
        }
        DestroyWindow(Window);
        ZScript::FileSystem = nullptr;
        std::filesystem::remove_all(Folder);
    }

    std::filesystem::path Folder;
    ZFileSystem Files;
    ZPluginManager Plugins;
    HWND Window = nullptr;
    ZRenderDriver* Driver = nullptr;
    bool Ready = false;
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

template <class Load> void LoadThousand(benchmark::State& state, ZTCLSID classId, const char* prefix, Load load) {
    Engine& engine = TheEngine();
    if (!engine.Ready) {
        state.SkipWithError("the render driver did not start");
        return;
    }
    long grown = 0, held = 0;
    int loaded = 0;
    for (auto _ : state) {
        const long before = ResidentBytes();
        const size_t heapBefore = mallinfo2().uordblks;
        loaded = 0;
        for (int i = 0; i < Loads; ++i) {
            const std::u16string name = Win::Utf8ToUtf16(prefix + std::to_string(i));
            if (ZObject* object = load(name.c_str())) {
                object->Release();
                ++loaded;
            }
        }
        grown = std::max(grown, ResidentBytes() - before);
        held = std::max(held, long(mallinfo2().uordblks) - long(heapBefore));
        state.PauseTiming();
        ZClassFarm::GetInstance().GetManager(classId)->Destroy();
        state.ResumeTiming();
    }
    state.counters["loaded"] = loaded;
    state.counters["seconds_per_load"] = benchmark::Counter(double(Loads) * state.iterations(),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["KB_resident_per_1000"] = double(grown) / 1024.0;
    state.counters["KB_heap_per_1000"] = double(held) / 1024.0;
}

void TextureLoads(benchmark::State& state) {
    LoadThousand(state, ZCLSID_TEXTURE, "t", [](const char16_t* name) -> ZObject* { return ZelkorTextureLoad(name); });
}

void MeshLoads(benchmark::State& state) {
    LoadThousand(state, ZCLSID_MESH, "m",
                 [](const char16_t* name) -> ZObject* { return ZMeshManager::GetInstance().GetObjectW(name); });
}

BENCHMARK(TextureLoads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MeshLoads)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
