/*
 * The tank's step correction and its search for a vehicle to repair. Until the start direction is
 * settled, CorrectPosition compares the tank's flat heading with the flat direction to its target.
 * A target well behind and close, or met during avoidance, starts a reversal: the tank stops,
 * keeps its position and returns early. A reversing tank whose way lies ahead again stops
 * reversing the same way. Otherwise it locks the target and hands over to the movable entity's
 * correction. FindToHelp picks the weakest candidate across the non-neutral players and posts a
 * heal order to the tank itself.
 */
#include "Zelkor/units/vehicles/ZTankEntity.h"
#include "Zelkor/units/vehicles/ZGroundDirection.h"

#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/players/ZPlayer.h"

namespace {

constexpr float TankSpeed = 2.0f;
constexpr float TankAcceleration = 2.0f;
constexpr float TankDeceleration = -1.9f;
constexpr float TankQuarterTurn = 1.5707964f;
constexpr int32_t TankStrength = 10;
// Cosine at or above which the turn counts as settled and a started reversal is cleared (0.96 is
// about 16 degrees).
constexpr float SettledFactor = 0.96f;
constexpr float CaptureHealth = 10.0f;
constexpr float TankFullHealth = 100.0f;

} // namespace

ZTankEntity::ZTankEntity() : ZVehicleEntity(ENTID_TANK) {
    SetSpeedLaw(TankSpeed, TankAcceleration, TankDeceleration);
    SetMaxRotAngle(TankQuarterTurn);
    SetMaxReverseDistance(10.0f);
    SetReverseCosine(ReverseCosine);
    SetStrength(TankStrength);
    SetReversing(false);
}

void ZTankEntity::CorrectPosition(const float& dt, ZVector3& position, ZVector3& direction, ZVector3& target,
                                  float cosine) {
    const ZVector3 current = GetPosition();
    if (!IsStartDirectionSettled()) {
        const ZVector3 wanted = GroundDirection(target - current);
        const float c = GroundDirection(GetOrientation()).Dot(wanted);
        // Example: a target straight behind gives c = -1, below -0.6. The tank then reverses only
        // within 10 of the path point, or while an avoidance step runs.
        if (c < ReverseCosine && !IsReversing() &&
            (DistanceToPathPoint() < GetMaxReverseDistance() || GetAvoidanceStep() != 0)) {
            SetReversing(true);
            SetSpeed(0.0f);
            position = current;
            direction = wanted;
            ReversalStarted = true;
            return;
        }
        // The way lies ahead again (c at least -0.6) while reversing. The tank stops, keeps its
        // place and gets the opposite of the wanted direction.
        if (c >= ReverseCosine && IsReversing()) {
            SetReversing(false);
            SetSpeed(0.0f);
            position = current;
            direction = wanted * -1.0f;
            return;
        }
        SetTargetLocked(true);
    }
    ZMovableEntity::CorrectPosition(dt, position, direction, target, cosine);
    // While the turn is still wide, the tank turns in place if it has just started a reversal or
    // its route index is not past 0.
    if (cosine < SettledFactor) {
        if (ReversalStarted || GetRouteIndex() <= 0)
            position = current;
    } else {
        ReversalStarted = false;
    }
}

bool ZTankEntity::FindToHelp(const float&) {
    if (!IsRepairUnit() || GetMovingMode() == ZMM_STRICT)
        return false;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const uint32_t neutral = scene.GetNeutralPlayerNumber();
    const uint32_t side = SideOfObjID(GetObjID());
    const ZVector3 here = GetPosition();
    const float range = GetViewingRange();
    ZEntity* chosen = nullptr;
    for (int32_t p = 0; p < scene.GetNumPlayers(); ++p) {
        const ZPlayer* player = scene.GetPlayer(p);
        if (!player || player->GetPlayerNumber() == neutral)
            continue;
        for (ZEntity* unit : player->GetUnits()) {
            const int32_t type = unit->GetEntityID();
            // Skipped: the tank itself, the dead, units at exactly 100 health, aircraft and
            // infantry.
            if (unit == this || unit->IsDead() || unit->GetHealth() == TankFullHealth || type == ENTID_AIR ||
                type == ENTID_HUMAN)
                continue;
            // Units of other sides qualify only at 10 health or less. The neutral player's units
            // never reach this test.
            if (SideOfObjID(unit->GetObjID()) != side && unit->GetHealth() > CaptureHealth)
                continue;
            if (unit->GetPosition().Distance(here) > range)
                continue;
            // Only strictly lower health replaces the choice, so on a tie the first unit found
            // stays.
            if (!chosen || unit->GetHealth() < chosen->GetHealth())
                chosen = unit;
        }
    }
    if (!chosen)
        return false;
    const ZVector3 at = chosen->GetPosition();
    const _ZEUnitCommandData order{chosen->GetObjID(), at.x, at.y, at.z, {}};
    // The order's bytes travel with the message at low priority, sent from the tank to itself.
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_HEAL, GetObjID(), 1}, this, this, 0.0f, ZMP_LOW,
                                                   reinterpret_cast<const uint8_t*>(&order), sizeof order);
    return true;
}
