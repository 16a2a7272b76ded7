#include "Game/IntroVideo.h"

#include "Game/GameWindow.h"
#include "Game/VideoTexture/VideoTexturePlayer.h"

#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/api/ZVideoExports.h"

#include "Platform/Win/User/Messages.h"
#include "Platform/Win/Thread.h"
#include "Platform/Win/WideFormat.h"

#include <memory>

namespace {

// Keys still held from before the video are read away during this pause, so that they do not skip it.
constexpr DWORD kKeySettle = 250;
constexpr DWORD kFramePause = 10;

// A message waiting in the queue is handled here, except WM_QUIT, which is left for the main loop and ends
// the video. Returns false for WM_QUIT.
bool HandleWaitingMessage(MSG& message) {
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE))
        return true;
    if (message.message == WM_QUIT)
        return false;
    PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
}

// The engine's own playback of a file: the video is drawn into the main window until it ends, a key is
// pressed or the window is closed, and then stopped.
void PlayThroughEngine(const char16_t* path) {
    if (ZelkorVideoPlay(Game::MainWindow, path) != 0) {
        ZelkorVideoStop();
        return;
    }
    MSG message{};
    do {
        ZelkorInputUpdate();
        if (!HandleWaitingMessage(message))
            break;
        ZelkorVideoOnPaint();
    } while (ZelkorVideoIsPlaying());
    ZelkorVideoStop();
}

} // namespace

void Game::PlayIntroVideo(const char16_t* fileName) {
    const int32_t state = ZelkorGetGameState();
    ZelkorSetGameState(ZGS_VIDEO);
    ZelkorInputUpdate();
    Sleep(kKeySettle);
    ZelkorInputUpdate();

    const ZTPath* folder = ZSingleton<ZFileSystem>::GetInstance().GetPath(ZFSP_VIDEOS);
    char16_t path[256];
    _snwprintf(path, 256, u"%s%s", folder ? folder->GetPath() : u"", fileName);
    if (FAILED(PlayVideoOnTexture(ZRenderDevice::Device, path)))
        PlayThroughEngine(path);
    ZelkorSetGameState(state);
}

HRESULT PlayVideoOnTexture(IDirect3DDevice9* device, LPCWSTR path) {
    if (!device)
        return E_FAIL;
    ZTexture textureObject;
    auto player = std::make_unique<VideoTexturePlayer>();
    HRESULT result = player->Open(device, path, true);
    if (FAILED(result))
        return result;

    const double duration = player->GetDuration();
    IDirect3DTexture9* texture = player->GetTexture();
    if (texture)
        texture->AddRef();
    player->GetControl()->Run();
    textureObject.SetCustomData(texture);

    MSG message{};
    bool stop = ZelkorInputIsAnyKeyDown();
    while (!stop) {
        ZelkorInputUpdate();
        // A file that gives no duration ends with its last frame.
        LONG code = 0;
        player->GetEvents()->WaitForCompletion(0, &code);
        if ((duration > 0.0 && player->GetCurrentPosition() >= duration) || code == EC_COMPLETE)
            break;
        if (!HandleWaitingMessage(message))
            break;
        Sleep(kFramePause);
        DrawVideoFrame(device, &textureObject, &message);
        stop = ZelkorInputIsAnyKeyDown();
    }

    player->GetControl()->Stop();
    player->Close();
    player.reset();
    textureObject.SetCustomData(nullptr);
    if (texture)
        texture->Release();
    return 0;
}

HRESULT DrawVideoFrame(IDirect3DDevice9*, ZTexture* texture, MSG*) {
    if (!Global || !Global->RenderDriver || !Global->RenderDevice)
        return 0;
    ZRenderDriver* driver = Global->RenderDriver;
    driver->Clear(true, ZColorRGB(0.0f, 0.0f, 0.0f));
    driver->RenderBegin(nullptr);
    // Corner rows given bottom-up turn the bottom-up frame the right way up.
    Global->RenderDevice->DrawSprite(texture, 0, ZelkorGetScreenHeight(), ZelkorGetScreenWidth(), -1, nullptr, true,
                                     1.0f);
    driver->RenderEnd();
    if (Global->RenderWindow)
        Global->RenderWindow->Blt(Global->RenderDevice);
    return 0;
}
