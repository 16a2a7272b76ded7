/*
 * Helpers shared by the mission-script actions: finding way points by name, collecting a script
 * group's units, posting command messages to a unit, and two group orders. FormationMove lays the
 * chosen units out in a near-square grid centred on a way point, clamps each point to the camera's
 * limits and sends every unit a scripted move. Board pairs each free soldier of a group with a car
 * or tank near the group's first soldier that still has a seat, and sends an enter order. Orders
 * go through ZMessageServer, while the scripted-move flag and the movement-grid update act on the
 * unit directly.
 */
#include "Zelkor/game/mission/ZScriptGroupMoves.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/game/mission/ZConditionParam.h"
#include "Zelkor/game/mission/ZScriptBase.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZHeldEntity.h"

#include "Platform/Win/WideString.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace ZScriptActionKinds {

namespace {

// The state-flag bit of a unit that a script moves.
constexpr uint32_t ScriptedMoveFlag = 0x2000000;
// At most 8 vehicles enter the boarding table in one Board call, even if more are in range.
constexpr size_t MostBoardingCandidates = 8;

// A vehicle and the seats in it not yet given to a soldier during this Board call.
struct Candidate {
    ZEntity* Vehicle;
    uint32_t Seats;
};

} // namespace

const ZTWAYPOINT* FindNamedPoint(const std::vector<ZTWAYPOINT>& points, const char* field) {
    // The field's text is folded once and compared with each point's folded name. The first match
    // in list order wins.
    const std::u16string name = Win::FoldCase(FieldText(field));
    for (const ZTWAYPOINT& point : points)
        if (Win::FoldCase(point.Name) == name)
            return &point;
    return nullptr;
}

const ZTWAYPOINT* FindWaypoint(const char* field) {
    return FindNamedPoint(ZSceneManager::GetInstance().GetWaypoints(), field);
}

ZVector3 WaypointPoint(const char* field) {
    const ZTWAYPOINT* waypoint = FindWaypoint(field);
    // A missing way point gives the origin, so a wrong name sends the units to (0, 0, 0) rather
    // than failing.
    return waypoint ? waypoint->Position : ZVector3(0.0f, 0.0f, 0.0f);
}

std::vector<ZEntity*> UnitsOfGroup(int32_t group) {
    std::vector<ZEntity*> units;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (int32_t p = 0; p < scene.GetNumPlayers(); ++p)
        for (ZEntity* unit : scene.GetPlayer(p)->GetUnits())
            if (unit->GetScriptingGroup() == group)
                units.push_back(unit);
    return units;
}

void PostOrder(ZEntity& unit, uint32_t code, const _ZEUnitCommandData* payload) {
    ZMessagePacket packet{};
    packet.Code = code;
    packet.Arg2 = 2;
    packet.Priority = ZMP_LOW;
    packet.Local = 1;
    // The unit sends the order to itself, identified by its own object id.
    packet.Sender = packet.Receiver = unit.GetObjID();
    if (payload) {
        packet.Payload = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(payload));
        packet.PayloadSize = sizeof *payload;
    }
    ZMessageServer::GetInstance().PostMessageW(packet);
}

void ScriptedMove(ZEntity& unit, const ZVector3& point) {
    // Only the scripted-move bit is added; the unit's other state flags are kept.
    unit.SetStateFlags(unit.GetStateFlags() | ScriptedMoveFlag);
    const int32_t kind = ZScriptBase::UnitTypeOf(unit);
    const ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    if (kind != 0 && terrain) {
        // Aircraft are taken off the air grid and other units off the ground grid. A non-unit
        // (code 0) or a level without terrain skips this step.
        ZDynamicMap* map = kind == ZConditionParam::UT_AIR ? terrain->GetAirDynamicMap() : terrain->GetDynamicMap();
        if (map)
            map->Fill(unit, nullptr, nullptr, nullptr, 0, false);
    }
    // The first field is the target object id, and 0 names none. The point is the destination.
    const _ZEUnitCommandData order{0, point.x, point.y, point.z, {}};
    PostOrder(unit, ZEM_MOVE, &order);
}

