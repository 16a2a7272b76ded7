// The selection's move in formation.
#include "Zelkor/units/orders/ZMisc.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/global/ZPlayableArea.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t MostColumns = 10;

// The first column count c for which the rows, ceil(n / c), are c or one fewer.
int32_t ColumnsFor(int32_t count) {
    for (int32_t columns = 1; columns <= MostColumns; ++columns) {
        const int32_t rows = (count + columns - 1) / columns;
        if (columns - rows >= 0 && columns - rows <= 1)
            return columns;
    }
    return MostColumns + 1;
}

// The units that take part, in the formation's order: cars, tanks, infantry, aircraft, each in the members' order.
std::vector<ZMovableEntity*> FormationOrder(const std::vector<ZEntity*>& members) {
    std::vector<ZMovableEntity*> units;
    for (const int32_t type : {ENTID_CAR, ENTID_TANK, ENTID_HUMAN, ENTID_AIR})
        for (ZEntity* entity : members) {
            auto* movable = dynamic_cast<ZMovableEntity*>(entity);
            if (movable && movable->GetEntityID() == type)
                units.push_back(movable);
        }
    return units;
}

// The first selected objects, as many as a formation takes.
std::vector<ZEntity*> FormationMembers(ZSceneManager& scene) {
    const int32_t count = std::min(scene.SelectedObjectCount(), ZSceneManager::MAX_NUM_OF_SELECTED_UNITS);
    std::vector<ZEntity*> members;
    for (int32_t i = 0; i < count; ++i)
        members.push_back(scene.GetSelectedObject(uint32_t(i)));
    return members;
}

// The distance between neighbouring slots, wider with bigger vehicles.
float SpacingOf(const std::vector<ZMovableEntity*>& units) {
    float width = 1.0f, length = 1.0f;
    int32_t vehicles = 0;
    for (const ZMovableEntity* unit : units)
        if (unit->GetEntityID() != ENTID_HUMAN) {
            width += unit->GetWidth();
            length += unit->GetLength();
            ++vehicles;
        }
    if (vehicles > 0) {
        width /= float(vehicles) * 0.5f;
        length /= float(vehicles) * 0.5f;
    }
    return (width + length) * 0.4f + 1.0f;
}

// The bounds the slots keep to (x low and high, z low and high): the camera's play bounds where there is a camera,
// else the playable rectangle a little inside its edges.
struct SlotBounds {
    float MinX, MaxX, MinZ, MaxZ;
};

SlotBounds BoundsOfSlots() {
    if (const ZCamera* camera = Global ? Global->Camera : nullptr) {
        const float* bounds = camera->GetConstraints() + ZCamera::PlaySet;
        return {bounds[0], std::max(bounds[0], bounds[1]), bounds[4], std::max(bounds[4], bounds[5])};
    }
    const ZVector3 low = ZPlayableArea::Inside(ZVector3(-1.0e9f, 0.0f, -1.0e9f));
    const ZVector3 high = ZPlayableArea::Inside(ZVector3(1.0e9f, 0.0f, 1.0e9f));
    return {low.x, high.x, low.z, high.z};
}

// How far a line of slots from `first` to `last` moves to lie within [low, high]; a line longer than that is
// centred on it.
float ShiftWithin(float first, float last, float low, float high) {
    if (last - first > high - low)
        return (low + high - first - last) * 0.5f;
    if (first < low)
        return low - first;
    if (last > high)
        return high - last;
    return 0.0f;
}

// The point kept within the bounds (x and z).
void ClampToBounds(ZVector3& point, const SlotBounds& bounds) {
    point.x = std::clamp(point.x, bounds.MinX, bounds.MaxX);
    point.z = std::clamp(point.z, bounds.MinZ, bounds.MaxZ);
}

bool TileFree(const ZVector3& point) {
    const ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    const ZDynamicMap* map = terrain ? terrain->GetDynamicMap() : nullptr;
    return map && map->AreTilesEmpty(int32_t(point.x), int32_t(point.z), 1, 1, true);
}

// One of the unit's weapons can fire on the target from where the unit stands: the target lies within its reach.
bool ReachesFromWhereItStands(ZActiveEntity& unit, ZEntity& target) {
    const ZVector3 here = unit.GetPosition(), there = target.GetPosition();
    const float distance = std::hypot(there.x - here.x, there.z - here.z);
    for (int32_t w = 0; w < unit.GetWeaponsCount(); ++w)
        if (ZWeaponEntity* weapon = unit.GetWeapon(w); weapon && weapon->CanAttack(&target) &&
                                                       distance > weapon->GetMinRange() &&
                                                       distance < weapon->GetMaxRange())
            return true;
    return false;
}

