/*
 * Keeps the timed state of the eight special options in file-level slots and drives it from the
 * game's flat calls. An option is either enabled directly for a duration the caller gives, or
 * chosen with ZelkorGameInitiateSpecialOption and then fired at a ground point with
 * ZelkorGameStartInitiatedSpecialOption, which orders the scene's unit for that option to attack
 * there and starts the timer. EndExpired, given the game clock, stops and clears the options whose
 * time is up, and ResetAll clears all of them.
 */
#include "Zelkor/api/ZSpecialOptionSlots.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/ZEntity.h"

namespace {

// One row per option, indexed by SPECIAL_OPTION: the name of the sound object, and the name of the
// target marker texture or null for options fired without targeting.
struct OptionInfo {
    const char16_t* Sound;
    const char16_t* Target;
    // Seconds the option runs when it is fired; 0: the caller gives the time.
    float Duration;
};

const OptionInfo Options[SO_COUNT] = {
    {u"AirStrike", u"Decals/AirStrike.dds", 23.0f},
    {u"Artillery", u"Decals/AtrilleryStrike.dds", 23.0f},
    {u"LaserBomb", u"Decals/LaserBomb.dds", 23.0f},
    {u"SatelliteReconnaissance", u"Decals/SatelliteReconnaissance.dds", 60.0f},
    {u"Special_forces", nullptr, 0.0f},
    {u"Reinforcement", nullptr, 0.0f},
    {u"IntelligenceActivity", nullptr, 60.0f},
    {u"long_range_missile", u"Decals/LongRangeMissile.dds", 23.0f},
};

// The attack order of an option's unit.
constexpr uint32_t AttackMessage = 14;

// The state of one option. EndTime is measured on the ZelkorGameGetTimeElapsed clock, and Sound
// holds a reference that ReleaseSound gives back.
struct Slot {
    bool Running = false;
    float EndTime = 0.0f;
    ZSound* Sound = nullptr;
};

Slot Slots[SO_COUNT];
int32_t Initiated = -1;
ZTexture* PendingTarget = nullptr;
float TargetX = 0.0f;
float TargetZ = 0.0f;

bool IsOption(int32_t option) {
    return option >= 0 && option < SO_COUNT;
}

// An option fired by targeting: the strikes, the missile and the reconnaissance.
bool IsTargeted(int32_t option) {
    return (option >= SO_AIRSTRIKE && option <= SO_SATELLITE_RECONNAISSANCE) || option == SO_LONG_RANGE_MISSILE;
}

void ReleaseSound(Slot& slot) {
    if (slot.Sound)
        slot.Sound->Release();
    slot.Sound = nullptr;
}

void DropPendingTarget() {
    if (PendingTarget)
        PendingTarget->Release();
    PendingTarget = nullptr;
}

void StartOption(int32_t option, float duration) {
    Slot& slot = Slots[option];
    ReleaseSound(slot);
    // Any earlier sound in the slot is released first, so a restart never holds two references.
    // The cast leaves null when the object is not a sound.
    slot.Sound = dynamic_cast<ZSound*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_SOUND, Options[option].Sound));
    slot.Running = true;
    // Example: an option started at clock 10 with duration 23 ends once the clock passes 33.
    slot.EndTime = ZelkorGameGetTimeElapsed() + duration;
    if (slot.Sound && SoundDriver && !SoundDriver->IsObjectPlaying(slot.Sound))
        SoundDriver->PlaySoundW(slot.Sound, false);
}

// The order to the option's unit, from the unit to itself: no target entity, the ground point, no facing.
void OrderAttack(ZEntity* unit) {
    const ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    // The target's height comes from the terrain, or is 0 when there is no map, so the order
    // carries a full 3D point.
    const float height = terrain ? terrain->GetHeight(TargetX, TargetZ) : 0.0f;
    _ZEUnitCommandData order{0, TargetX, height, TargetZ, {}};
    ZMessage message{AttackMessage, 0, 2};
    ZMessageServer::GetInstance().PostLocalMessage(message, unit, unit, 0.0f, ZMP_LOW,
                                                   reinterpret_cast<const uint8_t*>(&order), sizeof order);
}

} // namespace

void ZSpecialOptionSlots::ResetAll() {
    for (Slot& slot : Slots) {
        ReleaseSound(slot);
        slot = Slot{};
    }
}

void ZSpecialOptionSlots::EndExpired(float clock) {
    for (int32_t option = 0; option < SO_COUNT; ++option) {
        Slot& slot = Slots[option];
        // The comparison is strict: with EndTime 33 the option still runs at clock 33 and ends at
        // 33.1.
        if (!slot.Running || !(slot.EndTime < clock))
            continue;
        if (slot.Sound && SoundDriver)
            SoundDriver->StopPlayingSound(slot.Sound);
        // The special forces and the reinforcement bring in the waiting reinforcements when they end.
        if (option == SO_SPECIAL_FORCES || option == SO_REINFORCEMENT)
            ZSceneManager::GetInstance().CallReinforcement(0.0f, 0.0f);
        ReleaseSound(slot);
        DropPendingTarget();
        slot = Slot{};
    }
}

int32_t ZelkorGameEnableSpecialOption(int32_t option, float duration) {
    if (IsOption(option))
        StartOption(option, duration);
    return 0;
}

bool ZelkorGameIsSpecialOptionEnabled(int32_t option, float* remaining) {
    if (!IsOption(option))
        return false;
    if (remaining)
        *remaining = Slots[option].EndTime - ZelkorGameGetTimeElapsed();
    return Slots[option].Running;
}

bool ZelkorGameIsSpecialOptionInitiated() {
    for (const Slot& slot : Slots)
        if (slot.Running)
            return true;
    return false;
}

int32_t ZelkorGameInitiateSpecialOption(int32_t option) {
    if (IsTargeted(option)) {
        DropPendingTarget();
        PendingTarget =
            dynamic_cast<ZTexture*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, Options[option].Target));
        Initiated = option;
    } else if (option == SO_INTELLIGENCE_ACTIVITY) {
        // The intelligence activity needs no target and starts at once with its table duration of
        // 60 seconds.
        StartOption(option, Options[option].Duration);
        Initiated = option;
    }
    return 0;
}

ZTexture* ZelkorGameGetSpecialOptionDecalTexture() {
    return PendingTarget;
}

void ZelkorGameStartInitiatedSpecialOption(float x, float z) {
    TargetX = x;
    TargetZ = z;
    DropPendingTarget();
    // The unit gets the attack order whatever kind of option was chosen. Only the targeted kinds
    // then start their timer and sound and are disabled in the engine.
    if (ZEntity* unit = ZSceneManager::GetInstance().GetSpecialOption(Initiated))
        OrderAttack(unit);
    if (!IsTargeted(Initiated))
        return;
    StartOption(Initiated, Options[Initiated].Duration);
    Zelkor::GetInstance().SpecialOptionsDisable(Initiated);
}

void ZelkorGameGetSpecialOptionCoordinates(float* x, float* z) {
    if (x)
        *x = TargetX;
    if (z)
        *z = TargetZ;
}
