// The scene manager's mission events: reinforcements, placing units on free ground (and wrecks of aircraft where
// they come down), and capturing and disabling the enemy's robots.
#include "Zelkor/scene/ZSceneManager.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/global/ZPlayableArea.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

#include <cmath>

namespace {

// Radius around the centre within which RobotsChangePlayer takes units from the losing player,
// compared with the straight 3D distance from the unit's position.
constexpr float CaptureRange = 80.0f;
// Size of the buffer for the quadtree query in DisableAllRobotsInRange; it is also passed as the
// limit, so only the nodes that fit in it are looked at.
constexpr int32_t MostQueried = 500;

// Returns null when the scene has no terrain; every caller then skips the occupancy test or the
// grid fill rather than failing.
ZDynamicMap* GroundMap(ZSceneManager& scene) {
    const ZTerrain* terrain = scene.GetMap();
    return terrain ? terrain->GetDynamicMap() : nullptr;
}

// The ring offsets of the deployment search in the order they are tried: for each ring k (0, 3, ... 39) the top,
// left, bottom and right sides, every third cell.
template <class Try> bool SearchRings(Try tryOffset) {
    // Fourteen rings (k = 0, 3, ... 39), tried in order, and the first offset the callback accepts
    // ends the search. Ring 0 tries (0,0), (-1,-1), (0,0) again and (1,0), so the starting point
    // itself is tried first. Each side runs one cell past k, so the rings lean one cell toward +x
    // and +z.
    for (int32_t k = 0; k <= 39; k += 3) {
        for (int32_t m = -k; m <= k + 1; m += 3)
            if (tryOffset(-m, k))
                return true;
        for (int32_t m = -k + 1; m <= k + 1; m += 3)
            if (tryOffset(-(k + 1), -m))
                return true;
        for (int32_t m = -k; m <= k + 1; m += 3)
            if (tryOffset(m, -k))
                return true;
        for (int32_t m = -k; m <= k; m += 3)
            if (tryOffset(k + 1, m))
                return true;
    }
    // No offset passed. Callers move the point only inside an accepted callback, so here it is
    // left as given.
    return false;
}

} // namespace

// The list holds its own reference from here until CallReinforcement releases it; a null unit is
// ignored.
void ZSceneManager::AddReinforcement(ZEntity* unit) {
    if (!unit)
        return;
    unit->AddRef();
    Reinforcements.push_back(unit);
}

// Brings in every queued reinforcement at once and faces it toward (x, z); it also sends a move
// order when a target is given.
void ZSceneManager::CallReinforcement(float x, float z) {
    if (Reinforcements.empty())
        return;
    // A target counts only when both coordinates are non-zero, so any point on an axis means no
    // move. The fallback (256, 0, 256) is then used only to face the units.
    const bool move = x != 0.0f && z != 0.0f;
    const ZTerrain* terrain = GetMap();
    const ZVector3 target =
        move ? ZVector3(x, terrain ? terrain->GetHeight(x, z) : 0.0f, z) : ZVector3(256.0f, 0.0f, 256.0f);
    // Without a local player the unit count is taken as 0.
    ZPlayer* local = FindPlayer(LocalPlayerNumber);
    std::vector<ZObject*> waiting;
    // The member list is emptied before any unit is added, so anything queued during this loop
    // waits for the next call.
    waiting.swap(Reinforcements);
    for (ZObject* object : waiting) {
        auto* unit = dynamic_cast<ZEntity*>(object);
        if (unit) {
            const uint32_t count = local ? static_cast<uint32_t>(local->GetUnits().size()) : 0;
            // Id layout: 22 in the low bits, the local side in bits 9 to 11, and the player's unit
            // count from bit 12. For side 2 with 5 units: 22 + 1024 + 20480 = 21526.
            unit->SetObjID(22u + 512u * (LocalPlayerNumber & 7u) + 4096u * count);
            ZVector3 facing = target - unit->GetPosition();
            // A unit already at the target gets a zero vector, which is left unnormalized so no
            // division by zero happens.
            if (facing.Length() != 0.0f)
                facing.Normalize();
            unit->SetOrientation(facing);
            AddObject(unit);
            // A unit that the scene did not file goes with the list's reference: it must not stay on the grid.
            if (unit->GetEntityID() != ENTID_ENTITY && IsInScene(unit))
                if (ZDynamicMap* map = GroundMap(*this))
                    map->Fill(*unit, nullptr, nullptr, nullptr, ZDynamicMap::MakeTag(*unit), false);
            // The order is posted as a local, low-priority message that the unit both sends and
            // receives, with the target point as payload.
            if (move) {
                const _ZEUnitCommandData order{0, target.x, target.y, target.z, {}};
                ZMessagePacket packet{};
                packet.Code = ZEM_MOVE;
                packet.Arg2 = 2;
                packet.Priority = ZMP_LOW;
                packet.Local = 1;
                packet.Sender = packet.Receiver = unit->GetObjID();
                packet.Payload = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(&order));
                packet.PayloadSize = sizeof order;
                ZMessageServer::GetInstance().PostMessageW(packet);
            }
        }
        // Drops the reference taken by AddReinforcement, whether or not the object was an entity.
        object->Release();
    }
}

