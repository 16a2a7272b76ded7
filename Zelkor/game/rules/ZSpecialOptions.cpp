/*
 * Runs the side's table of ten support options, all kept in static members behind the singleton.
 * ActivateSpecialOption checks Refusal, spends a use and stamps the record Fired with the clock's
 * time and its target, first moving a still-busy drop or strike into Earlier. Each Update steps
 * every table record and every earlier firing: once Elapsed reaches Delay, Fire acts once and the
 * record turns Running, then Run applies its rule each frame until it sets Ready, and ready
 * earlier firings are erased. Entities are kept by object id and resolved again through
 * HeldOptionEntity on every use. Savegames carry the table and the earlier firings, while entity
 * ids travel separately through GetFiringEntities and SetFiringEntities.
 */
#include "Zelkor/game/rules/ZSpecialOptions.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/global/ZPlayableArea.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/game/mission/ZMissionMenus.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZMapReach.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZHeldEntity.h"
#include "Zelkor/units/entities/ZSaveRecord.h"

#include "Platform/Win/Time.h"

#include <cmath>

namespace {

// Starting values that Init copies into each record. Uses 0 leaves options 0 to 5 unusable until
// SetSpecialOptionCount gives them some; the -1 of options 6 to 9 only moves further from 0 as
// firings decrement it, so those never run out.
struct InitialOption {
    const char16_t* UnitClass;
    int32_t Uses;
    float Delay;
    uint32_t Duration;
};

// Indexed by option number; Delay and Duration are milliseconds, so 300000 is five minutes. Only
// options 6 to 8 carry a Duration.
constexpr InitialOption Initial[ZSpecialOptions::OptionCount] = {
    {u"USA_DUZAV_Sentry_AT", 0, 100.0f, 0},
    {u"USA_DUZAV_Sentry_mortar", 0, 100.0f, 0},
    {u"USA_DUZAV_Sentry_cannon", 0, 100.0f, 0},
    {u"USA_DUZAV_UCAV", 0, 5000.0f, 0},
    {nullptr, 0, 5000.0f, 0},
    {u"Artillery", 0, 5000.0f, 0},
    {nullptr, -1, 5000.0f, 300000},
    {nullptr, -1, 5000.0f, 450000},
    {nullptr, -1, 5000.0f, 600000},
    {nullptr, -1, 5000.0f, 0},
};

// Flags of a special-option unit: a unit of its side, shown, with its effects.
constexpr uint32_t SpecialUnitFlags = 0x301;
// Strikes come from the way point "WPSPEC1", or from its stand-in when the level has none.
const ZVector3 StrikeOriginStandIn(0.0f, 40.0f, 0.0f);
// Strikes end this long after firing, the robots' takeover this long after firing.
constexpr uint32_t StrikeTime = 40000;
constexpr uint32_t TakeoverTime = 20000;
// A satellite-linked attack is told to stop this long after its delay.
constexpr float SatcomAttackTime = 50000.0f;
constexpr int32_t PulseRange = 100;

// The attached entity, held for the caller's scope: null when it left the scene or acts not.
struct HeldOptionEntity {
    // Id 0 skips the lookup. Held is declared before Entity, so it is built first and Entity casts
    // what it holds; Entity is null when the id is not found or the entity is not an active one.
    explicit HeldOptionEntity(uint32_t id)
        : Held(id ? ZActiveEntity::ResolveEntity(id) : nullptr), Entity(dynamic_cast<ZActiveEntity*>(Held.Entity)) {}
    ZHeldEntity Held;
    ZActiveEntity* Entity;
};

// The point the strikes come from: the first of the level's way points named "WPSPEC1", else its stand-in.
ZVector3 StrikeOriginPoint() {
    for (const ZTWAYPOINT& waypoint : ZSceneManager::GetInstance().GetWaypoints())
        if (waypoint.Name == u"WPSPEC1")
            return waypoint.Position;
    return StrikeOriginStandIn;
}

float GroundHeight(float x, float z) {
    const ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    return terrain ? terrain->GetHeight(x, z) : 0.0f;
}

bool IsOption(int32_t option) {
    return option >= 0 && option < ZSpecialOptions::OptionCount;
}

bool IsDrop(int32_t option) {
    return option >= ZSpecialOptions::SPECOPT_SENTRY_AT && option <= ZSpecialOptions::SPECOPT_SENTRY_CANNON;
}

// The drops and strikes: each firing flies on its own.
bool IsRepeatable(int32_t option) {
    return IsDrop(option) || option == ZSpecialOptions::SPECOPT_UCAV || option == ZSpecialOptions::SPECOPT_ARTILLERY;
}

// The options aimed at a ground point.
bool IsAimed(int32_t option) {
    return IsRepeatable(option) || option == ZSpecialOptions::SPECOPT_ROBOT_TAKEOVER ||
           option == ZSpecialOptions::SPECOPT_SATCOM_ATTACK;
}

// What the player calls each option, and how it comes.
struct OptionWords {
    const char16_t* Subject;
    const char16_t* Coming;
};

// Indexed by option number; Refusal joins the two parts into sentences such as " The sentry gun
// cannot be dropped there: ...".
constexpr OptionWords OptionWordsOf[ZSpecialOptions::OptionCount] = {
    {u"The sentry gun", u"be dropped"}, {u"The sentry gun", u"be dropped"},    {u"The sentry gun", u"be dropped"},
    {u"The air strike", u"be called"},  {u"This support", u"be called"},       {u"The mortar attack", u"be called"},
    {u"This support", u"be called"},    {u"The robot takeover", u"be called"}, {u"The satellite attack", u"be called"},
    {u"The EMP wave", u"be called"},
};

// A sentry gun of that class finds free ground for its footprint near the point.
bool HasGroundForSentry(const char16_t* unitClass, const ZVector3& point) {
    // No class name, or a class that is not an entity, counts as free ground. DeployEntity is
    // tried on the class prototype with a copy of the point, so the point it finds is discarded,
    // and the prototype is released afterwards.
    ZObject* prototype = unitClass ? ZClassFarm::GetInstance().GetObjectW(ZCLSID_ENTITY, unitClass) : nullptr;
    auto* sentry = dynamic_cast<ZEntity*>(prototype);
    ZVector3 at = point;
    const bool free = !sentry || ZSceneManager::GetInstance().DeployEntity(sentry, at, false);
    if (prototype)
        prototype->Release();
    return free;
}

// One option as a savegame holds it: option number, uses left, delay, duration, elapsed, state and the target.
bool WriteOptionRecord(void* file, const ZSpecialOptions::SpecOptionData& option) {
    using namespace ZSaveRecord;
    // The field order fixes the 36-byte record. UnitClassName, StartTime and Entity are not
    // written: the loaders rebuild StartTime from Elapsed, take the class from the table or
    // Initial, and leave entities to SetFiringEntities.
    return WriteI32(file, option.Option) && WriteI32(file, option.UsesLeft) && WriteF32(file, option.Delay) &&
           WriteU32(file, option.Duration) && WriteU32(file, option.Elapsed) && WriteI32(file, option.State) &&
           WriteF32(file, option.Target.x) && WriteF32(file, option.Target.y) && WriteF32(file, option.Target.z);
}

bool ReadOptionRecord(FILE* file, ZSpecialOptions::SpecOptionData& option) {
    using namespace ZSaveRecord;
    return ReadI32(file, option.Option) && ReadI32(file, option.UsesLeft) && ReadF32(file, option.Delay) &&
           ReadU32(file, option.Duration) && ReadU32(file, option.Elapsed) && ReadI32(file, option.State) &&
           ReadF32(file, option.Target.x) && ReadF32(file, option.Target.y) && ReadF32(file, option.Target.z);
}

void LogLoadError(const char16_t* format, int32_t number) {
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(format, number);
}

// Without mission menus the text goes to the main log, and nowhere when that is missing too.
void TellPlayer(const std::u16string& text) {
    if (ZMissionMenus* menus = ZMissionMenus::Get())
        menus->ShowMessage(text);
    else if (Global && Global->MainLog)
        Global->MainLog->Print(u"Special options (no menus to tell it):%s", text.c_str());
}

} // namespace

