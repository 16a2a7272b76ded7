// What the in-game panel reads of the player's selection and the orders it hands on to it. The engine's selection
// fills it in (SetPanelSelection); without one the panel shows nothing selected and its orders do nothing.
#pragma once

#include <cstdint>
#include <vector>

class ZEntity;

class ZPanelSelection {
public:
    virtual ~ZPanelSelection() = default;
    // The selected entities in selection order.
    virtual std::vector<ZEntity*> Selected() const = 0;
    // The command bits that every selected entity offers.
    virtual uint32_t AvailableCommands() const = 0;
    virtual void Select(ZEntity* entity) = 0;
    // Null empties the selection.
    virtual void Deselect(ZEntity* entity) = 0;
    // The action of the next right click (default and override) and its pointer kind (pointer and override).
    virtual void SetAction(uint32_t action, int32_t pointer) = 0;
    virtual void StopAllActions() = 0;
    virtual void SetMovingMode(bool strict) = 0;
    // 0 returns fire, 1 holds fire, 2 fires at will.
    virtual void SetFireMode(int32_t mode) = 0;
};
