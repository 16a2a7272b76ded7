// The entity that acts: it belongs to a side, owns an AI state machine with the idle, attack and dying states,
// carries weapons, speaks with side-specific voices, takes orders from the player and from its own command queue,
// finds enemies by itself, calls its side for help when attacked, can be deployed and undeployed and powered by
// a nearby power source. Bunkers derive from it directly and every movable unit through ZMovableEntity.
//
// Units find each other through the scene's dynamic quadtree: a unit placed with InitialSetPO files itself there
// again; movement keeps the filing up to date as it moves.
//
// Entities it refers to (the target of healing, queued attack targets, order payloads) are kept by object id and
// found through the scene when needed: an entity that left the scene, or was captured (a new id), is not found.
//
// Readings of what the design leaves open: the crew of a carrier are its passengers (a ground attack needs two of
// them, one in a bunker); "within range" is the three-dimensional distance; the current-state byte's bit 1 is the
// destroyed value 2, whose clearing ends the dying state; a healer works while its distance to the target is
// below (half the two lengths + 0.5, truncated) + 8; an order's second argument above 3 counts as 3 (dying).
#pragma once

#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/entities/ZUnitCommands.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

class ZControllEntity;
class ZMesh;
class ZParticleSystem;
class ZSound;
class ZWeaponEntity;

// Voice kinds.
enum _ZVOICES : uint32_t {
    ZV_SELECTION = 0,
    ZV_MOVE = 1,
    ZV_ATTACK = 2,
    ZV_GUARD = 3,
    ZV_NEGATIVE = 4,
    ZV_UNDER_FIRE = 5,
    ZV_DYING = 6,
    ZV_COUNT = 7,
};

// Sides of the voice lists, in the order the lists are kept.
enum ZVOICESIDE : uint32_t { ZVS_DOV = 0, ZVS_INSUR = 1, ZVS_DUZAV = 2, ZVS_USMC = 3, ZVS_COUNT = 4 };

enum ZSpecialTruckType : int32_t {
    ZSTT_NONE = 0,
    ZSTT_MINIHELICOPTER_CARRIER = 1,
    ZSTT_SATELLITE_UPLINK = 2,
    ZSTT_ANTI_AIRCRAFT = 3,
    ZSTT_POWER_SOURCE = 4,
    ZSTT_SENTRY_CARRIER = 5,
};

enum ZDEPLOYSTATUS : uint32_t { ZDS_UNDEPLOYED = 0, ZDS_DEPLOYING = 1, ZDS_DEPLOYED = 2, ZDS_UNDEPLOYING = 3 };

class ZActiveEntity : public ZEntity {
public:
    // A queued order.
    struct ZCommand {
        enum Kind : uint32_t { Move = 0, AttackEntity = 1, AttackPoint = 2 };
        enum Progress : uint32_t { New = 0, Started = 1, UnderWay = 2, Done = 3 };
        uint32_t CommandKind = Move;
        float X = 0.0f;
        float Y = 0.0f;
        float Z = 0.0f;
        // Object id of the target entity; 0 for moves and ground attacks.
        uint32_t Target = 0;
        uint32_t CommandProgress = New;
    };

    // Radius within which power sources feed units.
    static constexpr float PowerRadius = 50.0f;

    // The state machine with idle as its default, idle, attack and dying described; fire at will.
    explicit ZActiveEntity(int32_t typeCode = ENTID_ENTITY);
    // Drops the references to its sounds, effects, textures and weapons.
    ~ZActiveEntity() override;

    // Answers true. Stop (2), unload passengers (0x1000), deploy (0x20000) and undeploy (0x40000) act here;
    // subclasses take the other commands.
    virtual bool ProcessCommand(uint32_t command);
    // Appends the weapon (with a reference) unless it is listed.
    virtual void AddWeapon(ZWeaponEntity* weapon);
    virtual bool IsRocketLaunched() const;
    bool GetStrikePosition(ZVector3& position) const override;
    // The available commands, without unloading while nobody aboard is to be put out.
    virtual uint32_t GetCommands() const;
    // Those aboard whom an Unload puts out: all of them; a vehicle keeps its crew.
    virtual int32_t PassengersToUnload() const { return GetPassengersCount(); }
    virtual void Disable(bool disabled) { Disabled = disabled; }
    // Runs the attack commands of the queue; movable entities run the moves themselves.
    virtual void ExecuteNextCommand();
    // Looks for enemies in viewing range and attacks them (fire at will, "AutoTarget").
    virtual void FindEnemy(const float& step);
    // Whether the entity found someone to help instead of fighting; none here.
    virtual bool FindToHelp(const float& step);
    // Gives the target to every weapon that can attack it; true when one took it. `noWeapons` ends true only for
    // an entity without weapons.
    virtual bool AttackEnemy(ZEntity* target, bool& noWeapons, bool force);
    virtual void Stop();

