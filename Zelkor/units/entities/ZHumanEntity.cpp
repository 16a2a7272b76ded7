#include "Zelkor/units/entities/ZHumanEntity.h"

#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/units/weapons/ZLandMine.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "Zelkor/units/weapons/ZRocketLauncher.h"

#include <algorithm>
#include <cstring>

namespace {

// Three quarters of a turn a second.
constexpr float HumanTurnRate = 4.712389f;

bool NameStarts(const char16_t* name, const char16_t* prefix) {
    if (!name)
        return false;
    for (; *prefix; ++name, ++prefix)
        if (*name != *prefix)
            return false;
    return true;
}

} // namespace

ZHumanEntity::ZHumanEntity() : ZMovableEntity(ENTID_HUMAN) {
    SetFootprint(1.0f, 1.0f);
    SetMaxRotAngle(HumanTurnRate);
    if (ZFStateMachine* machine = GetStateMachine()) {
        machine->AddStateDescription(ZFSM_MOVE, ZFSM_ATTACK | ZFSM_BOMB | ZFSM_HEAL | ZFSM_DEMINE, ZFSMP_DEFAULT);
        machine->AddStateDescription(ZFSM_ATTACK, 0, ZFSMP_DEFAULT);
        machine->AddStateDescription(ZFSM_BOMB, 0, ZFSMP_DEFAULT);
        machine->AddStateDescription(ZFSM_HEAL, ZFSM_MOVE, ZFSMP_DEFAULT);
        machine->AddStateDescription(ZFSM_DEMINE, ZFSM_MOVE, ZFSMP_DEFAULT);
    }
    RegisterProperty(u"UnitType", ZCLSID_LONG, &AnimSet.UnitType());
    RegisterProperty(u"FireOrigin", ZCLSID_VECTOR3, &FireOrigin);
    AnimSet.PlayRandomIdle();
}

ZHumanEntity::~ZHumanEntity() {
    ReleaseWeapon(BombLauncher);
    ReleaseWeapon(RadioBombLauncher);
    SetDemineTarget(nullptr);
}

void ZHumanEntity::ReleaseWeapon(ZWeaponEntity*& weapon) {
    if (weapon) {
        weapon->Release();
        weapon = nullptr;
    }
}

void ZHumanEntity::SetDemineTarget(ZLandMine* mine) {
    if (mine)
        mine->AddRef();
    if (DemineTarget)
        DemineTarget->Release();
    DemineTarget = mine;
}

void ZHumanEntity::SetHome(ZEntity* home) {
    Home = home ? home->GetObjID() : 0;
}

bool ZHumanEntity::StateActive(uint32_t id) const {
    ZFStateMachine* machine = GetStateMachine();
    return machine && machine->IsStateActive(id);
}

void ZHumanEntity::KillStateIfActive(uint32_t id) {
    if (ZFStateMachine* machine = GetStateMachine(); machine && machine->IsStateActive(id))
        (void)machine->KillState(id, ZFSMP_DYING);
}

void ZHumanEntity::PostMove(const ZVector3& point, uint32_t argument) {
    const _ZEUnitCommandData order{0, point.x, point.y, point.z, {}};
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_MOVE, GetObjID(), argument}, this, this, 0.0f, ZMP_LOW,
                                                   reinterpret_cast<const uint8_t*>(&order), sizeof order);
}

void ZHumanEntity::StopOperateEffect() {
    if (auto* effect = dynamic_cast<ZParticleSystem*>(GetOperateEffect()))
        effect->Stop();
}

void ZHumanEntity::PlayOperateEffect() {
    if (auto* effect = dynamic_cast<ZParticleSystem*>(GetOperateEffect()))
        effect->Play(true);
}

void ZHumanEntity::PropertyChanged(ZObjectProperty* property) {
    if (property && property->GetPropertyValue() == &Children)
        for (ZObject* child : Children)
            if (auto* mesh = dynamic_cast<ZMesh*>(child); mesh && mesh->IsAnimMesh())
                (void)AnimSet.AddMesh(mesh);
    // The weapons fire from the fire origin from the first shot on, not from the feet until a stance changes.
    if (property && property->GetPropertyValue() == &FireOrigin)
        HandFireOrigin();
    ZMovableEntity::PropertyChanged(property);
}

