/*
 * Turns keys, middle-button drags, the pointer at the screen's edges and the mouse wheel into
 * ZelkorEngineCameraMove calls, each given a letter and an amount. Moves sent through PlayerMove
 * first clear the pending voice camera moves. Those from period and comma, Control with an arrow,
 * and vertical middle drags use Move and leave them pending. GameUpdate calls this once per frame
 * in the playing state, with that frame's mouse motion.
 */
#include "Game/GameFrame.h"

#include "Game/GamePointer.h"
#include "Game/GameVoice.h"
#include "Game/ProgramState.h"

#include "Platform/DirectInput8/DirectInput8.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/input/ZInput.h"

namespace {

// The base amount of the camera moves.
constexpr float kCameraSpeed = 17.0f;
// Distance in pixels from a screen edge within which the pointer pans the camera.
constexpr float kEdgeMargin = 12.0f;

void Move(char letter, float amount) {
    ZelkorEngineCameraMove(uint16_t(letter), amount);
}

// The player's own camera input ends the moves that voice commands left pending.
void PlayerMove(char letter, float amount) {
    Game::ClearVoiceCameraMoves();
    Move(letter, amount);
}

} // namespace

void Game::UpdateCameraKeys(int32_t dx, int32_t dy) {
    const bool up = ZelkorInputIsKey(DIK_UP), down = ZelkorInputIsKey(DIK_DOWN);
    const bool left = ZelkorInputIsKey(DIK_LEFT), right = ZelkorInputIsKey(DIK_RIGHT);
    const bool control = ZelkorInputIsKey(DIK_LCONTROL) || ZelkorInputIsKey(DIK_RCONTROL);

    if (ZelkorInputIsKey(DIK_PERIOD))
        Move('q', kCameraSpeed * 0.01f);
    else if (ZelkorInputIsKey(DIK_COMMA))
        Move('q', kCameraSpeed * -0.01f);

    // Control with an arrow key sends these moves and, through the else-if below, suppresses arrow
    // panning.
    if (control) {
        if (left)
            Move('f', kCameraSpeed * -0.01f);
        else if (right)
            Move('f', kCameraSpeed * 0.01f);
        else if (up)
            Move('y', kCameraSpeed * 0.5f);
        else if (down)
            Move('y', kCameraSpeed * -0.5f);
    }

    // While the middle button is held, GameUpdate leaves the pointer where it is, and the mouse
    // motion drives the camera here instead.
    if (IsMiddleHeld()) {
        if (dx != 0) {
            const bool shift = ZelkorInputIsKey(DIK_LSHIFT) || ZelkorInputIsKey(DIK_RSHIFT);
            PlayerMove(shift ? 'q' : 'f', float(-dx) * 0.01f);
        }
        if (dy != 0)
            Move('y', float(dy) * 0.5f);
    }

    // Panning: by the arrows, or else by the pointer at the screen's edges.
    const float step = kCameraSpeed * 0.003f;
    // Edge panning applies only while no arrow key is held. An arrow held together with Control
    // pans nothing.
    if (!up && !down && !left && !right) {
        const float x = Pointer.GetPosition().x, y = Pointer.GetPosition().y;
        if (x < kEdgeMargin)
            PlayerMove('d', step);
        else if (x > float(ScreenWidth) - kEdgeMargin)
            PlayerMove('a', step);
        if (y < kEdgeMargin)
            PlayerMove('w', step);
        else if (y > float(ScreenHeight) - kEdgeMargin)
            PlayerMove('s', step);
    } else if (!control) {
        if (up)
            PlayerMove('w', step);
        if (down)
            PlayerMove('s', step);
        if (left)
            PlayerMove('d', step);
        if (right)
            PlayerMove('a', step);
    }

    if (ZelkorInputIsWheelUp())
        PlayerMove('t', kCameraSpeed * 0.13f);
    if (ZelkorInputIsWheelDown())
        PlayerMove('g', kCameraSpeed * 0.13f);
}
