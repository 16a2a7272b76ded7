// The manager of players (class id 31, ".zpl" object scripts in the folders of path kind 26). It creates players by
// kind and gives each new player the next side number of its own counter, from 1 upward.
#pragma once

#include "Zelkor/core/objects/ZObjectManager.h"
#include "Zelkor/units/players/ZPlayer.h"

class ZPlayerManager : public ZObjectManager {
public:
    ZPlayerManager();

    // A new player of kind 0, 1 or 2 with the next side number; null for any other kind.
    ZPlayer* ForbidenCreateObject(uint32_t kind) override;
    // A new player of the source's kind with the source's values, named `name` when given; its units stay.
    ZPlayer* CloneObject(ZObject* source, const char16_t* name) override;
    using ZObjectManager::CloneObject;
    // Kind information: for `what` an index into the kind table, its kind in value and its name in text; false at
    // or behind the table's end.
    bool GetInfo(int32_t what, int32_t* value, char16_t** text) override;

    // Clears every held player's units, then releases the players (Destroy); the next player created gets side 1.
    void RemoveAllPlayers();

private:
    uint32_t SideCounter = 0;
};