void ZHumanEntity::HandFireOrigin() {
    for (int32_t i = 0; i < GetWeaponsCount(); ++i)
        GetWeapon(i)->SetFirePosition(FireOrigin);
    if (BombLauncher)
        BombLauncher->SetFirePosition(FireOrigin);
}

void ZHumanEntity::AddWeapon(ZWeaponEntity* weapon) {
    if (!weapon)
        return;
    const char16_t* name = weapon->GetName();
    if (NameStarts(name, u"Bombs") || NameStarts(name, u"TimeBombs")) {
        if (BombLauncher)
            return;
        weapon->AddRef();
        BombLauncher = weapon;
    } else if (NameStarts(name, u"RadioBomb")) {
        if (RadioBombLauncher)
            return;
        weapon->AddRef();
        RadioBombLauncher = weapon;
    } else {
        ZMovableEntity::AddWeapon(weapon);
        if (GetWeaponsCount() == 2)
            GetWeapon(1)->ActivateWeapon(false);
    }
    ZMesh* mesh = nullptr;
    if (auto* launcher = dynamic_cast<ZRocketLauncher*>(weapon)) {
        mesh = launcher->GetLauncherMesh();
    } else {
        for (int32_t i = 0; i < weapon->GetChildrenSize() && !mesh; ++i)
            if (auto* child = dynamic_cast<ZMesh*>(weapon->GetChild(i)); child && child->IsAnimMesh())
                mesh = child;
    }
    if (mesh)
        (void)AnimSet.AddMesh(mesh);
}

uint32_t ZHumanEntity::GetCommands() const {
    uint32_t commands = GetAvailableCommands();
    commands &= HasEntered() ? ~static_cast<uint32_t>(ZUC_ENTER) : ~static_cast<uint32_t>(ZUC_LEAVE);
    if (!RadioBombLauncher)
        commands &= ~static_cast<uint32_t>(ZUC_DETONATE);
    return commands;
}

bool ZHumanEntity::IsRocketLaunched() const {
    return RadioBombPlaced || (BombLauncher && BombLauncher->IsRocketLaunched()) || ZMovableEntity::IsRocketLaunched();
}

bool ZHumanEntity::InstantEnterObject(ZEntity* target) {
    return !HasEntered() && EnterObject(target, true);
}

int32_t ZHumanEntity::Render(ZRenderDevice* device, ZMatrix4* parent) {
    if (IsInVehicle())
        return 0;
    if (IsInHouse()) {
        RenderRocketsInFlight(device, parent);
        return 0;
    }
    (void)ZMovableEntity::Render(device, parent);
    if (IsFlagSet(ZEF_EFFECTS_SHOWN))
        if (auto* moving = dynamic_cast<ZParticleSystem*>(GetMovingEffect()))
            (void)moving->Render(device, &GetTransformationM());
    return 0;
}

void ZHumanEntity::ApplyModificator(ZENTITYMODIFICATOR kind) {
    ZMovableEntity::ApplyModificator(kind);
    HandFireOrigin();
}

bool ZHumanEntity::IgnoreObstacle(int32_t a, int32_t b, int32_t) {
    return a == 0 && b == 0;
}

void ZHumanEntity::Obstacle(const ZVector3& point, const ZVector3& direction, ZEntity*) {
    const ZVector3 forward = GetOrientation();
    float side = forward.x * direction.z - forward.z * direction.x;
    if (side == 0.0f)
        side = 1.0f;
    float other = -side;
    float none = 0.0f;
    if (InsertPoint(side, true, 3.0f) || InsertPoint(other, true, 3.0f) || InsertPoint(none, true, 3.0f))
        return;
    ZMovableEntity::Obstacle(point, direction, nullptr);
}

ZWeaponEntity* ZHumanEntity::CurrentBombLauncher() const {
    return RadioBombChosen ? RadioBombLauncher : BombLauncher;
}
