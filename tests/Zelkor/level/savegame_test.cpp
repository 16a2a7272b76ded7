// Savegames in the per-user data folder: written and read back into the loaded level byte for byte, names that
// would leave the folder refused, a failed write that keeps the old file, a save loop killed at any moment, the
// temporaries and links, water beyond any level's, and the quick save's names.
#include "tests/Zelkor/level/level_fixture.h"

#include "Zelkor/api/ZProfileExports.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/level/ZLevelFileIO.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/engine/ZSaveGame.h"
#include "Zelkor/level/ZSaveGameHead.h"
#include "Zelkor/level/ZStaticLevelPart.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/global/ZGlobal.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/FileLock.h"
#include "Platform/Win/Files/FileReplacement.h"
#include "Platform/Win/LastError.h"
#include "Platform/Win/Registry.h"
#include "Platform/Win/WideString.h"
#include "tests/support/PlantedLinks.h"
#include "tools/content/levels/MissionWriter.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void RunOneStep() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    scene.Update(0.01f, false);
    scene.GetMap()->UpdateFogAndMiniMap();
}

std::string SavegameFile(const std::string& name) {
    return "User/vardane/Savegames/" + name + ".sav";
}

std::string Floats(std::initializer_list<float> values) {
    std::string bytes;
    for (float v : values)
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    return bytes;
}

} // namespace

TEST_F(LevelTest, SavegameReadsBackIntoTheLevelAndSavesAgainByteIdentical) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    auto* tank = dynamic_cast<ZActiveEntity*>(Player(LocalSide)->GetUnits()[2]);
    ASSERT_NE(tank, nullptr);
    tank->RestoreDeploymentStatus(ZDS_DEPLOYED);
    tank->SetSelectionGroup(4);
    // The step a savegame load ends with: the units explore the fog around them.
    RunOneStep();
    ASSERT_EQ(WriteSaveGame(Level, u"first", nullptr, u"Tester"), 0);
    const std::string first = Folder.Read(SavegameFile("first"));
    ASSERT_GT(first.size(), 1564u);
    EXPECT_TRUE(first.substr(0, 14) == std::string("T\0e\0s\0t\0e\0r\0\0\0", 14));
    EXPECT_TRUE(first.substr(1040, 32) == std::string("C\0o\0n\0t\0e\0n\0t\0L\0e\0v\0e\0l\0.\0m\0a\0p\0", 32));
    const size_t objects = MissionObjectCount();

    ASSERT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"first.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
    EXPECT_EQ(MissionObjectCount(), objects);
    EXPECT_EQ(Level.SaveGameVersion, -1);
    auto* loadedTank = dynamic_cast<ZActiveEntity*>(Player(LocalSide)->GetUnits()[2]);
    ASSERT_NE(loadedTank, nullptr);
    EXPECT_EQ(loadedTank->GetDeploymentStatus(), uint32_t(ZDS_DEPLOYED));
    EXPECT_EQ(loadedTank->GetSelectionGroup(), 4);
    ASSERT_EQ(WriteSaveGame(Level, u"second", nullptr, u"Tester"), 0);
    EXPECT_EQ(FirstDifference(first, Folder.Read(SavegameFile("second"))), std::string::npos);
}

// A savegame loaded back into the level it names, as a quick load does, brings each unit back once: a vehicle whose
// crew is taken out goes over to the neutral side, as an abandoned one does, and is taken out from there too.
TEST_F(DemoLevelTest, SavegameLoadedIntoItsLevelLeavesNoVehicleBehind) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Vardane - Border Watch - Alpha.map"), false), 0);
    const size_t units[] = {UnitCount(NeutralSide), UnitCount(LocalSide), UnitCount(EnemySide)};
    ASSERT_EQ(WriteSaveGame(Level, u"quick", nullptr), 0);
    ASSERT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"quick.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
    EXPECT_EQ(UnitCount(NeutralSide), units[0]);
    EXPECT_EQ(UnitCount(LocalSide), units[1]);
    EXPECT_EQ(UnitCount(EnemySide), units[2]);
}

namespace {

// A raid on buildings of the enemy's side, a store house (room for soldiers, so listed among the carriers) and a fuel
// depot (no room); `sided` false places the same buildings as scenery of no side.
std::string DepotLevel(bool sided) {
    Missions::Mission m;
    m.Camera = {20.0f, 14.0f};
    m.LookAt = {24.0f, 27.0f};
    m.Squad = {{"Rifleman", "raider", 20.0f, 20.0f}};
    const std::vector<Missions::Placed> buildings = {{"House", "store", 40.0f, 40.0f}, {"Depot", "fuel", 60.0f, 40.0f}};
    (sided ? m.Enemies : m.Scenery) = buildings;
    m.Enemies.push_back({"Rifleman", "watch", 50.0f, 60.0f});
    return Missions::WriteMission(m);
}

// The buildings of that script name that the scene holds (buildings are no player's units).
std::vector<ZEntity*> BuildingsNamed(const char16_t* scriptName) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    std::vector<ZEntity*> found;
    for (int32_t i = 0; i < scene.GetNumUpdEnt(); ++i)
        if (auto* entity = dynamic_cast<ZEntity*>(scene.GetUpdEnt(i));
            entity && std::u16string(entity->GetScriptName()) == scriptName)
            found.push_back(entity);
    return found;
}

} // namespace

