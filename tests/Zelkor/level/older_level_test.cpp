// Level files of the older layout (versions 1 to 8), written as each layout boundary stored them: read in one pass
// with their terrain, decals, mines, units, passengers, water, marks, script items and sun keys, played for some
// frames, and refused whole when damaged.
#include "tests/Zelkor/level/level_fixture.h"
#include "tests/Zelkor/level/older_level_writer.h"

#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/game/mission/ZScriptItem.h"
#include "Zelkor/units/weapons/ZLandMine.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/engine/ZSaveGame.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/level/ZLevelWater.h"
#include "Zelkor/scene/decals/ZRoad.h"
#include "Zelkor/scene/decals/ZTerrainDecal.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// The versions at which the layout changes: roads' horizontal flag (2), sun keys (3), the alpha texture's name (4),
// the water's texture names (5), the scripting group (6), script items with lists (7), water as an entity record (8).
constexpr int32_t Boundaries[] = {1, 2, 3, 4, 5, 6, 7, 8};

class OlderLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZTextureManager::GetInstancePtr()));
        for (const char16_t* name : {u"decals/01.dds", u"terrain/alpha01.dds"}) {
            auto* texture = new ZTexture;
            texture->SetName(name);
            ASSERT_TRUE(ZTextureManager::GetInstance().ForbidenAddObject(texture));
        }
    }
    void TearDown() override {
        LevelTest::TearDown();
        ZTextureManager::DeleteInstance();
    }
    int32_t Load(int32_t version, const std::string& bytes) {
        const std::string name = "Older" + std::to_string(version) + ".map";
        Folder.Write("Levels/" + name, bytes);
        return LoadLevelFiles(Level, LevelPath(name), false);
    }
};

std::u16string NameOf(const ZTexture* texture) {
    return texture ? std::u16string(texture->GetName()) : u"(none)";
}

