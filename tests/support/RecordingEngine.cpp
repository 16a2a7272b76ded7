#include "tests/support/RecordingEngine.h"

#include "tests/support/TestDevice.h"

#include "RenderEngine/Plugins/Rendering/DirectX9/ZVexel.h"

#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/engine/Zelkor.h"

namespace TestSupport {

RecordingEngine::RecordingEngine(uint32_t width, uint32_t height, bool fullScreen, Backend backend) {
    Window = CreateHiddenWindow(int(width), int(height));
    Zelkor::GetInstance();
    if (!Global)
        return;
    ZGlobal::FullScreenMode = fullScreen;
    ZGlobal::EditorMode = false;
    ZGlobal::ApplicationID = ZGlobal::APPLICATION_GAME;
    ZGlobal::MapRect = ZRect(0, 0, 512, 512);
    // Shadows on, with a small shadow map.
    ZConfig().Shadows = true;
    ZConfig().ShadowMapSize = 256;
    Driver = backend == Backend::Recording ? new ZVexel(CreateRecordingDirect3D(Recorder)) : new ZVexel();
    Global->RenderDriver = Driver;
    Initialised = Driver->Init(Window, fullScreen) == 0;
    Driver->GetRenderDevice(&Global->RenderDevice);
}

RecordingEngine::~RecordingEngine() {
    ZelkorEngineRelease();
    ZGlobal::FullScreenMode = false;
    ZConfig() = ZConfigSettings();
    DestroyWindow(Window);
}

} // namespace TestSupport
