// Levels read from and written to ".map" and ".dyn" files: the content level with every part, a level saved and
// read back, the ".dyn" file that replaces the sections of the ".map", and damaged files refused whole.
#include "tests/Zelkor/level/level_fixture.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/units/weapons/ZLandMine.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/game/mission/ZScriptItem.h"
#include "Zelkor/level/ZLevelDecals.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZRoad.h"
#include "Zelkor/scene/decals/ZTerrainDecal.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/core/render/ZTexture.h"
#include "tools/content/levels/MissionWriter.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

// Loads the content level and checks one value or count from each part it holds: terrain, map
// rectangle, obstacles, fog, sun, objectives, mines, sides, scenery, waypoints, areas, decals,
// road and script items.
TEST_F(LevelTest, ContentLevelLoadsEveryPart) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    EXPECT_EQ(Level.LevelName, u"ContentLevel.map");
    // The test expects -1 here for a level that was read from a ".map" and not from a savegame.
    EXPECT_EQ(Level.SaveGameVersion, -1);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZTerrain* terrain = scene.GetMap();
    EXPECT_EQ(terrain->GetWidth(), 128u);
    EXPECT_NEAR(terrain->GetHeight(64, 64), 6.0f, 1e-4f);
    EXPECT_EQ(ZGlobal::MapRect.left, 8);
    EXPECT_EQ(ZGlobal::MapRect.bottom, 119);
    EXPECT_TRUE(terrain->GetDynamicMap()->GetTile(40, 50).Load() & ZTILE_FIXED_OBSTACLE);
    // Tile (30, 100) is marked but (30, 99) is not, which pins the edge of the marked area.
    EXPECT_TRUE(terrain->GetDynamicMap()->GetTile(30, 100).Load() & ZTILE_MARKED_OBSTACLE);
    EXPECT_FALSE(terrain->GetDynamicMap()->GetTile(30, 99).Load() & ZTILE_MARKED_OBSTACLE);
    EXPECT_FLOAT_EQ(scene.GetFogStart(), 90.0f);
    EXPECT_EQ(ZSunMorpher::GetInstance().GetKeyCount(), 2);
    ASSERT_EQ(scene.GetObjectivesManager().GetCount(), 1);
    EXPECT_NE(scene.GetObjectivesManager().Find(u"Take the village"), nullptr);
    ZLandMineManager& mines = ZLandMineManager::GetInstance();
    ASSERT_EQ(mines.GetMineCount(), 2);
    // Of the two mines, the one at index 1 is expected to be removed and the one at index 0 to
    // remain.
    EXPECT_TRUE(mines.GetMineIndexed(1)->IsRemoved());
    EXPECT_FALSE(mines.GetMineIndexed(0)->IsRemoved());

    EXPECT_EQ(UnitCount(NeutralSide), 0u);
    EXPECT_EQ(UnitCount(LocalSide), 3u);
    EXPECT_EQ(UnitCount(EnemySide), 1u);
    EXPECT_EQ(scene.GetScenery().size(), 2u);
    ZEntity* enemy = UnitNamed(Player(EnemySide), u"enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_FLOAT_EQ(enemy->GetHealth(), 80.0f);
    EXPECT_EQ(enemy->GetScriptingGroup(), 3);
    // The enemy's height equals the terrain height at (100, 100), so it stands on the ground.
    EXPECT_FLOAT_EQ(enemy->GetPosition().y, terrain->GetHeight(100.0f, 100.0f));

    // The soldier "bravo" is the house's passenger.
    auto* bravo = dynamic_cast<ZActiveEntity*>(UnitNamed(Player(LocalSide), u"bravo"));
    ASSERT_NE(bravo, nullptr);
    ASSERT_NE(bravo->GetCarrier(), nullptr);
    EXPECT_EQ(std::u16string(bravo->GetCarrier()->GetScriptName()), u"house");
    EXPECT_TRUE(bravo->IsInsideHouse());

    ASSERT_EQ(scene.GetWaypoints().size(), 2u);
    EXPECT_EQ(scene.GetWaypoints()[1].Name, u"goal");
    ASSERT_EQ(scene.GetAreas().size(), 3u);
    EXPECT_FLOAT_EQ(scene.GetAreas()[0].Second.z, 90.0f);

    // Terrain decals and the road, in their order, each with its index as priority.
    ZDecalManager& decals = ZDecalManager::GetInstance();
    ASSERT_EQ(decals.GetTDecalsCount(), 3u);
    auto* aligned = dynamic_cast<ZTerrainDecal*>(decals.GetTDecal(0));
    ASSERT_NE(aligned, nullptr);
    EXPECT_FALSE(aligned->IsLocked());
    EXPECT_FLOAT_EQ(aligned->GetSpecularExponent(), 23.0f);
    // The aligned decal is expected to carry 8 × 6 = 48 mesh records.
    ASSERT_EQ(aligned->GetMeshVertices().size(), 8u * 6u);
    EXPECT_FLOAT_EQ(aligned->GetMeshVertices()[0].ny, -1.0f) << "the records' normal, pointing down";
    auto* turned = dynamic_cast<ZTerrainDecal*>(decals.GetTDecal(1));
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->IsLocked());
    EXPECT_EQ(turned->GetMeshOrientation(), ZTDO_ROTATED);
    EXPECT_GT(turned->GetTriangleCount(), 0u);
    auto* road = dynamic_cast<ZRoad*>(decals.GetTDecal(2));
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->GetWidth(), 6u);
    ASSERT_EQ(road->GetInCount(), 3);
    EXPECT_FLOAT_EQ(road->GetInPoint(1)->x, 40.0f);
    // The road is the third decal (index 2), and its priority is that index.
    EXPECT_EQ(road->GetPriority(), 2);

    ASSERT_EQ(scene.GetScriptItems().size(), 2u);
    EXPECT_STREQ(scene.GetScriptItems()[0]->GetName(), "take_the_ford");
    EXPECT_EQ(scene.GetScriptItems()[1]->GetAction(0), ZScriptAction::SEA_MISSION_FAILED);
}