// A savegame keeps each building's side: the enemy's store house and fuel depot come back once each, the enemy's (a
// target the player's Attack takes) and standing on the ground as units do, with the health they had; saved again
// the file is the same. A savegame of the earlier layout, which listed them without a side among the scenery and the
// carriers, still loads, the buildings as it kept them.
TEST_F(DemoLevelTest, ASavegameKeepsEachBuildingsSideAndAnOlderOneStillLoads) {
    Folder.Write("Levels/Depot.map", DepotLevel(true));
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Depot.map"), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    for (const char16_t* name : {u"store", u"fuel"}) {
        ASSERT_EQ(BuildingsNamed(name).size(), 1u);
        ASSERT_EQ(SideOfObjID(BuildingsNamed(name).front()->GetObjID()), EnemySide) << "as the level places it";
    }
    BuildingsNamed(u"store").front()->SetHealth(5000.0f);
    // The step a savegame load ends with.
    RunOneStep();
    const size_t objects = MissionObjectCount();
    ASSERT_EQ(WriteSaveGame(Level, u"raid", nullptr), 0);
    const std::string first = Folder.Read(SavegameFile("raid"));

    ASSERT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"raid.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
    EXPECT_EQ(MissionObjectCount(), objects);
    for (const char16_t* name : {u"store", u"fuel"}) {
        SCOPED_TRACE(Win::Utf16ToUtf8(name));
        const std::vector<ZEntity*> found = BuildingsNamed(name);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(SideOfObjID(found.front()->GetObjID()), EnemySide);
        EXPECT_TRUE(found.front()->IsFlagSet(ZEF_UNIT)) << "it stands on the ground as the level placed it";
    }
    EXPECT_EQ(BuildingsNamed(u"store").front()->GetHealth(), 5000.0f);
    ASSERT_EQ(WriteSaveGame(Level, u"again", nullptr), 0);
    EXPECT_EQ(FirstDifference(first, Folder.Read(SavegameFile("again"))), std::string::npos);

    // The earlier writer's file: the same buildings listed among the scenery and the carriers, without a side.
    ZSceneManager::GetInstance().RemoveMissionObjects();
    Folder.Write("Levels/Depot.map", DepotLevel(false));
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Depot.map"), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    ASSERT_EQ(WriteSaveGame(Level, u"older", nullptr), 0);
    ZSceneManager::GetInstance().RemoveMissionObjects();
    Folder.Write("Levels/Depot.map", DepotLevel(true));
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Depot.map"), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    ASSERT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"older.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
    for (const char16_t* name : {u"store", u"fuel"}) {
        SCOPED_TRACE(Win::Utf16ToUtf8(name));
        const std::vector<ZEntity*> found = BuildingsNamed(name);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(SideOfObjID(found.front()->GetObjID()), NeutralSide);
    }
    EXPECT_EQ(UnitCount(EnemySide), 1u);
}

// The enemy's hit points follow the player's skill level, from their descriptions at every load; the local side's
// units move in strict formation.
TEST_F(LevelTest, SavegameLoadAppliesTheSkillLevel) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    ASSERT_EQ(WriteSaveGame(Level, u"skill", nullptr), 0);
    const struct {
        int32_t Skill;
        uint32_t HitPoints;
    } cases[] = {{0, 3500}, {1, 5000}, {2, 6000}};
    for (const auto& c : cases) {
        ZelkorGameSetSkillLevel(c.Skill);
        ASSERT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"skill.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
        ASSERT_EQ(UnitCount(EnemySide), 1u);
        EXPECT_EQ(Player(EnemySide)->GetUnits()[0]->GetHitPoints(), c.HitPoints) << "skill " << c.Skill;
        for (ZEntity* unit : Player(LocalSide)->GetUnits()) {
            ASSERT_NE(dynamic_cast<ZMovableEntity*>(unit), nullptr);
            EXPECT_EQ(dynamic_cast<ZMovableEntity*>(unit)->GetMovingMode(), ZMM_STRICT);
        }
        EXPECT_EQ(Player(LocalSide)->GetUnits()[0]->GetHitPoints(), 5000u);
    }
}

// Each weapon's target point is stored behind the unit's deployment status, zeros for a weapon without a target.
TEST_F(LevelTest, SavegameKeepsTheWeaponsTargets) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    auto* tank = dynamic_cast<ZActiveEntity*>(Player(LocalSide)->GetUnits()[2]);
    ASSERT_NE(tank, nullptr);
    auto* idle = new ZWeaponEntity;
    auto* aimed = new ZWeaponEntity;
    const _ZEUnitCommandData ground{0, 100.0f, 2.5f, 100.0f, {}};
    ASSERT_TRUE(aimed->SetTarget(&ground, true));
    tank->AddWeapon(idle);
    tank->AddWeapon(aimed);
    idle->Release();
    aimed->Release();
    const int32_t count = 3;
    ASSERT_EQ(tank->GetWeaponsCount(), count) << "the tank's own idle cannon, then the two added";
    ASSERT_EQ(WriteSaveGame(Level, u"aimed", nullptr), 0);
    const std::string saved = Folder.Read(SavegameFile("aimed"));
    const std::string targets = Floats({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 2.5f, 100.0f});
    EXPECT_NE(saved.find(std::string(reinterpret_cast<const char*>(&count), 4) + targets), std::string::npos);
    EXPECT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"aimed.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
}

