/*
 * Implements the panel's selection interface by forwarding each call to the scene manager or to
 * the ZMisc order functions, so the panel acts on the live game's selection.
 */
#include "Game/Menus/Pages/EngineSelection.h"

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/orders/ZMisc.h"

std::vector<ZEntity*> ZEngineSelection::Selected() const {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    std::vector<ZEntity*> selected;
    // Null entries from the scene are left out, so the result can be shorter than
    // SelectedObjectCount.
    for (int32_t i = 0; i < scene.SelectedObjectCount(); ++i)
        if (ZEntity* entity = scene.GetSelectedObject(uint32_t(i)))
            selected.push_back(entity);
    return selected;
}

uint32_t ZEngineSelection::AvailableCommands() const {
    return ZMisc::GetAvailableCommands();
}

void ZEngineSelection::Select(ZEntity* entity) {
    ZSceneManager::GetInstance().Select(entity, false);
}

void ZEngineSelection::Deselect(ZEntity* entity) {
    ZSceneManager::GetInstance().DeSelect(entity);
}

void ZEngineSelection::SetAction(uint32_t action, int32_t pointer) {
    (void)ZMisc::ChooseOrder(action, pointer);
}

void ZEngineSelection::StopAllActions() {
    ZMisc::UnitStopAllActions();
}

void ZEngineSelection::SetMovingMode(bool strict) {
    if (strict)
        ZMisc::MovingModeStrict();
    else
        ZMisc::MovingModeLoose();
}

// 0 makes units return fire and 1 makes them hold fire; any other value, such as the 2 the panel's
// fire-at-will button sends, makes them fire at will.
void ZEngineSelection::SetFireMode(int32_t mode) {
    if (mode == 0)
        ZMisc::FireModeReturn();
    else if (mode == 1)
        ZMisc::FireModeHold();
    else
        ZMisc::FireModeAtWill();
}
