#include "Game/GameFrame.h"

#include "Game/FrameStep.h"
#include "Game/GameGui.h"
#include "Game/GamePointer.h"
#include "Game/GameSpeed.h"
#include "Game/GameVoice.h"
#include "Game/Menus/ZMenuManager.h"
#include "Game/ProgramState.h"

#include "Platform/DirectInput8/DirectInput8.h"
#include "Platform/Win/User/Cursor.h"
#include "Zelkor/core/api/ZGameAPI.h"
#include "Zelkor/core/api/ZSoundExports.h"
#include "Zelkor/core/api/ZelkorExports.h"
#include "Zelkor/core/engine/ZGameState.h"
#include "Zelkor/core/engine/ZelkorLevelExports.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/messages/ZTimer.h"
#include "Zelkor/scene/ZSceneManager.h"

namespace {

FrameStep frameStep;

// The game stands paused while it is written; the message says whether it was (a failure is also logged by the
// engine's level writer).
void QuickSave() {
    ZelkorSetGameState(ZGS_MENU_IN_GAME);
    ZelkorGetGameTimer().Pause();
    ZelkorEngineShowPause(true);
    const bool saved = ZelkorEngineQuickSaveGame() == 0;
    ZelkorSetGameState(ZGS_PLAYING);
    ZelkorEngineShowPause(false);
    ZMenuManager::GetInstance().ShowMessage(saved ? u" Game saved" : u" The game could not be saved");
}

} // namespace

void Game::GameUpdate(float step, const MSG* message) {
    const float s = frameStep.Smooth(step);
    if (ZelkorGetGameState() == ZGS_VIDEO)
        return;
    ZelkorSoundUpdate();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    if (ZelkorGetGameState() == ZGS_PLAYING && scene.GetMissionStatus() == ZSceneManager::Lost)
        ZelkorEngineClearResources();
    ZelkorEngineSetPointerAnimIndex(s);
    if (Running)
        ZelkorInputUpdate();
    ZMessageServer::GetInstance().Update(s);
    UpdateGUI(s, message);

    const int32_t dx = ZelkorInputGetMouseX();
    const int32_t dy = ZelkorInputGetMouseY();
    UpdateMouse(dx, dy, ZelkorGetGameState() == ZGS_PLAYING);

    if (!IsMiddleHeld())
        Pointer.Move(dx, dy);
    const int32_t x = RoundedPixel(Pointer.GetPosition().x);
    const int32_t y = RoundedPixel(Pointer.GetPosition().y);
    ZelkorEngineSetCursorPos(uint32_t(x), uint32_t(y));
    if (ZelkorGetGameState() != ZGS_PLAYING)
        SetCursorPos(x, y);
    UpdateVoice();

    if (ZelkorGetGameState() == ZGS_PLAYING) {
        UpdateShortcuts();
        if (ZelkorInputIsKeyUp(DIK_F10))
            ZelkorEngineScreenShot();
        if (ZelkorInputIsKeyUp(DIK_F6))
            QuickSave();
        RepeatVoiceCameraMoves();
        UpdateCameraKeys(dx, dy);
        UpdateTeamKeys();
        scene.Update(s, true);
        if (ZelkorGameIsMenuActive())
            ZelkorSetGameState(ZGS_MENU);
    }
    UpdateGameSpeedKeys();
}

void Game::GameMain() {
    const int32_t state = ZelkorGetGameState();
    if (state == ZGS_VIDEO)
        return;
    ZRect viewport;
    viewport.Set(0, 0, ScreenWidth, ScreenHeight, false);
    if (state == ZGS_MENU)
        ZelkorEngineRenderGUI();
    else if (ZelkorEngineRender(true, &viewport, nullptr) != 0)
        ClearVoiceCameraMoves();
}