ZSpecialOptions::Table ZSpecialOptions::Options{};
std::vector<ZSpecialOptions::SpecOptionData> ZSpecialOptions::Earlier;
ZSpecialOptionFx ZSpecialOptions::Marker;
ZParticleSystem* ZSpecialOptions::PulseEffect = nullptr;
// Shared by options 6 and 8: one stop order goes out per satellite run, and RunSatcomAttack sets
// it again once a run's Duration has passed.
bool ZSpecialOptions::StopPending = true;
ZSpecialOptions::SelectionListRefresh ZSpecialOptions::RefreshList = nullptr;
ZSpecialOptions::MillisecondClock ZSpecialOptions::Now = nullptr;

// The pulse effect is looked up once here and reused by every EMP firing.
ZSpecialOptions::ZSpecialOptions() {
    Init();
    PulseEffect =
        dynamic_cast<ZParticleSystem*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_PARTICLESYSTEM, u"emp_effect"));
}

ZSpecialOptions::~ZSpecialOptions() {
    if (PulseEffect)
        PulseEffect->Release();
    PulseEffect = nullptr;
    Marker.Release();
}

void ZSpecialOptions::SetClock(MillisecondClock clock) {
    Now = clock;
}

// Resets every record from Initial, drops the earlier firings and the selection, then readies the
// marker with no kind set.
void ZSpecialOptions::Init() {
    for (int32_t i = 0; i < OptionCount; ++i) {
        SpecOptionData& option = Options[static_cast<size_t>(i)];
        option = SpecOptionData{};
        option.Option = i;
        option.UnitClassName = Initial[i].UnitClass;
        option.UsesLeft = Initial[i].Uses;
        option.Delay = Initial[i].Delay;
        option.Duration = Initial[i].Duration;
    }
    Earlier.clear();
    Selected = SPECOPT_NONE;
    // Without a device (or its marker textures) the marker stays undrawn; the options work without it.
    static_cast<void>(Marker.Init(ZRenderDevice::Device, 30.0f));
    Marker.SetKind(SPECOPT_NONE);
}

