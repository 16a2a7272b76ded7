/*
 * Implements the shared behaviour of map entities on top of ZNode: the constructor registers the
 * editable properties, loading uploads meshes and merges their bounds into the top node, rendering
 * sets the burn and blink look for the node's parts, and messages forward destruction to
 * passengers or eject them under fire. Carrier and passenger pointers are unlinked from both sides
 * in the destructor. Footprints go on the ground movement grid of the scene's terrain, and the
 * savegame record is the state machine's followed by the selection group.
 */
#include "Zelkor/units/ZEntity.h"

#include "Zelkor/units/ZDamageTextures.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/render/ZFrameShading.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/decals/ZDecal.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZSaveRecord.h"

#include "Platform/Win/Rand.h"
#include "Platform/Win/WideString.h"

#include <algorithm>

// Shared by every entity: Render overwrites the burn values for each top-level entity it draws,
// and the parts beneath then draw with the values their top entity left.
float ZEntity::BurnLevel = 0.0f;
ZTexture* ZEntity::BurnedTexture = nullptr;
float ZEntity::BlinkFactor = 0.0f;

namespace {

// Health below which a carrier under fire lets its passengers out.
constexpr float EjectHealth = 20.0f;

} // namespace

ZEntity::ZEntity(int32_t typeCode) : TypeCode(typeCode), EntityBox(std::make_unique<ZBoundAABB>()) {
    SetClassID(ZCLSID_ENTITY);
    FlagEnable(ZEF_ENTITY);
    // The bounding volume points at the entity's own box, which EntityBox owns.
    BoundVolume = EntityBox.get();
    RegisterProperty(u"Entities", static_cast<ZTCLSID>(ZCLSID_COLLECTION | ZCLSID_ENTITY), &Children);
    RegisterProperty(u"Meshes", static_cast<ZTCLSID>(ZCLSID_COLLECTION | ZCLSID_MESH), &Children);
    RegisterProperty(u"Effects", static_cast<ZTCLSID>(ZCLSID_COLLECTION | ZCLSID_PARTICLESYSTEM), &Children);
    RegisterProperty(u"Rasterization", ZCLSID_LONG, &Rasterization);
    RegisterProperty(u"Health", ZCLSID_FLOAT, &Health);
    RegisterProperty(u"Armor", ZCLSID_LONG, &Armor);
    RegisterProperty(u"DamageResistance", ZCLSID_FLOAT, &DamageResistance);
    RegisterProperty(u"Width", ZCLSID_FLOAT, &Width);
    RegisterProperty(u"Length", ZCLSID_FLOAT, &Length);
    RegisterProperty(u"HitPoints", ZCLSID_LONG, &HitPoints);
    RegisterProperty(u"HealSpeed", ZCLSID_LONG, &HealSpeed);
    RegisterProperty(u"ViewingRange", ZCLSID_FLOAT, &ViewingRange);
    RegisterProperty(u"Expirience", ZCLSID_LONG, &Expirience);
    RegisterProperty(u"Strength", ZCLSID_ULONG, &Strength);
    // The returned property is kept so PropertyChanged can tell a capacity change apart.
    CapacityProperty = RegisterProperty(u"Capacity", ZCLSID_LONG, &Capacity);
    RegisterProperty(u"Modificators", static_cast<ZTCLSID>(ZCLSID_COLLECTION | ZCLSID_ENTITYPROPERTYMODIFICATOR),
                     &Modificators);
    RegisterProperty(u"UnitName", ZCLSID_WTEXT, Description, DescriptionSize);
    RegisterProperty(u"UnitDetails", ZCLSID_WTEXT2, Details, DetailsSize);
    RegisterProperty(u"BulletPass", ZCLSID_BOOL, &BulletPass);
    RegisterProperty(u"CanFall", ZCLSID_BOOL, &CanFallFlag);
    RegisterProperty(u"Foliage", ZCLSID_BOOL, &Foliage);
    RegisterProperty(u"GUI_ID", ZCLSID_LONG, &GUIID);
}

ZEntity::~ZEntity() {
    // Each passenger's back-pointer is cut first, so no passenger is left pointing at a destroyed
    // carrier.
    for (ZEntity* passenger : Passengers)
        passenger->Carrier = nullptr;
    Passengers.clear();
    if (Carrier) {
        auto found = std::find(Carrier->Passengers.begin(), Carrier->Passengers.end(), this);
        if (found != Carrier->Passengers.end())
            Carrier->Passengers.erase(found);
        Carrier = nullptr;
    }
    std::vector<ZObject*> modificators;
    // Swapping out the list first leaves Modificators empty while the references drop.
    modificators.swap(Modificators);
    for (ZObject* modificator : modificators)
        if (modificator)
            modificator->Release();
    // The node releases the children; its volume is the entity's own box, which goes with the entity.
    BoundVolume = nullptr;
}

ZObject& ZEntity::operator=(const ZObject& source) {
    if (const auto* entity = dynamic_cast<const ZEntity*>(&source))
        Foliage = entity->Foliage;
    return ZObject::operator=(source);
}

