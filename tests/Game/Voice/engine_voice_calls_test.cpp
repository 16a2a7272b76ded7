// Spoken commands carried out by the engine on a small scene of own and enemy units: selection by type, kind and
// team, select all and deselect, the orders' default actions, the camera centred on the selection, and what the
// scene makes available.
#include "Game/Voice/EngineVoiceCalls.h"
#include "Game/Voice/VoiceCommandAvailability.h"
#include "Game/Voice/VoiceCommandExecution.h"
#include "Game/Voice/VoiceCommandNames.h"
#include "tests/Zelkor/engine/selection_world.h"

#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/orders/ZMisc.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class EngineVoiceCallsTest : public ::testing::Test {
protected:
    EngineVoiceCallsTest() {
        Units = {World.AddUnit(ENTID_HUMAN, 250, 250, u"Marine_Rifleman"),
                 World.AddUnit(ENTID_HUMAN, 255, 250, u"Marine_Medic"), World.AddUnit(ENTID_TANK, 260, 250, u"abrams")};
        World.AddUnit(ENTID_HUMAN, 258, 255, u"Marine_Rifleman", SelectionWorld::EnemySide);
        // Select all takes the own units in view.
        ZSceneManager::GetInstance().CullGeometry(Global->Camera);
    }
    void Say(int32_t command) { ExecuteVoiceCommand(command, Calls, Moves, 17.0f); }
    // The indices of the selected own units.
    std::set<int> Selected() {
        std::set<int> out;
        ZSceneManager& scene = ZSceneManager::GetInstance();
        for (int32_t i = 0; i < scene.SelectionCount(); ++i)
            for (int u = 0; u < int(Units.size()); ++u)
                if (scene.GetSelectedObject(uint32_t(i)) == Units[size_t(u)])
                    out.insert(u);
        return out;
    }

    SelectionWorld World;
    EngineVoiceCalls Calls;
    PendingCameraMoves Moves;
    std::vector<ZEntity*> Units;
};

constexpr int Rifleman = 0, Medic = 1, Tank = 2;
// The kind commands "rifleman" and "sniper".
constexpr int32_t SayRifleman = 86, SaySniper = 88;

TEST_F(EngineVoiceCallsTest, SelectionCommandsChangeTheSelectionAndTheRightClickAction) {
    const struct {
        const char* Name;
        std::vector<int32_t> Commands;
        std::set<int> Selection;
        uint32_t Action;
    } cases[] = {
        {"select all", {VC_SELECT_ALL}, {Rifleman, Medic, Tank}, 1},
        {"deselect", {VC_SELECT_ALL, VC_DESELECT}, {}, ZUC_NONE},
        {"soldiers", {VC_SELECT_ALL, VC_SOLDIERS}, {Rifleman, Medic}, 1},
        {"tank", {VC_SOLDIERS, VC_TANK}, {Tank}, 1},
        {"rifleman", {VC_SELECT_ALL, SayRifleman}, {Rifleman}, 1},
        {"team 3 recalled", {VC_SOLDIERS, VC_CREATE_TEAM_1 + 2, VC_TANK, VC_TEAM_1 + 2}, {Rifleman, Medic}, 1},
        {"team charlie disbanded",
         {VC_TANK, VC_CREATE_TEAM_1 + 2, VC_DISBAND_TEAM_ALPHA + 2, VC_TEAM_1 + 2},
         {},
         ZUC_NONE},
        {"attack", {VC_SELECT_ALL, VC_ATTACK}, {Rifleman, Medic, Tank}, 4},
        {"move after attack", {VC_SELECT_ALL, VC_ATTACK, VC_MOVE}, {Rifleman, Medic, Tank}, 1},
    };
    for (const auto& c : cases) {
        Say(VC_DESELECT);
        for (const int32_t command : c.Commands)
            Say(command);
        EXPECT_EQ(Selected(), c.Selection) << c.Name;
        EXPECT_EQ(ZMisc::DefaultAction, c.Action) << c.Name;
    }
}

TEST_F(EngineVoiceCallsTest, AvailabilityFollowsTheScene) {
    Say(VC_CREATE_TEAM_1);
    Say(VC_SOLDIERS);
    Say(VC_CREATE_TEAM_1 + 1);
    const struct {
        int32_t Command;
        bool Available;
    } cases[] = {
        {VC_SOLDIERS, true}, {VC_TANK, true},           {VC_CHOPPER, false},   {SayRifleman, true},
        {SaySniper, false},  {VC_TEAM_1 + 1, true},     {VC_TEAM_1, false},    {VC_CAMERA_CENTER_UNIT, true},
        {VC_DESELECT, true}, {VC_LINE_FORMATION, true}, {VC_SELECT_ALL, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsVoiceCommandAvailable(c.Command, Calls), c.Available) << c.Command;
}

TEST_F(EngineVoiceCallsTest, CameraCenterUnitLooksAtTheFirstSelectedUnit) {
    ZCamera* camera = Zelkor::GetInstance().GetActiveViewport()->GetCamera();
    const ZVector3 eye = camera->GetPosition(), look = camera->GetLookAt();
    Say(VC_CAMERA_CENTER_UNIT);
    EXPECT_EQ(camera->GetLookAt().x, look.x) << "nothing selected: the camera stays";
    Say(VC_TANK);
    Moves.StartPan('d');
    Say(VC_CAMERA_CENTER_UNIT);
    EXPECT_FALSE(Moves.Pan.Active) << "the pending moves end";
    EXPECT_NEAR(camera->GetLookAt().x, 260.0f, 1e-3f);
    EXPECT_NEAR(camera->GetLookAt().z, 250.0f, 1e-3f);
    EXPECT_NEAR(camera->GetPosition().y, eye.y, 1e-3f) << "the camera keeps its height";
    EXPECT_NEAR((camera->GetPosition() - camera->GetLookAt()).Length(), (eye - look).Length(), 1e-3f);
}

} // namespace
