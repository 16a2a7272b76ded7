/*
 * Turns each weapon impact message into damage. A load-time initializer makes DeliverGlobal the
 * message server's default receiver, and it passes packets to the singleton's HandleMessage. For
 * an impact, HandleMessage finds the weapon, then CalculateDamage queries both scene quadtrees for
 * a square around the point, sweeps those lists and then every player's units, and applies
 * AdjustHealthLevel to each entity in range. The Handled list is shared by the two quadtree sweeps
 * of one call, so an entity listed by both trees is hit once; it is cleared at the start of every
 * CalculateDamage. Results go out as low-priority local messages through Post.
 */
#include "Zelkor/game/rules/ZGameServer.h"

#include "Zelkor/core/global/ZGameSession.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include "Platform/Win/Rand.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Every new message server hands its global messages to the game server, filed as the library loads.
const bool GameServerFiled = [] {
    // Stores a plain function pointer during static initialization, so no game server object is
    // needed at this point.
    ZMessageServer::DefaultGameServer = &ZGameServer::DeliverGlobal;
    return true;
}();

// Fire within this squared distance of a neutral unit, or of the shooter near it, warns the unit.
constexpr float WarningDistanceSq = 400.0f;

// Callers compare this with squared radii, so no square root is taken.
float SquaredDistance(const ZVector3& a, const ZVector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The squared distance from the point to the entity's edge: the centre's distance less its mean half size, 0 at
// or inside the edge.
float ReducedDistance(const ZVector3& point, const ZEntity& entity) {
    const float halfSize = (entity.GetWidth() + entity.GetLength()) / 2.0f;
    // Subtracts the squared half size from the squared distance rather than squaring the gap:
    // width 4 and length 6 give half size 5, and a centre 10 away gives 100 - 25 = 75, not (10 -
    // 5)² = 25.
    const float d = SquaredDistance(point, entity.GetPosition()) - halfSize * halfSize;
    return d < 0.0f ? 0.0f : d;
}

// Zero delay and low priority; a null payload sends a size of 0. The bytes are read from the
// caller's object, which must outlive the call.
void Post(uint32_t code, ZObject* sender, ZObject* receiver, const _ZEUnitCommandData* payload) {
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{code, 0, 0}, sender, receiver, 0.0f, ZMP_LOW,
                                                   reinterpret_cast<const uint8_t*>(payload),
                                                   payload ? sizeof *payload : 0);
}

_ZEUnitCommandData Report(const ZEntity* shooter, const ZVector3& at) {
    // The shooter's object id, or 0 when there is none, with the given position; the trailing
    // member is value-initialized.
    return _ZEUnitCommandData{shooter ? shooter->GetObjID() : 0, at.x, at.y, at.z, {}};
}

} // namespace

ZTexture* ZGameServer::BlastMarkTexture(int32_t index) {
    char name[32];
    // Index 0 gives "Damage_blast_01.dds" and 5 gives "Damage_blast_06.dds"; %.2d pads to two
    // digits.
    std::snprintf(name, sizeof name, "Damage_blast_%.2d.dds", index + 1);
    // Widens each byte into a char16_t, which keeps the ASCII name unchanged.
    const std::u16string wide(name, name + std::char_traits<char>::length(name));
    // A farm object that is not a texture becomes null through the dynamic_cast.
    return dynamic_cast<ZTexture*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, wide.c_str()));
}

ZGameServer::ZGameServer() {
    SetObjID(ZGameServerObjectID);
    BlastTexture = dynamic_cast<ZTexture*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, u"Terrain/blast.dds"));
    // Each of the two quadtrees contributes at most MaxQueried nodes, so the shared list never
    // grows past this reserve during a call.
    Handled.reserve(2 * MaxQueried);
    // The queries write straight into data(), so both buffers must hold MaxQueried entries before
    // the first impact.
    PointNodes.resize(MaxQueried);
    BoxNodes.resize(MaxQueried);
}