TEST_F(OlderLevelTest, EveryLayoutBoundaryLoadsWholeAndPlays) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (int32_t version : Boundaries) {
        SCOPED_TRACE(version);
        ASSERT_EQ(Load(version, WriteOlderLevel(version)), 0) << Win::Utf16ToUtf8(Level.LastError);
        EXPECT_EQ(Level.LevelName, u"Older" + Wide(std::to_string(version)) + u".map");
        EXPECT_NEAR(scene.GetMap()->GetHeight(64, 64), 6.0f, 1e-4f);

        ZDecalManager& decals = ZDecalManager::GetInstance();
        ASSERT_EQ(decals.GetTDecalsCount(), 2u);
        auto* decal = dynamic_cast<ZTerrainDecal*>(decals.GetTDecal(0));
        ASSERT_NE(decal, nullptr);
        EXPECT_EQ(NameOf(decal->GetAlphaTexture()), version < 4 ? u"terrain/alpha01.dds" : u"decals/01.dds");
        EXPECT_TRUE(decal->GetHFlip());
        EXPECT_FLOAT_EQ(decal->GetHOffset(), 0.25f);
        EXPECT_EQ(decal->GetMeshOrientation(), ZTDO_ALIGNED);
        auto* road = dynamic_cast<ZRoad*>(decals.GetTDecal(1));
        ASSERT_NE(road, nullptr);
        EXPECT_TRUE(road->IsLocked());
        EXPECT_EQ(road->GetWidth(), 6u);
        EXPECT_EQ(road->GetInCount(), 3);
        EXPECT_EQ(road->GetHorizontal(), version >= 2);

        // The mines' cells and types from their images; the images' visible and removed bytes are not taken.
        ZLandMineManager& mines = ZLandMineManager::GetInstance();
        ASSERT_EQ(mines.GetMineCount(), 2);
        float x = 0.0f, z = 0.0f;
        mines.GetMineIndexed(1)->GetMinePosition(x, z);
        EXPECT_FLOAT_EQ(x, 95.0f);
        EXPECT_FLOAT_EQ(z, 70.0f);
        EXPECT_EQ(mines.GetMineIndexed(0)->GetType(), ZLMT_ANTIPERSONNEL);
        EXPECT_EQ(mines.GetMineIndexed(1)->GetType(), ZLMT_ANTIVEHICLE);
        EXPECT_FALSE(mines.GetMineIndexed(1)->IsRemoved());

        EXPECT_EQ(UnitCount(LocalSide), 3u);
        EXPECT_EQ(UnitCount(EnemySide), 1u);
        ZEntity* enemy = UnitNamed(Player(EnemySide), u"enemy");
        ASSERT_NE(enemy, nullptr);
        EXPECT_FLOAT_EQ(enemy->GetHealth(), 80.0f);
        EXPECT_EQ(enemy->GetScriptingGroup(), version >= 6 ? 3 : 0);
        EXPECT_EQ(scene.GetScenery().size(), 1u) << "the rock";
        auto* bravo = dynamic_cast<ZActiveEntity*>(UnitNamed(Player(LocalSide), u"bravo"));
        ASSERT_NE(bravo, nullptr);
        ASSERT_NE(bravo->GetCarrier(), nullptr);
        EXPECT_EQ(std::u16string(bravo->GetCarrier()->GetScriptName()), u"house");

        ASSERT_EQ(scene.GetWaypoints().size(), 2u);
        EXPECT_EQ(scene.GetWaypoints()[1].Name, u"goal");
        ASSERT_EQ(scene.GetAreas().size(), 3u);
        EXPECT_FLOAT_EQ(scene.GetAreas()[0].Second.z, 90.0f);
        ASSERT_EQ(scene.GetScriptItems().size(), 2u);
        EXPECT_STREQ(scene.GetScriptItems()[1]->GetName(), "all_lost");
        EXPECT_EQ(scene.GetScriptItems()[1]->GetAction(0), ZScriptAction::SEA_DEACTIVATE_ITEM);
        EXPECT_STREQ(scene.GetScriptItems()[1]->GetActionParam1(0), "take_the_ford");
        // The sun's course keeps its one default key unless the file has sun keys (one of them at its time 0).
        EXPECT_EQ(ZSunMorpher::GetInstance().GetKeyCount(), version >= 3 ? 2 : 1);

        for (int frame = 0; frame < 3; ++frame)
            scene.Update(0.05f, false);
        EXPECT_EQ(UnitCount(LocalSide), 3u);
        EXPECT_NE(bravo->GetCarrier(), nullptr) << "still in the house";
        EXPECT_EQ(mines.GetMineCount(), 2);

        scene.RemoveMissionObjects();
        ZSunMorpher::GetInstance().Reset();
    }
}

// Water bodies before version 8 keep their corners and numbers without an entity record, and from version 5 on two
// texture names; before that the default textures stand in.
TEST(OlderWaterBodies, EachLayoutReadsItsCornersNumbersAndTextures) {
    const struct {
        int32_t Version;
        const char16_t* HighDetail;
        const char16_t* MediumDetail;
    } cases[] = {{1, u"Water/defaulthi.dds", u"Water/defaultme.dds"},
                 {4, u"Water/defaulthi.dds", u"Water/defaultme.dds"},
                 {5, u"Water/lakehi.dds", u"Water/lakeme.dds"},
                 {7, u"Water/lakehi.dds", u"Water/lakeme.dds"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Version);
        std::string bytes = WriteOlderWaterBody(c.Version) + "tail";
        FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
        ASSERT_NE(file, nullptr);
        ZWaterRecord water;
        {
            ZLevelReader in(file, u"water");
            ASSERT_TRUE(ReadOlderWaterBody(in, c.Version, water)) << Win::Utf16ToUtf8(in.GetError());
            EXPECT_EQ(in.Remaining(), 4u);
        }
        std::fclose(file);
        EXPECT_FLOAT_EQ(water.First.z, 100.0f);
        EXPECT_FLOAT_EQ(water.Second.x, 60.0f);
        EXPECT_FLOAT_EQ(water.Width, 20.0f);
        EXPECT_FLOAT_EQ(water.Length, 10.0f);
        EXPECT_EQ(water.TesX, 4);
        EXPECT_EQ(water.TesZ, 2);
        EXPECT_FLOAT_EQ(water.Tile, 4.0f);
        EXPECT_FLOAT_EQ(water.Specular, 20.0f);
        EXPECT_FLOAT_EQ(water.Transparency, 0.6f);
        EXPECT_FLOAT_EQ(water.Colour.b, 0.5f);
        EXPECT_EQ(water.BumpMap, c.HighDetail);
        EXPECT_EQ(water.MediumDetail, c.MediumDetail);
        EXPECT_EQ(water.Locked, 0);
    }
}