// A decal too wide for its mesh to be built still stores as many mesh records as its corners give (zeros), so that
// the level it is saved in reads back.
TEST_F(LevelTest, DecalWithoutAMeshStillSavesALevelThatReadsBack) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    ZDecalManager& decals = ZDecalManager::GetInstance();
    // The decal runs from x 0 to 3000, far wider than the 128-sample terrain. After Update it has
    // no mesh, which the next line asserts.
    auto wide = std::make_unique<ZTerrainDecal>(ZVector3(0.0f, 0.0f, 10.0f), ZVector3(3000.0f, 0.0f, 11.0f), nullptr,
                                                nullptr, false, ZTDO_ALIGNED);
    wide->Update();
    ASSERT_TRUE(wide->GetMeshVertices().empty());
    decals.AddTDecal(std::move(wide));
    ASSERT_EQ(SaveLevelFiles(LevelPath("Wide.map")), 0);
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Wide.map"), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    // The three decals read from the content level plus the wide one make 4.
    EXPECT_EQ(decals.GetTDecalsCount(), 4u);
}

// As traced by the cases, "Grass-ME01" is stored as "Grass.dds": the suffix is dropped and ".dds"
// is added. "Road-x.dds" and "mud-L" stay unchanged, and the dash in the folder "a-b/" is left
// alone.
TEST(LevelDecalNames, DetailLevelSuffixesAreStoredAsTheirBaseName) {
    const struct {
        const char16_t* Name;
        const char16_t* Stored;
    } cases[] = {{u"Grass-ME01", u"Grass.dds"},  {u"rock-hi.dds", u"rock.dds"}, {u"a-b/Dirt-Ul.dds", u"a-b/Dirt.dds"},
                 {u"Road-x.dds", u"Road-x.dds"}, {u"mud-L", u"mud-L"},          {u"plain.dds", u"plain.dds"}};
    for (const auto& c : cases)
        EXPECT_EQ(StoredDecalTextureName(c.Name), c.Stored) << Win::Utf16ToUtf8(c.Name);
}

TEST_F(LevelTest, SavedLevelReadsBackAndSavesAgainByteIdentical) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    ASSERT_EQ(SaveLevelFiles(LevelPath("First.map")), 0);
    // The object count from the first load is kept to compare with the reload.
    const size_t objects = MissionObjectCount();
    ZSceneManager::GetInstance().RemoveMissionObjects();
    ASSERT_EQ(MissionObjectCount(), 0u);

    ASSERT_EQ(LoadLevelFiles(Level, LevelPath("First.map"), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    EXPECT_EQ(Level.LevelName, u"First.map");
    EXPECT_EQ(MissionObjectCount(), objects);
    ASSERT_EQ(SaveLevelFiles(LevelPath("Second.map")), 0);
    const std::string first = Folder.Read("Levels/First.map");
    // A 128 × 128 terrain stores 4 bytes of height and 1 byte of path flags per sample, so a
    // complete file is larger than 128 × 128 × 5 bytes.
    EXPECT_GT(first.size(), 128u * 128u * 5u);
    // No first difference means the second save is byte for byte the same as the first.
    EXPECT_EQ(FirstDifference(first, Folder.Read("Levels/Second.map")), std::string::npos);
}

TEST_F(LevelTest, DynFileBesideTheMapReplacesItsSections) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // The waypoints are replaced by a single one that exists only in the ".dyn" written next.
    scene.GetWaypoints().assign(1, ZTWAYPOINT{u"from_dyn", ZVector3(1.0f, 2.0f, 3.0f)});
    ASSERT_EQ(SaveDynamicLevelFile(LevelPath("ContentLevel.dyn")), 0);
    scene.RemoveMissionObjects();

    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    // After loading the ".map", the ".dyn" waypoint list has replaced the map's two waypoints, and
    // the local side still has its 3 units.
    ASSERT_EQ(scene.GetWaypoints().size(), 1u);
    EXPECT_EQ(scene.GetWaypoints()[0].Name, u"from_dyn");
    EXPECT_EQ(UnitCount(LocalSide), 3u);
}