ZGameServer::~ZGameServer() {
    // The crater texture stays null until the first cannon impact with effects.
    if (CraterTexture)
        CraterTexture->Release();
    if (BlastTexture)
        BlastTexture->Release();
}

bool ZGameServer::DeliverGlobal(ZMessagePacket* packet) {
    ZGameServer* server = GetInstancePtr();
    return server && server->HandleMessage(packet);
}

ZEntity* ZGameServer::Shooter(ZWeaponEntity* weapon) {
    return weapon->GetEntityID() == ENTID_LANDMINE ? weapon : weapon->GetOwner();
}

bool ZGameServer::HandleMessage(ZMessagePacket* packet) {
    if (!packet)
        return false;
    // Other messages, and impacts whose payload is too short for the coordinates, count as handled
    // and are dropped without error.
    if (packet->Code != ZEM_WEAPON_IMPACT || !packet->Payload || packet->PayloadSize < sizeof(_ZEUnitCommandData))
        return true;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZObject* found = scene.GetObjectW(packet->Sender);
    if (!found)
        return true;
    // An impact from an object of any side other than the local player's starts battle mode, even
    // when no weapon is found below.
    if (SideOfObjID(found->GetObjID()) != scene.GetLocalPlayerNumber())
        ZelkorGameStartBattleMode();
    auto* sender = dynamic_cast<ZEntity*>(found);
    ZWeaponEntity* weapon = nullptr;
    // A land mine is the weapon; for any other sender, Arg1 picks the weapon among its children.
    if (sender && sender->GetEntityID() == ENTID_LANDMINE)
        weapon = dynamic_cast<ZWeaponEntity*>(sender);
    else if (sender)
        weapon = dynamic_cast<ZWeaponEntity*>(sender->GetChild(packet->Arg1));
    if (weapon) {
        // Stamped before the damage, so it records every impact that resolved a weapon, even one
        // that hits nothing.
        LastAttackTime = ZelkorGameGetTimeElapsed();
        _ZEUnitCommandData impact;
        // Copied bytewise into a local, since the byte buffer carries no alignment for the struct.
        std::copy_n(packet->Payload, sizeof impact, reinterpret_cast<uint8_t*>(&impact));
        // A nonzero Arg2 asks for the effects; a kill tells the sender, or its carrier when it has
        // one, that its target was hit.
        if (CalculateDamage(weapon, ZVector3(impact.X, impact.Y, impact.Z), packet->Arg2 != 0)) {
            ZEntity* owner = sender->GetCarrier();
            Post(ZEM_TARGET_HIT, this, owner ? owner : sender, nullptr);
        }
    }
    // Released on every path that found an object, after the last use of sender and weapon.
    found->Release();
    return true;
}

bool ZGameServer::CalculateDamage(ZWeaponEntity* weapon, ZVector3 point, bool effects) {
    const float r = weapon->GetRadius();
    const float r2 = r * r;
    // The query square has side 2r and starts at the point less r; the casts truncate toward zero.
    // For x 100.7 and r 10, x0 is 90 and the square spans 90 to 110.
    const int32_t x0 = static_cast<int32_t>(point.x - r);
    const int32_t z0 = static_cast<int32_t>(point.z - r);
    const int32_t size = static_cast<int32_t>(2.0f * r);
    const ZRect area(x0, z0, x0 + size, z0 + size);

    const ZQuadTree& points = ZQuadTreeDynamic::Instance();
    const ZQuadTree& boxes = ZQuadTreeStatic::Instance();
    // A quadtree not yet built contributes no nodes, and at most MaxQueried nodes are taken from
    // each tree.
    const int32_t pointCount = points.IsCreated() ? points.GetObjectsInRect(area, PointNodes.data(), MaxQueried) : 0;
    const int32_t boxCount = boxes.IsCreated() ? boxes.GetObjectsInRectByAABB(area, BoxNodes.data(), MaxQueried) : 0;

    Handled.clear();
    bool nonInfantry = false;
    bool killed = false;
    SweepQuadTreeList(weapon, point, r2, PointNodes.data(), pointCount, false, killed, nonInfantry);
    // The second pass, over the static tree, passes over water bodies; nodes already handled by
    // the first pass are not hit again.
    SweepQuadTreeList(weapon, point, r2, BoxNodes.data(), boxCount, true, killed, nonInfantry);
    // Runs after both quadtree sweeps and never touches killed, so a kill among aircraft does not
    // change the result.
    SweepPlayers(weapon, point, r2, nonInfantry);

    if (effects) {
        // The object-hit effect when any non-human entity or aircraft was in range, else the
        // ground-hit effect.
        ZParticleSystem* effect = nonInfantry ? weapon->GetObjectHitEffect() : weapon->GetGroundHitEffect();
        if (effect)
            ZEffectManager::GetInstance().Fire(effect, point);
        // Only cannon impacts mark the ground.
        if (weapon->GetEntityID() == ENTID_CANNON)
            LeaveBlastMarks(point);
    }
    return killed;
}