    using ZEntity::Update;
    bool Update(float dt, ZFSMState& state) override;
    int32_t Update(float dt, ZMatrix4* parent) override;
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;
    bool HandleMessage(ZMessagePacket* packet) override;
    void PropertyChanged(ZObjectProperty* property) override;
    void SetPosition(const ZVector3& position) override;
    void SetOrientation(const ZVector3& direction) override;
    bool EjectPassengers(bool really) override;
    bool IsDisabled() const override { return Disabled; }
    void Captured(int32_t side) override;

    // Places entity and passengers, stamps the footprint and moves the bounding volume.
    void InitialSetPO(const ZVector3& position, const ZVector3& orientation);
    void SetFireMode(uint32_t mode);
    uint32_t GetFireMode() const { return FireMode; }
    // Every weapon loses its target, an active attack ends (priority 2) and the attack order is over.
    void HoldFire();
    uint32_t GetAvailableCommands() const { return AvailableCommands; }
    bool SupportCommand(uint32_t commands) const { return (AvailableCommands & commands) == commands; }
    int32_t GetWeaponsCount() const { return static_cast<int32_t>(Weapons.size()); }
    // The places of a carrier's crew, who are the first aboard: a gunner per weapon and a driver, a bunker's gunners
    // alone. Those aboard beyond them are its passengers.
    int32_t CrewPlaces() const;
    ZWeaponEntity* GetWeapon(int32_t index) const;
    // The largest damage of the weapons (0 without).
    float GetDamage() const;
    // The smallest minimum range (from 10000) and the largest maximum range (from 0) of the weapons.
    ZVector2 GetMinMaxWeaponRange() const;
    const ZVector3& GetLastHitPoint() const { return LastHitPoint; }
    ZObject* GetGUITexture() const { return GUITexture; }
    bool InVehicle() const { return IsInVehicle(); }
    bool IsInsideHouse() const { return IsInHouse(); }
    bool IsInsideObject() const { return HasEntered(); }
    float GetRecoil() const { return Recoil; }
    bool IsShakeChasis() const { return ShakeChasis; }
    void SetShakeChasis(bool shake) { ShakeChasis = shake; }
    void SetPassengerID(uint32_t id) { PassengerID = id; }
    uint32_t GetPassengerID() const { return PassengerID; }
    bool HasToFade() const { return TimeDead > FadeTime; }
    ZSpecialTruckType GetSpecialTruckType() const { return static_cast<ZSpecialTruckType>(SpecialTruckType); }
    // Marks a path search in progress on the entity's tiles.
    void SetSearchingPath(bool searching);
    uint32_t GetDeploymentStatus() const { return DeploymentStatus; }
    // Steps the deployment status round until it is `status` (0 to 3), so that each step's effects apply: a
    // savegame's unit comes back deployed as it was.
    void RestoreDeploymentStatus(uint32_t status);
    bool IsDeployable() const { return Deployable; }
    // The deploy animation: the first animated mesh among the children of the entity's first child.
    ZMesh* GetAnimatedMesh() const;
    // The mini-helicopter a carrier launches ("CarriedEntity"); null when it carries none.
    ZActiveEntity* GetCarriedEntity() const;
    bool HasCarriedEntity() const { return HasCarried; }
    // A carrier's helicopter rises from the deployed truck until it flies off; launched stays set from the deploy
    // order on, so that a carrier whose helicopter lives is not deployed again.
    bool IsLaunchingCarried() const { return LaunchingCarried; }
    bool IsCarriedLaunched() const { return CarriedLaunched; }
    // An anti-aircraft truck that undeploys first turns its dome back to rest and waits for its rockets.
    bool IsFoldingDome() const { return FoldingDome; }
    // Where the passengers are to leave the unit.
    const ZVector3& GetUnloadPoint() const { return UnloadPoint; }
    // The entity being healed or repaired (0: none).
    uint32_t GetHealTarget() const { return HealTarget; }
    // How near the patient must stand for the healing to run: closer than this.
    float GetHealReach(const ZEntity& patient) const;
    // Seconds since the last enemy search.
    float GetSearchTimer() const { return SearchTimer; }
    ZObject* GetTrackTexture() const { return TrackTexture; }
    bool IsPowered() const { return Powered; }
    bool HasPower() const { return HasPowerFlag; }
    bool IsAttackOrder() const { return AttackOrder; }
    int32_t GetBelongsTo() const { return BelongsTo; }
    float GetRunningTime() const { return RunningTime; }