void ZSpecialOptions::PreloadResources() {
    for (const SpecOptionData& option : Options) {
        if (!option.UnitClassName)
            continue;
        if (ZObject* prototype = ZClassFarm::GetInstance().GetObjectW(ZCLSID_ENTITY, option.UnitClassName)) {
            prototype->FlagEnable(SpecialUnitFlags);
            prototype->Release();
        }
    }
}

void ZSpecialOptions::SelectSpecOption(int32_t option) {
    Selected = option;
    Marker.SetKind(option);
}

void ZSpecialOptions::Refresh() {
    if (RefreshList)
        RefreshList(true);
}

// Returns 0 for a null or empty class name, an unknown class, or a clone that is not an entity.
uint32_t ZSpecialOptions::Spawn(const char16_t* unitClass, const ZVector3& point, bool neutral) {
    if (!unitClass || !*unitClass)
        return 0;
    ZClassFarm& farm = ZClassFarm::GetInstance();
    ZObject* prototype = farm.GetObjectW(ZCLSID_ENTITY, unitClass);
    if (!prototype)
        return 0;
    // The prototype is released right after cloning; the clone's own reference is dropped only
    // after AddObject, and its id is read before that release.
    ZObject* clone = farm.CloneObject(prototype, nullptr);
    prototype->Release();
    auto* entity = dynamic_cast<ZEntity*>(clone);
    if (!entity) {
        if (clone)
            clone->Release();
        return 0;
    }
    ZSceneManager& scene = ZSceneManager::GetInstance();
    entity->FlagEnable(SpecialUnitFlags);
    const uint32_t side = neutral ? scene.GetNeutralPlayerNumber() : scene.GetLocalPlayerNumber();
    // Keeps the id's bits above the low 12, puts the side's low three bits at bits 9 to 11 and ORs
    // in the entity class id; side 2, for example, contributes 0x400.
    entity->SetObjID((entity->GetObjID() & ~0xFFFu) | (side & 7u) << 9 | ZCLSID_ENTITY);
    ZVector3 at = point;
    // DeployEntity may move the copy to free ground near the point; its answer is ignored and the
    // unit is placed wherever the copy ends up.
    static_cast<void>(scene.DeployEntity(entity, at, false));
    entity->SetPO(at, entity->GetOrientation());
    scene.AddObject(entity);
    const uint32_t id = entity->GetObjID();
    entity->Release();
    return id;
}

