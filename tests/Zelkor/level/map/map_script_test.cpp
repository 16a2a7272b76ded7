// The level-script functions as a map's level script calls them: terrain types and textures within the statics,
// camera, land mines, entities on their sides, properties, patrol routes, regions, the progress and the sandbox.
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/sound/ZLevelMusic.h"
#include "Zelkor/core/objects/ZObjectManager.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/units/weapons/ZLandMine.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/scene/ZRegion.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "Zelkor/level/map/ZMapLoadingScreen.h"
#include "Zelkor/level/map/ZMapScript.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "tests/Zelkor/level/map/map_fixture.h"

#include <cmath>

namespace {

class MapScriptTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        Map = new ZMap();
        // Starts a run counted against 10 script lines, resetting the progress to 0.
        ZMapScriptBegin(10);
        // Entities without a skill level of their own take the player's difficulty, which earlier tests may have
        // raised: the easiest one is never above the skill level the profile starts with.
        ZelkorGameSetCurrentPlayerDifficulty(1);
    }
    void TearDown() override {
        // The land mine manager is deleted before the base teardown clears the farm and scene.
        Map->Release();
        ZLandMineManager::DeleteInstance();
        MapTest::TearDown();
    }
    void Run(const std::string& script) { ASSERT_EQ(Host->DoString(script.c_str()), 0) << script; }
    // The entity the last Z_AddEntity made; the tests expect null after a refused call.
    static ZEntity* Last() { return ZMapGetScriptState().LastEntity; }

    ZMap* Map = nullptr;
};

std::string Repeat(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += line;
    return out;
}

TEST_F(MapScriptTest, TerrainTypesAndTexturesStayInsideTheStatics) {
    const std::string type = "Z_AddTerrainType('T', 'Data\\\\Textures\\\\mask.dds')\n";
    const std::string texture = "Z_AddTerrainTexture('T', 'Data\\\\Textures\\\\ground.dds')\n";
    const struct {
        const char* What;
        std::string Script;
        int32_t Type, Texture;
        const char* Logged;
    } cases[] = {
        {"a texture before any type", texture, -1, 0, "no terrain type was added before the texture"},
        {"sixteen types", Repeat(type, 16), 15, 0, nullptr},
        {"a seventeenth type", Repeat(type, 17), 15, 0, "a map has at most 16 terrain types"},
        {"eight textures", type + Repeat(texture, 8), 0, 8, nullptr},
        {"a ninth texture", type + Repeat(texture, 9), 0, 8, "a terrain type has at most 8 textures"},
        {"a name without its folder", "Z_AddTerrainType('T', 'Data\\\\mask.dds')\n", 0, 0,
         "the texture name is shorter than its folder prefix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The type and texture counters are static and persist across runs, so each case resets
        // them; -1 means no type yet.
        ZMap::CurrentType = -1;
        ZMap::CurrentTexture = 0;
        // The error log is emptied so each case's check sees only its own refusals.
        Folder.Write("errors.log", "");
        Run(c.Script);
        // Refused calls leave the counters as they were: 15 after the sixteenth type, 8 after the
        // eighth texture.
        EXPECT_EQ(ZMap::CurrentType, c.Type);
        EXPECT_EQ(ZMap::CurrentTexture, c.Texture);
        if (c.Logged)
            EXPECT_TRUE(Logged(std::string("refused: ") + c.Logged));
        else
            EXPECT_FALSE(Logged("refused"));
    }
    // After all cases, slot 7, type 0's eighth texture, holds the name without its folder, and
    // slot 8 stays empty.
    ASSERT_NE(ZMap::Textures[7], nullptr);
    EXPECT_STREQ(Win::Utf16ToUtf8(ZMap::Textures[7]->GetName()).c_str(), "ground.dds");
    EXPECT_EQ(ZMap::Textures[8], nullptr);
    // The mask of the sixteenth type was loaded.
    EXPECT_NE(ZMap::AlphaTextures[15], nullptr);
}

TEST_F(MapScriptTest, CameraPositionAndRange) {
    // The camera position takes the eye, then the point looked at. By the checks below, the
    // range's numbers are x max, z max, x min, z min. The two-argument position call is refused.
    Run("Z_AddCameraPosition(10, 40, 12, 64, 0, 70)\nZ_AddCameraRange(10, 20, 0, 5)\nZ_AddCameraPosition(1, 2)\n");
    EXPECT_EQ(Camera.GetPosition(), ZVector3(10, 40, 12));
    EXPECT_EQ(Camera.GetLookAt(), ZVector3(64, 0, 70));
    // The point looked at is kept, unnamed, for the mission script's camera moves; the wrong call keeps nothing.
    const std::vector<ZTWAYPOINT>& kept = ZSceneManager::GetInstance().GetCameraPositions();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Name, u"");
    EXPECT_EQ(kept[0].Position, ZVector3(64, 0, 70));
    EXPECT_FLOAT_EQ(ZCamera::RangeXMin, 0.0f);
    EXPECT_FLOAT_EQ(ZCamera::RangeXMax, 10.0f);
    EXPECT_FLOAT_EQ(ZCamera::RangeZMin, 5.0f);
    EXPECT_FLOAT_EQ(ZCamera::RangeZMax, 20.0f);
    // The camera calls advance the progress, the wrong one too; the range does not.
    EXPECT_EQ(ZMapGetScriptState().Progress, 2);
}