TEST_F(LevelTest, DynFileIsNamedFromTheFirstMapInTheName) {
    const std::u16string folder = LevelFolder();
    const struct {
        const char16_t* Name;
        std::u16string Dyn;
    } cases[] = {
        {u"a.map.bak", folder + u"a.dyn"}, {u"Campaign/m01.map", folder + u"Campaign/m01.dyn"}, {u"level.dyn", u""}};
    // As traced by the cases, "a.map.bak" gives "a.dyn" (the name is cut after its first ".map"),
    // a subfolder is kept, and a name with no ".map" gives an empty path.
    for (const auto& c : cases)
        EXPECT_EQ(DynamicFileOf(c.Name), c.Dyn) << Win::Utf16ToUtf8(c.Name);
}

// Each of the terrain's sixteen blocks has one texture: a level that names that many textures is read, one that names
// more is refused.
TEST_F(LevelTest, TheTerrainTakesNoMoreTexturesThanItHasBlocks) {
    const std::string good = WriteContentLevel();
    // The offset of the texture-name count: head 16, map rectangle 16, heights 128 × 128 × 4, 4
    // more bytes, height information 32 × 32 × 8, and path flags 128 × 128.
    const size_t count = 16 + 16 + 128 * 128 * 4 + 4 + 32 * 32 * 8 + 128 * 128;
    constexpr size_t NameSize = 64;
    int32_t named = 0;
    std::memcpy(&named, &good[count], 4);
    ASSERT_GE(named, 0);
    // The level must name fewer textures than there are blocks, so that empty names can be added
    // to reach the block count exactly.
    ASSERT_LT(named, int32_t(ZTerrain::BlockCount));
    for (const int32_t textures : {int32_t(ZTerrain::BlockCount), int32_t(ZTerrain::BlockCount) + 1}) {
        SCOPED_TRACE(textures);
        // Empty names (blocks without a texture of their own) fill the list up to that count.
        std::string bytes = good;
        // Empty 64-byte names are inserted after the existing ones, up to `textures` in all. For
        // example, with 5 names already present, 11 are added for 16 and 12 for 17.
        bytes.insert(count + 4 + size_t(named) * NameSize, std::string(size_t(textures - named) * NameSize, '\0'));
        // The count field is patched to match the names now in the list.
        PutI32(bytes, count, uint32_t(textures));
        Folder.Write("Levels/Textures.map", bytes);
        const int32_t result = LoadLevelFiles(Level, LevelPath("Textures.map"), false);
        // A list of exactly BlockCount names (16) must load; BlockCount + 1 must be refused, with
        // "terrain textures" in the log.
        if (textures <= int32_t(ZTerrain::BlockCount)) {
            EXPECT_EQ(result, 0) << Win::Utf16ToUtf8(Level.LastError);
        } else {
            EXPECT_EQ(result, int32_t(0x80004005));
            EXPECT_NE(Level.LastError.find(u"terrain textures"), std::u16string::npos)
                << Win::Utf16ToUtf8(Level.LastError);
        }
    }
}