// UsesLeft != 0 lets a negative count fire without end. A repeatable option fires even while Fired
// or Running, and ActivateSpecialOption then moves the busy record into Earlier.
bool ZSpecialOptions::CanFire(const SpecOptionData& option) {
    return option.UsesLeft != 0 && (option.State == Ready || IsRepeatable(option.Option));
}

// The checks run in a fixed order and the first that fails names the refusal: unknown option, no
// uses, not ready, no ground or ground outside the playable area for aimed options, then no room
// for a sentry. Options 4, 6 and 9 are not aimed and pass with or without a ground point.
std::u16string ZSpecialOptions::Refusal(int32_t number, const std::optional<ZVector3>& ground) {
    if (!IsOption(number))
        return u" There is no such support.";
    const SpecOptionData& option = Options[static_cast<size_t>(number)];
    const OptionWords& words = OptionWordsOf[number];
    std::u16string subject(u" ");
    subject += words.Subject;
    if (option.UsesLeft == 0)
        return subject + u" is used up.";
    if (!CanFire(option))
        return subject + u" is not ready yet.";
    const std::u16string cannot = subject + u" cannot " + words.Coming + u" there: ";
    if (IsAimed(number) && (!ground || !ZPlayableArea::HoldsPoint(ground->x, ground->z)))
        return cannot + u"that ground lies off the map.";
    // ground has a value here: every drop is aimed, and the check above returns when there is
    // none.
    if (IsDrop(number) && !HasGroundForSentry(option.UnitClassName, *ground))
        return cannot + u"no free, level ground near that point. Pick open ground.";
    return u"";
}

void ZSpecialOptions::ActivateSpecialOption(const std::optional<ZVector3>& ground) {
    // An unknown selection, SPECOPT_NONE included, fires nothing but still clears the selection
    // and refreshes the list.
    if (IsOption(Selected)) {
        SpecOptionData& option = Options[static_cast<size_t>(Selected)];
        if (const std::u16string refusal = Refusal(Selected, ground); !refusal.empty()) {
            TellPlayer(refusal);
        } else {
            // A drop or strike still on its way runs on beside the new one.
            if (option.State != Ready)
                Earlier.push_back(option);
            --option.UsesLeft;
            option.State = Fired;
            option.Elapsed = 0;
            option.StartTime = Now ? Now() : timeGetTime();
            // Only the options that are not aimed fire without a ground point; their target is not used.
            ZVector3 at = ground.value_or(ZVector3(0.0f, 0.0f, 0.0f));
            // Sentries start at the absolute height DropHeight; Run lowers them by FallSpeed per
            // second, so falling from 80 to ground at 10 takes 1.4 seconds.
            if (Selected <= SPECOPT_SENTRY_CANNON)
                at.y = DropHeight;
            // Options 6 to 8 form one group: firing one sets the other two Running from the same
            // start, and all three take the fired option's Duration, so firing option 8 keeps
            // option 6 busy for 600000 ms too.
            if (Selected >= SPECOPT_SATCOM_COOLDOWN && Selected <= SPECOPT_SATCOM_ATTACK) {
                for (int32_t other = SPECOPT_SATCOM_COOLDOWN; other <= SPECOPT_SATCOM_ATTACK; ++other) {
                    SpecOptionData& group = Options[static_cast<size_t>(other)];
                    if (other != Selected) {
                        group.State = Running;
                        group.StartTime = option.StartTime;
                        group.Elapsed = option.Elapsed;
                    }
                    group.Duration = option.Duration;
                }
            }
            option.Target = at;
        }
    }
    SelectSpecOption(SPECOPT_NONE);
    Refresh();
}

// Posts a low-priority local message holding the point to the option's entity, sent from the
// entity to itself; nothing is posted when the entity is gone or not active.
void ZSpecialOptions::OrderAttack(const SpecOptionData& option, uint32_t code, const ZVector3& point) const {
    HeldOptionEntity unit(option.Entity);
    if (!unit.Entity)
        return;
    const _ZEUnitCommandData order{0, point.x, point.y, point.z, {}};
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{code, 0, 2}, unit.Entity, unit.Entity, 0.0f, ZMP_LOW,
                                                   reinterpret_cast<const uint8_t*>(&order), sizeof order);
}