// Queued units keep a list reference until SpawnUnits releases it; a null unit is ignored.
void ZSceneManager::AddUnitForSpawn(ZEntity* unit) {
    if (!unit)
        return;
    unit->AddRef();
    UnitsForSpawn.push_back(unit);
}

// Units that DeployEntity cannot place are never added to the scene; they are only released.
void ZSceneManager::SpawnUnits(float x, float z, uint32_t side, bool computerControlled) {
    // Aircraft placed on low ground are lifted to this height.
    constexpr float LowestAircraft = 30.0f;
    std::vector<ZObject*> waiting;
    waiting.swap(UnitsForSpawn);
    for (ZObject* object : waiting) {
        if (auto* unit = dynamic_cast<ZEntity*>(object)) {
            unit->SetComputerControlled(computerControlled);
            const uint32_t queuedId = unit->GetObjID();
            // Keeps the id's bits from 12 up, then sets the side in bits 9 to 11 and 22 in the low
            // bits. For example, 0x3016 with side 1 becomes 0x3216.
            unit->SetObjID((queuedId & ~0xFFFu) | (side & 7u) << 9 | 22u);
            // Script groups that named the queued id now name the new one; this has to happen
            // after SetObjID.
            RenameInScriptGroups(queuedId, unit->GetObjID());
            ZVector3 at(x, 0.0f, z);
            // Passing false means tiles held by other units also block a spot.
            if (DeployEntity(unit, at, false)) {
                const ZTerrain* terrain = GetMap();
                // The height is read at the found point, not at the requested one.
                at.y = terrain ? terrain->GetHeight(at.x, at.z) : 0.0f;
                if (unit->GetEntityID() == ENTID_AIR && at.y < LowestAircraft)
                    at.y = LowestAircraft;
                // The position is set before AddObject, so the scene files the unit where it
                // stands.
                unit->SetPO(at, unit->GetOrientation());
                AddObject(unit);
                // As with reinforcements, the unit's footprint is marked on the ground grid.
                if (unit->GetEntityID() != ENTID_ENTITY && IsInScene(unit))
                    if (ZDynamicMap* map = GroundMap(*this))
                        map->Fill(*unit, nullptr, nullptr, nullptr, ZDynamicMap::MakeTag(*unit), false);
            }
        }
        object->Release();
    }
}

// The footprint is the rounded-up size plus one tile. Width 2.3 gives w = 4, so the left edge is x
// - 2 (integer halving). On success the point moves by the accepted offset; a null unit fails at
// once.
bool ZSceneManager::DeployEntity(ZEntity* unit, ZVector3& point, bool ignoreUnits) {
    if (!unit)
        return false;
    const ZDynamicMap* map = GroundMap(*this);
    const int32_t w = static_cast<int32_t>(std::ceil(unit->GetWidth())) + 1;
    const int32_t l = static_cast<int32_t>(std::ceil(unit->GetLength())) + 1;
    const float left = point.x - static_cast<float>(w / 2);
    const float bottom = point.z - static_cast<float>(l / 2);
    // A point inside the playable rectangle finds its place inside it too; one beyond it (where strikes come from)
    // keeps the rings of the whole map.
    const ZRect& playable = ZGlobal::MapRect;
    // The playable bounds apply only when an area is bounded and holds the starting point.
    const bool bounded = ZPlayableArea::IsBounded() && ZPlayableArea::HoldsPoint(point.x, point.z);
    return SearchRings([&](int32_t dx, int32_t dz) {
        const int32_t x = static_cast<int32_t>(left + static_cast<float>(dx));
        const int32_t z = static_cast<int32_t>(bottom + static_cast<float>(dz));
        // The whole footprint must lie inside the map rectangle, with its edges allowed.
        if (bounded &&
            !(playable.left <= x && x + w <= playable.right && playable.top <= z && z + l <= playable.bottom))
            return false;
        // Without a ground map, only the rectangle test applies.
        if (map && !map->AreTilesEmpty(x, z, w, l, ignoreUnits))
            return false;
        point.x += static_cast<float>(dx);
        point.z += static_cast<float>(dz);
        return true;
    });
}