// A name as long as its field less the terminator is kept whole; a longer one is cut to that length. Either way the
// savegame holds the terminator and loads.
TEST_F(LevelTest, SavegameNamesUpToTheirFieldsAreKeptAndLongerOnesCutWithTheirTerminator) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    for (size_t length : {ZLEVEL_NAME_UNITS - 2, ZLEVEL_NAME_UNITS - 1, ZLEVEL_NAME_UNITS, ZLEVEL_NAME_UNITS + 1}) {
        SCOPED_TRACE(length);
        const std::u16string player(length, u'P');
        // Way point names lie in 32-byte fields.
        const std::u16string waypoint(length - ZLEVEL_NAME_UNITS + 32, u'W');
        auto& waypoints = ZSceneManager::GetInstance().GetWaypoints();
        waypoints.push_back({waypoint, ZVector3(10.0f, 0.0f, 10.0f)});
        ASSERT_EQ(WriteSaveGame(Level, u"long", nullptr, player.c_str()), 0);
        {
            const std::u16string path = SaveGameFolder() + u"long.sav";
            ZLevelFilePtr file = OpenLevelFile(path);
            ASSERT_TRUE(file);
            ZLevelReader in(file.get(), path);
            ZSaveGameHead head;
            ASSERT_TRUE(ReadSaveGameHead(in, head)) << Win::Utf16ToUtf8(in.GetError());
            EXPECT_EQ(head.PlayerName, player.substr(0, ZLEVEL_NAME_UNITS - 1));
        }
        ASSERT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"long.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
        const auto& loaded = ZSceneManager::GetInstance().GetWaypoints();
        EXPECT_NE(std::find_if(loaded.begin(), loaded.end(),
                               [&](const ZTWAYPOINT& w) { return w.Name == waypoint.substr(0, 31); }),
                  loaded.end());
        waypoints.clear();
    }
}

namespace {

// What the local side does over some seconds of play after the test's orders: the selection the player can make
// of the side's units and the tank's deployment, step by step.
struct PlayedOn {
    std::vector<bool> Selectable;
    std::vector<uint32_t> Deployment;
    bool operator==(const PlayedOn&) const = default;
};

PlayedOn PlayOn(ZPlayer& side, ZActiveEntity& tank) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    PlayedOn played;
    scene.DeSelect(nullptr);
    for (ZEntity* unit : side.GetUnits()) {
        scene.Select(unit, false);
        played.Selectable.push_back(unit->IsFlagSet(ZEF_SELECTED));
    }
    const auto step = [&](int32_t steps) {
        for (int32_t i = 0; i < steps; ++i) {
            ZMessageServer::GetInstance().Update(0.05f);
            scene.Update(0.05f, false);
            played.Deployment.push_back(tank.GetDeploymentStatus());
        }
    };
    step(60);
    // The panel's deploy button, once the tank has packed up.
    tank.ProcessCommand(ZUC_DEPLOY);
    step(60);
    return played;
}

} // namespace

// A computer-controlled unit of the player's side and a tank that was packing up when the game was saved: after the
// load the player still cannot select the one, and the other packs up and deploys on order as if never saved.
TEST_F(LevelTest, SavegameLoadPlaysOnLikeTheGameThatWasNeverSaved) {
    std::string tank;
    for (const auto& [name, text] : ContentLevelEntities())
        if (name == "LevelTank.ent")
            tank = text;
    ASSERT_EQ(tank.substr(tank.size() - 3), "}\r\n");
    tank.insert(tank.size() - 3, "  prop_9 = {\"Deployable\",4,\"T\"},\r\n  prop_10 = {\"DeployTime\",3,\"2\"},\r\n");
    Folder.Write("Entities/LevelTank.ent", tank);
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);

    const auto prepare = [] {
        ZPlayer& side = *Player(LocalSide);
        EXPECT_EQ(side.GetUnits().size(), 3u);
        side.GetUnits()[0]->SetComputerControlled(true);
        auto* packing = dynamic_cast<ZActiveEntity*>(side.GetUnits()[2]);
        EXPECT_NE(packing, nullptr);
        if (packing)
            packing->RestoreDeploymentStatus(ZDS_UNDEPLOYING);
        return packing;
    };
    ZActiveEntity* packing = prepare();
    ASSERT_NE(packing, nullptr);
    ASSERT_EQ(WriteSaveGame(Level, u"playon", nullptr), 0);
    // The step a savegame load ends with.
    RunOneStep();
    const PlayedOn unsaved = PlayOn(*Player(LocalSide), *packing);
    EXPECT_EQ(unsaved.Selectable, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(unsaved.Deployment.front(), uint32_t(ZDS_UNDEPLOYING));
    EXPECT_EQ(unsaved.Deployment.back(), uint32_t(ZDS_DEPLOYED));

    ASSERT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"playon.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
    ZPlayer& side = *Player(LocalSide);
    ASSERT_EQ(side.GetUnits().size(), 3u);
    EXPECT_TRUE(side.GetUnits()[0]->IsComputerCotrolled());
    EXPECT_FALSE(side.GetUnits()[1]->IsComputerCotrolled());
    auto* loaded = dynamic_cast<ZActiveEntity*>(side.GetUnits()[2]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetDeploymentStatus(), uint32_t(ZDS_UNDEPLOYING));
    const PlayedOn played = PlayOn(side, *loaded);
    EXPECT_EQ(played.Selectable, unsaved.Selectable);
    EXPECT_EQ(played.Deployment, unsaved.Deployment);
}

namespace {

uint32_t SupportClock = 0;

uint32_t SupportTime() {
    return SupportClock;
}

// The special options on the test's clock, given back to the millisecond timer when the case ends.
struct SupportClockInUse {
    SupportClockInUse() { ZSpecialOptions::SetClock(SupportTime); }
    ~SupportClockInUse() { ZSpecialOptions::SetClock(nullptr); }
    SupportClockInUse(const SupportClockInUse&) = delete;
    SupportClockInUse& operator=(const SupportClockInUse&) = delete;
};

// Runs the special options' frame at that time.
void SupportsAt(uint32_t ms) {
    SupportClock = ms;
    ZSpecialOptions::GetInstance().Update(0.01f);
}

void FireSupport(int32_t option, const ZVector3& at) {
    ZSpecialOptions::GetInstance().SelectSpecOption(option);
    ZSpecialOptions::GetInstance().ActivateSpecialOption(at);
}

// The units of the side that are clones of that description.
std::vector<ZEntity*> UnitsOfKind(ZPlayer* side, const char16_t* kind) {
    std::vector<ZEntity*> found;
    for (ZEntity* unit : side->GetUnits())
        if (const ZObject* description = static_cast<const ZObject*>(unit)->GetDescription();
            description && std::u16string(description->GetName()) == kind)
            found.push_back(unit);
    return found;
}

// The firings of the option, the latest first.
std::vector<ZSpecialOptions::SpecOptionData> FiringsOf(int32_t option) {
    std::vector<ZSpecialOptions::SpecOptionData> firings{ZSpecialOptions::GetSpecOptionData()[size_t(option)]};
    for (const ZSpecialOptions::SpecOptionData& firing : ZSpecialOptions::GetEarlierFirings())
        if (firing.Option == option)
            firings.push_back(firing);
    return firings;
}

} // namespace

