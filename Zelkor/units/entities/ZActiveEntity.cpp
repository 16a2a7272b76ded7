/*
 * Gives an active entity its editable properties, a state machine with idle, attack and dying
 * states, and the references it holds to effects, sounds, textures and weapons. The weapon queries
 * fold over the Weapons list, and an empty list gives neutral results. HoldFire, Stop and Captured
 * all clear every weapon's target and end an active attack. Placement keeps the footprint and the
 * quadtree filing in step with the position. PropertyChanged reacts to each loaded property, and
 * Update and Render do the frame work around the base entity's.
 */
#include "Zelkor/units/entities/ZActiveEntity.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/quadtree/ZQuadTree.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/units/ZEntityEffects.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "Zelkor/units/weapons/ZRocketLauncher.h"
#include "Zelkor/core/objects/ZReleaseAndClear.h"

#include <algorithm>

int32_t ZActiveEntity::ExperienceLevel = 0;
// Every slot starts null, so there is no sound playing for any voice kind until one is stored.
std::array<ZSound*, ZV_COUNT> ZActiveEntity::VoiceSlots{};

namespace {

// The property class of a voice list: the collection bit combined with the sound class, so that
// each voice property loads as a vector of sounds.
constexpr auto SoundCollection = static_cast<ZTCLSID>(ZCLSID_COLLECTION | ZCLSID_SOUND);

// The list is swapped out first, so the member is already empty while the objects are released.
// Null entries are skipped, and each other entry loses one reference.
void ReleaseAll(std::vector<ZObject*>& list) {
    std::vector<ZObject*> objects;
    objects.swap(list);
    for (ZObject* object : objects)
        if (object)
            object->Release();
}

} // namespace

// Properties are registered before anything else. Calling ClearVoiceSlots here empties the
// engine-wide slots on every construction. Either effect lookup may find nothing, so the
// destructor checks both for null.
ZActiveEntity::ZActiveEntity(int32_t typeCode) : ZEntity(typeCode) {
    RegisterActiveProperties();
    auto machine = std::make_unique<ZFStateMachine>(this, ZFSM_IDLE);
    machine->AddStateDescription(ZFSM_IDLE, 0, ZFSMP_DEFAULT);
    machine->AddStateDescription(ZFSM_ATTACK, 0, ZFSMP_DEFAULT);
    machine->AddStateDescription(ZFSM_DYING, 0, ZFSMP_DEFAULT);
    SetStateMachine(std::move(machine));
    ClearVoiceSlots();
    ExpEffectBig = FindEntityEffect(u"exp_effect_big");
    ExpEffect1 = FindEntityEffect(u"exp_effect_1");
}

void ZActiveEntity::RegisterActiveProperties() {
    RegisterProperty(u"BurnEffect", ZCLSID_PARTICLESYSTEM, &BurnEffect);
    RegisterProperty(u"IdleSound", ZCLSID_SOUND, &IdleSound);
    RegisterProperty(u"TrackTexture", ZCLSID_TEXTURE, &TrackTexture);
    RegisterProperty(u"GUITexture", ZCLSID_TEXTURE, &GUITexture);
    RegisterProperty(u"AvailableCommands", ZCLSID_LONG, &AvailableCommands);
    RegisterProperty(u"SpecialOption", ZCLSID_BOOL, &SpecialOption);
    RegisterProperty(u"OperateEffect", ZCLSID_PARTICLESYSTEM, &OperateEffect);
    RegisterProperty(u"VoiceSelection", SoundCollection, &VoiceSelection);
    RegisterProperty(u"VoiceAttack", SoundCollection, &VoiceAttack);
    RegisterProperty(u"VoiceGuard", SoundCollection, &VoiceGuard);
    RegisterProperty(u"VoiceNegative", SoundCollection, &VoiceNegative);
    RegisterProperty(u"VoiceUnderFire", SoundCollection, &VoiceUnderFire);
    RegisterProperty(u"VoiceDying", SoundCollection, &VoiceDying);
    RegisterProperty(u"Deployable", ZCLSID_BOOL, &Deployable);
    RegisterProperty(u"DeployTime", ZCLSID_FLOAT, &DeployTime);
    RegisterProperty(u"Powered", ZCLSID_BOOL, &Powered);
    RegisterProperty(u"PowerSource", ZCLSID_BOOL, &PowerSource);
    RegisterProperty(u"SpecialTruckType", ZCLSID_ULONG, &SpecialTruckType);
    RegisterProperty(u"CarriedEntity", ZCLSID_ENTITY, &CarriedEntity);
    RegisterProperty(u"Recoil", ZCLSID_FLOAT, &Recoil);
    RegisterProperty(u"AutoTarget", ZCLSID_BOOL, &AutoTarget);
    RegisterProperty(u"BelongsTo", ZCLSID_ULONG, &BelongsTo);
}