void FormationMove(bool onlyFulfilled, int32_t group, const char* waypoint) {
    const ZVector3 target = WaypointPoint(waypoint);
    std::deque<ZHeldEntity> held;
    std::vector<ZEntity*> units;
    if (onlyFulfilled) {
        // With onlyFulfilled, the group number is ignored and the units are the ones the
        // conditions found. The holders stay in the deque until the function returns, and a deque
        // does not move its existing elements when it grows. Ids that no longer resolve are
        // skipped.
        for (uint32_t id : ZScriptBase::FoundUnits)
            if (ZEntity* unit = held.emplace_back(ZActiveEntity::ResolveEntity(id)).Entity)
                units.push_back(unit);
    } else {
        units = UnitsOfGroup(group);
    }
    // Units already inside something are left out of the formation.
    std::erase_if(units, [](const ZEntity* unit) { return unit->HasEntered(); });
    const int32_t n = static_cast<int32_t>(units.size());
    if (n == 0)
        return;
    float width = 0.0f, length = 0.0f;
    for (const ZEntity* unit : units) {
        width += unit->GetWidth();
        length += unit->GetLength();
    }
    // Spacing is 0.3 times the sum of twice the mean width and twice the mean length. For example,
    // 4 units of width 2 and length 4 give 0.3 * (4 + 8) = 3.6.
    const float spacing = 0.3f * (2.0f * width / float(n) + 2.0f * length / float(n));
    int32_t columns = 11;
    // Takes the smallest column count from 1 to 10 that equals the row count or exceeds it by one.
    // For n = 7, c = 3 gives 3 rows, so there are 3 columns. For n = 6, c = 3 gives 2 rows. Above
    // about 110 units no c fits, and 11 columns are used.
    for (int32_t c = 1; c <= 10; ++c) {
        const int32_t rows = (n + c - 1) / c;
        if (c - rows == 0 || c - rows == 1) {
            columns = c;
            break;
        }
    }
    const int32_t rows = (n + columns - 1) / columns;
    // The extent is truncated to an integer before halving. For example, 3 columns at spacing 3.6
    // give 7.2, then 7, then 3, so the grid is centred only to within that rounding.
    const int32_t halfWidth = static_cast<int32_t>(float(columns - 1) * spacing) / 2;
    const int32_t halfLength = static_cast<int32_t>(float(rows - 1) * spacing) / 2;
    const ZCamera* camera = Global ? Global->Camera : nullptr;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const ZTerrain* terrain = scene.GetMap();
    const ZDynamicMap* map = terrain ? terrain->GetDynamicMap() : nullptr;
    for (int32_t k = 0; k < n; ++k) {
        ZEntity& unit = *units[static_cast<size_t>(k)];
        // Unit k goes to column k % columns and row k / columns, at the way point's height.
        ZVector3 point(float(k % columns) * spacing + target.x - float(halfWidth), target.y,
                       float(k / columns) * spacing + target.z - float(halfLength));
        if (camera) {
            const float* limits = camera->GetConstraints();
            // X is clamped to constraints 0 and 1, and Z to 4 and 5. The max keeps the upper bound
            // at or above the lower one, as std::clamp requires.
            point.x = std::clamp(point.x, limits[0], std::max(limits[0], limits[1]));
            point.z = std::clamp(point.z, limits[4], std::max(limits[4], limits[5]));
        }
        // When the tile under the point is not empty, the unit is first placed there with
        // DeployEntity, and the result is ignored. It still gets the move order either way.
        if (map && !map->AreTilesEmpty(int32_t(point.x), int32_t(point.z), 1, 1, true))
            static_cast<void>(scene.DeployEntity(&unit, point, true));
        ScriptedMove(unit, point);
    }
}

void Board(int32_t group) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    std::vector<Candidate> candidates;
    // The vehicle table is built once, from the first qualifying soldier: only that soldier's side
    // and that soldier's position and viewing range are used.
    bool tableMade = false;
    for (int32_t p = 0; p < scene.GetNumPlayers(); ++p) {
        ZPlayer* player = scene.GetPlayer(p);
        for (ZEntity* soldier : player->GetUnits()) {
            if (soldier->GetScriptingGroup() != group ||
                ZScriptBase::UnitTypeOf(*soldier) != ZConditionParam::UT_HUMAN || soldier->HasEntered())
                continue;
            const float range = soldier->GetViewingRange();
            const ZVector3 at = soldier->GetPosition();
            if (!tableMade) {
                tableMade = true;
                for (ZEntity* vehicle : player->GetUnits()) {
                    const int32_t kind = ZScriptBase::UnitTypeOf(*vehicle);
                    // Only cars and tanks with free places qualify, up to MostBoardingCandidates.
                    // Each entry starts with the vehicle's free places.
                    if ((kind == ZConditionParam::UT_CAR || kind == ZConditionParam::UT_TANK) &&
                        vehicle->GetPosition().Distance(at) <= range && vehicle->GetFreePlaces() > 0 &&
                        candidates.size() < MostBoardingCandidates)
                        candidates.push_back({vehicle, vehicle->GetFreePlaces()});
                }
            }
            for (Candidate& candidate : candidates) {
                // Each soldier also needs the vehicle within his own viewing range. He takes the
                // first candidate in table order that still has a seat.
                if (candidate.Seats == 0 || candidate.Vehicle->GetPosition().Distance(at) > range)
                    continue;
                // The seat is counted off before the order is sent, so a later soldier cannot be
                // given the same seat.
                --candidate.Seats;
                const ZVector3 to = candidate.Vehicle->GetPosition();
                const _ZEUnitCommandData order{candidate.Vehicle->GetObjID(), to.x, to.y, to.z, {}};
                PostOrder(*soldier, ZEM_ENTER, &order);
                break;
            }
        }
    }
}

} // namespace ZScriptActionKinds
