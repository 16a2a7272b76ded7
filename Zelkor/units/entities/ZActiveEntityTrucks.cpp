// The special trucks' work each state update: the carrier's helicopter rises, the anti-aircraft truck folds its
// dome, and the registrations with the special options: a running satellite uplink holds the satellite options
// (the cool-down, the robots' takeover and the satellite-linked attack), a running power source the pulse.
#include "Zelkor/units/entities/ZActiveEntity.h"

#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/players/ZPlayer.h"

namespace {

// Uses a registered option shows while its truck runs.
constexpr int32_t SatelliteUses = 1000;
constexpr int32_t PulseUses = 1;

enum Registration : uint8_t { Unregistered = 0, Registered = 1, Unpowered = 2 };

constexpr int32_t SatelliteOptions[] = {ZSpecialOptions::SPECOPT_SATCOM_COOLDOWN,
                                        ZSpecialOptions::SPECOPT_ROBOT_TAKEOVER,
                                        ZSpecialOptions::SPECOPT_SATCOM_ATTACK};

} // namespace

void ZActiveEntity::UpdateSpecialTruck(float dt) {
    switch (SpecialTruckType) {
    case ZSTT_MINIHELICOPTER_CARRIER:
        UpdateLaunch(dt);
        break;
    case ZSTT_ANTI_AIRCRAFT:
        UpdateFold();
        break;
    default:
        UpdateOptionRegistration();
        break;
    }
}

void ZActiveEntity::UpdateOptionRegistration() {
    if (SpecialTruckType != ZSTT_SATELLITE_UPLINK && SpecialTruckType != ZSTT_POWER_SOURCE)
        return;
    // The options are the local player's: other sides' trucks hold none of them.
    if (SideOfObjID(GetObjID()) != ZSceneManager::GetInstance().GetLocalPlayerNumber())
        return;
    const bool running = !IsDead() && IsDeployedOrNotDeployable();
    uint8_t wanted = running ? Registered : Unregistered;
    if (running && SpecialTruckType == ZSTT_SATELLITE_UPLINK && Powered && !HasPowerFlag)
        wanted = Unpowered;
    if (wanted == TruckRegistration)
        return;
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    if (SpecialTruckType == ZSTT_POWER_SOURCE) {
        options.SetSpecialOptionEntity(ZSpecialOptions::SPECOPT_EMP, running ? this : nullptr);
        options.SetSpecialOptionCount(ZSpecialOptions::SPECOPT_EMP, running ? PulseUses : 0);
    } else {
        for (int32_t option : SatelliteOptions) {
            // Without power the satellite link carries no takeover and no linked attack.
            const bool offered = wanted == Registered || (wanted == Unpowered && option == SatelliteOptions[0]);
            options.SetSpecialOptionEntity(option, IsDead() ? nullptr : this);
            options.SetSpecialOptionCount(option, offered ? SatelliteUses : 0);
        }
    }
    TruckRegistration = wanted;
}
