// The root of every game object placed on the map: units, their turning parts and weapons, land mines, buildings
// and scenery. It holds what all of them share (health, armour, size, hit points, viewing range, experience,
// capacity), the passengers it carries, the property modificators that may apply to it, per-player visibility
// bits, an optional AI state machine (active entities own one) and its record in the savegame.
//
// Links between entities: a carrier and its passengers point at each other and each side clears the other's link
// before it goes, so neither pointer outlives its target. Every other entity an entity refers to (targets, orders)
// is kept by object id and found again through the scene.
#pragma once

#include "Zelkor/core/nodes/ZNode.h"
#include "Zelkor/units/entities/ZEntityPropertyModificator.h"
#include "Zelkor/units/entities/ZFSMState.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class ZDecal;
class ZDynamicMap;
class ZFile;
class ZFStateMachine;
class ZTexture;

// Entity type codes (the kind of an entity, kept in it and given to the factory).
enum ENTID : int32_t {
    ENTID_ENTITY = 0,
    ENTID_HUMAN = 1,
    ENTID_CAR = 2,
    ENTID_TANK = 3,
    ENTID_AIR = 4,
    ENTID_BUNKER = 5,
    ENTID_WHEEL = 129,
    ENTID_STEERING_WHEEL = 130,
    ENTID_CATERPILLAR = 131,
    ENTID_CHASIS = 132,
    ENTID_DOME = 133,
    ENTID_GUN = 134,
    ENTID_CANNON = 135,
    ENTID_VERTICAL_PROPELLER = 136,
    ENTID_HORIZONTAL_PROPELLER = 137,
    ENTID_ROCKET = 138,
    ENTID_ANIMATED = 139,
    ENTID_LANDMINE = 140,
    ENTID_GENERAL = 141,
    ENTID_WATER = 142,
};

// Bits of the first word of the entity's tile information, which the movement grid copies into its tiles (bits
// 23-31).
constexpr uint32_t ZES_LETS_THROUGH = 1u << 23;
constexpr uint32_t ZES_BLOCKS = 1u << 24;
constexpr uint32_t ZES_SEARCHING_PATH = 1u << 25;

// Bits of the object flag word.
constexpr uint32_t ZEF_UNIT = 0x1;
constexpr uint32_t ZEF_SELECTED = 0x2;
constexpr uint32_t ZEF_UPDATED = 0x40;
constexpr uint32_t ZEF_ENTITY = 0x80;
// Visible to the local player (set by the fog of war).
constexpr uint32_t ZEF_VISIBLE = 0x100;
constexpr uint32_t ZEF_EFFECTS_SHOWN = 0x200;
// The three visibility bits that ClearUnitVisibility clears.
constexpr uint32_t ZEF_VISIBILITY_BITS = 0x700;

// Message codes that entities answer.
enum ZENTITYMESSAGE : uint32_t {
    ZEM_MOVE = 12,
    ZEM_ATTACK = 13,
    ZEM_ATTACK_WAYPOINT = 14,
    ZEM_BOMB = 15,
    ZEM_HEAL = 16,
    ZEM_DEMINE = 17,
    ZEM_GUARD = 18,
    ZEM_STOP = 19,
    ZEM_DESTROYED = 20,
    ZEM_DEPLOY = 21,
    ZEM_UNDEPLOY = 22,
    ZEM_ENTER = 23,
    ZEM_NOTHING = 25,
    ZEM_HIT_BY_EXPLOSION = 26,
    ZEM_HIT_BY_BULLET = 27,
    ZEM_REMOVE_WRECK = 28,
    ZEM_WEAPON_IMPACT = 29,
    ZEM_TARGET_HIT = 30,
    ZEM_HELP_ATTACKED = 31,
    ZEM_HELP_REPORT = 32,
    ZEM_SCRIPT_ORDER = 33,
};

// The current-state byte: bit 0 while attacking, 2 once destroyed.
constexpr uint8_t ZECS_ATTACKING = 0x1;
constexpr uint8_t ZECS_DESTROYED = 2;

class ZEntity : public ZNode {
public:
    static constexpr size_t DescriptionSize = 64;
    static constexpr size_t DetailsSize = 256;
    static constexpr size_t ScriptNameSize = 32;

    // Class id 22, flag 0x80, an axis-aligned bounding box of its own, the entity's properties registered.
    explicit ZEntity(int32_t typeCode = ENTID_ENTITY);
    // Lets its passengers out of their link and leaves its carrier; drops the modificators' references.
    ~ZEntity() override;