    // Command queue.
    void AddNewCommand(const ZCommand& command) { Commands.push_back(command); }
    void ClearAllCommands() { Commands.clear(); }
    bool IsCommandEmpty() const { return Commands.empty(); }
    const std::deque<ZCommand>& GetCommandQueue() const { return Commands; }

    // The entity of that object id, found through the scene (with a reference for the caller); null for 0 and for
    // an entity that left the scene.
    static ZEntity* ResolveEntity(uint32_t objectId);

    // Posts help calls (31 when attacked itself, else 32) to the alive units of its own, non-neutral side within
    // viewing range, naming the attacker.
    void CallUnit(ZEntity* attacker, bool fromAttack);
    // Plays a voice of that kind at the entity (local side, not computer controlled, one per kind at a time).
    void PlayVoice(_ZVOICES kind);
    // Power: a power source gives units of its side around it power (value with force, else whether it is
    // deployed and alive); a powered unit looks for the nearest source.
    void SwitchPowerToUnits(float radius, bool force, bool value);
    void FindPowerSource();

    // The engine-wide experience level that the game flow sets: the base of the experience an entity draws when
    // its "Expirience" property is set.
    static int32_t ExperienceLevel;
    // The engine-wide sounds now playing, one per voice kind; each slot holds a reference to its sound.
    static std::array<ZSound*, ZV_COUNT> VoiceSlots;
    // Empties the slots, dropping their references.
    static void ClearVoiceSlots();

protected:
    // One deployment step: status := (status + 1) mod 4, with the deploy animation and the trucks' mesh layers,
    // then the power lookup of a powered unit.
    void CycleDeploymentStatus();
    // The object id of the entity being healed or repaired (0: none); the heal orders set it.
    void SetHealTarget(uint32_t objectId) { HealTarget = objectId; }
    void ClearUnmannedWeapons(int32_t mannedCount) override;
    bool IsDeployedOrNotDeployable() const { return !Deployable || DeploymentStatus == ZDS_DEPLOYED; }
    // The part of the state update that every state shares.
    void CommonStateWork(float dt);
    // The special truck's own work each state update: the carrier's helicopter rises, the anti-aircraft truck
    // folds its dome, and the satellite uplink and the power source of the local side attach themselves to their
    // special options while they run (alive, deployed or not deployable).
    void UpdateSpecialTruck(float dt);
    void SetAttackOrder(bool order) { AttackOrder = order; }
    // The command at the front of the queue, which must not be empty, and its removal.
    ZCommand& FrontCommand() { return Commands.front(); }
    void PopFrontCommand() { Commands.pop_front(); }
    // The units whose ground point lies in the square of that half side around the point (bounds truncated), at
    // most 500, from the scene's dynamic quadtree; a unit filed in several cells of the square comes once for each.
    static void UnitsAround(const ZVector3& centre, float halfSide, std::vector<ZEntity*>& out);

