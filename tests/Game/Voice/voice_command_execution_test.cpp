#include "Game/Voice/VoiceCommandExecution.h"
#include "tests/Game/Voice/RecordingVoiceEngine.h"
#include "Platform/Win/User/Messages.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/api/ZSpecialOptionSlots.h"
#include "Zelkor/core/messages/ZTimer.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/units/ZEntity.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using CallList = std::vector<std::string>;

class VoiceCommandExecution : public ::testing::Test {
protected:
    void TearDown() override {
        ZSpecialOptionSlots::ResetAll();
        ZelkorSpecialOptionsDisableAll();
        ZGameState::Reset();
        EXPECT_EQ(ZelkorEngineRelease(), 0);
    }

    CallList Execute(int32_t command) {
        ExecuteVoiceCommand(command, Engine, Camera, 17.0f);
        return Engine.Calls;
    }

    RecordingVoiceEngine Engine;
    PendingCameraMoves Camera;
};

TEST_F(VoiceCommandExecution, TeamsOrdersAndSelectionsReachTheEngine) {
    const struct {
        int32_t Command;
        CallList Expected;
    } cases[] = {
        {0, {}},
        {11, {}},
        {14, {}},
        {69, {}},
        {78, {}},
        {83, {}},
        {110, {}},
        {120, {}},
        {10, {"CameraShowSelected"}},
        {18, {"CreateGroup 0"}},
        {22, {"CreateGroup 4"}},
        {27, {"CreateGroup 9"}},
        {28, {"DisbandGroup 0"}},
        {37, {"DisbandGroup 9"}},
        {38, {"SelectGroup 0"}},
        {47, {"SelectGroup 9"}},
        {66, {"SetDefaultAction 1"}},
        {67, {"UnitStopAllActions"}},
        {68, {"SetDefaultAction 4"}},
        {73, {"SetDefaultAction 64"}},
        {74, {"SetDefaultAction 128"}},
        {75, {"SetDefaultAction 256"}},
        {84, {"SelectAll"}},
        {85, {"DeSelectAll"}},
        {86, {"SelectBySubType Marine_Rifleman 1"}},
        {96, {"SelectBySubType Hmmwv_m2hb 1", "SelectBySubType Hmmwv_tow 0"}},
        {106, {"SelectBySubType M579_fitter_a 1", "SelectBySubType M579_fitter_i 0"}},
        {112, {"SelectBySubType Chinook 1"}},
        {114, {"SelectBySubType Fav 1", "SelectBySubType Hmmwv_m2hb 0", "SelectBySubType Hmmwv_tow 0"}},
        {115,
         {"SelectBySubType Lav25 1", "SelectBySubType bradley 0", "SelectBySubType M-113a3_M2HB 0",
          "SelectBySubType M-113a3_TOW 0", "SelectBySubType lvtp7a1 0", "SelectBySubType M35a2 0"}},
        {113, {"DeSelectAll", "SelectByEntID 1"}},
        {116, {"DeSelectAll", "SelectByEntID 3"}},
        {117, {"DeSelectAll", "SelectByEntID 4"}},
        {118, {"DeSelectAll", "SelectByEntID 5"}},
        {119, {"DeSelectAll", "SelectByEntID 2"}},
    };
    for (const auto& c : cases) {
        Engine.Calls.clear();
        EXPECT_EQ(Execute(c.Command), c.Expected) << c.Command;
    }
}

