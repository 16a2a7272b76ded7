// The game server: the one object that turns a weapon impact into damage. The message server hands it every
// global message; a weapon impact (code 29) damages the entities within the weapon's blast radius by a falloff
// rule, kills those whose health reaches 0, warns neutral units near the fire, fires the impact effect and leaves
// blast marks on the ground. Its object id is fixed, so that the messages it sends go to their receivers.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/objects/ZObject.h"

#include <cstdint>
#include <vector>

class ZEntity;
class ZNode;
class ZTexture;
class ZWeaponEntity;

class ZGameServer : public ZObject, public ZSingleton<ZGameServer> {
    friend class ZSingleton<ZGameServer>;

public:
    // Most objects taken from each scene quadtree per impact.
    static constexpr int32_t MaxQueried = 500;
    // The game time of the last weapon impact the server handled; 0 when a level starts.
    static inline float LastAttackTime = 0.0f;

    ZGameServer(const ZGameServer&) = delete;
    ZGameServer& operator=(const ZGameServer&) = delete;

    // False for no packet; true otherwise, also for the messages it ignores.
    bool HandleMessage(ZMessagePacket* packet) override;
    // The message server's receiver of global messages: the game server, made on first use.
    static bool DeliverGlobal(ZMessagePacket* packet);

    // The crater texture of the last impact that left one (a reference is held), or null.
    ZTexture* GetCraterTexture() const { return CraterTexture; }

    // The blast marks that the engine preloads: "Damage_blast_01.dds" to "_06".
    static constexpr int32_t BlastMarkCount = 6;
    // Blast mark `index` (0 to 5), with a reference for the caller; null when it cannot be loaded.
    static ZTexture* BlastMarkTexture(int32_t index);

protected:
    // Damages everything within the weapon's blast radius around the point; with effects the impact effect and
    // blast marks follow. True when the last entity that the quadtree sweep damaged was killed.
    bool CalculateDamage(ZWeaponEntity* weapon, ZVector3 point, bool effects);
    // Applies the falloff damage at the reduced squared distance d to one target; true when it was killed.
    bool AdjustHealthLevel(ZWeaponEntity* weapon, ZEntity* target, float d, float r2, const ZVector3& point);

private:
    // Takes the blast-mark texture from the class farm.
    ZGameServer();
    // Releases both textures.
    ~ZGameServer() override;

    // The quadtree sweep of one list; a node handled earlier in the call is skipped, and with skipObjects so are
    // water bodies. `killed` takes the result of each entity damaged.
    void SweepQuadTreeList(ZWeaponEntity* weapon, const ZVector3& point, float r2, ZNode** nodes, int32_t count,
                           bool skipObjects, bool& killed, bool& nonInfantry);
    // The second sweep over the players' units: aircraft by size, warnings to neutral units.
    void SweepPlayers(ZWeaponEntity* weapon, const ZVector3& point, float r2, bool& nonInfantry);
    void LeaveBlastMarks(const ZVector3& point);
    // A unit of another side whose fire reaches the player's side is shown where it stands for a while.
    static void RevealShooter(ZWeaponEntity* weapon, const ZEntity& target);
    // The entity that fired: a land mine is its own shooter, any other weapon's is its owner (none without one).
    static ZEntity* Shooter(ZWeaponEntity* weapon);

    ZTexture* CraterTexture = nullptr;
    ZTexture* BlastTexture = nullptr;
    std::vector<ZNode*> Handled;
    std::vector<ZNode*> PointNodes;
    std::vector<ZNode*> BoxNodes;
};