// A savegame taken with three mortar attacks on their way (the first already shelling, two clicked since) and a
// sentry in the air brings all of them back: three batteries shell, each attack ends on its time and the first
// battery is stood down, and the sentry lands with its drop ended. A savegame of the earlier writer, which ends at the
// level index, still loads, with the latest firing of each option alone, and the sentry's drop ends there too; one
// whose firings name a unit it does not hold is refused.
TEST_F(DemoLevelTest, ASavegameTakenWithSupportsOnTheirWayBringsEachBack) {
    const SupportClockInUse clock;
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Vardane - Border Watch - Alpha.map"), false), 0);
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    options.Init();
    options.SetSpecialOptionCount(ZSpecialOptions::SPECOPT_ARTILLERY, 3);
    options.SetSpecialOptionCount(ZSpecialOptions::SPECOPT_SENTRY_MORTAR, 1);
    SupportsAt(0);
    FireSupport(ZSpecialOptions::SPECOPT_ARTILLERY, ZVector3(60.0f, 0.0f, 60.0f));
    SupportsAt(5000);
    ASSERT_EQ(UnitsOfKind(Player(NeutralSide), u"Artillery").size(), 1u) << "the first attack is shelling";
    SupportsAt(6000);
    FireSupport(ZSpecialOptions::SPECOPT_ARTILLERY, ZVector3(70.0f, 0.0f, 60.0f));
    FireSupport(ZSpecialOptions::SPECOPT_ARTILLERY, ZVector3(80.0f, 0.0f, 60.0f));
    FireSupport(ZSpecialOptions::SPECOPT_SENTRY_MORTAR, ZVector3(90.0f, 0.0f, 90.0f));
    SupportsAt(6100);
    const std::vector<ZEntity*> falling = UnitsOfKind(Player(LocalSide), u"USA_DUZAV_Sentry_mortar");
    ASSERT_EQ(falling.size(), 1u);
    ASSERT_GT(falling[0]->GetPosition().y, 70.0f) << "the sentry is in the air";
    ASSERT_EQ(WriteSaveGame(Level, u"supports", nullptr), 0);
    const std::string saved = Folder.Read(SavegameFile("supports"));

    ASSERT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"supports.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
    const auto states = [](int32_t option) {
        std::vector<int32_t> out;
        for (const ZSpecialOptions::SpecOptionData& firing : FiringsOf(option))
            out.push_back(firing.State);
        return out;
    };
    ASSERT_EQ(states(ZSpecialOptions::SPECOPT_ARTILLERY),
              (std::vector<int32_t>{ZSpecialOptions::Fired, ZSpecialOptions::Running, ZSpecialOptions::Fired}));
    EXPECT_EQ(options.GetSpecOptionData()[ZSpecialOptions::SPECOPT_ARTILLERY].UsesLeft, 0);
    const std::vector<ZEntity*> landed = UnitsOfKind(Player(LocalSide), u"USA_DUZAV_Sentry_mortar");
    ASSERT_EQ(landed.size(), 1u);
    const ZVector3 at = landed[0]->GetPosition();
    EXPECT_EQ(at.y, ZSceneManager::GetInstance().GetMap()->GetHeight(at.x, at.z)) << "the sentry stands on the ground";
    EXPECT_EQ(states(ZSpecialOptions::SPECOPT_SENTRY_MORTAR), std::vector<int32_t>{ZSpecialOptions::Ready})
        << "its drop has ended";
    const std::vector<ZEntity*> shelling = UnitsOfKind(Player(NeutralSide), u"Artillery");
    ASSERT_EQ(shelling.size(), 1u);
    SupportsAt(11000);
    EXPECT_EQ(UnitsOfKind(Player(NeutralSide), u"Artillery").size(), 3u) << "the two attacks clicked since shell too";
    SupportsAt(40001);
    EXPECT_TRUE(shelling[0]->IsDisabled()) << "the first attack's battery is stood down on its time";
    EXPECT_EQ(states(ZSpecialOptions::SPECOPT_ARTILLERY),
              (std::vector<int32_t>{ZSpecialOptions::Running, ZSpecialOptions::Running}));
    SupportsAt(46001);
    EXPECT_EQ(states(ZSpecialOptions::SPECOPT_ARTILLERY), std::vector<int32_t>{ZSpecialOptions::Ready});

    // The earlier writer's savegame: the same bytes up to the level index.
    const size_t block = saved.rfind("FIRE");
    ASSERT_NE(block, std::string::npos);
    Folder.Write(SavegameFile("older"), saved.substr(0, block));
    SupportsAt(6100);
    ASSERT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"older.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
    EXPECT_EQ(states(ZSpecialOptions::SPECOPT_ARTILLERY), std::vector<int32_t>{ZSpecialOptions::Fired});
    EXPECT_EQ(states(ZSpecialOptions::SPECOPT_SENTRY_MORTAR), std::vector<int32_t>{ZSpecialOptions::Ready});

    // A firing that names a unit beyond those of the side blocks refuses the savegame, saying where.
    std::string damaged = saved;
    PutI32(damaged, damaged.size() - 4, 100000);
    Folder.Write(SavegameFile("damaged"), damaged);
    EXPECT_NE(LoadSaveGameState(Level, SaveGameFolder() + u"damaged.sav"), 0);
    EXPECT_NE(Level.LastError.find(u"special options' firings"), std::u16string::npos)
        << Win::Utf16ToUtf8(Level.LastError);
}

