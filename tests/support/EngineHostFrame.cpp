#include "tests/support/EngineHostFrame.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/api/ZelkorExports.h"
#include "tests/support/GlLeakCheck.h"
#include "tests/support/TestDevice.h"

#include <cstdio>

void TestSupport::DrawHostFrame(HWND window, const std::function<void()>& draw) {
    ZRenderDriver* driver = Global->RenderDriver;
    ZRenderWindow* target = nullptr;
    if (driver->CreateRenderWindowHandle(reinterpret_cast<int64_t>(window), &target) != 0 || !target) {
        std::printf("window failed\n");
        return;
    }
    Global->RenderWindow = target;
    target->Activate(Global->RenderDevice);
    driver->SetActiveRenderWindow(target);
    draw();
    std::printf("screenshot %d\n", ZelkorEngineScreenShot());
    std::printf("present %d\n", target->Blt(Global->RenderDevice));
    Global->RenderWindow = nullptr;
    target->Release();
}

int TestSupport::RunEngineHost(int width, int height, const std::function<void(HWND)>& scene) {
    NoteGlDrawing();
    HWND window = CreateHiddenWindow(width, height);
    const int32_t result = ZelkorEngineInit(window, false, nullptr, false, ZGlobal::APPLICATION_GAME);
    std::printf("init %d\n", result);
    if (result == 0)
        scene(window);
    ZelkorEngineRelease();
    DestroyWindow(window);
    return 0;
}
