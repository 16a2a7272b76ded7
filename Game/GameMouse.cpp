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
// The right button went down while a special option was aimed.
bool cancelOnRightRelease = false;
// The window reported a double click since the last left release.
bool doubleClickPending = false;
// The left and right buttons' presses that a dialog or the menus took, until the button comes up.
bool guiPress[2] = {false, false};
// The left and right buttons' presses that went down while a mission played and that no dialog took, until they
// start a click or drag in the world or come up. The pointer's over-the-dialogs state is the GUI's answer as of an
// earlier window message, so a press may wait a few updates for it to catch up with a pointer that left the dialogs.
bool worldPress[2] = {false, false};

// The minimap reads the pointer's screen row from the point's second coordinate.
bool PointerOverMiniMap() {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    const ZMiniMap* miniMap = terrain ? terrain->GetMiniMap() : nullptr;
    const ZVector2& at = Game::Pointer.GetPosition();
    return miniMap && miniMap->IsCursorOverMiniMap(ZVector3(at.x, at.y, 0.0f));
}

void EndDrag() {
    if (!leftDrag)
        return;
    boxShown = false;
    leftDrag = false;
    ZelkorShowSelectionBox(false);
}

} // namespace

void Game::UpdateMouse(int32_t dx, int32_t dy, bool playing) {
    for (const int32_t button : {kLeftButton, kRightButton}) {
        if (!ZelkorInputIsMouse(button))
            guiPress[button] = worldPress[button] = false;
        else if (playing && !guiPress[button] && ZelkorInputIsMButtonChanged(button))
            worldPress[button] = true;
    }
    const bool deltaChanged = dx != lastDeltaX || dy != lastDeltaY;
    lastDeltaX = dx;
    lastDeltaY = dy;
    // A drag does not outlive the mission's frames: the menus that follow get the messages again.
    if (!playing) {
        EndDrag();
        return;
    }
    // The dialogs have the mouse while the pointer is over them, except during a drag and over the minimap, which
    // lies under the panel; a double click the window reported there is theirs too.
    if (IsPointerOverGUI() && !leftDrag && !PointerOverMiniMap()) {
        doubleClickPending = false;
        return;
    }
    const int32_t x = RoundedPixel(Pointer.GetPosition().x);
    const int32_t y = RoundedPixel(Pointer.GetPosition().y);
    // A drag that starts on the minimap moves its view rather than drawing a box.
    if (deltaChanged && leftDrag && (boxShown || !PointerOverMiniMap())) {
        if (!boxShown) {
            ZelkorShowSelectionBox(true);
            boxShown = true;
        }
        const ZRect box(std::min(dragStartX, x), std::min(dragStartY, y), std::max(dragStartX, x),
                        std::min(std::max(dragStartY, y), PlayfieldBottom));
        ZelkorSetSelectionBox(box);
    }
    // A press starts a click or drag in the world only when it went down while the mission played and no dialog
    // took it: a button that went down over a dialog, the panel or a menu (its Resume closes it, on the press or
    // before the release) is theirs until it comes up.
    const bool left = ZelkorInputIsMouse(kLeftButton);
    if (left && !leftDrag && worldPress[kLeftButton]) {
        worldPress[kLeftButton] = false;
        leftDrag = true;
        dragStartX = x;
        dragStartY = y;
    } else if (!left && leftDrag) {
        // A release after a drag applies the box; otherwise it is a click, or the second of a double click.
        if (boxShown)
            ZelkorApplySelectionBox();
        else if (doubleClickPending)
            ZelkorEngineDoubleClick(uint32_t(x), uint32_t(y));
        else
            ZelkorEngineClick(uint32_t(x), uint32_t(y), 0);
        doubleClickPending = false;
        EndDrag();
    }
    // The right click acts on release: it gives the order, or drops a special option that was being aimed when it
    // went down.
    const bool right = ZelkorInputIsMouse(kRightButton);
    if (right && !rightHeld && worldPress[kRightButton]) {
        worldPress[kRightButton] = false;
        rightHeld = true;
        cancelOnRightRelease =
            ZSpecialOptions::GetInstance().IsSpecOptionSelected() && ZMisc::GetPointer() == ZPK_ATTACK;
    } else if (!right && rightHeld) {
        if (cancelOnRightRelease)
            ZSpecialOptions::GetInstance().SelectSpecOption(ZSpecialOptions::SPECOPT_NONE);
        else
            ZelkorEngineClick(uint32_t(x), uint32_t(y), kEngineRightButton);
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
    if (button == kLeftButton || button == kRightButton) {
        guiPress[button] = true;
        worldPress[button] = false;
    }
}

bool Game::IsMiddleHeld() {
    return middleHeld;
}