TEST_F(MapScriptTest, EntitiesTakeTheirSideModelAndPlace) {
    // 'America' makes the player named US active. The matrix string's third value lands in m[2],
    // and the last argument 1 is within the player difficulty set in SetUp.
    Run("Z_AddEntity(40, 1, 44, 'America', 'LevelSoldier', '0 0 1 0 0 1 0 0 -1 0 0 0', 1)\n");
    ZEntity* soldier = Last();
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->GetEntityID(), ENTID_HUMAN);
    EXPECT_TRUE(soldier->IsFlagSet(ZEF_UNIT));
    const float* m = soldier->GetTransformationF();
    EXPECT_EQ(ZVector3(m[12], m[13], m[14]), ZVector3(40, 1, 44));
    EXPECT_FLOAT_EQ(m[2], 1.0f);
    ZPlayer* us = ZelkorGPGetActivePlayer();
    ASSERT_NE(us, nullptr);
    EXPECT_STREQ(Win::Utf16ToUtf8(us->GetName()).c_str(), "US");
    // Bits 9 to 11 of the object ID hold the low three bits of the owner's player number.
    EXPECT_EQ((soldier->GetObjID() >> 9) & 7u, us->GetPlayerNumber() & 7u);
    // The test releases the object it gets from GetObjectW.
    ZObject* found = ZSceneManager::GetInstance().GetObjectW(soldier->GetObjID());
    EXPECT_EQ(found, soldier);
    if (found)
        found->Release();
    auto* mover = dynamic_cast<ZMovableEntity*>(soldier);
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->GetMovingMode(), ZMM_STRICT);

    // The property change acts on the last entity made. Its name matches whatever its case, and
    // the value comes back formatted as a float.
    Run("Z_ModifyProperty('viewingrange', '55')\n");
    EXPECT_EQ(soldier->GetPropertyValueAsBstr(u"ViewingRange"), u"55.000000");

    // The unknown side 'Somewhere' makes Neutral the active player, and the rock joins the scenery
    // without the unit flag.
    Run("Z_AddEntity(70, 0, 80, 'Somewhere', 'LevelRock', '1 0 0 0 1 0 0 0 1 0 0 0', 1)\n");
    ZEntity* rock = Last();
    ASSERT_NE(rock, nullptr);
    EXPECT_FALSE(rock->IsFlagSet(ZEF_UNIT));
    EXPECT_STREQ(Win::Utf16ToUtf8(ZelkorGPGetActivePlayer()->GetName()).c_str(), "Neutral");
    const auto& scenery = ZSceneManager::GetInstance().GetScenery();
    EXPECT_NE(std::find(scenery.begin(), scenery.end(), rock), scenery.end());
}