// Called once per firing from Step, when Elapsed first reaches Delay; Step sets the record Running
// right after.
void ZSpecialOptions::Fire(SpecOptionData& option) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    switch (option.Option) {
    case SPECOPT_SENTRY_AT:
    case SPECOPT_SENTRY_MORTAR:
    case SPECOPT_SENTRY_CANNON:
        option.Entity = Spawn(option.UnitClassName, option.Target, false);
        break;
    case SPECOPT_UCAV:
    case SPECOPT_ARTILLERY: {
        // Both strikes start at the origin point, the UCAV on the local side and the artillery on
        // the neutral side, and are sent to the ground height beneath the target.
        option.Entity = Spawn(option.UnitClassName, StrikeOriginPoint(), option.Option == SPECOPT_ARTILLERY);
        // The strike flies its own way to its target: it is the player's side's but not under the player's command,
        // so that no click or box takes it into the selection, where it would take orders it does not follow or
        // fire its rockets where the player's own units stand.
        if (HeldOptionEntity strike(option.Entity); strike.Entity)
            strike.Entity->SetComputerControlled(true);
        const ZVector3& t = option.Target;
        OrderAttack(option, ZEM_ATTACK_WAYPOINT, ZVector3(t.x, GroundHeight(t.x, t.z), t.z));
        break;
    }
    case SPECOPT_ROBOT_TAKEOVER:
        // Acts only with an attached entity, passing the enemy's and the local player's numbers
        // and the target to RobotsChangePlayer.
        if (option.Entity)
            scene.RobotsChangePlayer(scene.GetEnemyPlayerNumber(), scene.GetLocalPlayerNumber(), option.Target);
        break;
    case SPECOPT_SATCOM_ATTACK:
        OrderAttack(option, ZEM_ATTACK, option.Target);
        break;
    case SPECOPT_EMP: {
        HeldOptionEntity unit(option.Entity);
        if (!unit.Entity)
            break;
        // The pulse centres on the attached entity: robots within PulseRange are disabled and the
        // effect plays there before the entity itself is killed and its power switched to units.
        const ZVector3 at = unit.Entity->GetPosition();
        scene.DisableAllRobotsInRange(at, PulseRange);
        if (PulseEffect) {
            PulseEffect->SetPosition(at);
            PulseEffect->Play(true);
        }
        const _ZEUnitCommandData data{unit.Entity->GetObjID(), option.Target.x, option.Target.y, option.Target.z, {}};
        scene.KillEntity(unit.Entity, unit.Entity, data, true);
        unit.Entity->SwitchPowerToUnits(100.0f, true, false);
        break;
    }
    default:
        break;
    }
}

// The stop order goes out once per run, when Elapsed passes Delay plus 50000 ms (55000 ms with the
// initial delays) and an entity is attached. Past Duration the option is ready again.
void ZSpecialOptions::RunSatcomAttack(SpecOptionData& option) {
    if (static_cast<float>(option.Elapsed) > option.Delay + SatcomAttackTime && StopPending && option.Entity) {
        StopPending = false;
        OrderAttack(option, ZEM_STOP, option.Target);
    }
    if (option.Elapsed > option.Duration) {
        StopPending = true;
        option.State = Ready;
        Refresh();
    }
}