// A level saved from a 256 x 256 terrain names the texture of every block up to its last one, in the blocks' order
// (column by column over four a side): its second column of blocks (4 and 5) as well as its first, with nothing for
// the two blocks between them that lie beyond the terrain. The saved level reads back.
TEST_F(LevelTest, ALevelSavedFromA256TerrainNamesEveryBlocksTexture) {
    Missions::Mission wide;
    wide.Side = 256;
    wide.Camera = {128.0f, 40.0f};
    wide.LookAt = {128.0f, 64.0f};
    Folder.Write("Levels/Wide.map", Missions::WriteMission(wide));
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Wide.map"), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    ASSERT_EQ(terrain->GetWidth(), 256u);
    // Textures read from files need a render device, which the test has not: the blocks get named ones by hand.
    const std::vector<std::string> names = {"block0.dds", "block1.dds", "", "", "block4.dds", "block5.dds"};
    for (size_t block = 0; block < names.size(); ++block) {
        if (names[block].empty())
            continue;
        auto* texture = new ZTexture;
        texture->SetName(Wide(names[block]).c_str());
        // Each texture is set on the block with its index, and the test then drops its own
        // reference to it.
        terrain->SetTexture(uint32_t(block), texture);
        texture->Release();
    }
    ASSERT_EQ(SaveLevelFiles(LevelPath("Saved.map")), 0);
    const std::string saved = Folder.Read("Levels/Saved.map");
    // The names' count follows the head, the map rectangle, the heights, the 32 x 32 cells of height information and
    // the path flags; each name fills 64 bytes.
    const size_t count = 16 + 16 + 256 * 256 * 4 + 4 + 32 * 32 * 8 + 256 * 256;
    constexpr size_t NameSize = 64;
    ASSERT_GE(saved.size(), count + 4 + names.size() * NameSize);
    int32_t named = 0;
    std::memcpy(&named, &saved[count], 4);
    // The count runs up to block 5, the last block with a texture: 6 names.
    ASSERT_EQ(named, int32_t(names.size()));
    for (size_t block = 0; block < names.size(); ++block) {
        const std::string field = saved.substr(count + 4 + block * NameSize, NameSize);
        // Each field is compared up to its first NUL, so the fields for blocks 2 and 3 must be
        // empty.
        EXPECT_EQ(field.substr(0, field.find('\0')), names[block]) << "block " << block;
    }
    EXPECT_EQ(LoadLevelFiles(Level, LevelPath("Saved.map"), false), 0) << Win::Utf16ToUtf8(Level.LastError);
}