// Weapons holds no nulls because AddWeapon refuses them, so each one is released without a check.
// Each release matches the single AddRef in AddWeapon.
ZActiveEntity::~ZActiveEntity() {
    for (ZObject** one : {&BurnEffect, &IdleSound, &TrackTexture, &GUITexture, &OperateEffect, &CarriedEntity})
        ReleaseAndClear(*one);
    for (ZParticleSystem* effect : {ExpEffectBig, ExpEffect1})
        if (effect)
            effect->Release();
    for (std::vector<ZObject*>* list :
         {&VoiceSelection, &VoiceAttack, &VoiceGuard, &VoiceNegative, &VoiceUnderFire, &VoiceDying, &VoiceMove})
        ReleaseAll(*list);
    std::vector<ZWeaponEntity*> weapons;
    weapons.swap(Weapons);
    for (ZWeaponEntity* weapon : weapons)
        weapon->Release();
}

// Out-of-range indices give null rather than failing. For example, with 2 weapons, the indices -1
// and 2 both give null.
ZWeaponEntity* ZActiveEntity::GetWeapon(int32_t index) const {
    return index >= 0 && index < GetWeaponsCount() ? Weapons[static_cast<size_t>(index)] : nullptr;
}

// Null and duplicate weapons are ignored, so a weapon is listed once and holds exactly one
// reference from this entity.
void ZActiveEntity::AddWeapon(ZWeaponEntity* weapon) {
    if (!weapon || std::find(Weapons.begin(), Weapons.end(), weapon) != Weapons.end())
        return;
    weapon->AddRef();
    Weapons.push_back(weapon);
}

// This is true as soon as any weapon has rockets in flight, and false for an entity without
// weapons.
bool ZActiveEntity::IsRocketLaunched() const {
    return std::any_of(Weapons.begin(), Weapons.end(), [](const ZWeaponEntity* w) { return w->IsRocketLaunched(); });
}

// Only the first weapon counts. The position is written only when that weapon has launched and
// GetRocketPosition(0, …) succeeds.
bool ZActiveEntity::GetStrikePosition(ZVector3& position) const {
    const ZWeaponEntity* first = GetWeapon(0);
    return first && first->IsRocketLaunched() && first->GetRocketPosition(0, position);
}

// The maximum starts at 0, so an entity without weapons, or whose weapons all report negative
// damage, gives 0.
float ZActiveEntity::GetDamage() const {
    float damage = 0.0f;
    for (const ZWeaponEntity* weapon : Weapons)
        damage = std::max(damage, weapon->GetDamage());
    return damage;
}

// With no weapons the result is (10000, 0). For example, weapons with ranges 5–40 and 20–60 give
// (5, 60).
ZVector2 ZActiveEntity::GetMinMaxWeaponRange() const {
    ZVector2 range(10000.0f, 0.0f);
    for (const ZWeaponEntity* weapon : Weapons) {
        range.x = std::min(range.x, weapon->GetMinRange());
        range.y = std::max(range.y, weapon->GetMaxRange());
    }
    return range;
}

// Only bits that AvailableCommands already holds can come out; a unit that is not deployable keeps
// its deploy bits untouched. For example, a deployable unit that is mid-deploy loses both Deploy
// and Undeploy.
uint32_t ZActiveEntity::GetCommands() const {
    uint32_t commands = AvailableCommands;
    if (PassengersToUnload() == 0)
        commands &= ~static_cast<uint32_t>(ZUC_UNLOAD);
    // Deploy is offered to a unit standing undeployed, Undeploy to one standing deployed, neither on the way.
    if (Deployable && DeploymentStatus != ZDS_UNDEPLOYED)
        commands &= ~static_cast<uint32_t>(ZUC_DEPLOY);
    if (Deployable && DeploymentStatus != ZDS_DEPLOYED)
        commands &= ~static_cast<uint32_t>(ZUC_UNDEPLOY);
    return commands;
}

// The flags are read, changed and written back, so every flag other than ZES_SEARCHING_PATH keeps
// its value.
void ZActiveEntity::SetSearchingPath(bool searching) {
    const uint32_t flags = GetStateFlags();
    SetStateFlags(searching ? flags | ZES_SEARCHING_PATH : flags & ~ZES_SEARCHING_PATH);
}