bool ZEntity::SaveEntity(ZFile*) {
    return true;
}

bool ZEntity::Update(float, ZFSMState&) {
    return false;
}

ZDynamicMap* ZEntity::GetDynamicMap() const {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    return terrain ? terrain->GetDynamicMap() : nullptr;
}

void ZEntity::ApplyModificator(ZENTITYMODIFICATOR kind) {
    // Only the first modificator of the matching type applies; entries that are not property
    // modificators are skipped.
    for (ZObject* object : Modificators) {
        auto* modificator = dynamic_cast<ZEntityPropertyModificator*>(object);
        if (modificator && modificator->GetType() == kind) {
            ApplyPropertyChanges(modificator);
            return;
        }
    }
}

void ZEntity::PropertyChanged(ZObjectProperty* property) {
    // Setting the capacity resets the free places to the full capacity, whatever passengers are
    // aboard.
    if (property && property == CapacityProperty)
        FreePlaces = Capacity;
    ZNode::PropertyChanged(property);
}

void ZEntity::ChangeHitPoints(float factor) {
    // Example: 10 hit points with factor 0.55 give 5.5, stored as 5.
    HitPoints = static_cast<uint32_t>(static_cast<float>(HitPoints) * factor);
}

bool ZEntity::CheckIsDead() {
    Dead = Health == 0.0f;
    return Dead;
}

void ZEntity::SetScriptName(const char16_t* name) {
    if (!name)
        return;
    // The copy is cut at ScriptNameSize - 1 so the terminator always fits.
    const size_t n = std::min(Win::WideLength(name), ScriptNameSize - 1);
    std::copy(name, name + n, ScriptName);
    ScriptName[n] = u'\0';
}

void ZEntity::LeaveSelection() {
    if (ZSceneManager* scene = ZSceneManager::GetExistingInstance())
        scene->ForgetEntity(this);
    FlagDisable(ZEF_SELECTED);
}

void ZEntity::DeSelectInScene() {
    if (ZSceneManager* scene = ZSceneManager::GetExistingInstance())
        scene->DeSelect(this);
    FlagDisable(ZEF_SELECTED);
}

void ZEntity::SelectInScene() {
    if (ZSceneManager* scene = ZSceneManager::GetExistingInstance())
        scene->Select(this, false);
}

void ZEntity::SetScriptGroup(int32_t group) {
    ScriptingGroup = group;
    ZSceneManager::GetInstance().AddToScriptGroup(group, this);
}

void ZEntity::ClearUnitVisibility() {
    Visibility = 0;
    FlagDisable(ZEF_VISIBILITY_BITS);
}

void ZEntity::SetDeadState(bool dead, float deathTime, uint8_t currentState) {
    Dead = dead;
    DeathTime = deathTime;
    CurrentState = currentState;
}

void ZEntity::SetStateMachine(std::unique_ptr<ZFStateMachine> machine) {
    StateMachine = std::move(machine);
}

bool ZEntity::IsInScene() const {
    return ZSceneManager::GetInstance().IsInScene(this);
}

uint32_t ZEntity::FootprintTag() const {
    return ZDynamicMap::MakeTag(*this);
}

void ZEntity::ClearFootprint() {
    // Entities of type code 0 never touch the movement grid; clearing fills the footprint with tag
    // 0, while StampFootprint fills it with the entity's own tag.
    if (TypeCode == ENTID_ENTITY)
        return;
    if (ZDynamicMap* map = GetDynamicMap())
        map->Fill(*this, nullptr, nullptr, nullptr, 0, false);
}

void ZEntity::StampFootprint() {
    if (TypeCode == ENTID_ENTITY)
        return;
    if (ZDynamicMap* map = GetDynamicMap())
        map->Fill(*this, nullptr, nullptr, nullptr, FootprintTag(), false);
}

int32_t ZEntity::Update(float dt, ZMatrix4* parent) {
    // Time under fire accumulates only while the flag is set; SetUnderFire sets it directly.
    if (UnderFire)
        UnderFireTime += dt;
    ZNode::Update(dt, parent);
    return 0;
}

bool ZEntity::IsKnockedOut() const {
    // Example: a carrier with capacity 4, no passengers and health 15 is knocked out; with one
    // passenger aboard, or at health 25, it is not.
    return Health == 0.0f || (Capacity != 0 && Passengers.empty() && Health < EjectHealth);
}