    // The heal or repair state; ends false.
    bool UpdateHealState(float dt, ZFSMState& state);
    bool UpdateDyingState(float dt, ZFSMState& state);
    // The time the unit has lain dead, which its corpse's fade is measured against.
    void AddTimeDead(float dt) { TimeDead += dt; }
    ZObject* GetOperateEffect() const { return OperateEffect; }
    // The effect of healing or repairing: started at a point, stopped (its particles run out), run and drawn with
    // the entity.
    void PlayOperateEffect(const ZVector3& at);
    void StopPlayingOperateEffect();
    void UpdateOperateEffect(float dt);
    void RenderOperateEffect(ZRenderDevice* device);
    // Draws the rockets its launchers have in flight.
    void RenderRocketsInFlight(ZRenderDevice* device, ZMatrix4* parent);
    // The weapon list, for the unit classes that switch between their weapons.
    std::vector<ZWeaponEntity*>& WeaponList() { return Weapons; }

private:
    void RegisterActiveProperties();
    void UpdateOptionRegistration();
    // The special trucks' part of a deployment step, by the status entered.
    void EnterDeploying(ZMesh* animation);
    void EnterDeployed(ZMesh* animation);
    void EnterUndeploying(ZMesh* animation);
    // The dome of an anti-aircraft truck or sentry carrier: the first child's child with the dome's type code.
    ZControllEntity* TruckDome() const;
    // A dead helicopter comes back to the carrier, out of the scene and hidden, alive and whole.
    void RestoreCarried(ZActiveEntity& helicopter);
    // The deployed carrier puts its helicopter on its deck, in the scene, and starts the rise.
    void LaunchCarried(ZActiveEntity& helicopter);
    void UpdateLaunch(float dt);
    void UpdateFold();
    // Sorts a voice collection into its side lists by the samples' name prefixes.
    void SortVoices(const std::vector<ZObject*>& voices, std::array<std::vector<ZObject*>, ZVS_COUNT>& sides);
    const std::vector<ZObject*>* VoiceList(_ZVOICES kind) const;
    // False when the order is refused.
    bool HandleAttackOrder(ZMessagePacket& packet);
    void HandleDamageReport(ZMessagePacket& packet);
    void HandleDestroyed(ZMessagePacket& packet);
    void HandleRemoveWreck();
    // The death's effect and the wreck's ground decal, when the dying state starts.
    void MarkDeath();
    // Seat count that an attack on the ground needs: two crew for a carrier, one for a bunker.
    bool HasGroundAttackCrew() const;
    bool HasCrew() const;

    std::vector<ZObject*> VoiceSelection;
    std::array<std::vector<ZObject*>, ZVS_COUNT> SelectionSides;
    int32_t BelongsTo = 0;
    uint32_t DeploymentStatus = ZDS_UNDEPLOYED;
    ZObject* BurnEffect = nullptr;
    ZObject* IdleSound = nullptr;
    std::array<uint8_t, ZV_COUNT> LastVoice{};
    std::vector<ZObject*> VoiceMove;
    std::vector<ZObject*> VoiceAttack;
    std::vector<ZObject*> VoiceNegative;
    std::vector<ZObject*> VoiceUnderFire;
    std::vector<ZObject*> VoiceDying;
    std::vector<ZObject*> VoiceGuard;
    std::array<std::vector<ZObject*>, ZVS_COUNT> MoveSides;
    std::array<std::vector<ZObject*>, ZVS_COUNT> AttackSides;
    std::array<std::vector<ZObject*>, ZVS_COUNT> NegativeSides;
    std::array<std::vector<ZObject*>, ZVS_COUNT> UnderFireSides;
    std::array<std::vector<ZObject*>, ZVS_COUNT> DyingSides;
    bool Disabled = false;
    bool UnderFireVoiceArmed = true;
    float SearchTimer = 0.0f;
    bool SpecialOption = false;
    bool Deployable = false;
    bool Powered = false;
    bool PowerSource = false;
    bool HasPowerFlag = false;
    bool AutoTarget = true;
    int32_t SpecialTruckType = ZSTT_NONE;
    uint32_t FireMode = ZFM_FIRE_AT_WILL;
    uint32_t AvailableCommands = 0;
    float HealTimer = 0.0f;
    float LastHealStep = 0.0f;
    float RunningTime = 0.0f;
    float DeployTime = 0.0f;
    float DeployTimer = 0.0f;
    uint32_t HealTarget = 0;
    ZVector3 UnloadPoint{0.0f, 0.0f, 0.0f};
    ZVector3 LastHitPoint{0.0f, 0.0f, 0.0f};
    bool AttackOrder = false;
    std::vector<ZWeaponEntity*> Weapons;
    ZObject* OperateEffect = nullptr;
    ZObject* TrackTexture = nullptr;
    ZObject* GUITexture = nullptr;
    float Recoil = 0.0f;
    bool ShakeChasis = false;
    uint32_t PassengerID = 0;
    float TimeDead = 0.0f;
    float FadeTime = 100.0f;
    ZObject* CarriedEntity = nullptr;
    bool HasCarried = false;
    bool FoldingDome = false;
    bool LaunchingCarried = false;
    bool CarriedLaunched = false;
    // The height at which the rising helicopter is launched.
    float LaunchHeight = 0.0f;
    // What the truck's registration with the special options last gave (see UpdateSpecialTruck).
    uint8_t TruckRegistration = 0;
    std::deque<ZCommand> Commands;
    // The explosions of a wreck's removal and of a death without a burn effect; references held.
    ZParticleSystem* ExpEffectBig = nullptr;
    ZParticleSystem* ExpEffect1 = nullptr;
};
