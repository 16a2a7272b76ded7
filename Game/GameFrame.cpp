/*
 * Runs the per-frame update and render entry points. GameUpdate smooths the step and returns at
 * once during a video. Otherwise it updates sound, input, messages and the GUI, moves the pointer
 * and mirrors it to the engine's cursor. Only in the playing state does it also run the shortcuts,
 * screenshot, quick save, camera, team keys and scene. GameMain draws just the GUI in the menu
 * state and the full scene otherwise.
 */
#include "Game/GameFrame.h"

#include "Game/FrameStep.h"
#include "Game/GameGui.h"
#include "Game/GamePointer.h"
#include "Game/GameSpeed.h"
#include "Game/GameVoice.h"
#include "Game/GameWindow.h"
#include "Game/Menus/ZMenuManager.h"
#include "Game/ProgramState.h"

#include "Platform/DirectInput8/DirectInput8.h"
#include "Platform/Win/User/Cursor.h"
#include "Platform/Win/User/Window.h"
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZSoundExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/ZSaveGame.h"
#include "Zelkor/engine/ZelkorLevelExports.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/messages/ZTimer.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/scene/ZSceneManager.h"

namespace {

// Keeps the smoothed step between frames. It is updated even during a video, before GameUpdate
// returns.
FrameStep frameStep;

// The game stands paused while it is written; the message says whether it was (a failure is also logged by the
// engine's level writer).
void QuickSave() {
    ZelkorSetGameState(ZGS_MENU_IN_GAME);
    // The state and the pause overlay are restored after writing. Here the timer is only paused.
    ZelkorGetGameTimer().Pause();
    ZelkorEngineShowPause(true);
    const int32_t result = ZelkorEngineQuickSaveGame();
    ZelkorSetGameState(ZGS_PLAYING);
    ZelkorEngineShowPause(false);
    // A result of 0 means success; any other code gets its own failure text.
    ZMenuManager::GetInstance().ShowMessage(result == 0 ? u" Game saved" : SaveGameFailureText(result));
}

// With the profile's hardware cursor on, the pointer stands where the system cursor stands in the window, so the two
// never drift apart at the window's edges; otherwise it moves by the mouse's relative motion.
void MovePointer(int32_t dx, int32_t dy) {
    const ZPlayerProfileManager* profiles = ZelkorGetPlayerProfileManager();
    // Without a profile manager, the pointer moves by relative motion.
    if (!profiles || !profiles->GetPlayerHWCursorEnable(profiles->GetDefaultPlayer())) {
        Game::Pointer.Move(dx, dy);
        return;
    }
    POINT at{};
    GetCursorPos(&at);
    // Without a main window, screen coordinates are used as they are.
    if (Game::MainWindow)
        ScreenToClient(Game::MainWindow, &at);
    Game::Pointer.SetPosition(float(at.x), float(at.y));
}

// The system cursor goes to the pointer's pixel of the window.
void PutSystemCursorAt(int32_t x, int32_t y) {
    POINT at{x, y};
    if (Game::MainWindow)
        ClientToScreen(Game::MainWindow, &at);
    SetCursorPos(at.x, at.y);
}

} // namespace

void Game::GameUpdate(float step, const MSG* message) {
    const float s = frameStep.Smooth(step);
    if (ZelkorGetGameState() == ZGS_VIDEO)
        return;
    ZelkorSoundUpdate();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // While a lost mission is still in the playing state, engine resources are cleared every
    // frame.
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

    // Holding the middle button freezes the pointer, so the drag moves only the camera.
    if (!IsMiddleHeld())
        MovePointer(dx, dy);
    const int32_t x = RoundedPixel(Pointer.GetPosition().x);
    const int32_t y = RoundedPixel(Pointer.GetPosition().y);
    ZelkorEngineSetCursorPos(uint32_t(x), uint32_t(y));
    // Outside play the system cursor follows the pointer, so the two coincide in menus.
    if (ZelkorGetGameState() != ZGS_PLAYING)
        PutSystemCursorAt(x, y);
    UpdateVoice();

    if (ZelkorGetGameState() == ZGS_PLAYING) {
        UpdateShortcuts();
        if (ZelkorInputIsKeyUp(DIK_F10))
            ZelkorEngineScreenShot();
        if (ZelkorInputIsKeyUp(DIK_F6))
            QuickSave();
        // Voice moves repeat before the player's input, so any PlayerMove in the same frame clears
        // them after this frame's step.
        RepeatVoiceCameraMoves();
        UpdateCameraKeys(dx, dy);
        UpdateTeamKeys();
        scene.Update(s, true);
        // Once the state switches to ZGS_MENU, the next frames skip this block, and GameMain draws
        // only the GUI.
        if (ZelkorGameIsMenuActive())
            ZelkorSetGameState(ZGS_MENU);
    }
    // The game-speed keys work in every state except video.
    UpdateGameSpeedKeys();
}

void Game::GameMain() {
    const int32_t state = ZelkorGetGameState();
    if (state == ZGS_VIDEO)
        return;
    ZRect viewport;
    viewport.Set(0, 0, ScreenWidth, ScreenHeight, false);
    // A nonzero result from the scene render ends the pending voice camera moves.
    if (state == ZGS_MENU)
        ZelkorEngineRenderGUI();
    else if (ZelkorEngineRender(true, &viewport, nullptr) != 0)
        ClearVoiceCameraMoves();
}