// Tests a square that covers the unit whatever way it faces. For width 3 and length 5: hypot(3.75,
// 5.75) ≈ 6.87, half = ceil(3.43) + 1 = 5, side = 11. It returns true and shifts the point on
// success.
bool ZSceneManager::LandEntity(ZEntity* unit, ZVector3& point) {
    if (!unit)
        return false;
    const ZDynamicMap* map = GroundMap(*this);
    // The footprint, whichever way the unit faces, lies inside the square around its circle, one tile wider.
    const float width = unit->GetWidth() + 0.75f;
    const float length = unit->GetLength() + 0.75f;
    const int32_t half = static_cast<int32_t>(std::ceil(0.5f * std::hypot(width, length))) + 1;
    const int32_t side = 2 * half + 1;
    const ZRect& playable = ZGlobal::MapRect;
    // Unlike DeployEntity, the bounds apply wherever the point lies, as long as the map rectangle
    // has area; the left and top edges are excluded here.
    const bool bounded = playable.HasArea();
    return SearchRings([&](int32_t dx, int32_t dz) {
        const int32_t x = static_cast<int32_t>(point.x) + dx - half;
        const int32_t z = static_cast<int32_t>(point.z) + dz - half;
        if (bounded &&
            !(playable.left < x && x + side <= playable.right && playable.top < z && z + side <= playable.bottom))
            return false;
        // Units also count as obstacles.
        if (map && !map->AreTilesEmpty(x, z, side, side, false))
            return false;
        point.x += static_cast<float>(dx);
        point.z += static_cast<float>(dz);
        return true;
    });
}

// Has two modes. If earlier captures are recorded, this call hands exactly those to `to` and
// clears the record, ignoring `from` and `centre`. Otherwise it takes the units of `from` that are
// near `centre` and have no capacity, apart from humans and aircraft.
void ZSceneManager::RobotsChangePlayer(uint32_t from, uint32_t to, const ZVector3& centre) {
    if (!CapturedRobots.empty()) {
        std::vector<uint32_t> captured;
        captured.swap(CapturedRobots);
        for (uint32_t id : captured) {
            // The reference from the lookup is released once the unit is handed over; ids that no
            // longer resolve are skipped.
            auto* robot = dynamic_cast<ZEntity*>(GetObjectW(id));
            if (!robot)
                continue;
            robot->Captured(static_cast<int32_t>(to));
            robot->FlagDisable(ZEF_SELECTED);
            robot->Release();
        }
        return;
    }
    // Equal players mean nothing changes hands; this check comes after the recorded-capture
    // branch.
    if (from == to)
        return;
    for (ZObject* object : Players) {
        auto* player = static_cast<ZPlayer*>(object);
        if (player->GetPlayerNumber() != from)
            continue;
        // A capture takes the robot out of this player's list, so the scan starts again from the first unit.
        bool captured = true;
        while (captured) {
            captured = false;
            for (ZEntity* unit : player->GetUnits()) {
                const int32_t kind = unit->GetEntityID();
                if (unit->GetCapacity() != 0 || kind == ENTID_HUMAN || kind == ENTID_AIR ||
                    unit->GetPosition().Distance(centre) > CaptureRange)
                    continue;
                unit->Captured(static_cast<int32_t>(to));
                // Ids are kept so that the next call hands these same units on.
                CapturedRobots.push_back(unit->GetObjID());
                unit->FlagDisable(ZEF_SELECTED);
                captured = true;
                break;
            }
        }
    }
}

// Looks at a square of half-side range, not a circle. Centre (100, 200) with range 30 gives the
// rectangle 70,170 to 130,230.
void ZSceneManager::DisableAllRobotsInRange(const ZVector3& centre, int32_t range) {
    const float r = static_cast<float>(range);
    const ZRect square(static_cast<int32_t>(centre.x - r), static_cast<int32_t>(centre.z - r),
                       static_cast<int32_t>(centre.x + r), static_cast<int32_t>(centre.z + r));
    std::vector<ZNode*> found(MostQueried);
    const ZQuadTree& units = ZQuadTreeDynamic::Instance();
    // Before the quadtree is created, nothing is disabled.
    const int32_t count = units.IsCreated() ? units.GetObjectsInRect(square, found.data(), MostQueried) : 0;
    for (int32_t i = 0; i < count; ++i) {
        auto* robot = dynamic_cast<ZEntity*>(found[static_cast<size_t>(i)]);
        // Only living enemy-side units with no capacity are hit; nodes that are not entities are
        // skipped.
        if (!robot || robot->GetCapacity() != 0 || robot->IsDead() ||
            SideOfObjID(robot->GetObjID()) != EnemyPlayerNumber)
            continue;
        const ZVector3 at = robot->GetPosition();
        const _ZEUnitCommandData data{robot->GetObjID(), at.x, at.y, at.z, {}};
        // Each unit is told it was destroyed, with its id and position as payload. It then leaves
        // its render batch and is deselected.
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_DESTROYED, 1, 0}, robot, robot, 0.0f, ZMP_LOW,
                                                       reinterpret_cast<const uint8_t*>(&data), sizeof data);
        LeaveRenderBatch(robot);
        robot->FlagDisable(ZEF_SELECTED);
    }
}