TEST_F(LevelTest, SavegameOfAnotherLevelLoadsThatLevel) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    ASSERT_EQ(WriteSaveGame(Level, u"other", u"briefing_b02"), 0);
    ZSceneManager::GetInstance().RemoveMissionObjects();
    Level.LevelName = u"Elsewhere.map";
    ASSERT_EQ(LoadLevelFiles(Level, SaveGameFolder() + u"other.sav", true), 0) << Win::Utf16ToUtf8(Level.LastError);
    EXPECT_EQ(Level.LevelName, u"ContentLevel.map");
    EXPECT_EQ(ZSceneManager::GetInstance().GetMap()->GetWidth(), 128u);
    EXPECT_EQ(UnitCount(LocalSide), 3u);
}

TEST_F(LevelTest, SavegameNamesThatLeaveTheFolderAreRefused) {
    for (const char16_t* name : {u"", u"../escape", u"sub/name", u"/abs", u"a\\b"})
        EXPECT_EQ(SaveGameFileOf(name), u"") << Win::Utf16ToUtf8(name);
    EXPECT_EQ(WriteSaveGame(Level, u"../escape", nullptr), int32_t(0x80004005));
    EXPECT_FALSE(std::filesystem::exists(Folder.Path("User/vardane/escape.sav")));
    EXPECT_EQ(SaveGameFileOf(u"ok"), SaveGameFolder() + u"ok.sav");
}

TEST_F(LevelTest, SavegameWithALevelNameOutsideTheLevelFolderIsRefused) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    Level.LevelName = u"../../etc/passwd";
    ASSERT_EQ(WriteSaveGame(Level, u"evil", nullptr), 0);
    EXPECT_EQ(LoadLevelFiles(Level, SaveGameFolder() + u"evil.sav", true), int32_t(0x80004005));
    EXPECT_NE(Level.LastError.find(u"savegame head"), std::u16string::npos);
}

// A savegame of an earlier release whose player typed a control character into the name: the head's names read
// with underscores in their place, as the profile's own stored name does, so the savegame lists for that player and
// loads, with a line in the error log.
TEST_F(LevelTest, SavegamesWhoseHeadNamesHoldControlCharactersReadWithUnderscores) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    ASSERT_EQ(WriteSaveGame(Level, u"earlier", u"briefing_a01", u"Anna"), 0);
    std::string bytes = Folder.Read(SavegameFile("earlier"));
    bytes[2] = '\x01';
    bytes[2 * 260 + 4] = '\x1F';
    Folder.Write(SavegameFile("earlier"), bytes);
    ZLevelFilePtr file = OpenLevelFile(SaveGameFolder() + u"earlier.sav");
    ASSERT_NE(file, nullptr);
    ZLevelReader in(file.get(), SaveGameFolder() + u"earlier.sav");
    ZSaveGameHead head;
    ASSERT_TRUE(ReadSaveGameHead(in, head)) << Win::Utf16ToUtf8(in.GetError());
    EXPECT_EQ(head.PlayerName, u"A_na");
    EXPECT_EQ(head.BriefingName, u"br_efing_a01");
    EXPECT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"earlier.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
}

// A level name holding a control character names no level's file: the savegame is refused at its head, naming the
// level as it stands with the character written out, never as another file's name that the character hid.
TEST_F(LevelTest, ASavegameWhoseLevelNameHoldsAControlCharacterIsRefusedForIt) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    ASSERT_EQ(WriteSaveGame(Level, u"controlled", u"briefing_a01", u"Anna"), 0);
    std::string bytes = Folder.Read(SavegameFile("controlled"));
    const std::u16string name = u"Content\x01Level.map";
    bytes.replace(1040, 2 * name.size() + 2,
                  std::string(reinterpret_cast<const char*>(name.c_str()), 2 * name.size() + 2));
    Folder.Write(SavegameFile("controlled"), bytes);
    const std::u16string path = SaveGameFolder() + u"controlled.sav";
    ZLevelFilePtr file = OpenLevelFile(path);
    ASSERT_NE(file, nullptr);
    ZLevelReader in(file.get(), path);
    ZSaveGameHead head;
    EXPECT_FALSE(ReadSaveGameHead(in, head));
    EXPECT_NE(in.GetError().find(u"savegame head: its level name \"Content\\x01Level.map\" holds a control character"),
              std::u16string::npos)
        << Win::Utf16ToUtf8(in.GetError());
}

