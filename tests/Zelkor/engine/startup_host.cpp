// A stand-in for the game program in the engine start-up tests: the tests copy it into a folder of their own,
// beside the plug-ins, configuration and data they choose, and run it there. It makes the game's window, starts
// the engine, reports what came up on standard output, and releases the engine again.
//
//   startup_host          start and release
//   startup_host frame    also draw one cleared frame, save it as a screenshot and present it
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/api/ZelkorExports.h"

#include "Platform/Win/User/Window.h"

#include "tests/support/EngineHostFrame.h"
#include "tests/support/TestDevice.h"

#include <cstdio>
#include <cstring>

// The program stays leak-checked; the OpenGL libraries' own allocations are let be (GlLeakCheck is linked in).
namespace {

// Draws one frame cleared to a known colour into a render window on the game's window, saves it and presents it.
void DrawFrame(HWND window) {
    TestSupport::DrawHostFrame(window, [] {
        ZRenderDriver* driver = Global->RenderDriver;
        driver->RenderBegin(nullptr);
        driver->Clear(true, ZColorRGB(0.25f, 0.5f, 1.0f));
        driver->RenderEnd();
    });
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
    HWND window = TestSupport::CreateHiddenWindow(64, 64);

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
    return 0;
}
