// Commands of an active entity: the command bits, the queue of attack orders, the deploy orders, power, and the
// search for enemies.
#include "Zelkor/units/entities/ZActiveEntity.h"

#include "Zelkor/core/global/ZPlayableArea.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZHeldEntity.h"

namespace {

// The kind of the player that owns a side; -1 when no player has it.
int32_t KindOfSide(uint32_t side) {
    // Players are scanned in order, and the first one that owns the side decides.
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (int32_t i = 0; i < scene.GetNumPlayers(); ++i)
        if (const ZPlayer* player = scene.GetPlayer(i); player && player->GetPlayerNumber() == side)
            return static_cast<int32_t>(player->GetKind());
    return -1;
}

// Packs the target and point into command data and posts an attack message from the entity to
// itself, with no delay, high priority and order priority. A target of 0 makes it an attack on the
// ground.
void PostOrderToSelf(ZActiveEntity* entity, uint32_t target, float x, float y, float z) {
    const _ZEUnitCommandData order{target, x, y, z, {}};
    const ZMessage message{ZEM_ATTACK, 0, ZFSMP_ORDER};
    ZMessageServer::GetInstance().PostLocalMessage(message, entity, entity, 0.0f, ZMP_HIGH,
                                                   reinterpret_cast<const uint8_t*>(&order), sizeof order);
}

} // namespace

// Always answers true, even when the command did nothing. Deploy on a deployed unit cycles it on
// to undeploying. While a unit is deploying or undeploying, deploy and undeploy are ignored.
// Sentry carriers never undeploy.
bool ZActiveEntity::ProcessCommand(uint32_t command) {
    switch (command) {
    case ZUC_STOP:
        Stop();
        break;
    case ZUC_UNLOAD:
        if (GetCommands() & ZUC_UNLOAD)
            EjectPassengers(true);
        break;
    case ZUC_DEPLOY:
        if (!Deployable || !HasCrew())
            break;
        if (DeploymentStatus == ZDS_UNDEPLOYED) {
            const ZActiveEntity* helicopter = GetCarriedEntity();
            const bool carrier = SpecialTruckType == ZSTT_MINIHELICOPTER_CARRIER;
            if (carrier && CarriedLaunched && helicopter && !helicopter->IsDead())
                break;
            Stop();
            CycleDeploymentStatus();
            // This is set only after the first cycle, so a later deploy is refused while the
            // helicopter lives.
            if (carrier)
                CarriedLaunched = true;
        } else if (DeploymentStatus == ZDS_DEPLOYED) {
            Stop();
            CycleDeploymentStatus();
        }
        break;
    case ZUC_UNDEPLOY:
        if (Deployable && HasCrew() && DeploymentStatus == ZDS_DEPLOYED && SpecialTruckType != ZSTT_SENTRY_CARRIER) {
            Stop();
            CycleDeploymentStatus();
        }
        break;
    default:
        break;
    }
    return true;
}

// The flag is reset first, so with no source in reach the unit has no power. The first same-side
// source within 50 units decides, even one that is dead or undeployed (false), and no other source
// is tried.
void ZActiveEntity::FindPowerSource() {
    HasPowerFlag = false;
    const ZVector3 here = GetPosition();
    const uint32_t side = SideOfObjID(GetObjID());
    std::vector<ZEntity*> near;
    UnitsAround(here, PowerRadius, near);
    for (ZEntity* unit : near) {
        auto* source = dynamic_cast<ZActiveEntity*>(unit);
        if (!source || source == this || source->GetEntityID() != ENTID_CAR || !source->PowerSource ||
            SideOfObjID(source->GetObjID()) != side || !(source->GetPosition().SquaredDistance(here) < 2500.0f))
            continue;
        HasPowerFlag = !source->IsDead() && source->DeploymentStatus == ZDS_DEPLOYED;
        return;
    }
}

// Each powered car of the same side inside the circle receives either the forced value or whether
// this source runs. A deployed car is stopped whenever its source is not deployed.
void ZActiveEntity::SwitchPowerToUnits(float radius, bool force, bool value) {
    if (!PowerSource)
        return;
    const ZVector3 here = GetPosition();
    const uint32_t side = SideOfObjID(GetObjID());
    const bool running = DeploymentStatus == ZDS_DEPLOYED && !IsDead();
    std::vector<ZEntity*> near;
    UnitsAround(here, radius, near);
    for (ZEntity* unit : near) {
        auto* car = dynamic_cast<ZActiveEntity*>(unit);
        if (!car || car == this || car->GetEntityID() != ENTID_CAR || !car->Powered ||
            SideOfObjID(car->GetObjID()) != side || car->GetPosition().SquaredDistance(here) > radius * radius)
            continue;
        car->HasPowerFlag = force ? value : running;
        if (car->DeploymentStatus == ZDS_DEPLOYED && DeploymentStatus != ZDS_DEPLOYED)
            car->Stop();
    }
}