// A save that fails says why, and that the previous one is kept only when there was one: a new quick save on a full
// disk keeps nothing, nor does a folder that stands under a savegame's name, and the log does not say they do.
TEST_F(LoggedLevelTest, AFailedSaveSaysItsCauseAndKeepsAPreviousOneOnlyWhenThereWasOne) {
    Folder.Write("User/vardane/Savegames/earlier.sav", "old contents");
    Folder.Write("User/vardane/Savegames/folder.sav/inside", "a player's file");
    const struct {
        const char* Name;
        bool Earlier;
        const char* Said;
    } cases[] = {{"earlier", true, ".sav\" not written: the disk is full"},
                 {"new quick save", false, ".sav\" not written: the disk is full"},
                 {"folder", false, ".sav\" not written: it is a folder, not a file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::u16string path = SaveGameFolder() + Wide(c.Name) + u".sav";
        const bool written = ReplaceLevelFile(path, [](ZLevelWriter& out) {
            out.Zeros(5000);
            // A write the full disk did not take.
            SetLastError(ERROR_DISK_FULL);
            out.Fail();
        });
        EXPECT_FALSE(written);
        const std::string log = Folder.Read("errors.log");
        const std::string line = log.substr(log.find(std::string(c.Name) + ".sav\""));
        EXPECT_NE(line.find(c.Said), std::string::npos) << line;
        EXPECT_EQ(line.find("the previous one is kept") != std::string::npos, c.Earlier) << line;
    }
    EXPECT_EQ(Folder.Read("User/vardane/Savegames/earlier.sav"), "old contents");
}

// A save whose reader would refuse what it holds (a camera or mark that is no number or far off the map) is not
// written: the save fails with the reader's reason and the previous savegame stays; put right, the save loads.
TEST_F(LoggedLevelTest, ASaveThatItsReaderWouldRefuseFailsWithTheReasonAndKeepsThePreviousOne) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    ZCamera camera;
    camera.SetPositionAndLookAt(ZVector3(60.0f, 50.0f, 40.0f), ZVector3(60.0f, 0.0f, 60.0f));
    Engine.Camera = &camera;
    ASSERT_EQ(WriteSaveGame(Level, u"kept", nullptr), 0);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ASSERT_FALSE(scene.GetWaypoints().empty());
    ASSERT_FALSE(scene.GetAreas().empty());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ZVector3 waypoint = scene.GetWaypoints()[0].Position, corner = scene.GetAreas()[0].Second;
    const struct {
        const char* What;
        std::function<void()> Damage, Mend;
    } cases[] = {
        {"camera looks at no number",
         [&] { camera.SetPositionAndLookAt(ZVector3(60.0f, 50.0f, 40.0f), ZVector3(nan, nan, nan)); },
         [&] { camera.SetPositionAndLookAt(ZVector3(60.0f, 50.0f, 40.0f), ZVector3(60.0f, 0.0f, 60.0f)); }},
        {"camera far away", [&] { camera.SetPositionAndLookAt(ZVector3(60.0f, 1e30f, 40.0f), ZVector3(60, 0, 60)); },
         [&] { camera.SetPositionAndLookAt(ZVector3(60.0f, 50.0f, 40.0f), ZVector3(60.0f, 0.0f, 60.0f)); }},
        {"waypoint no number", [&] { scene.GetWaypoints()[0].Position.y = nan; },
         [&] { scene.GetWaypoints()[0].Position = waypoint; }},
        {"area corner far away", [&] { scene.GetAreas()[0].Second.x = 1e28f; },
         [&] { scene.GetAreas()[0].Second = corner; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string before = Folder.Read(SavegameFile("kept"));
        c.Damage();
        EXPECT_EQ(WriteSaveGame(Level, u"kept", nullptr), int32_t(0x80004005));
        EXPECT_TRUE(Folder.Read(SavegameFile("kept")) == before) << "the previous savegame stays";
        const std::string log = Folder.Read("errors.log");
        const size_t line = log.rfind("kept.sav\" not written");
        ASSERT_NE(line, std::string::npos) << log;
        EXPECT_NE(log.find("a position is no number or lies far outside the map; the previous one is kept", line),
                  std::string::npos)
            << log.substr(line);
        c.Mend();
        ASSERT_EQ(WriteSaveGame(Level, u"kept", nullptr), 0);
        EXPECT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"kept.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
    }
    Engine.Camera = nullptr;
}

// Where the file system keeps no locks (every lock answered with ENOLCK), a save is written as by a single copy and
// loads, and a save that fails leaves nothing beside the savegames: no temporary of any attempt.
TEST_F(LevelTest, WhereNoLocksAreKeptASaveIsWrittenAndAFailedOneLeavesNothingBehind) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    const int previous = Win::SetLockFailureForTests(ENOLCK);
    const int32_t saved = WriteSaveGame(Level, u"unlocked", nullptr);
    const bool failed = ReplaceLevelFile(SaveGameFolder() + u"failed.sav", [](ZLevelWriter& out) {
        out.Zeros(5000);
        out.Fail();
    });
    Win::SetLockFailureForTests(previous);
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(failed);
    EXPECT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"unlocked.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path("User/vardane/Savegames")))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"unlocked.sav"});
}

TEST_F(LevelTest, FailedWriteKeepsThePreviousFile) {
    const std::string path = Folder.Path("Levels/kept.sav");
    Folder.Write("Levels/kept.sav", "old contents");
    const bool written = ReplaceLevelFile(Wide(path), [](ZLevelWriter& out) {
        out.Zeros(5000);
        out.Fail();
    });
    EXPECT_FALSE(written);
    EXPECT_EQ(Folder.Read("Levels/kept.sav"), "old contents");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path("Levels")))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2u) << "only the level and the kept file";
}

// A process that saves in a loop is killed after a few saves; the savegame is then always one whole save.
TEST_F(LevelTest, KilledSaveLoopNeverLeavesABrokenSavegame) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    ASSERT_EQ(WriteSaveGame(Level, u"loop", nullptr), 0);
    const std::string whole = Folder.Read(SavegameFile("loop"));
    for (int round = 0; round < 4; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            for (;;) {
                const char done = WriteSaveGame(Level, u"loop", nullptr) == 0 ? 1 : 0;
                if (write(pipeEnds[1], &done, 1) != 1 || !done)
                    _exit(1);
            }
        }
        close(pipeEnds[1]);
        // Wait for a few whole saves (round + 1 of them), then kill it wherever it is.
        char done = 0;
        for (int saves = 0; saves <= round; ++saves)
            ASSERT_EQ(read(pipeEnds[0], &done, 1), 1);
        EXPECT_EQ(done, 1);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeEnds[0]);
        EXPECT_EQ(FirstDifference(Folder.Read(SavegameFile("loop")), whole), std::string::npos) << "round " << round;
    }
    // The temporary file of the killed writer goes with the next save: its writer no longer holds it.
    ASSERT_EQ(WriteSaveGame(Level, u"loop", nullptr), 0);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path("User/vardane/Savegames")))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
    ASSERT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"loop.sav"), 0);
}

