// Engine start-up: the time from ZelkorEngineInit on a fresh window to the first frame presented through the
// render driver. The program lies in a folder of its own with the render driver in Plugins/ beside it.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/api/ZelkorExports.h"

#include "Platform/Win/User/Window.h"

#include <benchmark/benchmark.h>

namespace {

LRESULT BenchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

void StartToFirstFrame(benchmark::State& state) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BenchProc;
    windowClass.lpszClassName = u"StartupBench";
    RegisterClassExW(&windowClass);
    for (auto _ : state) {
        state.PauseTiming();
        HWND window = CreateWindowExW(0, u"StartupBench", u"Startup", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                      nullptr, nullptr);
        state.ResumeTiming();

        if (ZelkorEngineInit(window, false, nullptr, false, ZGlobal::APPLICATION_GAME) != 0) {
            state.SkipWithError("the engine did not start: no render driver in Plugins/");
            DestroyWindow(window);
            break;
        }
        ZRenderDriver* driver = Global->RenderDriver;
        ZRenderWindow* target = nullptr;
        driver->CreateRenderWindowHandle(reinterpret_cast<int64_t>(window), &target);
        target->Activate(Global->RenderDevice);
        driver->SetActiveRenderWindow(target);
        driver->RenderBegin(nullptr);
        driver->Clear(true, ZColorRGB(0.0f, 0.0f, 0.0f));
        driver->RenderEnd();
        target->Blt(Global->RenderDevice);

        state.PauseTiming();
        target->Release();
        ZelkorEngineRelease();
        DestroyWindow(window);
        state.ResumeTiming();
    }
    UnregisterClassW(u"StartupBench", nullptr);
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
