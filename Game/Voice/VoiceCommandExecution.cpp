#include "Game/Voice/VoiceCommandExecution.h"

#include "Game/Voice/VoiceCommandNames.h"
#include "Game/Voice/VoiceCommandTargets.h"
#include "Platform/Win/User/Messages.h"
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/api/ZSpecialOptionSlots.h"
#include "Zelkor/core/messages/ZTimer.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/units/ZEntity.h"

namespace {

constexpr char PanLetters[] = {'d', 'a', 'w', 's'};
constexpr char ZoomLetters[] = {'t', 'g'};
constexpr float RotationStep = 0.01f;

constexpr int32_t FireModes[] = {4, 2, 1};
constexpr int32_t MovingModes[] = {8, 16};
constexpr int32_t Formations[] = {2, 1, 4, 3, 0};

// Selected units (flag bit 1) that pass the test get the command.
template <typename Test> void CommandSelectedUnits(VoiceCommandEngine& engine, uint32_t order, Test test) {
    const int32_t count = engine.SelectedObjectCount();
    for (int32_t i = 0; i < count; ++i) {
        ZEntity* entity = engine.GetSelectedObject(i);
        if (entity && entity->IsFlagSet(ZEF_UNIT) && test(*entity))
            engine.ProcessCommand(entity, order);
    }
}

void ExitVehicles(VoiceCommandEngine& engine) {
    const uint32_t available = engine.AvailableCommands();
    if (available & ORDER_UNLOAD)
        CommandSelectedUnits(engine, ORDER_UNLOAD,
                             [](const ZEntity& entity) { return entity.GetEntityID() == ENTID_HUMAN; });
    if (available & ORDER_EJECT) {
        const int32_t count = engine.SelectedObjectCount();
        for (int32_t i = 0; i < count; ++i)
            if (ZEntity* entity = engine.GetSelectedObject(i))
                engine.EjectPassengers(entity);
    }
}

bool ExecuteCamera(int32_t command, VoiceCommandEngine& engine, PendingCameraMoves& camera, float cameraSpeed) {
    if (IsCommandBetween(command, VC_CAMERA_PAN_LEFT, VC_CAMERA_PAN_DOWN))
        camera.StartPan(PanLetters[command - VC_CAMERA_PAN_LEFT]);
    else if (IsCommandBetween(command, VC_CAMERA_NEAR, VC_CAMERA_FAR))
        camera.StartZoom(ZoomLetters[command - VC_CAMERA_NEAR]);
    else if (command == VC_CAMERA_ROTATE_LEFT || command == VC_CAMERA_ROTATE_RIGHT)
        camera.StartRotation(cameraSpeed * (command == VC_CAMERA_ROTATE_LEFT ? -RotationStep : RotationStep));
    else if (command == VC_CAMERA_STOP)
        camera.Clear();
    else if (command == VC_CAMERA_CENTER_UNIT) {
        camera.Clear();
        engine.CameraShowSelected();
    } else
        return false;
    return true;
}

bool ExecuteGame(int32_t command) {
    switch (command) {
    case VC_GAME_PAUSE:
        ZelkorSetGameState(ZGS_MENU_IN_GAME);
        ZelkorGetGameTimer().Pause();
        ZelkorEngineShowPause(true);
        return true;
    case VC_GAME_RESUME:
        ZelkorSetGameState(ZGS_PLAYING);
        ZelkorEngineShowPause(false);
        return true;
    case VC_GAME_EXIT:
        // The normal quit: the main loop ends and the program shuts down in order.
        PostQuitMessage(0);
        return true;
    default:
        return false;
    }
}

bool ExecuteTeamsAndModes(int32_t command, VoiceCommandEngine& engine) {
    if (IsCommandBetween(command, VC_CREATE_TEAM_1, VC_CREATE_TEAM_1 + 9))
        engine.CreateGroup(command - VC_CREATE_TEAM_1);
    else if (IsCommandBetween(command, VC_DISBAND_TEAM_ALPHA, VC_DISBAND_TEAM_ALPHA + 9))
        engine.DisbandGroup(command - VC_DISBAND_TEAM_ALPHA);
    else if (IsCommandBetween(command, VC_TEAM_1, VC_TEAM_1 + 9))
        engine.SelectGroup(command - VC_TEAM_1);
    else if (const std::optional<int32_t> option = SpecialOptionOfCommand(command)) {
        if (ZelkorSpecialOptionsIsEnabled(*option))
            ZelkorGameInitiateSpecialOption(*option);
    } else if (IsCommandBetween(command, VC_FIRE_AT_WILL, VC_FIRE_AT_WILL + 2))
        ZelkorSetFireMode(FireModes[command - VC_FIRE_AT_WILL]);
    else if (IsCommandBetween(command, VC_STRICT_MOVEMENT, VC_STRICT_MOVEMENT + 1))
        ZelkorSetMovingMode(MovingModes[command - VC_STRICT_MOVEMENT]);
    else if (IsCommandBetween(command, VC_LINE_FORMATION, VC_LINE_FORMATION + 4))
        ZelkorSetFormation(Formations[command - VC_LINE_FORMATION]);
    else
        return false;
    return true;
}

bool ExecuteOrder(int32_t command, VoiceCommandEngine& engine) {
    switch (command) {
    case VC_MOVE:
        engine.SetDefaultAction(ORDER_MOVE);
        return true;
    case VC_STOP:
        engine.UnitStopAllActions();
        return true;
    case VC_ATTACK:
        engine.SetDefaultAction(ORDER_ATTACK);
        return true;
    case VC_EXIT:
        ExitVehicles(engine);
        return true;
    case VC_DEPLOY:
        CommandSelectedUnits(engine, ORDER_DEPLOY,
                             [](const ZEntity& entity) { return entity.GetEntityID() != ENTID_GENERAL; });
        return true;
    case VC_HEAL:
        engine.SetDefaultAction(ORDER_HEAL);
        return true;
    case VC_REPAIR:
        engine.SetDefaultAction(ORDER_REPAIR);
        return true;
    case VC_PLANT_TIME_EXPLOSIVE:
        engine.SetDefaultAction(ORDER_PLANT_TIME_EXPLOSIVE);
        return true;
    default:
        return false;
    }
}

void ExecuteSelection(int32_t command, VoiceCommandEngine& engine) {
    if (command == VC_SELECT_ALL) {
        engine.SelectAll();
    } else if (command == VC_DESELECT) {
        engine.DeSelectAll();
    } else if (const std::span<const char16_t* const> kinds = KindsOfCommand(command); !kinds.empty()) {
        for (size_t i = 0; i < kinds.size(); ++i)
            engine.SelectBySubType(kinds[i], i == 0 ? 1 : 0);
    } else if (const std::optional<int32_t> typeCode = EntityTypeOfCommand(command)) {
        engine.DeSelectAll();
        engine.SelectByEntID(*typeCode);
    }
}

} // namespace

void ExecuteVoiceCommand(int32_t command, VoiceCommandEngine& engine, PendingCameraMoves& camera, float cameraSpeed) {
    if (ExecuteCamera(command, engine, camera, cameraSpeed) || ExecuteGame(command) ||
        ExecuteTeamsAndModes(command, engine) || ExecuteOrder(command, engine))
        return;
    ExecuteSelection(command, engine);
}