// Every damage is refused with a log line that names the file and the section, and nothing of the level stays.
TEST_F(OlderLevelTest, DamagedOlderLevelsAreRefusedWhole) {
    for (int32_t version : {2, 5, 8}) {
        SCOPED_TRACE(version);
        OlderLevelLayout at;
        const std::string good = WriteOlderLevel(version, &at);
        const size_t bravo = good.find("bravo") - 32;
        const size_t waterWidth = at.Water + 4 + (version >= 8 ? 104 : 24);
        const struct {
            const char* What;
            std::function<void(std::string&)> Damage;
            const char16_t* Section;
        } cases[] = {
            {"version 0", [](std::string& b) { b[2] = 0; }, u"head"},
            {"cut inside the heights", [&](std::string& b) { b.resize(at.Heights + 1000); }, u"terrain heights"},
            {"height not a number", [&](std::string& b) { PutI32(b, at.Heights + 400, 0x7FC00000u); },
             u"terrain heights"},
            {"99 terrain textures", [&](std::string& b) { PutI32(b, at.Textures, 99); }, u"terrain textures"},
            {"decal count too large", [&](std::string& b) { PutI32(b, at.Decals, 0x10000000); }, u"terrain decals"},
            {"cut inside the camera", [&](std::string& b) { b.resize(at.Camera + 8); }, u"camera"},
            {"camera not a number", [&](std::string& b) { PutI32(b, at.Camera, 0x7FC00000u); }, u"camera"},
            {"mine count too large", [&](std::string& b) { PutI32(b, at.Mines, 1000); }, u"land mines"},
            {"mine off the map", [&](std::string& b) { PutI32(b, at.Mines + 4 + 1640, 0x10000000); }, u"land mines"},
            {"wrong record length", [&](std::string& b) { PutI32(b, bravo + 64, 108); }, u"sides"},
            {"cut inside a unit", [&](std::string& b) { b.resize(bravo + 50); }, u"sides"},
            {"cut inside the house", [&](std::string& b) { b.resize(b.find("house") + 40); }, u"general entities"},
            {"water count too large", [&](std::string& b) { PutI32(b, at.Water, 1000); }, u"water"},
            {"water width not a number", [&](std::string& b) { PutI32(b, waterWidth, 0x7FC00000u); }, u"water"},
            {"water wider than any map", [&](std::string& b) { PutI32(b, waterWidth, 0x4B000000u); }, u"water"},
            {"water tiling not a number", [&](std::string& b) { PutI32(b, waterWidth + 16, 0x7FC00000u); }, u"water"},
            {"water specular exponent infinite", [&](std::string& b) { PutI32(b, waterWidth + 20, 0x7F800000u); },
             u"water"},
            {"water transparency not a number", [&](std::string& b) { PutI32(b, waterWidth + 24, 0x7FC00000u); },
             u"water"},
            {"water colour infinite", [&](std::string& b) { PutI32(b, waterWidth + 36, 0xFF800000u); }, u"water"},
            {"unit facing of 1e38", [&](std::string& b) { PutI32(b, bravo + 80, 0x7E967699u); }, u"sides"},
            {"cut inside the water", [&](std::string& b) { b.resize(at.Weather - 10); }, u"water"},
            {"cut before the weather", [&](std::string& b) { b.resize(at.Weather + 2); }, u"weather"},
            {"waypoint count too large", [&](std::string& b) { PutI32(b, at.Waypoints, 0x7FFFFFFF); }, u"waypoints"},
            {"cut inside a script item", [&](std::string& b) { b.resize(at.ScriptItems + 60); }, u"script items"},
            {"script item count too large", [&](std::string& b) { PutI32(b, at.ScriptItems, 1000); }, u"script items"},
        };
        for (const auto& c : cases) {
            std::string bytes = good;
            c.Damage(bytes);
            ExpectRefused(bytes, c.What, c.Section);
        }
    }
    // Sun keys stand last, from version 3 on.
    OlderLevelLayout at;
    const std::string good = WriteOlderLevel(3, &at);
    std::string bytes = good;
    bytes.resize(at.SunKeys + 30);
    ExpectRefused(bytes, "cut inside the sun keys", u"sun keys");
    bytes = good;
    PutI32(bytes, at.SunKeys + 4 + 8, 0x7FC00000u);
    ExpectRefused(bytes, "sun direction not a number", u"sun keys");
}

