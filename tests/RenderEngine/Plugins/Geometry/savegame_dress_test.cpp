// A mission of Veved's campaign saved and loaded afresh, as the menus' load does once the level it names is no longer
// loaded: every unit comes back drawn from the models and textures it had when the game was saved. Both sides' units
// of a kind share the kind's name; the savegame names each unit's description by the file its level placed, and one
// of an older build, which named them by their objects' names, still loads.
#include "tests/RenderEngine/Plugins/Geometry/RosterHost.h"
#include "tests/support/LevelPlayers.h"
#include "tests/support/ScopedEnvironment.h"

#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/engine/ZSaveGame.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "Zelkor/units/players/ZPlayer.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kVevedMission = "Veved - Iron Bridge - Alpha.map";

class SavegameDressTest : public RosterHost {
protected:
    SavegameDressTest() {
        Files.AddPath(Win::Utf8ToUtf16(std::string(GAME_DATA_DIR) + "/Levels/").c_str(), ZFSP_LEVELS);
        TestSupport::AddLevelPlayers(ZSceneManager::GetInstance());
    }
    ~SavegameDressTest() override {
        ZLandMineManager::DeleteInstance();
        ZSpecialOptions::DeleteInstance();
        ZDecalManager::DeleteInstance();
        ZMessageServer::DeleteInstance();
        ZSceneManager::DeleteInstance();
        ZSunMorpher::DeleteInstance();
    }

    struct Drawn {
        uint32_t Side;
        std::vector<std::string> Names;
        bool operator==(const Drawn&) const = default;
    };
    // Every unit of the scene by its script name: its side and what it is drawn from.
    static std::map<std::string, Drawn> UnitsDrawn() {
        std::map<std::string, Drawn> units;
        ZSceneManager& scene = ZSceneManager::GetInstance();
        for (int32_t i = 0; i < scene.GetNumPlayers(); ++i) {
            ZPlayer* player = scene.GetPlayer(i);
            for (ZEntity* unit : player->GetUnits()) {
                Drawn drawn{player->GetPlayerNumber(), {}};
                DrawnFrom(*unit, drawn.Names);
                units.emplace(Win::Utf16ToUtf8(unit->GetScriptName()), drawn);
            }
        }
        return units;
    }
    // Loads the savegame as a load from the menus does: with no unit left of the level and no description held.
    std::map<std::string, Drawn> LoadAfresh(const char16_t* savegame) {
        ZSceneManager::GetInstance().RemoveMissionObjects();
        ZDecalManager::DeleteInstance();
        ZClassFarm::GetInstance().GetManager(ZCLSID_ENTITY)->Destroy();
        EXPECT_EQ(LoadLevelFiles(Level, SaveGameFileOf(savegame), true), 0) << Win::Utf16ToUtf8(Level.LastError);
        return UnitsDrawn();
    }
    static bool WearsVeved(const Drawn& drawn) {
        for (const std::string& name : drawn.Names)
            if (name.find("veved") != std::string::npos)
                return true;
        return false;
    }

    ScopedEnvironment DataHome{"XDG_DATA_HOME", Folder.Path("user")};
    ZLevel Level;
};

TEST_F(SavegameDressTest, AVevedMissionLoadedFromItsSavegameWearsWhatItWoreWhenSaved) {
    ASSERT_EQ(LoadLevelFiles(Level, Win::Utf8ToUtf16(std::string(GAME_DATA_DIR) + "/Levels/" + kVevedMission), false),
              0)
        << Win::Utf16ToUtf8(Level.LastError);
    const std::map<std::string, Drawn> saved = UnitsDrawn();
    const uint32_t player = ZSceneManager::GetInstance().GetLocalPlayerNumber();
    size_t players = 0;
    for (const auto& [name, drawn] : saved) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(drawn.Names.empty());
        EXPECT_EQ(WearsVeved(drawn), drawn.Side == player) << "Veved's squad against Vardane's bridgehead";
        players += drawn.Side == player ? 1 : 0;
    }
    ASSERT_GE(players, 6u) << "the assault squad with its medic and engineer";

    ASSERT_EQ(WriteSaveGame(Level, u"bridge", nullptr), 0);
    const std::string bytes = Folder.Read("user/vardane/Savegames/bridge.sav");
    EXPECT_NE(bytes.find(std::string("VevedMedic") + '\0'), std::string::npos) << "the file the level placed";

    const std::map<std::string, Drawn> loaded = LoadAfresh(u"bridge");
    EXPECT_EQ(loaded.size(), saved.size());
    for (const auto& [name, drawn] : saved) {
        SCOPED_TRACE(name);
        const auto found = loaded.find(name);
        ASSERT_NE(found, loaded.end());
        EXPECT_EQ(found->second.Side, drawn.Side);
        EXPECT_EQ(found->second.Names, drawn.Names);
    }

    // A savegame of an older build names Veved's medic by the name of its description's object then, its kind's:
    // it still loads every unit, the medic in the dress of the file of that name, Vardane's.
    std::string older = bytes;
    const size_t medic = older.find(std::string("VevedMedic") + '\0');
    ASSERT_NE(medic, std::string::npos);
    older.replace(medic, 13, std::string("Marine_Medic") + '\0');
    Folder.Write("user/vardane/Savegames/older.sav", older);
    const std::map<std::string, Drawn> olderUnits = LoadAfresh(u"older");
    EXPECT_EQ(olderUnits.size(), saved.size());
    ASSERT_EQ(olderUnits.count("assault_6"), 1u);
    EXPECT_FALSE(WearsVeved(olderUnits.at("assault_6")));
    EXPECT_TRUE(WearsVeved(olderUnits.at("assault_5"))) << "the engineer the savegame names by its file";
    EXPECT_EQ(NewErrors(), "");
}

} // namespace