// Quick saves killed between writing and renaming leave whole temporaries under names that never come again (the
// name carries the time): the next start sweeps every one whose writer has ended, at once, whatever process its
// name carries (pid 1's always runs). A live writer's stays, as do files that are no savegame's temporaries and
// links under a temporary's name.
TEST_F(LevelTest, TemporariesOfKilledQuickSavesAreSweptAtTheNextStart) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    const std::string folder = Win::Utf16ToUtf8(SaveGameFolder());
    std::vector<std::string> left;
    for (WORD minute = 1; minute <= 3; ++minute) {
        SYSTEMTIME time{};
        time.wYear = 2005;
        time.wMonth = 11;
        time.wDay = 4;
        time.wHour = 21;
        time.wMinute = minute;
        const std::string target = folder + Win::Utf16ToUtf8(QuickSaveName(2, time)) + ".sav";
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer dies with its temporary complete and not yet renamed.
            DiskFile::Replacement save(target);
            const bool written = save.Write("whole save", 10);
            const std::string& temporary = save.TemporaryName();
            const ssize_t sent = write(pipeEnds[1], temporary.c_str(), temporary.size());
            _exit(written && sent == ssize_t(temporary.size()) ? 0 : 1);
        }
        close(pipeEnds[1]);
        char name[4096] = {};
        const ssize_t length = read(pipeEnds[0], name, sizeof name - 1);
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_GT(length, 0);
        ASSERT_TRUE(std::filesystem::exists(name)) << name;
        left.emplace_back(name, size_t(length));
    }
    left.push_back(folder + "Init.sav.tmp1-0");
    Folder.Write("User/vardane/Savegames/Init.sav.tmp1-0", "left by a writer in another pid namespace");
    Folder.Write("User/vardane/Savegames/elsewhere", "not a temporary");
    DiskFile::Replacement running(folder + "DUZAV Mission 1 - running.sav");
    ASSERT_TRUE(running.Write("being written", 13));
    const struct {
        std::string Name;
        const char* Why;
    } kept[] = {
        {running.TemporaryName(), "its writer is still running"},
        {folder + "notes.txt.tmp999999999-3", "no savegame's temporary"},
        {folder + "notes.tmp999999999-3", "no savegame's temporary"},
        {folder + "Linked.sav.tmp999999999-0", "a link, not a temporary"},
    };
    for (const auto& file : kept)
        if (!std::filesystem::exists(file.Name))
            Folder.Write(file.Name.substr(Folder.Path("").size()), "a file");
    std::filesystem::remove(folder + "Linked.sav.tmp999999999-0");
    std::filesystem::create_symlink(folder + "elsewhere", folder + "Linked.sav.tmp999999999-0");
    EXPECT_FALSE(SaveGameFolder().empty());
    for (const std::string& temporary : left)
        EXPECT_FALSE(std::filesystem::exists(temporary)) << temporary;
    for (const auto& file : kept)
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file.Name))) << file.Why;
    EXPECT_EQ(Folder.Read("User/vardane/Savegames/elsewhere"), "not a temporary");
}

// A savegame that is a link, naming its file whole or from the link's own folder, is written where the link leads,
// the link staying; links planted under the names of the save's next temporaries are never followed, so the file
// they lead to stays as it was.
TEST_F(LevelTest, ASavegameThatIsALinkIsWrittenWhereItLeadsAndNoTemporaryFollowsALink) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    const std::string folder = Win::Utf16ToUtf8(SaveGameFolder());
    Folder.Write("Elsewhere/victim", "the player's own file");
    std::filesystem::create_directories(Folder.Path("Backup"));
    const struct {
        const char16_t* Name;
        std::string Leads;
    } cases[] = {{u"linked", Folder.Path("Backup/linked.sav")}, {u"relative", "../../../Backup/relative.sav"}};
    for (const auto& c : cases) {
        const std::string name = Win::Utf16ToUtf8(c.Name);
        SCOPED_TRACE(c.Leads);
        std::filesystem::create_symlink(c.Leads, folder + name + ".sav");
        PlantLinksUnderNextTemporaries(Folder.Path("Backup/" + name + ".sav"), Folder.Path("Elsewhere/victim"), 8);
        for (int save = 0; save < 2; ++save)
            ASSERT_EQ(WriteSaveGame(Level, c.Name, nullptr), 0);
        EXPECT_TRUE(std::filesystem::is_symlink(folder + name + ".sav"));
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::symlink_status(Folder.Path("Backup/" + name + ".sav"))));
        EXPECT_EQ(Folder.Read("Elsewhere/victim"), "the player's own file");
        EXPECT_EQ(LoadSaveGameState(Level, SaveGameFolder() + c.Name + u".sav"), 0)
            << Win::Utf16ToUtf8(Level.LastError);
    }
}

// A rewritten savegame keeps the permissions its player gave it (two modes, which no one umask hands out both).
TEST_F(LevelTest, ARewrittenSavegameKeepsItsPermissions) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    ASSERT_EQ(WriteSaveGame(Level, u"kept", nullptr), 0);
    const std::string file = Folder.Path(SavegameFile("kept"));
    for (const auto mode : {std::filesystem::perms(0600), std::filesystem::perms(0640)}) {
        std::filesystem::permissions(file, mode);
        struct stat before {};
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        ASSERT_EQ(WriteSaveGame(Level, u"kept", nullptr), 0);
        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "replaced";
        EXPECT_EQ(after.st_mode & 07777, static_cast<mode_t>(mode));
    }
}