void ZSpecialOptions::Run(SpecOptionData& option, float dt) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    switch (option.Option) {
    case SPECOPT_SENTRY_AT:
    case SPECOPT_SENTRY_MORTAR:
    case SPECOPT_SENTRY_CANNON: {
        // A drop whose sentry is gone (never made, destroyed, or set on the ground by a savegame's load that could
        // not tell which unit it was) has nothing left to fall.
        HeldOptionEntity sentry(option.Entity);
        if (!sentry.Entity) {
            option.State = Ready;
            Refresh();
            break;
        }
        ZVector3 at = sentry.Entity->GetPosition();
        const float ground = GroundHeight(at.x, at.z);
        // Each frame lowers the sentry by FallSpeed times dt until it is at or below the ground;
        // the landing frame snaps it to the ground, pushes it onto its dynamic map, orders it to
        // deploy and readies the option.
        if (at.y > ground) {
            at.y -= FallSpeed * dt;
            sentry.Entity->SetPosition(at);
            break;
        }
        at.y = ground;
        sentry.Entity->SetPO(at, sentry.Entity->GetOrientation());
        if (ZDynamicMap* map = sentry.Entity->GetDynamicMap())
            map->Push(sentry.Entity);
        sentry.Entity->ProcessCommand(ZUC_DEPLOY);
        option.State = Ready;
        Refresh();
        break;
    }
    case SPECOPT_UCAV:
    case SPECOPT_ARTILLERY: {
        // The strike ends on time, with or without its unit (one gone, or not told apart by a savegame's load).
        HeldOptionEntity strike(option.Entity);
        // The aircraft is held once it no longer follows its way but still has its moving byte set.
        if (auto* aircraft = dynamic_cast<ZMovableEntity*>(strike.Entity);
            option.Option == SPECOPT_UCAV && aircraft &&
            aircraft->GetControler().GetMode() != ZMovableEntityControlor::MODE_FOLLOWING &&
            aircraft->IsMovingByteSet())
            aircraft->Disable(true);
        // After 40000 ms the strike's unit is handed to the neutral player and disabled; an
        // earlier firing that turns Ready here is then erased by Update.
        if (option.Elapsed > StrikeTime) {
            option.State = Ready;
            if (strike.Entity) {
                strike.Entity->Captured(static_cast<int32_t>(scene.GetNeutralPlayerNumber()));
                strike.Entity->Disable(true);
            }
            Refresh();
        }
        break;
    }
    case SPECOPT_SATCOM_COOLDOWN:
        // The cooldown clears its target once ready, and still runs the shared stop check below.
        if (option.Elapsed > option.Duration) {
            option.State = Ready;
            option.Target = ZVector3(0.0f, 0.0f, 0.0f);
            Refresh();
        }
        RunSatcomAttack(option);
        break;
    case SPECOPT_SATCOM_ATTACK:
        RunSatcomAttack(option);
        break;
    case SPECOPT_ROBOT_TAKEOVER:
        // Past TakeoverTime the call repeats every frame with the enemy's number in both places,
        // until Duration readies the option.
        if (option.Elapsed > TakeoverTime)
            scene.RobotsChangePlayer(scene.GetEnemyPlayerNumber(), scene.GetEnemyPlayerNumber(), option.Target);
        if (option.Elapsed > option.Duration) {
            option.State = Ready;
            Refresh();
        }
        break;
    default:
        break;
    }
}

// One clock reading serves every record this frame. Earlier firings are stepped after the table
// and erased once Ready.
void ZSpecialOptions::Update(float dt) {
    if (IsSpecOptionSelected())
        Marker.Update(dt);
    const uint32_t now = Now ? Now() : timeGetTime();
    for (SpecOptionData& option : Options)
        Step(option, now, dt);
    for (SpecOptionData& option : Earlier)
        Step(option, now, dt);
    std::erase_if(Earlier, [](const SpecOptionData& option) { return option.State == Ready; });
}

void ZSpecialOptions::Step(SpecOptionData& option, uint32_t now, float dt) {
    if (option.State == Fired) {
        // Unsigned subtraction keeps Elapsed right across a wrap of the 32-bit timer: start
        // 0xFFFFFF00 and now 0x100 give 512.
        option.Elapsed = now - option.StartTime;
        // With Delay 100 a sentry is spawned on the first frame at or past 100 ms, and Run first
        // acts on the frame after.
        if (static_cast<float>(option.Elapsed) >= option.Delay) {
            Fire(option);
            option.State = Running;
        }
    } else if (option.State == Running) {
        option.Elapsed = now - option.StartTime;
        Run(option, dt);
    }
}

void ZSpecialOptions::Render(const ZVector3& point) {
    Marker.Render(point.x, point.y, point.z);
}

void ZSpecialOptions::SetSpecialOptionCount(int32_t option, int32_t uses) {
    if (!IsOption(option))
        return;
    Options[static_cast<size_t>(option)].UsesLeft = uses;
    Refresh();
}

void ZSpecialOptions::SetSpecialOptionEntity(int32_t option, ZActiveEntity* entity) {
    if (IsOption(option))
        Options[static_cast<size_t>(option)].Entity = entity ? entity->GetObjID() : 0;
}