// Shaders choose the burned look by health only on the full shader path, which the render device does not offer
// yet: a knocked-out entity shows its burned texture fully, any other none.
int32_t ZEntity::Render(ZRenderDevice* device, ZMatrix4* parent) {
    const bool topLevel = GetParent() == nullptr;
    // A hidden top-level entity that is still alive draws nothing, unless it is of type 0 or
    // animated; parts under a parent are not held back here.
    if (TypeCode != ENTID_ENTITY && TypeCode != ENTID_ANIMATED && topLevel && !Dead && !IsFlagSet(ZEF_VISIBLE))
        return 0;
    // Only top-level entities outside the shadow pass set the burn statics, so the parts drawn
    // beneath them inherit their top entity's burn look.
    if (!ZRenderDevice::ShadowMappingInProgress && topLevel) {
        const bool burns = TypeCode == ENTID_ENTITY || (TypeCode >= ENTID_CAR && TypeCode <= ENTID_BUNKER);
        const bool burned = burns && OwnBurnedTexture && IsKnockedOut();
        BurnLevel = burned ? 1.0f : 0.0f;
        BurnedTexture = burned ? OwnBurnedTexture : nullptr;
    }
    // The blink fades from 1 to 0 over the first half second of selection: at 0.1 s it is 2 x 0.4
    // = 0.8.
    BlinkFactor = IsFlagSet(ZEF_SELECTED) && GetSelectionTime() < 0.5f ? 2.0f * (0.5f - GetSelectionTime()) : 0.0f;
    // The look holds while this entity's parts draw; what draws after it gets the look it had before.
    ZEntityLook& look = ZEntityLook::Current();
    const ZEntityLook before = look;
    look.BurnFactor = BurnLevel;
    look.BurnedTexture = BurnedTexture;
    look.BlinkFactor = BlinkFactor;
    ZNode::Render(device, parent);
    look = before;
    return 0;
}

bool ZEntity::HandleMessage(ZMessagePacket* packet) {
    if (!packet)
        return true;
    switch (packet->Code) {
    case ZEM_DESTROYED: {
        // Copied first: a passenger's handling may not change the list while the messages are posted.
        const std::vector<ZEntity*> passengers = Passengers;
        for (ZEntity* passenger : passengers) {
            ZMessage message{ZEM_DESTROYED, 0, 0};
            // Each passenger gets its own destroyed message carrying the carrier's payload, and
            // leaves the render batch.
            ZMessageServer::GetInstance().PostLocalMessage(message, this, passenger, 0.0f, ZMP_LOW, packet->Payload,
                                                           packet->PayloadSize);
            ZSceneManager::GetInstance().LeaveRenderBatch(passenger);
        }
        break;
    }
    case ZEM_HIT_BY_EXPLOSION:
    case ZEM_HIT_BY_BULLET:
        // Passengers are ejected only while the carrier is damaged but alive, health above 0 and
        // below 20.
        if (!Passengers.empty() && Health > 0.0f && Health < EjectHealth)
            EjectPassengers(true);
        break;
    default:
        break;
    }
    return true;
}

void ZEntity::ObjectLoaded() {
    ZNode* top = this;
    // Bounds go to the outermost node, so the top entity's volume covers the meshes of every part.
    while (top->GetParent())
        top = top->GetParent();
    for (ZObject* object : Children) {
        auto* child = static_cast<ZNode*>(object);
        if (child->GetClassID() == ZCLSID_MESH) {
            static_cast<ZMesh*>(child)->Upload();
            if (ZBoundVolume* volume = child->GetBoundingVolume()) {
                // With no volume on top yet, the first mesh volume that is a box is copied; a mesh
                // volume of another kind is then not taken.
                if (top->GetBoundingVolume())
                    top->GetBoundingVolume()->Merge(volume);
                else if (const auto* box = dynamic_cast<const ZBoundAABB*>(volume))
                    top->CopyBoundVolume(box);
            }
        } else {
            // Other children run their own loading.
            child->ObjectLoaded();
        }
        // Any renderable child makes the entity renderable.
        if (child->IsRenderable())
            SetRenderable(true);
    }
    PickBurnedTexture();
}

void ZEntity::PickBurnedTexture() {
    // Rand() % 3 and Rand() & 3 span exactly the 3 building and 4 vehicle entries; other types
    // keep the texture they had.
    if (TypeCode == ENTID_ENTITY || TypeCode == ENTID_GENERAL)
        OwnBurnedTexture = ZDamageTextures::Get(ZDamageKind::BuildingsBlend, Win::Rand() % 3);
    else if (TypeCode >= ENTID_CAR && TypeCode <= ENTID_BUNKER)
        OwnBurnedTexture = ZDamageTextures::Get(ZDamageKind::VehiclesBlend, Win::Rand() & 3);
}

bool ZEntity::SaveStates(void* file) {
    // Short-circuiting means the selection group is written only after the state machine's record
    // succeeds.
    return StateMachine && StateMachine->SaveStates(file) && ZSaveRecord::WriteI32(file, SelectionGroup);
}

bool ZEntity::LoadStates(FILE* file) {
    if (!StateMachine || !StateMachine->LoadStates(file))
        return false;
    int32_t group = -1;
    if (!ZSaveRecord::ReadI32(file, group))
        return false;
    SelectionGroup = group;
    // Any group read is kept, but only groups 0 to 9 are filed in the scene's groups; -1 stays
    // ungrouped.
    if (group >= 0 && group <= 9)
        ZSceneManager::GetInstance().AddToGroup(group, this);
    return true;
}
