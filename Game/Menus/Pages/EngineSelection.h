// The panel's selection on the engine: the scene's selected units and the orders given to them.
#pragma once

#include "Game/Menus/Pages/PanelSelection.h"

class ZEngineSelection : public ZPanelSelection {
public:
    std::vector<ZEntity*> Selected() const override;
    uint32_t AvailableCommands() const override;
    void Select(ZEntity* entity) override;
    void Deselect(ZEntity* entity) override;
    void SetAction(uint32_t action, int32_t pointer) override;
    void StopAllActions() override;
    void SetMovingMode(bool strict) override;
    void SetFireMode(int32_t mode) override;
};
