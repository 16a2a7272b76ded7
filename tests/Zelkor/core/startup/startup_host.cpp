// A stand-in for the game program in the engine start-up tests: the tests copy it into a folder of their own,
// beside the plug-ins, configuration and data they choose, and run it there. It makes the game's window, starts
// the engine, reports what came up on standard output, and releases the engine again.
//
//   startup_host          start and release
//   startup_host frame    also draw one cleared frame, save it as a screenshot and present it
#include "ZClassFarm.h"
#include "ZGameState.h"
#include "ZGlobal.h"
#include "ZRenderDevice.h"
#include "ZRenderDriver.h"
#include "ZScript.h"
#include "ZSoundDriver.h"
#include "ZelkorExports.h"

#include "Window.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

// Mesa's EGL library and its OpenGL driver keep allocations past the end of the process. They are kept loaded so
// that the leak checker can name them, and the checker is told to let their allocations be; everything else is
// checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\nleak:_dri.so\n";
}

namespace {

const void* const keepEglLoaded = dlopen("libEGL_mesa.so.0", RTLD_LAZY | RTLD_NODELETE);
const void* const keepDriverLoaded = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);

LRESULT HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// Draws one frame cleared to a known colour into a render window on the game's window, saves it and presents it.
void DrawFrame(HWND window) {
    ZRenderDriver* driver = Global->RenderDriver;
    ZRenderWindow* target = nullptr;
    if (driver->CreateRenderWindowHandle(reinterpret_cast<int64_t>(window), &target) != 0 || !target) {
        std::printf("window failed\n");
        return;
    }
    Global->RenderWindow = target;
    target->Activate(Global->RenderDevice);
    driver->SetActiveRenderWindow(target);
    driver->RenderBegin(nullptr);
    driver->Clear(true, ZColorRGB(0.25f, 0.5f, 1.0f));
    driver->RenderEnd();
    std::printf("screenshot %d\n", ZelkorEngineScreenShot());
    std::printf("present %d\n", target->Blt(Global->RenderDevice));
    Global->RenderWindow = nullptr;
    target->Release();
}

// Two shadow passes: each draws into one map of the pair and publishes the other, so the published map alternates.
void ShadowPasses() {
    ZRenderDriver* driver = Global->RenderDriver;
    ZTexture* first = ZRenderDevice::ShadowMap;
    driver->SetShadowMapRenderTarget();
    const bool firstPublished = ZRenderDevice::ShadowMap == first;
    driver->RestoreRenderTarget();
    driver->SetShadowMapRenderTarget();
    const bool secondPublished = ZRenderDevice::ShadowMap && ZRenderDevice::ShadowMap != first;
    driver->RestoreRenderTarget();
    std::printf("shadow passes %d %d\n", firstPublished, secondPublished);
}

} // namespace

int main(int argc, char** argv) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = HostProc;
    windowClass.lpszClassName = u"StartupHost";
    RegisterClassExW(&windowClass);
    HWND window =
        CreateWindowExW(0, u"StartupHost", u"Startup", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);

    // A game state left from before: start-up puts the engine back to state 0 with no previous state.
    ZelkorSetGameState(ZGS_PLAYING);
    ZelkorSetGameState(ZGS_MENU);
    const int32_t result = ZelkorEngineInit(window, false, nullptr, false, ZGlobal::APPLICATION_GAME);
    std::printf("init %d\n", result);
    std::printf("state %d %d\n", ZGameState::Get(), ZGameState::GetPrevious());
    if (result == 0) {
        std::printf("driver %d\n", Global->RenderDriver ? Global->RenderDriver->MaxVertexIndex() : -1);
        std::printf("script %d\n", ZScript::Script != nullptr);
        std::printf("managers");
        for (const auto& [classId, manager] : ZClassFarm::GetInstance().GetObjectHolder())
            std::printf(" %d", int(classId));
        std::printf("\n");
        if (argc > 1 && std::strcmp(argv[1], "frame") == 0) {
            std::printf("shadows %d\n", Global->RenderDriver->SupportShadowMap());
            std::printf("configure %d\n", Global->RenderDriver->Configure());
            ShadowPasses();
            DrawFrame(window);
        }
    }
    ZelkorEngineRelease();
    std::printf("released %d\n", Global == nullptr && SoundDriver == nullptr && ZScript::Script == nullptr);
    DestroyWindow(window);
    UnregisterClassW(u"StartupHost", nullptr);
    return 0;
}
