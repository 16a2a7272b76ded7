// Units that a level or savegame places on the movement grid but that never reach the scene: a unit of a side
// without a player (alone, or listing a passenger), and a unit whose savegame fields are cut short. Each is given
// up with no tile naming it, and nothing reads it afterwards.
#include "tests/Zelkor/level/level_fixture.h"
#include "tests/Zelkor/scene/world/grid_occupants.h"

#include "Zelkor/level/ZEntityRecord.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/engine/ZSaveGame.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

namespace {

// The enemy soldier of the content level stands at (100, 100).
constexpr int32_t EnemyX = 100, EnemyZ = 100;

// The offset of the entity record with that script name; the side's code and unit count stand just before the
// first record of a side.
size_t UnitRecordOf(const std::string& bytes, const char* scriptName) {
    const size_t name = bytes.find(std::string(scriptName) + '\0');
    EXPECT_NE(name, std::string::npos) << scriptName;
    return name - 32;
}

} // namespace

// The enemy's side gets code 3, which names no player: the level loads without it, and the soldier in the house
// stays there even when the left-out unit lists that soldier as its own passenger.
TEST_F(LevelTest, UnitOfASideWithoutAPlayerIsLeftOutAndOffTheGrid) {
    const std::string good = WriteContentLevel();
    const size_t enemy = UnitRecordOf(good, "enemy");
    // Behind the record: the computer flag, the passenger id and the count of listed passengers.
    const size_t passengerCount = enemy + ZENTITY_RECORD_LENGTH + 1 + 4;
    const struct {
        const char* What;
        bool ListsBravo;
    } cases[] = {{"alone", false}, {"listing the soldier in the house", true}};
    for (const auto& c : cases) {
        std::string bytes = good;
        PutI32(bytes, enemy - 8, 3);
        if (c.ListsBravo) {
            PutI32(bytes, passengerCount, 1);
            bytes.insert(passengerCount + 4, std::string("\1\0\0\0", 4));
        }
        Folder.Write("Levels/NoPlayer.map", bytes);
        ASSERT_EQ(LoadLevelFiles(Level, LevelPath("NoPlayer.map"), false), 0)
            << c.What << ": " << Win::Utf16ToUtf8(Level.LastError);
        EXPECT_EQ(UnitCount(EnemySide), 0u) << c.What;
        EXPECT_EQ(UnitCount(LocalSide), 3u) << c.What;
        EXPECT_EQ(OccupiedTilesAround(EnemyX, EnemyZ, 3), 0) << c.What;
        EXPECT_EQ(TilesNamingEntitiesOutsideTheScene(), 0) << c.What;
        auto* bravo = dynamic_cast<ZActiveEntity*>(UnitNamed(Player(LocalSide), u"bravo"));
        ASSERT_NE(bravo, nullptr) << c.What;
        ASSERT_NE(bravo->GetCarrier(), nullptr) << c.What;
        EXPECT_EQ(std::u16string(bravo->GetCarrier()->GetScriptName()), u"house") << c.What;
        ZSceneManager::GetInstance().RemoveMissionObjects();
    }
}

// A savegame cut inside the enemy's own fields (its states, deployment and weapon targets follow its passenger
// list) is refused after the enemy was placed: nothing of the level stays, and no tile names the given-up unit.
TEST_F(LevelTest, SavegameCutInsideAPlacedUnitLeavesNoTileNamingIt) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    ASSERT_EQ(WriteSaveGame(Level, u"cut", nullptr, u"Tester"), 0);
    const std::string path = "User/vardane/Savegames/cut.sav";
    std::string bytes = Folder.Read(path);
    bytes.resize(UnitRecordOf(bytes, "enemy") + ZENTITY_RECORD_LENGTH + 1 + 4 + 4 + 2);
    Folder.Write(path, bytes);
    EXPECT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"cut.sav"), int32_t(0x80004005));
    EXPECT_NE(Level.LastError.find(u"sides"), std::u16string::npos) << Win::Utf16ToUtf8(Level.LastError);
    EXPECT_EQ(MissionObjectCount(), 0u);
    EXPECT_EQ(OccupiedTilesAround(EnemyX, EnemyZ, 3), 0);
    EXPECT_EQ(TilesNamingEntitiesOutsideTheScene(), 0);
}