    // Copies the foliage flag, then the object's property values.
    ZObject& operator=(const ZObject& source) override;
    ZEntity& operator=(const ZEntity& source) {
        operator=(static_cast<const ZObject&>(source));
        return *this;
    }
    virtual bool EjectPassengers(bool really);
    // Entities keep no data of their own in object files: true, nothing written.
    virtual bool SaveEntity(ZFile* file);
    using ZNode::Update;
    // The state update of the AI state machine: false when the state is over. Plain entities have none.
    virtual bool Update(float dt, ZFSMState& state);
    // Footprint across the facing direction and along it, in world units.
    virtual float GetWidth() const { return Width; }
    virtual float GetLength() const { return Length; }
    virtual bool IsDisabled() const { return false; }
    // Out of the fight unless repaired or manned again: drawn burned. An entity is when its health is gone, and a
    // carrier when its crew has bailed out of it, badly damaged, and no one is aboard; a vehicle also when abandoned.
    virtual bool IsKnockedOut() const;
    // Where the entity's strike is now (its first weapon's rocket in flight), which the minimap marks for the
    // special options' units; false when it has none.
    virtual bool GetStrikePosition(ZVector3&) const { return false; }
    // The scene terrain's ground movement grid (the same for every entity); null without a terrain.
    virtual ZDynamicMap* GetDynamicMap() const;
    virtual void SetHealth(float health) { Health = health; }
    // Applies the first listed modificator of that type; nothing when none is listed.
    virtual void ApplyModificator(ZENTITYMODIFICATOR kind);
    virtual const char16_t* GetDescription() const { return Description; }
    virtual const char16_t* GetDetails() const { return Details; }
    // Gives the entity to another side: a new object id with that side, out of the old player's units and into
    // the new one's (general entities join no player), its footprint stamped again.
    virtual void Captured(int32_t side);
    // The entity's savegame record: the state machine's record, then the selection group. False when a write
    // fails or there is no state machine.
    [[nodiscard]] virtual bool SaveStates(void* file);
    // Reads the record that SaveStates wrote. False when the stream ends inside it or there is no state machine.
    [[nodiscard]] virtual bool LoadStates(FILE* file);

    void PropertyChanged(ZObjectProperty* property) override;
    int32_t Update(float dt, ZMatrix4* parent) override;
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;
    bool HandleMessage(ZMessagePacket* packet) override;
    void ObjectLoaded() override;
    // The information overlay: health and ammunition bars, side mark, a carrier's places and the selection group's
    // digit as screen quads in the scene's info-bar batch.
    void RenderInfo(ZRenderDevice* device) override;

    int32_t GetEntityID() const { return TypeCode; }
    void SetEntityID(int32_t typeCode) { TypeCode = typeCode; }