// The unit forgets its targets and is sent to the slot (queued with append).
void SendToSlot(ZMovableEntity& unit, const ZVector3& slot, bool append) {
    unit.StopAtackMove();
    for (int32_t w = 0; w < unit.GetWeaponsCount(); ++w)
        if (ZWeaponEntity* weapon = unit.GetWeapon(w))
            weapon->SetTarget(nullptr, false);
    if (append) {
        unit.AddNewCommand({ZActiveEntity::ZCommand::Move, slot.x, slot.y, slot.z, 0, ZActiveEntity::ZCommand::New});
        return;
    }
    unit.ClearAllCommands();
    unit.SetSearchingPath();
    const _ZEUnitCommandData order{0, slot.x, slot.y, slot.z, {}};
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_MOVE, 0, ZFSMP_ORDER}, &unit, &unit, 0.0f, ZMP_LOW,
                                                   reinterpret_cast<const uint8_t*>(&order), sizeof order);
}

// The members move in formation around the target: columns and rows about square, vehicles first, each slot on free
// ground; with append the moves are queued. A target outside the playable rectangle is no order.
void MoveInFormation(const std::vector<ZEntity*>& members, const ZVector3& target, bool append) {
    const float targetX = float(int32_t(target.x)), targetZ = float(int32_t(target.z));
    const ZRect& map = ZGlobal::MapRect;
    if (targetX < float(map.left) || targetX > float(map.right) || targetZ < float(map.top) ||
        targetZ > float(map.bottom))
        return;
    // The marker is the running engine's; an order given where there is none must not make one.
    if (Zelkor* engine = Zelkor::GetExistingInstance())
        engine->SetMotionDecal(ZVector2(targetX, targetZ));
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const int32_t count = int32_t(members.size());
    const int32_t columns = ColumnsFor(count);
    const int32_t rows = (count + columns - 1) / columns;
    const std::vector<ZMovableEntity*> units = FormationOrder(members);
    const float spacing = SpacingOf(units);
    const float halfX = float(int32_t(float(columns - 1) * spacing * 0.5f));
    const float halfZ = float(int32_t(float(rows - 1) * spacing * 0.5f));
    // A formation ordered by the map's edge keeps its shape inside the bounds: it moves in as a whole, where clamping
    // each slot would heap the outer ones onto the edge, from where they would scatter to free places around it.
    const SlotBounds bounds = BoundsOfSlots();
    const float firstX = targetX - halfX, firstZ = targetZ - halfZ;
    const float cornerX = firstX + ShiftWithin(firstX, firstX + float(columns - 1) * spacing, bounds.MinX, bounds.MaxX);
    const float cornerZ = firstZ + ShiftWithin(firstZ, firstZ + float(rows - 1) * spacing, bounds.MinZ, bounds.MaxZ);
    ZVector3 lastFree(cornerX + halfX, 0.0f, cornerZ + halfZ);
    size_t next = 0;
    for (int32_t row = 0; row < rows && next < units.size(); ++row)
        for (int32_t column = 0; column < columns && next < units.size(); ++column) {
            ZMovableEntity& unit = *units[next++];
            ZVector3 slot(float(column) * spacing + cornerX, 0.0f, float(row) * spacing + cornerZ);
            ClampToBounds(slot, bounds);
            if (TileFree(slot)) {
                lastFree = slot;
            } else {
                (void)scene.DeployEntity(&unit, lastFree, false);
                slot = lastFree;
            }
            SendToSlot(unit, slot, append);
        }
}

} // namespace

bool ZMisc::UnitMoveSelected(const ZVector3& target, bool append) {
    MoveInFormation(FormationMembers(ZSceneManager::GetInstance()), target, append);
    return true;
}

// A ranged unit that reaches the enemy fires from where it stands, where the move would take it onto the enemy, past
// what stands between; the move is what a right click on a unit the hover does not show gives.
void ZMisc::MoveOntoEnemy(ZEntity& enemy) {
    std::vector<ZEntity*> movers;
    const ZVector3 at = enemy.GetPosition();
    const _ZEUnitCommandData attack{enemy.GetObjID(), at.x, at.y, at.z, {}};
    for (ZEntity* member : FormationMembers(ZSceneManager::GetInstance())) {
        auto* unit = dynamic_cast<ZActiveEntity*>(member);
        if (!unit || !ReachesFromWhereItStands(*unit, enemy)) {
            movers.push_back(member);
            continue;
        }
        unit->ClearAllCommands();
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_ATTACK, 0, ZFSMP_ORDER}, unit, unit, 0.0f, ZMP_LOW,
                                                       reinterpret_cast<const uint8_t*>(&attack), sizeof attack);
    }
    if (!movers.empty())
        MoveInFormation(movers, at, false);
}