// Weapons from index mannedCount onward lose their targets, and a negative count is clamped to 0.
// For example, with 3 weapons and mannedCount 1, weapons 1 and 2 are cleared.
void ZActiveEntity::ClearUnmannedWeapons(int32_t mannedCount) {
    for (size_t i = static_cast<size_t>(std::max(mannedCount, 0)); i < Weapons.size(); ++i)
        Weapons[i]->SetTarget(nullptr, false);
}

// Only hold fire acts at once. Other modes take effect through the FireMode check in FindEnemy.
void ZActiveEntity::SetFireMode(uint32_t mode) {
    FireMode = mode;
    if (mode == ZFM_HOLD_FIRE)
        HoldFire();
}

// The attack state is killed only while it is active, and with order priority.
void ZActiveEntity::HoldFire() {
    for (ZWeaponEntity* weapon : Weapons)
        weapon->SetTarget(nullptr, false);
    if (ZFStateMachine* machine = GetStateMachine(); machine && machine->IsStateActive(ZFSM_ATTACK))
        machine->KillState(ZFSM_ATTACK, ZFSMP_ORDER);
    AttackOrder = false;
}

// Wait events are dropped before idle is forced, so the machine comes back to idle with nothing
// still being waited on.
void ZActiveEntity::Stop() {
    HoldFire();
    AttackOrder = false;
    if (ZFStateMachine* machine = GetStateMachine()) {
        machine->ClearWaitEvents();
        machine->SetState(ZFSM_IDLE, ZFSMP_ORDER);
    }
}

// The base class runs first to move the entity to the new side. Then the fire mode goes back to
// fire at will and all targets are cleared. Passengers are captured from a copy of the passenger
// list.
void ZActiveEntity::Captured(int32_t side) {
    ZEntity::Captured(side);
    FireMode = ZFM_FIRE_AT_WILL;
    HoldFire();
    const std::vector<ZEntity*> passengers = GetPassengers();
    for (ZEntity* passenger : passengers)
        passenger->Captured(side);
}

// For example, a carrier with 2 weapons has 3 crew places, while a bunker with 2 weapons has 2.
int32_t ZActiveEntity::CrewPlaces() const {
    return GetWeaponsCount() + (GetEntityID() == ENTID_BUNKER ? 0 : 1);
}

// Setting the unload point's height to the entity's own makes the distance check horizontal. When
// not `really`, passengers leave only within 3 units (squared distance under 9); otherwise they
// always leave.
bool ZActiveEntity::EjectPassengers(bool really) {
    UnloadPoint.y = GetPosition().y;
    if (!really && GetPosition().SquaredDistance(UnloadPoint) >= 9.0f)
        return false;
    ZEntity::EjectPassengers(true);
    return true;
}

// The footprint is cleared and stamped again around the move only in editor mode; in the game this
// method leaves it alone.
void ZActiveEntity::SetPosition(const ZVector3& position) {
    const bool track = ZGlobal::EditorMode;
    if (track)
        ClearFootprint();
    ZEntity::SetPosition(position);
    if (track)
        StampFootprint();
}

void ZActiveEntity::SetOrientation(const ZVector3& direction) {
    const bool track = ZGlobal::EditorMode;
    if (track)
        ClearFootprint();
    ZEntity::SetOrientation(direction);
    if (track)
        StampFootprint();
}

// An entity already in the scene is taken out of the quadtree before it moves and filed again
// afterwards, so the filing matches the new place. An entity that is not in the scene is not
// inserted.
void ZActiveEntity::InitialSetPO(const ZVector3& position, const ZVector3& orientation) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const bool filed = IsInScene();
    if (filed)
        scene.QTreeRemove(this);
    ZEntity::SetPosition(position);
    ZEntity::SetOrientation(orientation);
    for (ZEntity* passenger : GetPassengers())
        passenger->SetPO(position, orientation);
    StampFootprint();
    if (ZBoundVolume* volume = GetBoundingVolume())
        volume->Transform(GetTransformationM());
    if (filed)
        scene.QTreeInsert(this);
}