    float GetHealth() const { return Health; }
    uint32_t& GetArmor() { return Armor; }
    uint32_t& GetHitPoints() { return HitPoints; }
    int32_t& GetExpirience() { return Expirience; }
    uint32_t& GetCapacity() { return Capacity; }
    uint32_t GetHealSpeed() const { return HealSpeed; }
    float GetDamageResistance() const { return DamageResistance; }
    float GetViewingRange() const { return ViewingRange; }
    uint32_t GetRasterization() const { return Rasterization; }
    int32_t GetStrength() const { return Strength; }
    void SetStrength(int32_t strength) { Strength = strength; }
    void SetFootprint(float width, float length) {
        Width = width;
        Length = length;
    }
    // Hit points := hit points x factor, truncated.
    void ChangeHitPoints(float factor);
    // Dead exactly when the health is 0.
    bool CheckIsDead();
    bool IsDead() const { return Dead; }
    void SetDead(bool dead) { Dead = dead; }
    float GetDeathTime() const { return DeathTime; }
    uint8_t GetCurrentState() const { return CurrentState; }
    bool GoingClose() const { return GoingCloseFlag; }
    void SetLock(bool lock) { Locked = lock; }
    bool IsLocked() const { return Locked; }
    bool IsComputerCotrolled() const { return ComputerControlled; }
    void SetComputerControlled(bool controlled) { ComputerControlled = controlled; }
    bool IsFoliage() const { return Foliage; }
    // A vehicle that clears land mines by driving over them.
    bool IsDeminer() const { return Deminer; }
    void SetDeminer(bool deminer) { Deminer = deminer; }
    // A unit that the game server does not warn of fire landing near it.
    bool IsWarningExempt() const { return WarningExempt; }
    void SetWarningExempt(bool exempt) { WarningExempt = exempt; }
    bool IsBulletPass() const { return BulletPass; }
    bool CanFall() const { return CanFallFlag; }
    uint32_t GetGUI_ID() const { return GUIID; }
    const char16_t* GetScriptName() const { return ScriptName; }
    // Copies at most 31 units.
    void SetScriptName(const char16_t* name);
    int32_t GetScriptingGroup() const { return ScriptingGroup; }
    // Stores the group and files the entity under it in the scene's script groups.
    void SetScriptGroup(int32_t group);
    int32_t GetLoadingLevel() const { return LoadingLevel; }
    void SetLoadingLevel(int32_t level) { LoadingLevel = level; }
    int32_t GetSelectionGroup() const { return SelectionGroup; }
    void SetSelectionGroup(int32_t group) { SelectionGroup = group; }
    bool IsUnderFire() const { return UnderFire; }
    float GetUnderFireTime() const { return UnderFireTime; }
    bool GetShowInfo() const { return ShowInfo != 0; }
    void SetShowInfo(bool show) { ShowInfo = show ? 1u : 0u; }
    // Whether the overlay drew for the entity; the other-side flag lets a general entity of another side show it.
    bool IsOverlayShown() const { return OverlayShown; }
    void SetOtherSideOverlay(bool show) { OtherSideOverlay = show; }
    void SetBatchIndex(uint32_t index) { BatchIndex = index; }
    uint32_t GetBatchIndex() const { return BatchIndex; }
    bool IsBatched() const { return BatchIndex != NotBatched; }
    void SetBurnedTexture(ZTexture* texture) { OwnBurnedTexture = texture; }
    // The burned look that loading gives: one of the engine's preloaded building burn textures for buildings and
    // scenery, one of its vehicle burn textures for vehicles and bunkers, none for other kinds.
    void PickBurnedTexture();
    ZTexture* GetBurnedTexture() const { return OwnBurnedTexture; }
    uint32_t GetPreviousSide() const { return PreviousSide; }
    ZFStateMachine* GetStateMachine() const { return StateMachine.get(); }
    const std::vector<ZObject*>& GetModificators() const { return Modificators; }

    // The first word of the entity's tile information: bits 23-31 go into the tiles its footprint stamps.
    uint32_t GetStateFlags() const { return TileInfo[0]; }
    void SetStateFlags(uint32_t flags) { TileInfo[0] = flags; }
    // Sets one of the two tile-information words (index 0 or 1).
    void SetInfoWord(int index, uint32_t value) { TileInfo[index & 1] = value; }
    const uint32_t* GetInfo() const { return TileInfo; }

    // Leaves the scene's selection and every keyboard group at once (a dying, captured or departing entity).
    void LeaveSelection();
    // Leaves only the scene's selection; SelectInScene joins it (without a voice) where the scene takes it.
    void DeSelectInScene();
    void SelectInScene();

    // Set while a human sits in a vehicle or inside a building.
    bool HasEntered() const { return EnteredVehicle || EnteredBuilding; }
    bool IsInVehicle() const { return EnteredVehicle; }
    bool IsInHouse() const { return EnteredBuilding; }
    void SetEntered(bool vehicle, bool building) {
        EnteredVehicle = vehicle;
        EnteredBuilding = building;
    }

    // Seen by the player's side at the fog of war's last full update (entities outside the players' lists).
    bool IsSeen() const { return Seen; }
    void SetSeen(bool seen) { Seen = seen; }

    // Visibility bits, one per player number (mod 32), kept by the fog of war.
    void ClearUnitVisibility();
    void SetUnitVisibility(uint32_t player) { Visibility |= 1u << (player % 32); }
    bool GetUnitVisibility(uint32_t player) const { return (Visibility & (1u << (player % 32))) != 0; }

    // A unit of another side that fires on the player's side shows where it stands for this many seconds of game
    // time, fog or not, so that the player can find what is shooting.
    static constexpr float FiringRevealSeconds = 5.0f;
    // Shown until the game time `until` (seconds), or longer when already shown longer.
    void RevealUntil(float until) { RevealedUntil = std::max(RevealedUntil, until); }
    bool IsRevealed(float now) const { return now < RevealedUntil; }

    // Passengers in boarding order; the carrier holds no reference to them.
    uint32_t GetFreePlaces() const { return FreePlaces; }
    int32_t GetPassengersCount() const { return static_cast<int32_t>(Passengers.size()); }
    ZEntity* GetPassenger(int32_t index) const;
    const std::vector<ZEntity*>& GetPassengers() const { return Passengers; }
    ZEntity* GetCarrier() const { return Carrier; }
    // Boards a passenger at the carrier's position with its own orientation, using one place; a general entity
    // becomes a unit while it holds passengers. Nothing for a passenger already aboard.
    void ShipMe(ZEntity* passenger);
    // Lets a passenger out and frees its place; the weapons beyond the manned ones lose their targets and a
    // carrier left empty goes to the neutral side (a general entity only stops counting as a unit).
    void UnShipMe(ZEntity* passenger);

