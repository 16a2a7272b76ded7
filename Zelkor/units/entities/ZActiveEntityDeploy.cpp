// Deploying and undeploying, with what the special trucks do on the way: the deploy animation plays forward and
// back, a deployed anti-aircraft truck or sentry carrier stows its travelling load and activates its dome, an
// anti-aircraft truck folds its dome before it undeploys, and a mini-helicopter carrier launches its helicopter
// from its deck, or takes a destroyed one back to launch it again.
#include "Zelkor/units/entities/ZActiveEntity.h"

#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "Zelkor/units/vehicles/ZControllEntity.h"

namespace {

// The mesh layers of a special truck's load that its deployed form does not show.
constexpr const char* AntiAircraftLayers[] = {"Mesh_Truck_AA_bez_tockova_Layer2", "Mesh_Truck_AA_bez_tockova_Layer3"};
constexpr const char* SentryLayer = "Mesh_ATparts_for_SENTRY_2";
constexpr const char* HelicopterLayer = "Mesh_truck_vtol_ucav_Layer3";

// Where the helicopter stands on the carrier's deck, in the carrier's frame; how far it rises before it flies
// off, and how fast.
const ZVector3 DeckOffset{0.0f, 4.74f, -5.5f};
constexpr float LaunchRise = 7.0f;
constexpr float LaunchClimb = 1.5f;
constexpr float WholeHealth = 100.0f;
// A carried helicopter out on its own: a unit of its side, visible; it shows its effects once launched.
constexpr uint32_t LaunchedFlags = ZEF_UNIT | ZEF_VISIBLE;

// The first child of the entity's body (its first child) of that class that matches: the deploy animation and a
// truck's dome hang there.
template <class Part, class Matches> Part* BodyPart(const ZNode& entity, Matches matches) {
    const ZNode* body = entity.GetChildrenSize() > 0 ? entity.GetChild(0) : nullptr;
    if (!body)
        return nullptr;
    for (int32_t i = 0; i < body->GetChildrenSize(); ++i)
        if (auto* part = dynamic_cast<Part*>(body->GetChild(i)); part && matches(*part))
            return part;
    return nullptr;
}

} // namespace

void ZActiveEntity::CycleDeploymentStatus() {
    DeploymentStatus = (DeploymentStatus + 1) & 3u;
    ZMesh* animation = GetAnimatedMesh();
    switch (DeploymentStatus) {
    case ZDS_DEPLOYING:
        EnterDeploying(animation);
        break;
    case ZDS_DEPLOYED:
        EnterDeployed(animation);
        break;
    case ZDS_UNDEPLOYING:
        EnterUndeploying(animation);
        break;
    default:
        break;
    }
    if (Powered && DeploymentStatus == ZDS_DEPLOYED)
        FindPowerSource();
    SwitchPowerToUnits(PowerRadius, false, false);
    // The panel's Deploy and Undeploy follow the status of a selected unit.
    if (IsFlagSet(ZEF_SELECTED))
        if (ZSceneManager* scene = ZSceneManager::GetExistingInstance())
            scene->UpdateAvailableCommands();
}

void ZActiveEntity::EnterDeploying(ZMesh* animation) {
    DeployTimer = 0.0f;
    if (animation)
        animation->StartAnimation(false);
    if (SpecialTruckType != ZSTT_MINIHELICOPTER_CARRIER)
        return;
    if (ZActiveEntity* helicopter = GetCarriedEntity(); helicopter && helicopter->IsDead()) {
        RestoreCarried(*helicopter);
        if (animation)
            animation->ShowMesh(HelicopterLayer);
    }
}

void ZActiveEntity::EnterDeployed(ZMesh* animation) {
    if (SpecialTruckType == ZSTT_ANTI_AIRCRAFT || SpecialTruckType == ZSTT_SENTRY_CARRIER) {
        if (animation && SpecialTruckType == ZSTT_ANTI_AIRCRAFT)
            for (const char* layer : AntiAircraftLayers)
                animation->HideMesh(layer, nullptr);
        if (animation && SpecialTruckType == ZSTT_SENTRY_CARRIER)
            animation->HideMesh(SentryLayer, nullptr);
        if (ZControllEntity* dome = TruckDome())
            dome->ActivateDome();
        Disabled = false;
    }
    if (SpecialTruckType == ZSTT_MINIHELICOPTER_CARRIER) {
        if (animation)
            animation->HideMesh(HelicopterLayer, nullptr);
        if (ZActiveEntity* helicopter = GetCarriedEntity(); helicopter && !helicopter->IsDead())
            LaunchCarried(*helicopter);
    }
}

