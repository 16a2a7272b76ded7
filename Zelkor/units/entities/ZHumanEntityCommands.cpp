// The human's commands: getting into and out of vehicles and buildings, the radio bomb's detonation, the weapon
// switch and the stances.
#include "Zelkor/units/entities/ZHumanEntity.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include <algorithm>
#include <utility>

namespace {

// How far beyond its length a vehicle or building is entered.
constexpr int32_t EnterReach = 10;
// How many rings of cells around a vehicle or building a soldier leaving it searches for a free cell.
constexpr int32_t LeaveReach = 12;

} // namespace

// The reach is the target's length plus EnterReach. A target 5 long gives r = 15, so a ground
// vehicle is entered once the squared distance drops under 225. Farther off, a walk is posted only
// while the soldier is neither moving, halted nor searching a path, so the repeated calls from the
// update do not pile up orders. The walk aims a quarter of the way back from the target: from
// (0,0,0) toward a target at (40,0,0) it walks to (30,0,0).
bool ZHumanEntity::EnterObject(ZEntity* target, bool instant) {
    if (!target)
        return false;
    const int32_t r = static_cast<int32_t>(target->GetLength()) + EnterReach;
    const bool aircraft = target->GetEntityID() == ENTID_AIR;
    const float threshold = static_cast<float>(aircraft ? r : r * r);
    const ZVector3 here = GetPosition();
    const ZVector3 there = target->GetPosition();
    // An aircraft hovers at least ten units up: it is boarded from the ground below it.
    const ZVector3 reach = aircraft ? ZVector3(there.x, here.y, there.z) : there;
    if (!instant && here.SquaredDistance(reach) >= threshold) {
        if (!IsMoving() && !IsHalted() && !IsSearching()) {
            SetGoingClose(true);
            PostMove(there + (here - there) * 0.25f, 1);
        }
        return false;
    }
    // Once in reach, the walk is cut off before boarding: pending waits, the move state and the
    // speed are cleared so the soldier stands still as it gets in.
    if (ZFStateMachine* machine = GetStateMachine())
        machine->ClearWaitEvents();
    KillStateIfActive(ZFSM_MOVE);
    SetPathIdle(true);
    HaltSpeed();
    SetGoingClose(false);
    // A full target, or one of another side that is not neutral, still returns true with the home
    // cleared, so the update stops trying to enter it.
    if (target->GetFreePlaces() == 0) {
        Home = 0;
        return true;
    }
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const uint32_t side = SideOfObjID(GetObjID());
    // A neutral target is captured for the soldier's side before boarding.
    if (SideOfObjID(target->GetObjID()) != side) {
        if (SideOfObjID(target->GetObjID()) != scene.GetNeutralPlayerNumber()) {
            Home = 0;
            return true;
        }
        target->Captured(static_cast<int32_t>(side));
    }
    target->SetComputerControlled(IsComputerCotrolled());
    // The soldier leaves the movement grid and the quadtree before the carrier takes it; LeaveHome
    // pushes and reinserts it the same way.
    if (ZDynamicMap* map = GetDynamicMap())
        map->Pop(this, here);
    scene.QTreeRemove(this);
    target->ShipMe(this);
    // Only a target that is not of the general type holds the soldier's fire; the two kinds also
    // set the entered state differently.
    if (target->GetEntityID() == ENTID_GENERAL) {
        SetEntered(false, true);
    } else {
        SetEntered(true, false);
        HoldFire();
    }
    // A selected soldier is deselected, and when it was the last one selected its carrier takes
    // the selection.
    if (IsFlagSet(ZEF_SELECTED)) {
        scene.DeSelect(this);
        if (scene.SelectedObjectCount() == 0)
            scene.Select(target, false);
    }
    // The home now names the carrier. The update only walks home for a soldier not yet entered, so
    // it does not board again.
    Home = target->GetObjID();
    return true;
}