    // The burned ground under a ruined building: a decal the entity owns and destroys with itself.
    ZDecal* GetBurnDecal() const { return BurnDecal.get(); }
    void SetBurnDecal(std::unique_ptr<ZDecal> decal);
    void DestroyBurnDecal();
    // Draws the burn decal, when there is one, with the device's current states.
    void RenderBurnDecal(ZRenderDevice& device) const;

    // Whole-class statics of the entity shader: the burn level and burned texture of the entity being drawn, and
    // the selection blink.
    static float BurnLevel;
    static ZTexture* BurnedTexture;
    static float BlinkFactor;

protected:
    // Weapons beyond the manned count lose their targets when a passenger leaves; active entities override.
    virtual void ClearUnmannedWeapons(int32_t mannedCount);
    // Whether the scene holds this entity under its object id.
    bool IsInScene() const;
    // The entity's tag on the movement grid: its index, side and the copied tile-information bits.
    uint32_t FootprintTag() const;
    // Clears / stamps the footprint on the movement grid (type code not 0).
    void ClearFootprint();
    void StampFootprint();
    void SetDeadState(bool dead, float deathTime, uint8_t currentState);
    void SetUnderFire(bool underFire, float time) {
        UnderFire = underFire;
        UnderFireTime = time;
    }
    void SetGoingClose(bool goingClose) { GoingCloseFlag = goingClose; }
    void SetCurrentState(uint8_t state) { CurrentState = state; }
    void AddDeathTime(float dt) { DeathTime += dt; }
    void SetStateMachine(std::unique_ptr<ZFStateMachine> machine);
    float& HealthRef() { return Health; }
    void SetBulletPass(bool pass) { BulletPass = pass; }
    void SetFoliage(bool foliage) { Foliage = foliage; }

private:
    static constexpr uint32_t NotBatched = 0xFFFFFFFFu;

    bool OverlayShown = false;
    bool OtherSideOverlay = false;
    std::vector<ZObject*> Modificators;
    bool BulletPass = false;
    bool CanFallFlag = false;
    bool UnderFire = false;
    float UnderFireTime = 0.0f;
    int32_t SelectionGroup = -1;
    uint32_t ShowInfo = 0;
    int32_t TypeCode;
    bool ComputerControlled = false;
    uint8_t CurrentState = 0;
    char16_t Description[DescriptionSize] = {};
    char16_t Details[DetailsSize] = {};
    char16_t ScriptName[ScriptNameSize] = {};
    bool Dead = false;
    float DeathTime = 0.0f;
    float Health = 100.0f;
    int32_t ScriptingGroup = 0;
    int32_t LoadingLevel = 7;
    uint32_t Armor = 0;
    float DamageResistance = 0.0f;
    float Width = 1.0f;
    float Length = 1.0f;
    uint32_t HitPoints = 0;
    float ViewingRange = 0.0f;
    int32_t Expirience = 0;
    uint32_t HealSpeed = 0;
    uint32_t Rasterization = 2;
    int32_t Strength = 100;
    bool GoingCloseFlag = false;
    bool Locked = false;
    uint32_t Capacity = 0;
    uint32_t FreePlaces = 0;
    ZTexture* OwnBurnedTexture = nullptr;
    std::unique_ptr<ZFStateMachine> StateMachine;
    uint32_t TileInfo[2] = {};
    bool Foliage = false;
    bool Deminer = false;
    bool WarningExempt = false;
    uint32_t GUIID = 0xFFFFFFFFu;
    std::vector<ZEntity*> Passengers;
    ZEntity* Carrier = nullptr;
    uint32_t Visibility = 0;
    float RevealedUntil = 0.0f;
    bool Seen = false;
    uint32_t PreviousSide = 0;
    uint32_t BatchIndex = NotBatched;
    bool EnteredVehicle = false;
    bool EnteredBuilding = false;
    std::unique_ptr<ZBoundAABB> EntityBox;
    std::unique_ptr<ZDecal> BurnDecal;
    ZObjectProperty* CapacityProperty = nullptr;

    // The optional id of the object script: the type code, so that a loaded entity is of its kind again.
    int32_t GetOptionalID() const override { return TypeCode; }
};