// Water bodies whose grids would take more memory than any level's: too many of them, or too much water together.
// The level reader and the savegame reader refuse the file, naming it and saying why, before building any of them.
TEST_F(LevelTest, WaterBeyondWhatAnyLevelHoldsIsRefusedInLevelsAndSavegames) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    ASSERT_EQ(WriteSaveGame(Level, u"head", nullptr), 0);
    const std::string head = Folder.Read(SavegameFile("head")).substr(0, 1564);
    const struct {
        const char* What;
        std::vector<Missions::Water> Waters;
        const char16_t* Said;
    } cases[] = {
        {"65 ponds", std::vector<Missions::Water>(65, {20.0f, 20.0f, -1.0f, 10.0f, 10.0f}), u"64 water bodies"},
        {"three seas", std::vector<Missions::Water>(3, {20.0f, 20.0f, -1.0f, 4096.0f, 4096.0f}), u"1024 x 1024 units"},
        {"five lakes, each within the bound", std::vector<Missions::Water>(5, {20.0f, 20.0f, -1.0f, 512.0f, 512.0f}),
         u"1024 x 1024 units"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Missions::Mission flooded;
        flooded.Camera = {20.0f, 14.0f};
        flooded.LookAt = {24.0f, 27.0f};
        flooded.Waters = c.Waters;
        const std::string level = Missions::WriteMission(flooded);
        Folder.Write("Levels/Flooded.map", level);
        EXPECT_NE(LoadLevelFiles(Level, LevelPath("Flooded.map"), false), 0);
        EXPECT_EQ(Level.LastError.rfind(u"Level file \"", 0), 0u) << Win::Utf16ToUtf8(Level.LastError);
        EXPECT_NE(Level.LastError.find(u"Flooded.map\" refused in section scenery"), std::u16string::npos);
        EXPECT_NE(Level.LastError.find(c.Said), std::u16string::npos) << Win::Utf16ToUtf8(Level.LastError);

        // A savegame holds the same scenery section behind its head.
        ZLevelFilePtr file = OpenLevelFile(LevelPath("Flooded.map"));
        ASSERT_NE(file, nullptr);
        ZLevelReader in(file.get(), LevelPath("Flooded.map"));
        ZLevelHead levelHead;
        float progress = 0.0f;
        ASSERT_TRUE(ReadLevelHead(in, levelHead) && LoadStaticLevelPart(in, levelHead, progress));
        Folder.Write(SavegameFile("Flooded"), head + level.substr(size_t(std::ftell(file.get()))));
        EXPECT_NE(LoadSaveGameSections(Level, SaveGameFolder() + u"Flooded.sav"), 0);
        EXPECT_EQ(Level.LastError.rfind(u"Savegame \"", 0), 0u) << Win::Utf16ToUtf8(Level.LastError);
        EXPECT_NE(Level.LastError.find(u"Flooded.sav\" refused in section scenery"), std::u16string::npos);
        EXPECT_NE(Level.LastError.find(c.Said), std::u16string::npos) << Win::Utf16ToUtf8(Level.LastError);
    }
}

// A stored profile name holding control characters reads with underscores in their place, as does one the game sets,
// so that the savegames of that player load.
TEST_F(LevelTest, SavegamesOfAProfileWhoseNameHeldControlCharactersLoad) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0);
    HKEY player = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tamsel Interactive\\Vardane - Brevmark\\player 0", 0,
                              nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &player, nullptr),
              ERROR_SUCCESS);
    const std::u16string stored = u"An\x01na\x7F";
    ASSERT_EQ(RegSetValueExW(player, u"name", 0, REG_SZ, reinterpret_cast<const BYTE*>(stored.data()),
                             DWORD(stored.size() * 2)),
              ERROR_SUCCESS);
    RegCloseKey(player);
    HKEY main = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tamsel Interactive\\Vardane - Brevmark", 0, KEY_ALL_ACCESS,
                            &main),
              ERROR_SUCCESS);
    const DWORD count = 1;
    ASSERT_EQ(RegSetValueExW(main, u"players count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4),
              ERROR_SUCCESS);
    RegCloseKey(main);

    ZPlayerProfileManager profiles;
    const int32_t typed = profiles.AddPlayer();
    ASSERT_GE(typed, 0);
    profiles.SetPlayerName(typed, u"Tab\tbed");
    const struct {
        int32_t Index;
        const char16_t* Name;
    } cases[] = {{0, u"An_na_"}, {typed, u"Tab_bed"}};
    for (const auto& c : cases) {
        EXPECT_EQ(std::u16string(profiles.GetPlayerName(c.Index)), c.Name);
        ASSERT_EQ(WriteSaveGame(Level, u"named", nullptr, profiles.GetPlayerName(c.Index)), 0);
        EXPECT_EQ(LoadSaveGameState(Level, SaveGameFolder() + u"named.sav"), 0) << Win::Utf16ToUtf8(Level.LastError);
    }
}

TEST(QuickSaveName, NamesMissionAndLocalTime) {
    const struct {
        int32_t LevelIndex;
        WORD Hour, Minute, Second;
        const char16_t* Name;
    } cases[] = {
        {2, 21, 5, 30, u"DUZAV Mission 3 - 2005-11-4 9-5-30 PM"},
        {0, 12, 30, 0, u"DUZAV Mission 1 - 2005-11-4 12-30-0 AM"},
        {10, 0, 15, 7, u"DOV Mission 1 - 2005-11-4 0-15-7 AM"},
        {20, 13, 5, 0, u"Tutorial - 2005-11-4 1-5-0 PM"},
    };
    for (const auto& c : cases) {
        SYSTEMTIME time{};
        time.wYear = 2005;
        time.wMonth = 11;
        time.wDay = 4;
        time.wHour = c.Hour;
        time.wMinute = c.Minute;
        time.wSecond = c.Second;
        EXPECT_EQ(QuickSaveName(c.LevelIndex, time), c.Name);
    }
}