// An anti-aircraft truck folds first (its update plays the undeploy once the dome is at rest); a carrier whose
// helicopter still rises undeploys when the launch ends.
void ZActiveEntity::EnterUndeploying(ZMesh* animation) {
    if (SpecialTruckType == ZSTT_ANTI_AIRCRAFT) {
        FoldingDome = true;
        if (ZControllEntity* dome = TruckDome())
            dome->ForceAlignDome();
        return;
    }
    if (SpecialTruckType == ZSTT_MINIHELICOPTER_CARRIER && LaunchingCarried)
        return;
    DeployTimer = 0.0f;
    if (animation)
        animation->StartAnimation(true);
}

void ZActiveEntity::RestoreDeploymentStatus(uint32_t status) {
    for (int32_t step = 0; step < 4 && DeploymentStatus != status; ++step)
        CycleDeploymentStatus();
}

ZMesh* ZActiveEntity::GetAnimatedMesh() const {
    return BodyPart<ZMesh>(*this, [](const ZMesh& mesh) { return mesh.IsAnimMesh(); });
}

ZControllEntity* ZActiveEntity::TruckDome() const {
    return BodyPart<ZControllEntity>(*this,
                                     [](const ZControllEntity& part) { return part.GetEntityID() == ENTID_DOME; });
}

ZActiveEntity* ZActiveEntity::GetCarriedEntity() const {
    return HasCarried ? dynamic_cast<ZActiveEntity*>(CarriedEntity) : nullptr;
}

void ZActiveEntity::RestoreCarried(ZActiveEntity& helicopter) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    if (scene.IsInScene(&helicopter))
        scene.RemoveEntity(&helicopter);
    helicopter.SetHealth(WholeHealth);
    helicopter.SetDeadState(false, 0.0f, 0);
    if (ZFStateMachine* machine = helicopter.GetStateMachine()) {
        machine->ClearWaitEvents();
        if (machine->IsStateActive(ZFSM_DYING))
            static_cast<void>(machine->KillState(ZFSM_DYING, ZFSMP_DYING));
    }
    helicopter.SetPO(GetPosition(), GetOrientation());
    helicopter.FlagDisable(LaunchedFlags | ZEF_EFFECTS_SHOWN);
}

// The helicopter takes the carrier's side: a carrier of the computer's side launches one of its own.
void ZActiveEntity::LaunchCarried(ZActiveEntity& helicopter) {
    helicopter.FlagEnable(LaunchedFlags);
    helicopter.SetObjID((helicopter.GetObjID() & ~0xE00u) | (SideOfObjID(GetObjID()) & 7u) << 9);
    helicopter.SetPO(GetTransformationM().TransformVector(DeckOffset), GetOrientation());
    ZSceneManager::GetInstance().AddObject(&helicopter);
    LaunchingCarried = true;
    LaunchHeight = helicopter.GetPosition().y + LaunchRise;
}

void ZActiveEntity::UpdateLaunch(float dt) {
    if (!LaunchingCarried)
        return;
    ZActiveEntity* helicopter = GetCarriedEntity();
    if (!helicopter) {
        LaunchingCarried = false;
        return;
    }
    ZVector3 at = helicopter->GetPosition();
    at.y += LaunchClimb * dt;
    if (at.y < LaunchHeight) {
        helicopter->SetPosition(at);
        return;
    }
    at.y = LaunchHeight;
    helicopter->FlagEnable(ZEF_EFFECTS_SHOWN);
    helicopter->SetPosition(at);
    LaunchingCarried = false;
    CycleDeploymentStatus();
}

// Once the dome is at rest and no rocket of the first weapon is in flight, the dome is reset and held, the load
// shows again and the undeploy animation plays; the deploy timer then ends the undeploy.
void ZActiveEntity::UpdateFold() {
    if (!FoldingDome || DeploymentStatus != ZDS_UNDEPLOYING)
        return;
    ZControllEntity* dome = TruckDome();
    if (dome && !dome->IsDomeAligned())
        return;
    if (const ZWeaponEntity* first = GetWeapon(0); first && first->IsRocketLaunched())
        return;
    if (dome)
        dome->ResetDome();
    ZMesh* animation = GetAnimatedMesh();
    if (animation)
        for (const char* layer : AntiAircraftLayers)
            animation->ShowMesh(layer);
    FoldingDome = false;
    DeployTimer = 0.0f;
    if (animation)
        animation->StartAnimation(true);
}
