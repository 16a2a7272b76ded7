// The voice commands that select by kind, carried out as a recognised phrase would be, in shipped levels of both
// campaigns: each selects exactly the player's units of its kind (none aboard a vehicle), whichever side the player
// plays, and no unit of the enemy's, whose units of that kind share its name. The levels and descriptions are the
// game's data; the view looks down on the whole map.
#include "Game/Voice/EngineVoiceCalls.h"
#include "Game/Voice/VoiceCommandExecution.h"
#include "Game/Voice/VoiceCommandNames.h"
#include "tests/Zelkor/engine/selection_world.h"
#include "tools/content/levels/CampaignMissions.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Win/WideString.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/game/ZScriptExports.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/entities/ZEntityManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Each command that selects by kind and the roster's units of its kind.
const struct {
    int32_t Command;
    std::vector<std::string> Units;
} kKindCommands[] = {
    {86, {"Rifleman"}},
    {87, {"Grenadier"}},
    {88, {"Sniper"}},
    {89, {"RocketSoldier"}},
    {90, {"Medic"}},
    {91, {"Deminer"}},
    {96, {"Jeep"}},
    {98, {"AntiAircraftTruck"}},
    {99, {"RocketLauncher"}},
    {105, {"Tank"}},
    {106, {"RepairTruck"}},
    // The cargo truck's kind, and the carriers' with it, name none of the special trucks, each a kind of its own.
    {108, {}},
    {109, {"MiniHelicopter"}},
    {111, {"Helicopter"}},
    {112, {"TransportHelicopter"}},
    {114, {"Jeep"}},
    {115, {}},
};

// Levels whose squads hold every kind their campaign's player fields.
const struct {
    const char* File;
    Missions::Mission (*Make)();
    bool Veved;
} kKindLevels[] = {
    {"Vardane - Signal Hill - Alpha.map", Missions::SignalHill, false},
    {"Vardane - Night Convoy - Alpha.map", Missions::NightConvoy, false},
    {"Vardane - Dam Works - Alpha.map", Missions::DamWorks, false},
    {"Vardane - Airfield - Alpha.map", Missions::Airfield, false},
    {"Veved - Relay Station - Alpha.map", Missions::RelayStation, true},
    {"Veved - Depot - Alpha.map", Missions::DepotRaid, true},
    {"Veved - High Pass - Alpha.map", Missions::HighPass, true},
    {"Veved - Capital Gate - Alpha.map", Missions::CapitalGate, true},
    {"Veved - Brevmark - Alpha.map", Missions::Brevmark, true},
};

ZMatrix4 KindTestMatrix(const D3DXMATRIX& m) {
    ZMatrix4 out;
    std::memcpy(out.m, &m, sizeof out.m);
    return out;
}

class KindCommandsLevelTest : public ::testing::Test {
protected:
    KindCommandsLevelTest() {
        World = std::make_unique<SelectionWorld>();
        const std::string data = std::string(VOICE_DATA_DIR) + "/Data/";
        Files.AddPath(Win::Utf8ToUtf16(data + "Entities/").c_str(), ZFSP_ENTITIES);
        Files.AddPath(Win::Utf8ToUtf16(data + "Levels/").c_str(), ZFSP_LEVELS);
        ZScript::FileSystem = &Files;
        EXPECT_EQ(ZelkorScriptInit(), 0);
        EXPECT_TRUE(ZClassFarm::GetInstance().RegisterManager(new ZEntityManager));
    }
    ~KindCommandsLevelTest() override {
        ZLandMineManager::DeleteInstance();
        ZSpecialOptions::DeleteInstance();
        ZDecalManager::DeleteInstance();
        World.reset();
        ZSunMorpher::DeleteInstance();
        ZClassFarm::DeleteInstance();
        ZScript::FileSystem = nullptr;
    }

    // Looks straight down on the whole map of that side, so that every unit is in view.
    static void ViewWholeMap(float side) {
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(side / 2, side, side / 2), at(side / 2, 0.0f, side / 2), up(0.0f, 0.0f, 1.0f);
        D3DXMatrixLookAtRH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovRH(&projection, 1.6f, 1.0f, 1.0f, 4 * side);
        Global->Camera->UpdateFrustumPlanes(KindTestMatrix(view), KindTestMatrix(projection));
    }
    void Say(int32_t command) { ExecuteVoiceCommand(command, Calls, Moves, 17.0f); }
    // The script names of the selected units.
    static std::set<std::string> Selected() {
        std::set<std::string> names;
        ZSceneManager& scene = ZSceneManager::GetInstance();
        for (int32_t i = 0; i < scene.SelectionCount(); ++i)
            names.insert(Win::Utf16ToUtf8(scene.GetSelectedObject(uint32_t(i))->GetScriptName()));
        return names;
    }

    std::unique_ptr<SelectionWorld> World;
    ZFileSystem Files;
    ZLevel Level;
    EngineVoiceCalls Calls;
    PendingCameraMoves Moves;
};

TEST_F(KindCommandsLevelTest, EachKindCommandSelectsExactlyThePlayersUnitsOfItsKindInBothCampaigns) {
    std::set<int32_t> heard[2];
    for (const auto& level : kKindLevels) {
        SCOPED_TRACE(level.File);
        ZSceneManager::GetInstance().RemoveMissionObjects();
        ASSERT_EQ(
            LoadLevelFiles(Level, Win::Utf8ToUtf16(std::string(VOICE_DATA_DIR) + "/Data/Levels/" + level.File), false),
            0)
            << Win::Utf16ToUtf8(Level.LastError);
        const Missions::Mission mission = level.Make();
        ViewWholeMap(float(mission.Side));
        for (const auto& kind : kKindCommands) {
            SCOPED_TRACE(kind.Command);
            std::set<std::string> expected;
            for (const Missions::Placed& unit : mission.Squad)
                for (const std::string& name : kind.Units)
                    if (unit.Description == name && unit.Carrier.empty())
                        expected.insert(unit.ScriptName);
            Say(VC_DESELECT);
            Say(kind.Command);
            EXPECT_EQ(Selected(), expected);
            if (!expected.empty())
                heard[level.Veved ? 1 : 0].insert(kind.Command);
        }
    }
    // Every command but the helicopters' and the trucks' finds its kind in Vardane's squads; all but the trucks' and
    // the attack helicopter's in Veved's, whose raiders fly in by the transport helicopter.
    EXPECT_EQ(heard[0], (std::set<int32_t>{86, 87, 88, 89, 90, 91, 96, 98, 99, 105, 106, 114}));
    EXPECT_EQ(heard[1], (std::set<int32_t>{86, 87, 88, 89, 90, 91, 96, 98, 99, 105, 106, 109, 112, 114}));
}

} // namespace
