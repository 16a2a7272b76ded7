#include "Zelkor/units/entities/ZGeneralEntity.h"

#include "Zelkor/core/messages/ZMessage.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/core/objects/ZReleaseAndClear.h"

#include <algorithm>

namespace {

constexpr auto EntityCollection = static_cast<ZTCLSID>(ZCLSID_COLLECTION | ZCLSID_ENTITY);
constexpr auto EffectCollection = static_cast<ZTCLSID>(ZCLSID_COLLECTION | ZCLSID_PARTICLESYSTEM);
// The up component of the world matrix at which a falling entity lies on the ground.
constexpr float LyingUp = 0.1f;
// Object flag of a source that makes entities fall toward it.
constexpr uint32_t PullingSource = 0x20;
// Seconds that a hit by the local side keeps the health bars of another side's building shown.
constexpr float HitShownSeconds = 5.0f;

} // namespace

ZGeneralEntity::ZGeneralEntity(int32_t typeCode) : ZEntity(typeCode) {
    IsWaterFlag = typeCode == ENTID_WATER;
    RegisterProperty(u"NumberOfStates", ZCLSID_LONG, &NumberOfStates);
    RegisterProperty(u"TransitionEffects", EffectCollection, &TransitionEffects);
    RegisterProperty(u"TransitionEntities", EntityCollection, &TransitionEntities);
    RegisterProperty(u"FallEffect", ZCLSID_PARTICLESYSTEM, &FallEffect);
    RegisterProperty(u"FallEntity", ZCLSID_ENTITY, &FallEntity);
    RegisterProperty(u"IsWall", ZCLSID_BOOL, &IsWall);
    static const char16_t* const ThresholdNames[ThresholdCount] = {
        u"TransitionValues1", u"TransitionValues2", u"TransitionValues3", u"TransitionValues4",
        u"TransitionValues5", u"TransitionValues6", u"TransitionValues7"};
    for (int32_t i = 0; i < ThresholdCount; ++i)
        RegisterProperty(ThresholdNames[i], ZCLSID_LONG, &TransitionValues[i]);
    RegisterProperty(u"IsBuilding", ZCLSID_BOOL, &IsBuilding);
    RegisterProperty(u"PlayableSound", ZCLSID_SOUND, &PlayableSound);
}

ZGeneralEntity::~ZGeneralEntity() {
    for (std::vector<ZObject*>* list : {&TransitionEntities, &TransitionEffects}) {
        std::vector<ZObject*> objects;
        objects.swap(*list);
        for (ZObject* object : objects)
            if (object)
                object->Release();
    }
    ReleaseAndClear(FallEffect);
    ReleaseAndClear(FallEntity);
    ReleaseAndClear(PlayableSound);
    Current = nullptr;
}

ZEntity* ZGeneralEntity::GetCurrentTransition() const {
    CheckCurrentState();
    return Current;
}

void ZGeneralEntity::CheckCurrentState() const {
    if (TransitionEntities.empty() || Current)
        return;
    auto* self = const_cast<ZGeneralEntity*>(this);
    if (StateIndex < TransitionEntities.size()) {
        Current = dynamic_cast<ZEntity*>(TransitionEntities[StateIndex]);
        self->SetEffects(true);
        self->SetBulletPass(Current ? Current->IsBulletPass() : true);
    } else {
        self->SetBulletPass(true);
    }
}

uint32_t ZGeneralEntity::StateForHealth() const {
    const auto health = static_cast<uint32_t>(static_cast<int32_t>(GetHealth()));
    uint32_t index = 0;
    while (index < ThresholdCount && TransitionValues[index] > health)
        ++index;
    return std::min(index, NumberOfStates);
}

void ZGeneralEntity::MoveVolumes() {
    if (ZBoundVolume* own = ZEntity::GetBoundingVolume())
        own->Transform(GetTransformationM());
    if (Current && Current->GetBoundingVolume())
        Current->GetBoundingVolume()->Transform(GetTransformationM());
}

void ZGeneralEntity::SwitchState(uint32_t index) {
    SetEffects(false);
    ClearFootprint();
    StateIndex = index;
    Current = index < TransitionEntities.size() ? dynamic_cast<ZEntity*>(TransitionEntities[index]) : nullptr;
    SetBulletPass(Current ? Current->IsBulletPass() : true);
    SetStrength(Current ? Current->GetStrength() : 0);
    if (Current && Current->GetBoundingVolume())
        Current->GetBoundingVolume()->Transform(GetTransformationM());
    if (index >= 1 && index - 1 < TransitionEffects.size())
        EffectHeld = TransitionEffects[index - 1];
    StampFootprint();
    FireHeldEffect();
    SetEffects(true);
}