// The search area is the home's axis-aligned box, or its position alone when it has none. Ring r
// walks the rows z0 - r and z1 + r from x0 - r to x1 + r, then the columns x0 - r and x1 + r
// between them without the corners. For a box x 10..12, z 5..6, ring 1 checks rows z = 4 and 7 for
// x 9..13, then columns x = 9 and 13 for z 5..6. The first free cell found wins.
bool ZHumanEntity::FreeCellAround(const ZEntity& home, int32_t& x, int32_t& z) const {
    ZVector3 low = home.GetPosition();
    ZVector3 high = low;
    if (const auto* box = dynamic_cast<const ZBoundAABB*>(home.GetBoundingVolume())) {
        low = box->CornerMin(true);
        high = box->CornerMax(true);
    }
    const int32_t x0 = static_cast<int32_t>(low.x);
    const int32_t x1 = static_cast<int32_t>(high.x);
    const int32_t z0 = static_cast<int32_t>(low.z);
    const int32_t z1 = static_cast<int32_t>(high.z);
    // Cells off the grid or outside the playable rectangle are never free.
    const ZDynamicMap* map = GetDynamicMap();
    const ZRect& playable = ZGlobal::MapRect;
    const bool bounded = playable.HasArea();
    // The playable bounds are strict, so a cell on the rectangle's edge is never free; with no
    // dynamic map no cell is free.
    auto free = [&](int32_t cx, int32_t cz) {
        if (bounded && !(playable.left < cx && cx < playable.right && playable.top < cz && cz < playable.bottom))
            return false;
        return map && cx >= 0 && cz >= 0 && cx < map->GetWidth() && cz < map->GetHeight() &&
               map->GetTileInfo(cx, cz) == 0;
    };
    if (!IsDead())
        for (int32_t ring = 1; ring <= LeaveReach; ++ring) {
            for (int32_t cx = x0 - ring; cx <= x1 + ring; ++cx)
                for (const int32_t cz : {z0 - ring, z1 + ring})
                    if (free(cx, cz)) {
                        x = cx;
                        z = cz;
                        return true;
                    }
            for (int32_t cz = z0 - ring + 1; cz < z1 + ring; ++cz)
                for (const int32_t cx : {x0 - ring, x1 + ring})
                    if (free(cx, cz)) {
                        x = cx;
                        z = cz;
                        return true;
                    }
        }
    if (!IsDead())
        return false;
    // A dead body skips the ring search and lands in the box widened by one cell: with x0 = 10 and
    // x1 = 12, a draw of 0.5 gives 9 + 4 * 0.5 = 11.
    x = static_cast<int32_t>(static_cast<float>(x0 - 1) + static_cast<float>(x1 - x0 + 2) * NextRandomEntry());
    z = static_cast<int32_t>(static_cast<float>(z0 - 1) + static_cast<float>(z1 - z0 + 2) * NextRandomEntry());
    return true;
}

// The carrier link is tried first; only without it is the home id resolved, and that resolved
// reference is released on each return path.
bool ZHumanEntity::LeaveHome() {
    ZEntity* home = GetCarrier();
    ZEntity* resolved = home ? nullptr : ResolveEntity(Home);
    if (!home)
        home = resolved;
    // Not aboard, or with no home, there is nothing to leave, and that counts as success.
    if (!HasEntered() || !home) {
        if (resolved)
            resolved->Release();
        return true;
    }
    int32_t x = 0;
    int32_t z = 0;
    if (!FreeCellAround(*home, x, z)) {
        PlayVoice(ZV_NEGATIVE);
        if (resolved)
            resolved->Release();
        return false;
    }
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // The soldier stands at the centre of the chosen cell, at the terrain's height when there is a
    // terrain.
    ZVector3 point(static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(z) + 0.5f);
    if (ZTerrain* terrain = scene.GetMap())
        point.y = terrain->GetHeight(point.x, point.z);
    SetPO(point, GetOrientation());
    SetEntered(false, false);
    // Out of it, the soldier no longer walks back in: the update enters the home of a soldier who is outside.
    Home = 0;
    home->UnShipMe(this);
    if (ZDynamicMap* map = GetDynamicMap())
        map->Push(this);
    scene.QTreeInsert(this);
    // The available commands are refreshed because the soldier is no longer aboard.
    scene.UpdateAvailableCommands();
    if (resolved)
        resolved->Release();
    return true;
}

bool ZHumanEntity::ProcessCommand(uint32_t command) {
    switch (command) {
    case ZUC_LEAVE:
        return LeaveHome();
    // Detonation acts only with a placed radio bomb. Both radio flags are cleared, the launcher
    // fires its charge and its reference is dropped, so the next radio bomb needs a new launcher
    // from AddWeapon.
    case ZUC_DETONATE:
        if (!RadioBombPlaced)
            break;
        RadioBombPlaced = 0;
        RadioBombChosen = 0;
        if (RadioBombLauncher)
            RadioBombLauncher->Detonate();
        ReleaseWeapon(RadioBombLauncher);
        ZSceneManager::GetInstance().SelectionChange();
        break;
    // The switch works only with exactly two weapons. The first is disabled and the second
    // enabled, then they swap places so the active one stays at index 0. The animation's unit type
    // toggles between rifleman and rocket, and any other type becomes rifleman.
    case ZUC_SWITCH_WEAPON: {
        std::vector<ZWeaponEntity*>& weapons = WeaponList();
        if (weapons.size() != 2)
            break;
        weapons[0]->ActivateWeapon(false);
        weapons[1]->ActivateWeapon(true);
        std::swap(weapons[0], weapons[1]);
        AnimSet.UnitType() = AnimSet.GetUnitType() == ZHU_RIFLEMAN ? ZHU_ROCKET : ZHU_RIFLEMAN;
        AnimSet.Apply();
        ZSceneManager::GetInstance().SelectionChange();
        break;
    }
    // Each stance sets the animation first, then applies the matching modificator.
    case ZUC_STAND_UP:
        AnimSet.SetStance(ZHS_STAND);
        AnimSet.Apply();
        ApplyModificator(ZEM_HUMAN_STAND);
        break;
    case ZUC_CROUCH:
        AnimSet.SetStance(ZHS_CROUCH);
        AnimSet.Apply();
        ApplyModificator(ZEM_HUMAN_CROUCH);
        break;
    case ZUC_LIE_DOWN:
        AnimSet.SetStance(ZHS_LIE);
        AnimSet.Apply();
        ApplyModificator(ZEM_HUMAN_LIE);
        break;
    default:
        break;
    }
    return true;
}