TEST_F(MapScriptTest, EntitiesAboveTheSkillLevelOrWithWrongArgumentsAreNotMade) {
    const struct {
        const char* Script;
        int32_t Progress;
    } cases[] = {
        {"Z_AddEntity(1, 0, 1, 'America', 'LevelSoldier', '1 0 0 0 1 0 0 0 1 0 0 0', 3)", 1},
        {"Z_AddEntity(1, 0, 1, 'America', 'LevelSoldier')", 1},
        {"Z_AddEntity('x', 0, 1, 'America', 'LevelSoldier', '1 0 0 0 1 0 0 0 1 0 0 0', 1)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        // Each case restarts the count, and every refused call still counts as one line.
        ZMapScriptBegin(10);
        Run(c.Script);
        EXPECT_EQ(Last(), nullptr);
        EXPECT_EQ(ZMapGetScriptState().Progress, c.Progress);
        EXPECT_EQ(ZSceneManager::GetInstance().GetScenery().size(), 0u);
    }
    // Skipped for the skill level: no progress drawn; wrong arguments: drawn.
    ZMapScriptBegin(10);
    DrawMapLoadingProgress(-5, -5);
    Run(cases[0].Script);
    int32_t a = 0, b = 0;
    GetMapLoadingProgress(a, b);
    EXPECT_EQ(a, -5);
    Run(cases[1].Script);
    GetMapLoadingProgress(a, b);
    // Both calls counted, so 2 of 10 lines are drawn as 20.
    EXPECT_EQ(a, 20);
    // Without a player manager the side cannot be made active: nothing is made and no progress drawn.
    ZClassFarm& farm = ZClassFarm::GetInstance();
    // The manager is held in a unique_ptr so the test deletes it after taking it out of the farm.
    std::unique_ptr<ZObjectManager> players(farm.GetManager(ZCLSID_PLAYER));
    farm.ReleaseManager(ZCLSID_PLAYER);
    DrawMapLoadingProgress(-5, -5);
    Run("Z_AddEntity(1, 0, 1, 'America', 'LevelSoldier', '1 0 0 0 1 0 0 0 1 0 0 0', 1)");
    GetMapLoadingProgress(a, b);
    EXPECT_EQ(a, -5);
    EXPECT_EQ(Last(), nullptr);
}

TEST_F(MapScriptTest, ModelNamesMakePlainOrAnimatedEntities) {
    const struct {
        const char* Name;
        int32_t Kind;
    } cases[] = {{"crate.jxo", ENTID_ENTITY}, {"soldier.x", ENTID_ANIMATED}, {"NoSuchDescription", ENTID_ENTITY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Run(std::string("Z_AddEntity(5, 0, 6, 'Neutral', '") + c.Name + "', '1 0 0 0 1 0 0 0 1 0 0 0', 1)\n");
        ASSERT_NE(Last(), nullptr);
        EXPECT_EQ(Last()->GetEntityID(), c.Kind);
        EXPECT_FALSE(Last()->IsFlagSet(ZEF_UNIT));
        EXPECT_FLOAT_EQ(Last()->GetTransformationF()[14], 6.0f);
    }
    // The second call passes a table where a string goes, so only one water entity is made.
    Run("Z_AddWater(1, 2, 3, 4, 5, 6, 'a', 'b', 9, 10, 11, 12, 13, 14, 15, 16, 17)\n"
        "Z_AddWater(1, 2, 3, 4, 5, 6, {}, 'b', 9, 10, 11, 12, 13, 14, 15, 16, 17)\n");
    size_t water = 0;
    for (int32_t i = 0; i < ZSceneManager::GetInstance().GetNumUpdEnt(); ++i)
        if (auto* entity = dynamic_cast<ZEntity*>(ZSceneManager::GetInstance().GetUpdEnt(i)))
            water += entity->GetEntityID() == ENTID_WATER ? 1 : 0;
    EXPECT_EQ(water, 1u);
}

TEST_F(MapScriptTest, RegionsTakeTheirCornersOnTheMapsGround) {
    ChunkedMap file;
    file.Width = file.Height = 64;
    // The height step equals x, so the ground at x is 0.2x high.
    for (int32_t z = 0; z < 64; ++z)
        for (int32_t x = 0; x < 64; ++x)
            file.Tiles.push_back(MapTile(uint8_t(x), 0, false));
    WriteMap("ground.map", WriteChunkedMap(file));
    ZMap* ground = nullptr;
    ASSERT_EQ(Create("ground.map", ground, nullptr), 0);
    ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(new ZRegionManager));
    auto* region = new ZRegion();
    region->SetName(u"Bridge");
    ZClassFarm::GetInstance().ForbidenAddObject(region);
    // Arguments are x and z of one corner, then of the other. Each corner's y is the ground height
    // at its x, and the region takes the name as the script spells it. The calls with an unknown
    // name or too few arguments leave it as it is.
    Run("Z_AddRegion('bridge', 30, 40, 10, 20)\nZ_AddRegion('Nowhere', 1, 2, 3, 4)\nZ_AddRegion('Bridge', 1)\n");
    EXPECT_EQ(region->Min(), ZVector3(10, 10 * 0.2f, 20));
    EXPECT_EQ(region->Max(), ZVector3(30, 30 * 0.2f, 40));
    EXPECT_STREQ(Win::Utf16ToUtf8(region->GetName()).c_str(), "bridge");
    // The map stays the scene's ground.
    EXPECT_EQ(ZSceneManager::GetInstance().GetTerrain(), ground);
    ground->Release();
}

TEST_F(MapScriptTest, PatrolRoutesNeedTwoPointsOnTheMap) {
    Run("Z_AddEntity(40, 0, 40, 'America', 'LevelTank', '1 0 0 0 1 0 0 0 1 0 0 0', 1)\n");
    auto* tank = dynamic_cast<ZMovableEntity*>(Last());
    ASSERT_NE(tank, nullptr);
    // A single point logs no refusal, while points at x -3 or z 600 are refused.
    Run("Z_AddPatrolRoute(0, 1, 40, 40)\n");
    EXPECT_FALSE(Logged("refused"));
    Run("Z_AddPatrolRoute(0, 1, 40, 40, -3, 60)\n");
    EXPECT_TRUE(Logged("Z_AddPatrolRoute refused: a point lies off the map"));
    Run("Z_AddPatrolRoute(0, 1, 40, 40, 60, 600)\n");
    EXPECT_TRUE(Logged("Z_AddPatrolRoute refused: a point lies off the map"));
}

TEST_F(MapScriptTest, SunKeysTakeDirectionDiffuseThenAmbient) {
    ZSunMorpher& sun = ZSunMorpher::GetInstance();
    sun.Reset();
    // Each key is time, direction, diffuse, then ambient. The short second call still makes a key,
    // and both calls count toward the progress.
    Run("Z_AddSunBehaviour(30, 0.5, -1, 0.25, 0.9, 0.8, 0.7, 0.1, 0.2, 0.3)\nZ_AddSunBehaviour(40, 1, 2)\n");
    ASSERT_EQ(sun.GetKeyCount(), 2);
    float time = 0.0f;
    ZVector3 direction;
    ZColorRGB ambient, diffuse;
    ASSERT_TRUE(sun.GetValue(1, time, direction, ambient, diffuse));
    EXPECT_FLOAT_EQ(time, 30.0f);
    EXPECT_EQ(direction, ZVector3(0.5f, -1.0f, 0.25f));
    EXPECT_FLOAT_EQ(diffuse.r, 0.9f);
    EXPECT_FLOAT_EQ(diffuse.b, 0.7f);
    EXPECT_FLOAT_EQ(ambient.r, 0.1f);
    EXPECT_FLOAT_EQ(ambient.b, 0.3f);
    EXPECT_EQ(ZMapGetScriptState().Progress, 2);
    ZSunMorpher::DeleteInstance();
}

TEST_F(MapScriptTest, ReinforcementsWaitAsStrictUnitsAtTheirPlace) {
    // Only the first call makes a reinforcement: 'Nobody' is refused and the third call lacks an
    // argument. A reinforcement joins neither the scenery nor Last().
    Run("Z_AddReinforcement(10, 0, 12, 'LevelSoldier')\nZ_AddReinforcement(1, 0, 1, 'Nobody')\n"
        "Z_AddReinforcement(1, 0, 'LevelSoldier')\n");
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ASSERT_EQ(scene.GetReinforcementCount(), 1);
    EXPECT_EQ(scene.GetScenery().size(), 0u);
    EXPECT_EQ(Last(), nullptr);
}

TEST_F(MapScriptTest, MissionGoalsReferToTheEntityMadeLast) {
    // The first argument 1 files a goal under success and 0 under failure. A goal made before any
    // entity refers to entity 0, and later goals refer to the last entity made. The short goal
    // call is refused.
    Run("Z_AddMissionGoal(1, 5, 0, 0, 0, 0, 1, 1)\n"
        "Z_AddEntity(40, 0, 44, 'America', 'LevelSoldier', '1 0 0 0 1 0 0 0 1 0 0 0', 1)\n"
        "Z_AddMissionGoal(1, 3, 7, 2.5, 30.9, 40, 10, 20)\n"
        "Z_AddMissionGoal(0, 4, 2, 0, 1, 1, 2, 2)\nZ_AddMissionGoal(1, 2)\n"
        "Z_AddMissionGoalCombiner(1, 2)\nZ_AddMissionGoalCombiner(3, 1)\nZ_AddMissionGoalCombiner(1)\n");
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ASSERT_NE(Last(), nullptr);
    const auto& success = scene.GetMissionGoals();
    ASSERT_EQ(success.size(), 2u);
    EXPECT_EQ(success[0].Entity, 0u);
    EXPECT_EQ(int32_t(success[1].Type), 3);
    EXPECT_EQ(success[1].Argument, 7u);
    EXPECT_FLOAT_EQ(success[1].Value, 2.5f);
    // The four rectangle numbers come back as the last two, then the first two, with 30.9 cut to
    // 30.
    EXPECT_EQ((std::vector<int32_t>(success[1].Rect, success[1].Rect + 4)), (std::vector<int32_t>{10, 20, 30, 40}));
    EXPECT_EQ(success[1].Entity, Last()->GetObjID());
    ASSERT_EQ(scene.GetFailureGoals().size(), 1u);
    EXPECT_EQ(int32_t(scene.GetFailureGoals()[0].Type), 4);
    // After the combiner calls, success reads 2 and failure reads 1.
    EXPECT_EQ(scene.GetMissionSuccessCombiner(), 2u);
    EXPECT_EQ(scene.GetMissionFailedCombiner(), 1u);
}

TEST_F(MapScriptTest, LandMineTypes) {
    // Three numeric calls make mines, whose types read 0, 1 and 1. The call with a string type
    // makes none, yet all four calls count toward the progress.
    Run("Z_AddLandMine(1, 10, 12)\nZ_AddLandMine(2, 20, 22)\nZ_AddLandMine(0, 30, 32)\nZ_AddLandMine('a', 1, 1)\n");
    ZLandMineManager& mines = ZLandMineManager::GetInstance();
    ASSERT_EQ(mines.GetMineCount(), 3);
    EXPECT_EQ(int32_t(mines.GetMineIndexed(0)->GetType()), 0);
    EXPECT_EQ(int32_t(mines.GetMineIndexed(1)->GetType()), 1);
    EXPECT_EQ(int32_t(mines.GetMineIndexed(2)->GetType()), 1);
    EXPECT_EQ(ZMapGetScriptState().Progress, 4);
}

TEST_F(MapScriptTest, MusicAndSecondSoundReplaceTheLevelsSounds) {
    ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(new ZSoundManager));
    for (const char16_t* name : {u"theme", u"wind"}) {
        auto* sound = new ZSound();
        sound->SetName(name);
        ZClassFarm::GetInstance().ForbidenAddObject(sound);
    }
    // Music and second sound are looked up by name among the registered sounds.
    Run("Z_AddMusic('theme', 'wind')\n");
    ASSERT_NE(GetLevelMusic(), nullptr);
    ASSERT_NE(GetLevelSecondSound(), nullptr);
    EXPECT_STREQ(Win::Utf16ToUtf8(GetLevelMusic()->GetName()).c_str(), "theme");
    EXPECT_STREQ(Win::Utf16ToUtf8(GetLevelSecondSound()->GetName()).c_str(), "wind");
    // The unknown name 'silence' clears the music, and 'theme' becomes the second sound. The
    // one-argument call changes nothing but still counts toward the progress.
    Run("Z_AddMusic('silence', 'theme')\nZ_AddMusic('wind')\n");
    EXPECT_EQ(GetLevelMusic(), nullptr);
    ASSERT_NE(GetLevelSecondSound(), nullptr);
    EXPECT_STREQ(Win::Utf16ToUtf8(GetLevelSecondSound()->GetName()).c_str(), "theme");
    EXPECT_EQ(ZMapGetScriptState().Progress, 3);
    // Releasing the level music also clears the second sound.
    ReleaseLevelMusic();
    EXPECT_EQ(GetLevelSecondSound(), nullptr);
}