void ZGameServer::SweepQuadTreeList(ZWeaponEntity* weapon, const ZVector3& point, float r2, ZNode** nodes,
                                    int32_t count, bool skipObjects, bool& killed, bool& nonInfantry) {
    for (int32_t i = 0; i < count; ++i) {
        ZNode* node = nodes[i];
        // Null nodes and nodes already seen in this call are skipped before any cast.
        if (!node || std::find(Handled.begin(), Handled.end(), node) != Handled.end())
            continue;
        auto* entity = dynamic_cast<ZEntity*>(node);
        if (!entity || (skipObjects && entity->GetEntityID() == ENTID_WATER))
            continue;
        // Recorded even when it proves out of range, so the other tree's copy of the node is not
        // measured again.
        Handled.push_back(node);
        const float d = ReducedDistance(point, *entity);
        // Written as !(d < r2) so a NaN distance is also out of range.
        if (!(d < r2))
            continue;
        if (entity->GetEntityID() != ENTID_HUMAN)
            nonInfantry = true;
        // A dead entity in range is not damaged again; its wreck is told to go and killed keeps
        // its value. Each live entity damaged overwrites killed.
        if (entity->IsDead())
            Post(ZEM_REMOVE_WRECK, this, entity, nullptr);
        else
            killed = AdjustHealthLevel(weapon, entity, d, r2, point);
    }
}

void ZGameServer::SweepPlayers(ZWeaponEntity* weapon, const ZVector3& point, float r2, bool& nonInfantry) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZEntity* owner = weapon->GetOwner();
    // Rockets and land mines never warn neutral units.
    const bool warns = weapon->GetEntityID() != ENTID_ROCKET && weapon->GetEntityID() != ENTID_LANDMINE;
    for (int32_t p = 0; p < scene.GetNumPlayers(); ++p) {
        ZPlayer* player = scene.GetPlayer(p);
        if (!player)
            continue;
        const bool neutral = player->GetPlayerNumber() == scene.GetNeutralPlayerNumber();
        // By index: a warning or a kill only posts messages, so the list stays as it is during the sweep.
        const std::vector<ZEntity*>& units = player->GetUnits();
        for (size_t i = 0; i < units.size(); ++i) {
            ZEntity* unit = units[i];
            if (!unit || unit->IsDead())
                continue;
            // Aircraft are damaged here by reduced distance whatever their side; other units in
            // this sweep only get warnings.
            if (unit->GetEntityID() == ENTID_AIR) {
                const float d = ReducedDistance(point, *unit);
                if (d < r2) {
                    nonInfantry = true;
                    AdjustHealthLevel(weapon, unit, d, r2, point);
                }
                continue;
            }
            // Only the neutral player's units are warned, and never the weapon's owner or an
            // exempt unit.
            if (!neutral || !warns || unit->IsWarningExempt() || unit == owner)
                continue;
            // 400 is 20 units squared: a neutral unit within 20 units of the impact, or of the
            // owner, is warned, again on every qualifying impact.
            const bool near = SquaredDistance(point, unit->GetPosition()) < WarningDistanceSq ||
                              (owner && SquaredDistance(owner->GetPosition(), unit->GetPosition()) < WarningDistanceSq);
            if (near) {
                // Names the owner at its position, or gives id 0 and the impact point when the
                // weapon has no owner.
                const _ZEUnitCommandData warning = Report(owner, owner ? owner->GetPosition() : point);
                Post(ZEM_HELP_REPORT, this, unit, &warning);
            }
        }
    }
}