int32_t ZGeneralEntity::Update(float dt, ZMatrix4* parent) {
    CheckCurrentState();
    AgeHitMark(dt);
    if (Falling && !Fallen) {
        if (GetTransformationM().m[5] <= LyingUp) {
            ClearFootprint();
            Falling = false;
            Fallen = true;
            StampFootprint();
            SetEffects(false);
        } else {
            Rotate(ZVector3(0.0f, 0.0f, -(dt * FallSpeed)));
        }
        if (Current)
            Current->Update(dt, parent);
        return 0;
    }
    const uint32_t index = StateForHealth();
    if (index != StateIndex)
        SwitchState(index);
    if (Current && !Fallen)
        Current->Update(dt, parent);
    if (IsBuilding && IsDead() && !GetBurnDecal())
        PlaceBurnDecal();
    return 0;
}

ZEntity* ZGeneralEntity::PrepareDrawing(ZMatrix4* parent, ZMatrix4& world) {
    CheckCurrentState();
    if (!Current)
        return nullptr;
    Current->SetHealth(GetHealth());
    world = GetTransformationM();
    if (parent)
        world.Mul(*parent, GetTransformationM());
    return Current;
}

int32_t ZGeneralEntity::Render(ZRenderDevice* device, ZMatrix4* parent) {
    ZMatrix4 world;
    ZEntity* current = PrepareDrawing(parent, world);
    return current ? current->Render(device, &world) : 0;
}

int32_t ZGeneralEntity::RenderForMinimap(ZRenderDevice* device, ZMatrix4* parent) {
    ZMatrix4 world;
    ZEntity* current = PrepareDrawing(parent, world);
    return current ? current->RenderForMinimap(device, &world) : 0;
}

void ZGeneralEntity::StartFall() {
    if (StateIndex == 0 && FallEntity && FallEntity != Current) {
        Current = dynamic_cast<ZEntity*>(FallEntity);
        if (Current && Current->GetBoundingVolume())
            Current->GetBoundingVolume()->Transform(GetTransformationM());
    }
    if (FallEffect && FallEffect != EffectHeld) {
        ++StateIndex;
        EffectHeld = FallEffect;
        FireHeldEffect();
    }
}

bool ZGeneralEntity::HandleMessage(ZMessagePacket* packet) {
    if (!packet)
        return false;
    if (packet->Code == ZEM_DESTROYED) {
        CheckCurrentState();
        if (StateIndex == 0 && packet->Arg1 != 0 && FallEntity && FallEntity != Current) {
            ClearFootprint();
            StartFall();
            if (!IsDead())
                StampFootprint();
        }
        if (!CanFall()) {
            if (packet->Arg1 != 0) {
                SetHealth(0.0f);
                SetDead(true);
            }
        } else if (!Fallen) {
            ZObject* source = nullptr;
            if (packet->Payload && packet->PayloadSize >= sizeof(_ZEUnitCommandData)) {
                const auto* data = reinterpret_cast<const _ZEUnitCommandData*>(packet->Payload);
                source = data->Target ? ZSceneManager::GetInstance().GetObjectW(data->Target) : nullptr;
                if (source && !Falling) {
                    if (!IsWall) {
                        if (packet->Arg1 == 0) {
                            FallDirection = ZVector3(data->X, data->Y, data->Z);
                            FallSpeed = -FallSpeed;
                        } else {
                            auto* node = dynamic_cast<ZNode*>(source);
                            FallDirection = (node ? node->GetPosition() : GetPosition()) - GetPosition();
                        }
                        if (FallDirection.LengthSquared() > 0.0f)
                            ZEntity::SetOrientation(FallDirection);
                    }
                    Falling = true;
                    if (source->IsFlagSet(PullingSource))
                        FallSpeed = -FallSpeed;
                }
            }
            if (source)
                source->Release();
            else if (GetHealth() == 0.0f)
                SetDead(true);
        } else if (GetHealth() == 0.0f) {
            SetDead(true);
        }
    } else if (packet->Code == ZEM_HIT_BY_EXPLOSION || packet->Code == ZEM_HIT_BY_BULLET) {
        NoteHit(*packet);
    } else if (packet->Code == ZEM_SCRIPT_ORDER) {
        if (auto* sound = dynamic_cast<ZSound*>(PlayableSound)) {
            sound->SetPosition(GetPosition(), 0.0f);
            if (SoundDriver)
                SoundDriver->PlaySoundW(sound, false);
        }
    }
    ZEntity::HandleMessage(packet);
    return true;
}

