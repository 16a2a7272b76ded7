/*
 * Passes the flat selection calls on to the scene manager singleton, the engine singleton and the
 * order helpers. Group numbers are checked against the ten keyboard groups before the scene sees
 * them. Each call that can change the selection ends by asking the engine to recompute the
 * selection's actions, so the right-click action and the pointer follow the new selection.
 */
#include "Zelkor/api/ZSelectionExports.h"

#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/orders/ZMisc.h"

namespace {

constexpr int32_t GroupCount = 10;

// Accepts 0..9: for example 9 passes, while 10 and -1 are rejected.
bool IsGroup(int32_t n) {
    return n >= 0 && n < GroupCount;
}

ZSceneManager& Scene() {
    return ZSceneManager::GetInstance();
}

} // namespace

int32_t ZelkorEngineCreateGroup(int32_t n) {
    if (IsGroup(n))
        Scene().CreateGroup(n);
    return 0;
}

int32_t ZelkorEngineDisbandGroup(int32_t n) {
    if (IsGroup(n))
        Scene().DisbandGroup(n);
    return 0;
}

int32_t ZelkorEngineSelectGroup(int32_t n) {
    if (IsGroup(n))
        Scene().SelectGroup(n);
    // Runs even for an out-of-range n, so the actions are refreshed for an unchanged selection.
    Zelkor::UpdateSelectionActions();
    return 0;
}

int32_t ZelkorEngineSelectBySubType(const char16_t* subType, int32_t flag) {
    // Only exactly 1 replaces the selection; 2 or any other value is treated like 0.
    Scene().SelectBySubType(subType, flag == 1);
    Zelkor::UpdateSelectionActions();
    return 0;
}

bool ZelkorEngineIsSelectableBySubType(const char16_t* subType) {
    return Scene().IsSelectableBySubType(subType);
}

bool ZelkorEngineGroupExists(int32_t n) {
    return IsGroup(n) && Scene().GroupExists(n);
}

int32_t ZelkorEngineSelectionCount() {
    return Scene().SelectionCount();
}

int32_t ZelkorApplySelectionBox() {
    // Kept in a local first so that the engine's result can be returned after the actions are
    // refreshed.
    const int32_t result = Zelkor::GetInstance().ApplySelectionBox();
    Zelkor::UpdateSelectionActions();
    return result;
}

int32_t ZelkorEngineClick(uint32_t x, uint32_t y, uint32_t button) {
    return Zelkor::GetInstance().Click(x, y, button);
}

int32_t ZelkorEngineDoubleClick(uint32_t x, uint32_t y) {
    return Zelkor::GetInstance().DoubleClick(x, y);
}

int32_t ZelkorEngineHover() {
    return Zelkor::GetInstance().Hover();
}

bool ZelkorEngineSetDefaultAction(uint32_t action) {
    return ZMisc::SetDefaultAction(action);
}

int32_t ZelkorEngineGetPointer() {
    return ZMisc::GetPointer();
}

uint32_t ZelkorEngineAvailableCommands() {
    return ZMisc::GetAvailableCommands();
}

bool ZelkorEngineUnitStopAllActions() {
    return ZMisc::UnitStopAllActions();
}

int32_t ZelkorEngineMouseOverGUI(bool over) {
    Zelkor::GetInstance().MouseOverGUI(over);
    return 0;
}
