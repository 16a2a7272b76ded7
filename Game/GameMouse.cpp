#include "Game/GameFrame.h"

#include "Game/GameGui.h"
#include "Game/GamePointer.h"
#include "Game/ProgramState.h"

#include "Zelkor/api/ZSelectionExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZMiniMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/orders/ZMisc.h"

#include <algorithm>

namespace {

constexpr int32_t kLeftButton = 0;
constexpr int32_t kRightButton = 1;
constexpr int32_t kMiddleButton = 2;
constexpr uint32_t kEngineRightButton = 1;

bool leftDrag = false;
bool boxShown = false;
int32_t dragStartX = -1, dragStartY = -1;
int32_t lastDeltaX = -1, lastDeltaY = -1;
bool middleHeld = false;
bool rightHeld = false;
// Where the right button went down in the world; its click gives the order there.
int32_t rightPressX = -1, rightPressY = -1;
// The right button went down while a special option was aimed.
bool cancelOnRightRelease = false;
// The left button went down while a special option was aimed: its release fires the option where it went down,
// however the pointer moved in between, and draws no selection box.
bool aimedOnLeftPress = false;
// The window reported a double click since the last left release.
bool doubleClickPending = false;
// The left and right buttons' presses that a dialog or the menus took, until the button comes up.
bool guiPress[2] = {false, false};

// The minimap reads the pointer's screen row from the point's second coordinate.
bool OverMiniMap(const ZVector2& at) {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    const ZMiniMap* miniMap = terrain ? terrain->GetMiniMap() : nullptr;
    return miniMap && miniMap->IsCursorOverMiniMap(ZVector3(at.x, at.y, 0.0f));
}

bool PointerOverMiniMap() {
    return OverMiniMap(Game::Pointer.GetPosition());
}

// Where the button's press of this frame happened: the pointer moved by the part of the frame's motion that came
// before the press (the pointer stays while the middle button turns the camera).
ZVector2 PressPosition(int32_t button) {
    int32_t dx = 0, dy = 0;
    if (!ZelkorInputIsMouse(kMiddleButton))
        ZelkorInputGetMotionBeforePress(button, &dx, &dy);
    GamePointer pointer = Game::Pointer;
    pointer.Move(dx, dy);
    return pointer.GetPosition();
}

// A press of the button that came in this frame and that the world takes, and the pixel where it went down. None
// when the button did not just go down or the dialogs have it: a press that lands on a control of theirs is theirs
// (except on the minimap, which lies under the panel but is the world's) until the button comes up.
bool TakeWorldPress(int32_t button, int32_t& x, int32_t& y) {
    if (!ZelkorInputIsMouse(button) || !ZelkorInputIsMButtonChanged(button) || guiPress[button])
        return false;
    const ZVector2 at = PressPosition(button);
    const int32_t pressX = Game::RoundedPixel(at.x), pressY = Game::RoundedPixel(at.y);
    if (Game::IsGuiAt(pressX, pressY) && !OverMiniMap(at)) {
        guiPress[button] = true;
        return false;
    }
    x = pressX;
    y = pressY;
    return true;
}

void EndDrag() {
    aimedOnLeftPress = false;
    if (!leftDrag)
        return;
    boxShown = false;
    leftDrag = false;
    ZelkorShowSelectionBox(false);
}

} // namespace

void Game::UpdateMouse(int32_t dx, int32_t dy, bool playing) {
    for (const int32_t button : {kLeftButton, kRightButton})
        if (!ZelkorInputIsMouse(button))
            guiPress[button] = false;
    const bool deltaChanged = dx != lastDeltaX || dy != lastDeltaY;
    lastDeltaX = dx;
    lastDeltaY = dy;
    // A drag does not outlive the mission's frames: the menus that follow get the messages again.
    if (!playing) {
        EndDrag();
        return;
    }
    // A double click the window reported over the dialogs is theirs.
    if (IsPointerOverGUI() && !leftDrag && !PointerOverMiniMap())
        doubleClickPending = false;
    const int32_t x = RoundedPixel(Pointer.GetPosition().x);
    const int32_t y = RoundedPixel(Pointer.GetPosition().y);
    // A drag that starts on the minimap moves its view rather than drawing a box; a drag under way goes on over the
    // dialogs.
    if (deltaChanged && leftDrag && !aimedOnLeftPress && (boxShown || !PointerOverMiniMap())) {
        if (!boxShown) {
            ZelkorShowSelectionBox(true);
            boxShown = true;
        }
        const ZRect box(std::min(dragStartX, x), std::min(dragStartY, y), std::max(dragStartX, x),
                        std::min(std::max(dragStartY, y), PlayfieldBottom));
        ZelkorSetSelectionBox(box);
    }
    // A press that went down while the mission played is the world's or the dialogs' by where it went down, however
    // far the pointer moved within the frame and whatever the dialogs last said of the pointer. A button that went
    // down over a dialog, the panel or a menu (its Resume closes it, on the press or before the release) stays theirs.
    const bool left = ZelkorInputIsMouse(kLeftButton);
    if (!leftDrag && TakeWorldPress(kLeftButton, dragStartX, dragStartY)) {
        leftDrag = true;
        aimedOnLeftPress = ZSpecialOptions::GetInstance().IsSpecOptionSelected();
    } else if (!left && leftDrag) {
        // A release after a drag applies the box; otherwise it is a click where the press went down, or the second
        // of a double click.
        if (boxShown)
            ZelkorApplySelectionBox();
        else if (doubleClickPending)
            ZelkorEngineDoubleClick(uint32_t(dragStartX), uint32_t(dragStartY));
        else
            ZelkorEngineClick(uint32_t(dragStartX), uint32_t(dragStartY), 0);
        doubleClickPending = false;
        EndDrag();
    }
    // The right click acts on release, where it went down: it gives the order, or drops a special option that was
    // being aimed when it went down.
    const bool right = ZelkorInputIsMouse(kRightButton);
    if (!rightHeld && TakeWorldPress(kRightButton, rightPressX, rightPressY)) {
        rightHeld = true;
        cancelOnRightRelease =
            ZSpecialOptions::GetInstance().IsSpecOptionSelected() && ZMisc::GetPointer() == ZPK_ATTACK;
    } else if (!right && rightHeld) {
        if (cancelOnRightRelease)
            ZSpecialOptions::GetInstance().SelectSpecOption(ZSpecialOptions::SPECOPT_NONE);
        else
            ZelkorEngineClick(uint32_t(rightPressX), uint32_t(rightPressY), kEngineRightButton);
        rightHeld = false;
        cancelOnRightRelease = false;
    }
    middleHeld = ZelkorInputIsMouse(kMiddleButton);
}

bool Game::IsLeftDragging() {
    return leftDrag;
}

void Game::NoteDoubleClick() {
    doubleClickPending = true;
}

// The minimap lies under the panel's dialog, but a press on it is the world's while a mission plays.
void Game::NoteGuiPress(int32_t button) {
    if (ZelkorGetGameState() == ZGS_PLAYING && PointerOverMiniMap())
        return;
    if (button == kLeftButton || button == kRightButton)
        guiPress[button] = true;
}

bool Game::IsMiddleHeld() {
    return middleHeld;
}