TEST_F(MapScriptTest, TriggersAndMeshesMakeNothingButAdvanceTheProgress) {
    // Each call counts as one line, with or without arguments, and makes no object.
    Run("Z_AddTrigger('Bridge')\nZ_AddTrigger()\nZ_AddTerrainMesh()\nZ_AddTerrainMeshGroup(1)\n");
    EXPECT_EQ(ZMapGetScriptState().Progress, 4);
    EXPECT_EQ(ZSceneManager::GetInstance().GetScenery().size(), 0u);
    EXPECT_EQ(ZClassFarm::GetInstance().GetObjectsCount(ZCLSID_TRIGGERFUNCTION), 0);
}

TEST_F(MapScriptTest, LevelScriptsRunInTheClosedSandbox) {
    // The script reports what it reaches through the camera.
    Run("if io == nil and os == nil and debug == nil and require == nil and package == nil then\n"
        "  Z_AddCameraPosition(1, 2, 3, string.len('abcd'), math.floor(5.5), 6)\n"
        "end\n");
    EXPECT_EQ(Camera.GetPosition(), ZVector3(1, 2, 3));
    EXPECT_EQ(Camera.GetLookAt(), ZVector3(4, 5, 6));
}

TEST(MapScriptProgressTest, PercentOfTheLines) {
    const struct {
        int32_t Count, Lines, Percent;
    } cases[] = {{0, 10, 0}, {3, 10, 30}, {1, 3, 33}, {10, 10, 100}, {25, 10, 100}, {5, 0, 100}, {0, -1, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(ZMapScriptPercent(c.Count, c.Lines), c.Percent) << c.Count << " of " << c.Lines;
}

} // namespace