void ZGameServer::LeaveBlastMarks(const ZVector3& point) {
    // The previous crater's reference is dropped before the next is taken, so at most one crater
    // texture is held.
    if (CraterTexture)
        CraterTexture->Release();
    // Rand() % 6 picks one of the six marks, drawing from the same platform generator that
    // ZEncodeProgress reseeds.
    CraterTexture = BlastMarkTexture(Win::Rand() % BlastMarkCount);
    ZDecalManager& decals = ZDecalManager::GetInstance();
    // A mark that the decal manager refuses (at the map's edge, or with its pool's lists full) is simply not shown.
    if (CraterTexture)
        static_cast<void>(decals.AddDecal(point.x, point.z, 6.0f, CraterTexture, 0.0f, 1.0f, true, 1.0f, 10000, false));
    // The blast texture, taken once in the constructor, is drawn larger than the crater, at size 8
    // against 6.
    if (BlastTexture)
        static_cast<void>(decals.AddDecal(point.x, point.z, 8.0f, BlastTexture, 0.0f, 1.0f, true, 1.0f, 1000, true));
}

void ZGameServer::RevealShooter(ZWeaponEntity* weapon, const ZEntity& target) {
    ZEntity* shooter = Shooter(weapon);
    const uint32_t local = ZSceneManager::GetInstance().GetLocalPlayerNumber();
    // Needs all three: the shooter is a unit, the target is on the local side, and the shooter is
    // not.
    if (shooter && shooter->IsFlagSet(ZEF_UNIT) && SideOfObjID(target.GetObjID()) == local &&
        SideOfObjID(shooter->GetObjID()) != local)
        shooter->RevealUntil(ZelkorGameGetTimeElapsed() + ZEntity::FiringRevealSeconds);
}

bool ZGameServer::AdjustHealthLevel(ZWeaponEntity* weapon, ZEntity* target, float d, float r2, const ZVector3& point) {
    RevealShooter(weapon, *target);
    // Linear falloff on the reduced squared distance: d 75 with r2 100 keeps a quarter of the
    // weapon's damage, and d 0 keeps all of it.
    float damage = (1.0f - d / r2) * weapon->GetDamage();
    if (target->GetEntityID() == ENTID_HUMAN)
        damage *= static_cast<float>(weapon->GetDmgMultiplier());
    const float armour = static_cast<float>(target->GetArmor());
    // Damage at or below the armour changes nothing and posts no message.
    if (damage <= armour)
        return false;
    // No hit points: any damage beyond the armour takes all health.
    const uint32_t hitPoints = target->GetHitPoints();
    // The loss is a percentage of the hit points, at least 0.3: damage 20 against armour 5 and 300
    // hit points takes (20 - 5) × 100 / 300 = 5.
    const float loss = hitPoints ? std::max((damage - armour) * 100.0f / static_cast<float>(hitPoints), 0.3f) : 100.0f;
    // Clamped to 0..100, so an overshoot leaves exactly 0, which the kill test below needs.
    const float health = std::clamp(target->GetHealth() - loss, 0.0f, 100.0f);
    target->SetHealth(health);
    const _ZEUnitCommandData report = Report(Shooter(weapon), point);
    // Every hit past the armour is reported to the target with the shooter's id and the impact
    // point, whichever code is chosen.
    Post(health > 1.0f ? ZEM_HIT_BY_EXPLOSION : ZEM_HIT_BY_BULLET, this, target, &report);
    if (health != 0.0f)
        return false;
    // KillEntity receives the same report as the hit message.
    ZSceneManager::GetInstance().KillEntity(target, this, report, true);
    return true;
}
