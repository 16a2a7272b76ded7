// A selection for the panel's tests: the entities it holds, the commands they offer, and the orders the panel gave.
#pragma once

#include "Game/Menus/Pages/PanelSelection.h"

#include <algorithm>
#include <string>
#include <vector>

// Tests set Units and Commands directly; every call the panel makes is recorded as a string in
// Orders, in the order the calls come.
class RecordingSelection : public ZPanelSelection {
public:
    std::vector<ZEntity*> Selected() const override { return Units; }
    uint32_t AvailableCommands() const override { return Commands; }
    void Select(ZEntity* entity) override {
        // Nothing checks for duplicates, so selecting an entity twice lists it twice.
        Units.push_back(entity);
        Orders.push_back("select");
    }
    void Deselect(ZEntity* entity) override {
        // A null entity means deselect all, and it is recorded as such.
        if (entity)
            Units.erase(std::remove(Units.begin(), Units.end(), entity), Units.end());
        else
            Units.clear();
        Orders.push_back(entity ? "deselect" : "deselect all");
    }
    void SetAction(uint32_t action, int32_t pointer) override {
        // For example, action 3 with pointer -1 is recorded as "action 3 pointer -1".
        Orders.push_back("action " + std::to_string(action) + " pointer " + std::to_string(pointer));
    }
    void StopAllActions() override { Orders.push_back("stop"); }
    void SetMovingMode(bool strict) override { Orders.push_back(strict ? "strict" : "loose"); }
    void SetFireMode(int32_t mode) override { Orders.push_back("fire mode " + std::to_string(mode)); }

    std::vector<ZEntity*> Units;
    uint32_t Commands = 0;
    std::vector<std::string> Orders;
};