// This class never finds anyone to help, so FindEnemy goes on to its search.
bool ZActiveEntity::FindToHelp(const float&) {
    return false;
}

// The guards short-circuit: FindToHelp runs only when auto-targeting is on and no heal state is
// active, and a true result ends the search.
void ZActiveEntity::FindEnemy(const float& step) {
    ZFStateMachine* machine = GetStateMachine();
    if (!AutoTarget || (machine && machine->IsStateActive(ZFSM_HEAL)) || FindToHelp(step) ||
        FireMode != ZFM_FIRE_AT_WILL || !IsDeployedOrNotDeployable())
        return;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const ZVector3 here = GetPosition();
    const float range = GetViewingRange();
    const uint32_t side = SideOfObjID(GetObjID());
    std::vector<ZEntity*> near;
    UnitsAround(here, range, near);
    // The player lookup is repeated only when the side changes from the previous unit's. Sides
    // with no player (-1) or of kind 0 are skipped.
    uint32_t checkedSide = 0xFFFFFFFFu;
    bool sideTaken = false;
    for (ZEntity* enemy : near) {
        const uint32_t enemySide = SideOfObjID(enemy->GetObjID());
        // What stands beyond the playable rectangle is out of play.
        if (const ZVector3 at = enemy->GetPosition();
            enemySide == side || enemy->IsDead() || enemy->IsDisabled() || !ZPlayableArea::HoldsPoint(at.x, at.z))
            continue;
        if (enemySide != checkedSide) {
            checkedSide = enemySide;
            sideTaken = KindOfSide(enemySide) > 0;
        }
        // The quadtree query returned a square, so this keeps only enemies within the circle of
        // the viewing range.
        if (!sideTaken || enemy->GetPosition().SquaredDistance(here) > range * range)
            continue;
        // Only a living blocker on the line of sight hides the enemy.
        ZEntity* blocker = nullptr;
        scene.Visible(here, enemy->GetPosition(), &blocker);
        if (blocker && !blocker->IsDead())
            continue;
        // Every visible enemy is offered to the weapons. The attack state is entered with
        // initiative priority only when it is not already active.
        bool noWeapons = false;
        if (AttackEnemy(enemy, noWeapons, false) && machine && !machine->IsStateActive(ZFSM_ATTACK))
            machine->SetState(ZFSM_ATTACK, ZFSMP_INITIATIVE);
    }
}

// A queued attack on a point runs as an attack order on the ground and is done once the attack it started is
// over (an order refused leaves no attack, so it is done at once).
void ZActiveEntity::ExecuteNextCommand() {
    // The front command is only read here. Moves, and any other kind, return without change.
    if (Commands.empty())
        return;
    ZCommand& command = Commands.front();
    if (command.CommandKind == ZCommand::AttackPoint) {
        ZFStateMachine* machine = GetStateMachine();
        switch (command.CommandProgress) {
        case ZCommand::New:
            // It passes through Started, so the attack state is first checked on the third call.
            PostOrderToSelf(this, 0, command.X, command.Y, command.Z);
            command.CommandProgress = ZCommand::Started;
            break;
        case ZCommand::Started:
            command.CommandProgress = ZCommand::UnderWay;
            break;
        case ZCommand::UnderWay:
            if (!machine || !machine->IsStateActive(ZFSM_ATTACK))
                command.CommandProgress = ZCommand::Done;
            break;
        case ZCommand::Done:
            Commands.pop_front();
            break;
        default:
            break;
        }
        return;
    }
    if (command.CommandKind != ZCommand::AttackEntity)
        return;
    switch (command.CommandProgress) {
    case ZCommand::New: {
        // The held reference lasts only for this case. A target that is gone or dead ends the
        // command without posting anything. Entity attacks skip Started.
        ZHeldEntity target(ResolveEntity(command.Target));
        if (target.Entity && !target.Entity->IsDead()) {
            PostOrderToSelf(this, command.Target, command.X, command.Y, command.Z);
            command.CommandProgress = ZCommand::UnderWay;
        } else {
            command.CommandProgress = ZCommand::Done;
        }
        break;
    }
    case ZCommand::UnderWay: {
        ZHeldEntity target(ResolveEntity(command.Target));
        if (!target.Entity || target.Entity->IsDead())
            command.CommandProgress = ZCommand::Done;
        break;
    }
    case ZCommand::Done:
        // A command is removed one call after it becomes done, so every command takes at least two
        // calls.
        Commands.pop_front();
        break;
    default:
        break;
    }
}