void ZGeneralEntity::ObjectLoaded() {
    for (ZObject* object : TransitionEntities) {
        auto* transition = dynamic_cast<ZEntity*>(object);
        if (!transition)
            continue;
        SetFoliage(transition->IsFoliage());
        for (int32_t i = 0; i < transition->GetChildrenSize(); ++i) {
            ZNode* child = transition->GetChild(i);
            if (!child || child->GetClassID() != ZCLSID_MESH)
                continue;
            SetRenderable(true);
            if (ZBoundVolume* volume = child->GetBoundingVolume())
                if (ZBoundVolume* own = ZEntity::GetBoundingVolume())
                    own->Merge(volume);
        }
    }
    ZEntity::ObjectLoaded();
    for (ZObject* object : TransitionEntities)
        if (auto* transition = dynamic_cast<ZEntity*>(object))
            transition->SetBurnedTexture(GetBurnedTexture());
}

void ZGeneralEntity::SetPO(const ZVector3& position, const ZVector3& orientation) {
    ClearFootprint();
    InitialSetPO(position, orientation);
}

void ZGeneralEntity::InitialSetPO(const ZVector3& position, const ZVector3& orientation) {
    const bool filed = IsInScene();
    if (filed)
        ZSceneManager::GetInstance().QTreeRemove(this);
    ZEntity::SetPosition(position);
    ZEntity::SetOrientation(orientation);
    for (ZEntity* passenger : GetPassengers())
        passenger->SetPO(position, orientation);
    StampFootprint();
    CheckCurrentState();
    MoveVolumes();
    if (filed)
        ZSceneManager::GetInstance().QTreeInsert(this);
}

void ZGeneralEntity::SetPosition(const ZVector3& position) {
    const bool filed = IsInScene();
    if (filed)
        ZSceneManager::GetInstance().QTreeRemove(this);
    ClearFootprint();
    ZEntity::SetPosition(position);
    for (ZEntity* passenger : GetPassengers())
        passenger->SetPosition(position);
    StampFootprint();
    CheckCurrentState();
    MoveVolumes();
    if (filed)
        ZSceneManager::GetInstance().QTreeInsert(this);
}

void ZGeneralEntity::SetOrientation(const ZVector3& direction) {
    ClearFootprint();
    ZEntity::SetOrientation(direction);
    StampFootprint();
}

float ZGeneralEntity::MeasuredSize(bool length) const {
    const auto* box = dynamic_cast<const ZBoundAABB*>(Current->GetBoundingVolume());
    if (!box)
        return 1.0f;
    const ZVector3 extent = box->CornerMax(false) - box->CornerMin(false);
    const float size = !length ? extent.x : (Fallen ? extent.y : extent.z);
    return size < 1.0f ? 1.0f : size;
}

float ZGeneralEntity::StateSize(bool length) const {
    CheckCurrentState();
    if (!Current)
        return length ? ZEntity::GetLength() : ZEntity::GetWidth();
    switch (Current->GetRasterization()) {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    case 2:
        return MeasuredSize(length);
    default:
        return length ? ZEntity::GetLength() : ZEntity::GetWidth();
    }
}

float ZGeneralEntity::GetWidth() const {
    return StateSize(false);
}

float ZGeneralEntity::GetLength() const {
    return StateSize(true);
}

ZBoundVolume* ZGeneralEntity::GetBoundingVolume() const {
    CheckCurrentState();
    return Current ? Current->GetBoundingVolume() : ZEntity::GetBoundingVolume();
}

const char16_t* ZGeneralEntity::GetTextureName() {
    if (const char16_t* name = ZEntity::GetTextureName())
        return name;
    for (ZObject* object : TransitionEntities)
        if (auto* transition = dynamic_cast<ZEntity*>(object))
            if (const char16_t* name = transition->GetTextureName())
                return name;
    return nullptr;
}

ZNode* ZGeneralEntity::GetTransitionMesh(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= TransitionEntities.size())
        return nullptr;
    auto* transition = dynamic_cast<ZEntity*>(TransitionEntities[static_cast<size_t>(index)]);
    if (!transition)
        return nullptr;
    for (int32_t i = 0; i < transition->GetChildrenSize(); ++i)
        if (ZNode* child = transition->GetChild(i); child && child->GetClassID() == ZCLSID_MESH)
            return child;
    return nullptr;
}

void ZGeneralEntity::NoteHit(const ZMessagePacket& packet) {
    if (!packet.Payload || packet.PayloadSize < sizeof(_ZEUnitCommandData))
        return;
    _ZEUnitCommandData report;
    std::copy_n(packet.Payload, sizeof report, reinterpret_cast<uint8_t*>(&report));
    const uint32_t local = ZSceneManager::GetInstance().GetLocalPlayerNumber();
    if (report.Target == 0 || SideOfObjID(report.Target) != local || SideOfObjID(GetObjID()) == local)
        return;
    SetOtherSideOverlay(true);
    SetUnderFire(true, 0.0f);
}

void ZGeneralEntity::AgeHitMark(float dt) {
    if (!IsUnderFire())
        return;
    const float age = GetUnderFireTime() + dt;
    SetUnderFire(age < HitShownSeconds, age < HitShownSeconds ? age : 0.0f);
}