// Exit unloads the soldiers among the selected units and empties the selected carriers, each when the selection
// can; deploy reaches every selected unit but the generals.
TEST_F(VoiceCommandExecution, ExitAndDeployReachTheSelectedUnits) {
    ZEntity soldier(ENTID_HUMAN), jeep(ENTID_ENTITY), general(ENTID_GENERAL), bystander(ENTID_HUMAN);
    soldier.SetName(u"soldier");
    jeep.SetName(u"jeep");
    general.SetName(u"general");
    bystander.SetName(u"bystander");
    for (ZEntity* unit : {&soldier, &jeep, &general})
        unit->FlagEnable(ZEF_UNIT);
    Engine.Selected = {&soldier, &jeep, &general, &bystander};

    const struct {
        int32_t Command;
        uint32_t Available;
        CallList Expected;
    } cases[] = {
        {71, 0x0, {}},
        {71, 0x20, {"ProcessCommand soldier 32"}},
        {71,
         0x1000,
         {"EjectPassengers soldier", "EjectPassengers jeep", "EjectPassengers general", "EjectPassengers bystander"}},
        {71,
         0x1020,
         {"ProcessCommand soldier 32", "EjectPassengers soldier", "EjectPassengers jeep", "EjectPassengers general",
          "EjectPassengers bystander"}},
        {72, 0x0, {"ProcessCommand soldier 131072", "ProcessCommand jeep 131072"}},
    };
    for (const auto& c : cases) {
        Engine.Calls.clear();
        Engine.Available = c.Available;
        EXPECT_EQ(Execute(c.Command), c.Expected) << c.Command << " " << c.Available;
    }
}

TEST_F(VoiceCommandExecution, CameraCommandsReplaceThePendingMoves) {
    using Move = PendingCameraMoves::Move;
    const struct {
        int32_t Command;
        Move Pan, Zoom, Rotation;
    } cases[] = {
        {1, {true, 'd'}, {}, {}},
        {2, {true, 'a'}, {}, {}},
        {3, {true, 'w'}, {}, {}},
        {4, {true, 's'}, {}, {}},
        {5, {}, {true, 't'}, {}},
        {6, {}, {true, 'g'}, {}},
        {7, {}, {}, {true, 0, -0.17f}},
        {8, {}, {}, {true, 0, 0.17f}},
        {9, {}, {}, {}},
        {10, {}, {}, {}},
    };
    for (const auto& c : cases) {
        Camera.StartPan('w');
        Camera.Zoom = {true, 'g'};
        Camera.Rotation = {true, 0, 1.0f};
        Execute(c.Command);
        EXPECT_EQ(Camera.Pan.Active, c.Pan.Active) << c.Command;
        EXPECT_EQ(Camera.Pan.Letter, c.Pan.Letter) << c.Command;
        EXPECT_EQ(Camera.Zoom.Active, c.Zoom.Active) << c.Command;
        EXPECT_EQ(Camera.Zoom.Letter, c.Zoom.Letter) << c.Command;
        EXPECT_EQ(Camera.Rotation.Active, c.Rotation.Active) << c.Command;
        EXPECT_FLOAT_EQ(Camera.Rotation.Amount, c.Rotation.Amount) << c.Command;
    }
}

TEST_F(VoiceCommandExecution, PauseAndResumeSetTheGameStateAndThePauseDisplay) {
    ZelkorSetGameState(ZGS_PLAYING);
    ZelkorGetGameTimer().Freeze(true);
    Execute(15);
    EXPECT_EQ(ZelkorGetGameState(), ZGS_MENU_IN_GAME);
    EXPECT_TRUE(ZelkorEngineIsPaused());
    EXPECT_FALSE(ZelkorGetGameTimer().IsFrozen());
    Execute(16);
    EXPECT_EQ(ZelkorGetGameState(), ZGS_PLAYING);
    EXPECT_FALSE(ZelkorEngineIsPaused());
}

// "game exit" quits as the menus do: the loop receives WM_QUIT with exit code 0.
TEST_F(VoiceCommandExecution, GameExitPostsTheQuitMessage) {
    Execute(17);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 0u);
}

// Intelligence (53) starts at once, but only when its special option is enabled.
TEST_F(VoiceCommandExecution, SpecialOptionsStartOnlyWhenEnabled) {
    Execute(53);
    EXPECT_FALSE(ZelkorGameIsSpecialOptionEnabled(SO_INTELLIGENCE_ACTIVITY, nullptr));
    ZelkorSpecialOptionsEnable(SO_INTELLIGENCE_ACTIVITY);
    Execute(53);
    EXPECT_TRUE(ZelkorGameIsSpecialOptionEnabled(SO_INTELLIGENCE_ACTIVITY, nullptr));
}

} // namespace