// The bounds are truncated by the integer casts. For example, centre (100.7, y, 50.2) with
// halfSide 10 gives the rectangle (90, 40) to (110, 60). The output is cleared first, so a missing
// or uncreated tree gives an empty list.
void ZActiveEntity::UnitsAround(const ZVector3& centre, float halfSide, std::vector<ZEntity*>& out) {
    constexpr int32_t MaxQueried = 500;
    out.clear();
    ZQuadTree* units = ZSceneManager::GetInstance().GetQTreeDynamic();
    if (!units || !units->IsCreated())
        return;
    // A fixed stack buffer; the query is capped at the same 500, so it cannot overflow. Found
    // nodes that are not entities are dropped below.
    ZNode* found[MaxQueried];
    const ZRect square(static_cast<int32_t>(centre.x - halfSide), static_cast<int32_t>(centre.z - halfSide),
                       static_cast<int32_t>(centre.x + halfSide), static_cast<int32_t>(centre.z + halfSide));
    const int32_t count = units->GetObjectsInRect(square, found, MaxQueried);
    for (int32_t i = 0; i < count; ++i)
        if (auto* entity = dynamic_cast<ZEntity*>(found[i]))
            out.push_back(entity);
}

// Each property is identified by comparing its value's address with the member's address.
void ZActiveEntity::PropertyChanged(ZObjectProperty* property) {
    if (property) {
        const void* value = property->GetPropertyValue();
        if (value == &GetExpirience()) {
            // The loaded experience is replaced by a drawn one, ExperienceLevel × r / 3 rounded
            // half up. For example, level 6 and r 0.5 give 6 × 0.5 / 3 + 0.5 = 1.5, which becomes
            // 1.
            const float r = NextRandomEntry();
            GetExpirience() = static_cast<int32_t>(static_cast<float>(ExperienceLevel) * r / 3.0f + 0.5f);
        } else if (value == &VoiceSelection) {
            SortVoices(VoiceSelection, SelectionSides);
        } else if (value == &VoiceMove) {
            SortVoices(VoiceMove, MoveSides);
        } else if (value == &VoiceAttack) {
            SortVoices(VoiceAttack, AttackSides);
        } else if (value == &VoiceNegative) {
            SortVoices(VoiceNegative, NegativeSides);
        } else if (value == &VoiceUnderFire) {
            SortVoices(VoiceUnderFire, UnderFireSides);
        } else if (value == &VoiceDying) {
            SortVoices(VoiceDying, DyingSides);
        } else if (value == &OperateEffect) {
            // Runs without a parent node: the entity updates and draws it.
            if (auto* effect = dynamic_cast<ZParticleSystem*>(OperateEffect))
                effect->SetDetachedRun(true);
        } else if (value == &CarriedEntity) {
            // The flag is set whenever this property is assigned, whatever value it is given.
            HasCarried = true;
        } else if (value == &Deployable && Deployable) {
            // The deploy animation is held at the model's own pose until the first deploy starts it.
            if (ZMesh* animation = GetAnimatedMesh())
                animation->StopAnimation();
        }
    }
    // The base handler runs for every property, including a null one.
    ZEntity::PropertyChanged(property);
}

// Selection time grows only while the entity is selected. The state machine steps before the
// operate effect and the base update.
int32_t ZActiveEntity::Update(float dt, ZMatrix4* parent) {
    if (IsFlagSet(ZEF_SELECTED))
        SetSelectionTime(GetSelectionTime() + dt);
    if (ZFStateMachine* machine = GetStateMachine())
        machine->Update(dt);
    // Counted here, once a frame: the machine may run several states in one frame, a dying unit's ending ones and
    // its dying state among them.
    if (IsDead())
        AddTimeDead(dt);
    UpdateOperateEffect(dt);
    return ZEntity::Update(dt, parent);
}

// Only weapons that are rocket launchers, and that have rockets in flight, are drawn; other weapon
// kinds are skipped by the cast.
void ZActiveEntity::RenderRocketsInFlight(ZRenderDevice* device, ZMatrix4* parent) {
    for (int32_t i = 0; i < GetWeaponsCount(); ++i)
        if (auto* launcher = dynamic_cast<ZRocketLauncher*>(GetWeapon(i)); launcher && launcher->IsRocketLaunched())
            launcher->RenderRockets(device, parent);
}

int32_t ZActiveEntity::Render(ZRenderDevice* device, ZMatrix4* parent) {
    // A unit hidden by the fog shows only its rockets in flight.
    if (!IsDead() && !IsFlagSet(ZEF_VISIBLE) && !ZGameState::IsMenuActive()) {
        RenderRocketsInFlight(device, parent);
        return 0;
    }
    // The operate effect is drawn after the entity itself, and only on this path: when dead,
    // visible, or while a menu is active.
    const int32_t result = ZEntity::Render(device, parent);
    RenderOperateEffect(device);
    return result;
}