// Every damage is refused with a log line that names the file and the section, and nothing of the level stays.
TEST_F(LevelTest, DamagedLevelsAreRefusedWhole) {
    const std::string good = WriteContentLevel();
    // A record's script name is its second 32-byte field, so stepping back 32 bytes from the name
    // gives the record's start.
    const size_t alpha = good.find("alpha") - 32;
    const size_t rock = good.find("rock_a") - 32;
    const size_t heights = 16 + 16;
    const size_t flags = heights + 128 * 128 * 4 + 4 + 32 * 32 * 8;
    // The decals follow the path flags, the 4-byte texture count and one 64-byte texture name.
    const size_t decals = flags + 128 * 128 + 4 + 64;
    // The turned decal follows the 4-byte decal count and the first decal's 12 + 188 bytes plus
    // its 8 × 6 mesh records of 20 bytes each. The road then follows the turned decal's 12 + 188
    // bytes.
    const size_t turned = decals + 4 + 12 + 188 + 8 * 6 * 20;
    const size_t road = turned + 12 + 188;
    // The first sun key stands behind the fog colour, the fog start and the key count; each key is 48 bytes.
    const size_t sun = good.find(std::string("\x74\x69\x58\xFF", 4)) + 12;
    // Each case damages a copy of the good bytes and names the section the log must contain.
    // Offsets are traced from the file's start: for example, the centre height (64, 64) is at 32 +
    // 4 × (64 × 128 + 64) = 33056.
    const struct {
        const char* What;
        std::function<void(std::string&)> Damage;
        const char16_t* Section;
    } cases[] = {
        {"cut inside the head", [](std::string& b) { b.resize(10); }, u"head"},
        {"wrong magic", [](std::string& b) { b[0] = 'X'; }, u"head"},
        {"version 0", [](std::string& b) { b[2] = 0; }, u"head"},
        {"newer version", [](std::string& b) { b[2] = 24; }, u"head"},
        {"terrain of 100 samples", [](std::string& b) { PutI32(b, 8, 100); }, u"head"},
        {"cut inside the heights", [&](std::string& b) { b.resize(heights + 1000); }, u"terrain heights"},
        {"height not a number", [&](std::string& b) { PutI32(b, heights + 4 * (64 * 128 + 64), 0x7FC00000u); },
         u"terrain heights"},
        {"height infinite", [&](std::string& b) { PutI32(b, heights + 4 * (127 * 128 + 127), 0xFF800000u); },
         u"terrain heights"},
        {"height of 1e30", [&](std::string& b) { PutI32(b, heights, 0x7149F2CAu); }, u"terrain heights"},
        {"height information not a number",
         [&](std::string& b) { PutI32(b, heights + 128 * 128 * 4 + 4 + 8 * 33, 0x7FC00000u); }, u"height information"},
        {"lowest height information not a number",
         [&](std::string& b) { PutI32(b, heights + 128 * 128 * 4 + 4 + 8 * 33 + 4, 0x7FC00000u); },
         u"height information"},
        {"cut inside the path flags", [&](std::string& b) { b.resize(flags + 100); }, u"path flags"},
        {"99 terrain textures", [&](std::string& b) { PutI32(b, flags + 128 * 128, 99); }, u"terrain textures"},
        {"decal count too large", [&](std::string& b) { PutI32(b, decals, 0x10000000); }, u"terrain decals"},
        {"cut inside the mesh records", [&](std::string& b) { b.resize(turned - 100); }, u"terrain decals"},
        {"unknown mesh orientation", [&](std::string& b) { PutI32(b, turned + 12 + 184, 7); }, u"terrain decals"},
        {"decal corner not a number", [&](std::string& b) { PutI32(b, turned + 12 + 140, 0x7FC00000u); },
         u"terrain decals"},
        {"negative road width", [&](std::string& b) { PutI32(b, road + 12 + 64, 0xFFFFFFFFu); }, u"terrain decals"},
        {"road point off the map", [&](std::string& b) { PutI32(b, road + 12 + 72, 0x4B000000u); }, u"terrain decals"},
        {"decal specular exponent not a number", [&](std::string& b) { PutI32(b, decals + 12, 0x7FC00000u); },
         u"terrain decals"},
        {"decal scaling infinite", [&](std::string& b) { PutI32(b, turned + 12 + 172, 0x7F800000u); },
         u"terrain decals"},
        {"decal alpha scaling not a number", [&](std::string& b) { PutI32(b, turned + 12 + 180, 0x7FC00000u); },
         u"terrain decals"},
        {"road specular exponent infinite", [&](std::string& b) { PutI32(b, road + 8, 0xFF800000u); },
         u"terrain decals"},
        {"sun key time not a number", [&](std::string& b) { PutI32(b, sun, 0x7FC00000u); }, u"sun keys"},
        {"sun direction of 1e38", [&](std::string& b) { PutI32(b, sun + 4, 0x7E967699u); }, u"sun keys"},
        {"sun colour infinite", [&](std::string& b) { PutI32(b, sun + 48 + 28, 0x7F800000u); }, u"sun keys"},
        {"scenery facing infinite", [&](std::string& b) { PutI32(b, rock + 88, 0xFF800000u); }, u"scenery"},
        {"unit facing of 1e38", [&](std::string& b) { PutI32(b, alpha + 80, 0x7E967699u); }, u"sides"},
        {"unterminated script name", [&](std::string& b) { std::memset(&b[rock + 32], 'x', 32); }, u"scenery"},
        {"position not a number", [&](std::string& b) { PutI32(b, rock + 68, 0x7FC00000u); }, u"scenery"},
        {"wrong record length", [&](std::string& b) { PutI32(b, alpha + 64, 200); }, u"sides"},
        {"cut inside a unit", [&](std::string& b) { b.resize(alpha + 50); }, u"sides"},
        {"waypoint count too large", [&](std::string& b) { PutI32(b, b.find("start") - 4, 0x7FFFFFFF); }, u"waypoints"},
        {"objective count too large",
         [](std::string& b) { PutI32(b, b.find(std::string("T\0a\0k\0e", 7)) - 4, 0x7FFFFFFF); }, u"objectives"},
        {"land mine not on the map",
         [](std::string& b) { PutI32(b, b.find(std::string("\0\0\x34\x42\0\0\x70\x42", 8)), 0x7F800000u); },
         u"land mines"},
        {"cut inside the areas", [](std::string& b) { b.resize(b.find("village") + 40); }, u"areas"},
        {"cut inside a script item", [](std::string& b) { b.resize(b.find("all_lost") + 100); }, u"script items"},
        {"script item count too large", [](std::string& b) { PutI32(b, b.find("take_the_ford") - 20, 1000); },
         u"script items"},
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        c.Damage(bytes);
        // Each damaged file goes through the fixture's ExpectRefused, which receives the case's
        // description and its section.
        ExpectRefused(bytes, c.What, c.Section);
        // Damage to the decal section must also leave the decal manager with no terrain decals.
        if (std::u16string_view(c.Section) == u"terrain decals") {
            EXPECT_EQ(ZDecalManager::GetInstance().GetTDecalsCount(), 0u) << c.What;
        }
    }
    // A file that does not exist fails with the same failure code as a damaged one.
    EXPECT_EQ(LoadLevelFiles(Level, LevelPath("Missing.map"), false), int32_t(0x80004005));
}