bool ZSpecialOptions::IsSpecOptActive(int32_t option) const {
    return IsOption(option) && Options[static_cast<size_t>(option)].State == Running;
}

// Ten records in table order, 360 bytes in all; stops at the first failed write.
bool ZSpecialOptions::Save(void* file) const {
    for (const SpecOptionData& option : Options)
        if (!WriteOptionRecord(file, option))
            return false;
    return true;
}

bool ZSpecialOptions::Load(FILE* file) {
    // Reads into a copy, so a cut-short or rejected table leaves Options untouched; the copy also
    // keeps each record's UnitClassName, which the savegame does not carry.
    Table read = Options;
    for (int32_t i = 0; i < OptionCount; ++i) {
        SpecOptionData& option = read[static_cast<size_t>(i)];
        if (!ReadOptionRecord(file, option)) {
            LogLoadError(u"Special options: the savegame's table ends inside option %d", i);
            return false;
        }
        if (!IsNearTheMap(option.Target) || !std::isfinite(option.Delay)) {
            LogLoadError(u"Special options: option %d of the savegame aims far outside the map", i);
            return false;
        }
    }
    const uint32_t now = Now ? Now() : timeGetTime();
    for (SpecOptionData& option : read) {
        option.Entity = 0;
        // Entities are cleared for SetFiringEntities to restore, and StartTime is set back by
        // Elapsed so timing continues: Elapsed 12000 at now 500000 gives 488000.
        option.StartTime = now - option.Elapsed;
    }
    Options = read;
    // Clearing the earlier firings here means LoadEarlierFirings has to run after Load, or its
    // result would be lost.
    Earlier.clear();
    Refresh();
    return true;
}

bool ZSpecialOptions::SaveEarlierFirings(void* file) const {
    if (!ZSaveRecord::WriteI32(file, static_cast<int32_t>(Earlier.size())))
        return false;
    for (const SpecOptionData& firing : Earlier)
        if (!WriteOptionRecord(file, firing))
            return false;
    return true;
}

bool ZSpecialOptions::LoadEarlierFirings(FILE* file) {
    int32_t count = 0;
    if (!ZSaveRecord::ReadI32(file, count) || count < 0) {
        LogLoadError(u"Special options: the savegame's count of earlier firings (%d) is cut short or negative", count);
        return false;
    }
    std::vector<SpecOptionData> read;
    const uint32_t now = Now ? Now() : timeGetTime();
    for (int32_t i = 0; i < count; ++i) {
        SpecOptionData firing;
        if (!ReadOptionRecord(file, firing)) {
            LogLoadError(u"Special options: the savegame's earlier firings end inside firing %d", i);
            return false;
        }
        if (!IsRepeatable(firing.Option) || (firing.State != Fired && firing.State != Running) ||
            !IsNearTheMap(firing.Target) || !std::isfinite(firing.Delay)) {
            LogLoadError(u"Special options: earlier firing %d of the savegame is no drop or strike on its way near "
                         u"the map",
                         i);
            return false;
        }
        // IsRepeatable has already bounded Option to 0 to 5, so Initial is indexed in range;
        // Entity stays 0 until SetFiringEntities.
        firing.UnitClassName = Initial[firing.Option].UnitClass;
        firing.StartTime = now - firing.Elapsed;
        read.push_back(firing);
    }
    Earlier = std::move(read);
    Refresh();
    return true;
}

// Ten table ids come first, then one per earlier firing; SetFiringEntities reads them back in this
// order.
std::vector<uint32_t> ZSpecialOptions::GetFiringEntities() {
    std::vector<uint32_t> entities;
    for (const SpecOptionData& option : Options)
        entities.push_back(option.Entity);
    for (const SpecOptionData& firing : Earlier)
        entities.push_back(firing.Entity);
    return entities;
}

// A shorter list leaves the remaining records' entities as they were.
void ZSpecialOptions::SetFiringEntities(const std::vector<uint32_t>& entities) {
    size_t next = 0;
    for (SpecOptionData& option : Options)
        if (next < entities.size())
            option.Entity = entities[next++];
    for (SpecOptionData& firing : Earlier)
        if (next < entities.size())
            firing.Entity = entities[next++];
}