// Water bodies whose grids would take more memory than any level's, too many of them or too much water together
// (five lakes, each within the bound), are refused in every layout of the water, naming the file and saying why.
TEST_F(OlderLevelTest, WaterBeyondWhatAnyLevelHoldsIsRefused) {
    for (int32_t version : {2, 5, 8}) {
        SCOPED_TRACE(version);
        OlderLevelLayout at;
        const std::string good = WriteOlderLevel(version, &at);
        const std::string body = good.substr(at.Water + 4, at.Weather - at.Water - 4);
        const size_t width = version >= 8 ? 104 : 24;
        const struct {
            const char* What;
            uint32_t Bodies;
            float Side;
            const char16_t* Said;
        } cases[] = {{"65 ponds", 65, 10.0f, u"64 water bodies"}, {"five lakes", 5, 512.0f, u"1024 x 1024 units"}};
        for (const auto& c : cases) {
            std::string sized = body;
            for (const size_t side : {width, width + 4})
                std::memcpy(&sized[side], &c.Side, 4);
            std::string bytes = good.substr(0, at.Water + 4);
            PutI32(bytes, at.Water, c.Bodies);
            for (uint32_t i = 0; i < c.Bodies; ++i)
                bytes += sized;
            bytes += good.substr(at.Weather);
            ExpectRefused(bytes, c.What, u"water");
            EXPECT_NE(Level.LastError.find(c.Said), std::u16string::npos) << Win::Utf16ToUtf8(Level.LastError);
        }
    }
}

// A savegame names a ".map" of its level; one of the older layout holds no static part to read it over.
TEST_F(OlderLevelTest, SavegameOverAnOlderLevelIsRefused) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    ASSERT_EQ(WriteSaveGame(Level, u"older", nullptr), 0);
    ZSceneManager::GetInstance().RemoveMissionObjects();
    Folder.Write("Levels/ContentLevel.map", WriteOlderLevel(8));
    EXPECT_EQ(LoadLevelFiles(Level, SaveGameFolder() + u"older.sav", true), int32_t(0x80004005));
    EXPECT_NE(Level.LastError.find(u"older layout"), std::u16string::npos) << Win::Utf16ToUtf8(Level.LastError);
    EXPECT_EQ(MissionObjectCount(), 0u);
}

// Nor is a savegame written of a level of the older layout, by name or as a quick save; a level of the newer layout
// loaded after it saves again.
TEST_F(OlderLevelTest, NoSavegameIsWrittenOfAnOlderLevel) {
    ASSERT_EQ(Load(8, WriteOlderLevel(8)), 0) << Win::Utf16ToUtf8(Level.LastError);
    EXPECT_EQ(WriteSaveGame(Level, u"older", nullptr), ZSAVEGAME_OLDER_LEVEL);
    EXPECT_EQ(MakeQuickSaveName(Level), ZSAVEGAME_OLDER_LEVEL);
    const std::string saves = Folder.Path("User/vardane/Savegames");
    EXPECT_TRUE(!std::filesystem::exists(saves) || std::filesystem::is_empty(saves));
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    EXPECT_EQ(WriteSaveGame(Level, u"newer", nullptr), 0);
}

} // namespace
