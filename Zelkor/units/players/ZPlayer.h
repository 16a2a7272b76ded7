// One side of the game: the list of its units, found by object id or name.
#pragma once

#include "Zelkor/core/objects/ZObject.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class ZEntity;
class ZMatrix4;

// The kinds of player.
enum ZPLAYERKIND : uint32_t {
    ZPK_NEUTRAL = 0,
    ZPK_HUMAN = 1,
    ZPK_AI = 2,
};

class ZPlayer : public ZObject {
public:
    // Class id 31, enabled.
    ZPlayer(ZPLAYERKIND kind, uint32_t sideNumber);
    // Drops the units' references.
    ~ZPlayer() override;
    // A player's units are never shared with another player.
    ZPlayer& operator=(const ZPlayer&) = delete;

    ZPLAYERKIND GetKind() const { return Kind; }
    // The side that the player's units carry in bits 9 to 11 of their object ids.
    uint32_t GetPlayerNumber() const { return SideNumber; }
    bool IsEnabled() const { return Enabled; }
    void SetEnabled(bool enabled) { Enabled = enabled; }

    // Takes a reference and appends the entity.
    void AddEntity(ZEntity* entity);
    // False when the entity is not listed; otherwise it leaves the list and the list's reference is dropped.
    bool RemoveEntity(ZEntity* entity);
    // The listed entity with that id, with a reference for the caller; null at once for another side's id.
    ZEntity* GetEntity(uint32_t id) const;
    // The first listed entity of that name (exact), with a reference for the caller, or null.
    ZEntity* GetEntity(const char16_t* name) const;
    const std::vector<ZEntity*>& GetUnits() const { return Units; }

    // Updates every unit in list order; 0.
    int32_t Update(float dt, ZMatrix4* parent) override;
    // Drops every unit's reference and empties the list.
    void Clear();

private:
    // Indexes the first listed unit of that id, the one that a scan of the list finds.
    void IndexFirstWithID(uint32_t id);

    std::vector<ZEntity*> Units;
    // The units by object id, so that the scene finds a unit without walking the list. A unit's id does not change
    // while it is listed (a captured unit leaves its player before it takes a new id).
    std::unordered_map<uint32_t, ZEntity*> UnitsByID;
    ZPLAYERKIND Kind;
    uint32_t SideNumber;
    bool Enabled = true;
};

// The side number that an object id carries in bits 9 to 11.
constexpr uint32_t SideOfObjID(uint32_t id) {
    return (id >> 9) & 0x7;
}
