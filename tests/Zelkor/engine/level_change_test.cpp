// The engine's level change on the central object without a render driver: the path thread it starts, the game
// state it gives back, and a level that cannot be read.
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/engine/ZSaveGame.h"
#include "Zelkor/engine/ZelkorLevelExports.h"
#include "Zelkor/level/ZLevelFileIO.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/level/ZStaticLevelPart.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/plugins/ZGeometryIO.h"
#include "Zelkor/core/plugins/ZPlugin.h"
#include "Zelkor/core/plugins/ZPluginManager.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/game/ZScriptExports.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleEmiter.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/players/ZPlayerExports.h"
#include "Zelkor/units/entities/ZEntityManager.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Win/Registry.h"
#include "Platform/Win/WideString.h"
#include "tests/support/CaseRegistry.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"
#include "tools/content/levels/DemoMissions.h"
#include "tools/content/levels/MissionWriter.h"
#include "tools/content/models/UnitRoster.h"
#include "tools/content/levels/LevelWriter.h"
#include "tests/Zelkor/level/older_level_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// The level change reads the player's skill level, so the profiles get a registry store of their own.
class LevelChangeTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(ZelkorEngineRelease(), 0);
        ZGameState::Reset();
    }
    ScratchFolder Folder;
    CaseRegistry Registry{Folder.Path("registry")};
};

TEST_F(LevelChangeTest, EmptyNameStillStartsThePathThreadAndKeepsThePlayingState) {
    ZGameState::Set(ZGS_PLAYING);
    ASSERT_EQ(ZelkorEngineLoadLevel(u"", false), 0);
    EXPECT_TRUE(Zelkor::GetInstance().GetPathThread().IsRunning());
    EXPECT_EQ(ZGameState::Get(), ZGS_PLAYING);
    EXPECT_TRUE(Zelkor::GetInstance().GetPlayingStatus());
    // A second change stops the first thread before it starts its own.
    ASSERT_EQ(ZelkorEngineLoadLevel(u"", false), 0);
    EXPECT_TRUE(Zelkor::GetInstance().GetPathThread().IsRunning());
}

// A level that cannot be read gives back the state and the pointer of the menus that asked for it, which take the
// player back, and starts no path thread.
TEST_F(LevelChangeTest, LevelThatCannotBeReadGivesBackTheStateAndThePointerAndStartsNoPathThread) {
    ZGameState::Set(ZGS_MENU);
    EXPECT_EQ(ZelkorEngineLoadLevel(u"no/such/level.map", false), int32_t(0x80004005));
    EXPECT_EQ(ZGameState::Get(), ZGS_MENU);
    EXPECT_FALSE(Zelkor::GetInstance().GetPathThread().IsRunning());
    EXPECT_TRUE(Zelkor::GetInstance().IsDrawingCursor());
}

// Where the static part of a level file ends and its sections (which a savegame holds behind its head) begin.
size_t StaticPartEnd(const std::string& level) {
    ScratchFolder scratch;
    scratch.Write("level.map", level);
    const std::u16string path = Win::Utf8ToUtf16(scratch.Path("level.map"));
    ZLevelFilePtr file = OpenLevelFile(path);
    ZLevelReader in(file.get(), path);
    ZLevelHead head;
    float progress = 0.0f;
    EXPECT_TRUE(ReadLevelHead(in, head) && LoadStaticLevelPart(in, head, progress));
    return size_t(std::ftell(file.get()));
}

ZMatrix4 Matrix(const D3DXMATRIX& m) {
    ZMatrix4 out;
    std::memcpy(out.m, &m, sizeof out.m);
    return out;
}

// A geometry importer that takes names ending in ".fake" and makes a plain object of class 16 from them, naming
// the file it was handed in the object.
class FakeImporter : public ZGeometryIO {
public:
    int32_t Detect(const char16_t* fileName) override {
        const std::u16string name = fileName;
        return name.size() > 5 && name.substr(name.size() - 5) == u".fake" ? 1 : 0;
    }
    int32_t Load(ZSceneManager*, ZFile* file, ZRenderDevice*, ZObject** out) override {
        auto* object = new ZObject;
        object->SetClassID(ZTCLSID(16));
        object->SetObjID(16u | (++Made << 12));
        object->SetName(file->GetName());
        *out = object;
        return 0;
    }
    int32_t Save(ZSceneManager*, ZFile*) override { return 0; }
    static inline uint32_t Made = 0;
};

class FakeImporterDesc : public ZPluginClassDesc {
public:
    int32_t PublicPlugin() override { return 1; }
    int32_t Create(void** out) override {
        *out = new FakeImporter;
        return 1;
    }
    int32_t CreateDlg(void**) override { return 0; }
    ZPLUGIN_TYPE PluginType() override { return ZPLUGIN_GEOMETRY; }
    uint32_t PluginClassID() override { return 0xFD0000F0; }
    const char* PluginName() override { return "fake geometry"; }
    const char* AuthorName() override { return ""; }
};

class FakeImporterPlugin : public ZPlugin {
public:
    uint32_t PluginVersion() override { return 0x10000; }
    uint32_t ClassCount() override { return 1; }
    ZPluginClassDesc* GetClassDesc(uint32_t index) override { return index == 0 ? new FakeImporterDesc : nullptr; }
};

TEST_F(LevelChangeTest, LoadGeometryHandsTheFileToTheImporterThatTakesItAndFilesTheObject) {
    EXPECT_EQ(LoadGeometryC(u"rock.fake"), int32_t(0x80004005)) << "no importer yet";
    ASSERT_EQ(Zelkor::GetInstance().GetPluginManager()->AddPlugin(new FakeImporterPlugin), 0);
    const uint32_t before = FakeImporter::Made;
    EXPECT_EQ(LoadGeometryC(u"rock.fake"), 0);
    ASSERT_EQ(FakeImporter::Made, before + 1);
    ZObject* filed = ZSceneManager::GetInstance().GetObjectW(16u | (FakeImporter::Made << 12));
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(std::u16string(filed->GetName()), u"rock.fake");
    filed->Release();
    EXPECT_EQ(LoadGeometryC(u"rock.jxo"), int32_t(0x80004005)) << "no importer takes it";
    EXPECT_EQ(FakeImporter::Made, before + 1);
    EXPECT_EQ(LoadGeometryC(nullptr), int32_t(0x80004005));
}

// The same change over the demo campaign's missions, with the engine's player and entity-description managers
// filed with the class farm and the levels and descriptions in a scratch folder.
class DemoLevelChangeTest : public LevelChangeTest {
protected:
    void SetUp() override {
        LevelChangeTest::SetUp();
        for (const auto& [name, text] : ContentLevelEntities())
            Folder.Write("Entities/" + name, text);
        for (const auto& [name, text] : RosterEntities())
            Folder.Write("Entities/" + name, text);
        for (const auto& [name, bytes] : DemoMissions())
            Folder.Write("Levels/" + name, bytes);
        ZFileSystem& files = ZSingleton<ZFileSystem>::GetInstance();
        files.RemovePaths();
        files.AddPath(Win::Utf8ToUtf16(Folder.Path("Entities/")).c_str(), ZFSP_ENTITIES);
        files.AddPath(Win::Utf8ToUtf16(Folder.Path("Levels/")).c_str(), ZFSP_LEVELS);
        ZScript::FileSystem = &files;
        ASSERT_EQ(ZelkorScriptInit(), 0);
        Zelkor::GetInstance();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZEntityManager::GetInstancePtr()));
        ASSERT_EQ(ZelkorGamePlayerInit(), 0);
    }
    void TearDown() override {
        LevelChangeTest::TearDown();
        ZScript::FileSystem = nullptr;
        ZSingleton<ZFileSystem>::GetInstance().RemovePaths();
    }
    std::u16string Level(const char* name) const {
        return Win::Utf8ToUtf16(Folder.Path(std::string("Levels/") + name));
    }
    // The units of each side of the scene, by the side's kind (neutral, local, enemy).
    static std::array<size_t, 3> UnitsBySide() {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        const uint32_t sides[3] = {scene.GetNeutralPlayerNumber(), scene.GetLocalPlayerNumber(),
                                   scene.GetEnemyPlayerNumber()};
        std::array<size_t, 3> units{};
        for (int32_t i = 0; i < scene.GetNumPlayers(); ++i)
            for (size_t k = 0; k < 3; ++k)
                if (scene.GetPlayer(i)->GetPlayerNumber() == sides[k])
                    units[k] += scene.GetPlayer(i)->GetUnits().size();
        return units;
    }
};

TEST_F(DemoLevelChangeTest, FailedLoadsLeaveTheNextLevelsAllTheirUnits) {
    const char* first = "Vardane - Border Watch - Alpha.map";
    const char* second = "Vardane - River Crossing - Alpha.map";
    ASSERT_EQ(ZelkorEngineLoadLevel(Level(first).c_str(), false), 0);
    const std::array<size_t, 3> firstUnits = UnitsBySide();
    EXPECT_GT(firstUnits[1], 0u);
    EXPECT_GT(firstUnits[2], 0u);
    ASSERT_EQ(ZelkorEngineLoadLevel(Level(second).c_str(), false), 0);
    const std::array<size_t, 3> secondUnits = UnitsBySide();
    EXPECT_GT(secondUnits[1], 0u);

    // A missing tutorial, then the campaign's missions one after another and again, as a player goes on.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_NE(ZelkorEngineLoadLevel(Level("Tutorial.map").c_str(), false), 0);
        ASSERT_EQ(ZelkorEngineLoadLevel(Level(first).c_str(), false), 0);
        EXPECT_EQ(UnitsBySide(), firstUnits);
        ASSERT_EQ(ZelkorEngineLoadLevel(Level(second).c_str(), false), 0);
        EXPECT_EQ(UnitsBySide(), secondUnits);
        const ZSceneManager& scene = ZSceneManager::GetInstance();
        EXPECT_EQ(scene.GetNeutralPlayerNumber(), 1u);
        EXPECT_EQ(scene.GetLocalPlayerNumber(), 2u);
        EXPECT_EQ(scene.GetEnemyPlayerNumber(), 3u);
    }
}

// Levels of the older layout, one of each layout boundary, load through the engine's level change and play.
TEST_F(DemoLevelChangeTest, OlderLevelsOfEveryLayoutLoadAndPlay) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (int32_t version : {1, 2, 3, 4, 5, 6, 8}) {
        SCOPED_TRACE(version);
        Folder.Write("Levels/Older.map", WriteOlderLevel(version));
        ASSERT_EQ(ZelkorEngineLoadLevel(Level("Older.map").c_str(), false), 0);
        EXPECT_EQ(UnitsBySide(), (std::array<size_t, 3>{0, 3, 1}));
        EXPECT_EQ(ZLandMineManager::GetInstance().GetMineCount(), 2);
        EXPECT_EQ(scene.GetScriptItems().size(), 2u);
        EXPECT_EQ(scene.GetWaypoints().size(), 2u);
        for (int frame = 0; frame < 3; ++frame)
            scene.Update(0.05f, false);
        EXPECT_EQ(UnitsBySide(), (std::array<size_t, 3>{0, 3, 1}));
    }
}

// The level load readies the units the special options send: the artillery's description is loaded and marked as a
// shown unit of its side.
TEST_F(DemoLevelChangeTest, TheLevelLoadReadiesTheSpecialOptionsUnits) {
    ASSERT_EQ(ZelkorEngineLoadLevel(Level("Vardane - Border Watch - Alpha.map").c_str(), false), 0);
    ZObject* artillery = ZClassFarm::GetInstance().GetObjectW(ZCLSID_ENTITY, u"Artillery");
    ASSERT_NE(artillery, nullptr);
    EXPECT_TRUE(artillery->IsFlagSet(0x301)) << std::hex << artillery->GetFlags();
    artillery->Release();
}

// A level with an effect running and blast marks on the ground, seen through a camera over the middle of the map.
class LiveEffectsTest : public DemoLevelChangeTest {
protected:
    void SetUp() override {
        DemoLevelChangeTest::SetUp();
        ASSERT_EQ(ZelkorEngineLoadLevel(Level("Vardane - Border Watch - Alpha.map").c_str(), false), 0);
        ZClassFarm& farm = ZClassFarm::GetInstance();
        for (ZObjectManager* manager : std::initializer_list<ZObjectManager*>{
                 ZParticleSystemManager::GetInstancePtr(), ZParticleEmiterManager::GetInstancePtr(),
                 ZTextureManager::GetInstancePtr(), ZBlastDecalManager::GetInstancePtr()})
            if (!farm.GetManager(manager->GetClassID())) {
                ASSERT_TRUE(farm.RegisterManager(manager));
            }
        Camera.SetPositionAndLookAt({64, 40, 20}, {64, 0, 64});
        D3DXVECTOR3 eye(64, 40, 20), at(64, 0, 64), up(0, 1, 0);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtRH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovRH(&projection, Camera.GetFOV(), Camera.GetAspect(), Camera.GetClipNear(), 150.0f);
        Camera.CalcFrustumPlanes(Matrix(view), Matrix(projection));
        Camera.UpdateFrustumPlanes(Matrix(view), Matrix(projection));
        Global->Camera = &Camera;
    }
    void TearDown() override {
        if (Global)
            Global->Camera = nullptr;
        DemoLevelChangeTest::TearDown();
    }
    // A fired effect, whose emitter the emitter manager files, and a blast kind drawing with a texture of the
    // texture manager, fired twice.
    static void FireEffectAndBlastMarks() {
        auto* effect = new ZParticleSystem;
        auto* emiter = new ZParticleEmiter;
        effect->AddEmiter(emiter);
        ASSERT_TRUE(ZParticleEmiterManager::GetInstance().ForbidenAddObject(emiter));
        ZEffectManager& effects = ZEffectManager::GetInstance();
        effects.Fire(effect, {64, 0, 64});
        effect->Release();
        ASSERT_EQ(effects.GetRunningCount(), 1);
        auto* texture = new ZTexture("scorch.dds");
        ASSERT_TRUE(ZTextureManager::GetInstance().ForbidenAddObject(texture));
        auto* kind = new ZBlastDecalObject;
        kind->SetProperty(u"Texture", static_cast<const void*>(&texture), false);
        ASSERT_TRUE(ZBlastDecalManager::GetInstance().ForbidenAddObject(kind));
        ASSERT_TRUE(kind->Fire({60, 0, 60}));
        ASSERT_TRUE(kind->Fire({70, 0, 70}));
        ASSERT_EQ(ZBlastDecalManager::GetInstance().GetDecals().size(), 2u);
    }
    // The scene, the effects and the blast marks updated and drawn as the frame does.
    static void DrawFrames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            ZSceneManager::GetInstance().Update(0.05f, false);
            ZEffectManager::GetInstance().Update(0.05f);
            ZBlastDecalObject::UpdateBlastDecals(0.05f);
            ZBlastDecalObject::RenderBlastDecals();
        }
    }

    ZCamera Camera;
};

TEST_F(LiveEffectsTest, EffectsAndBlastMarksOfALevelGoWithIt) {
    ASSERT_NO_FATAL_FAILURE(FireEffectAndBlastMarks());
    ASSERT_EQ(ZelkorEngineLoadLevel(Level("Vardane - River Crossing - Alpha.map").c_str(), false), 0);
    EXPECT_EQ(ZEffectManager::GetInstance().GetRunningCount(), 0);
    EXPECT_TRUE(ZBlastDecalManager::GetInstance().GetDecals().empty());
    DrawFrames(5);
}

// Clearing the resources on its own (a lost mission, the way back to the menus) frees the kinds, textures and
// emitters that a running effect and a live blast mark draw with: both are gone before them, and the frames drawn
// afterwards and the engine's shut-down touch nothing freed.
TEST_F(LiveEffectsTest, ClearingTheResourcesStopsTheEffectsAndWipesTheBlastMarksFirst) {
    ASSERT_NO_FATAL_FAILURE(FireEffectAndBlastMarks());
    DrawFrames(2);
    ASSERT_EQ(ZEffectManager::GetInstance().GetRunningCount(), 1);
    EXPECT_EQ(ZelkorEngineClearResources(), 0);
    EXPECT_EQ(ZEffectManager::GetInstance().GetRunningCount(), 0) << "the effect stopped with its level";
    EXPECT_TRUE(ZBlastDecalManager::GetInstance().GetDecals().empty()) << "the blast marks wiped with their level";
    DrawFrames(5);
}

// A savegame refused after its head was read, loaded over the mission in play from the pause menu: a file cut in
// half as a partial copy leaves it, one of 65 water bodies, one whose level names no file, and one of another
// mission cut in half. Each time the mission in play is taken back as it was (a save of it afterwards is the save
// of it before, its moved unit where it stood), paused, with the pointer drawn, and the file it was kept in goes.
TEST_F(DemoLevelChangeTest, ARefusedSavegameLoadedOverTheMissionInPlayLeavesItAsItWas) {
    const ScopedEnvironment data("XDG_DATA_HOME", Folder.Path("User"));
    // The sections of a level of 65 water bodies, found before any mission is loaded: finding them reads its terrain.
    Missions::Mission flooded;
    flooded.Camera = {20.0f, 14.0f};
    flooded.LookAt = {24.0f, 27.0f};
    flooded.Waters = std::vector<Missions::Water>(65, {20.0f, 20.0f, -1.0f, 10.0f, 10.0f});
    const std::string floodedLevel = Missions::WriteMission(flooded);
    const std::string floodedSections = floodedLevel.substr(StaticPartEnd(floodedLevel));
    const char* first = "Vardane - Border Watch - Alpha.map";
    ZLevel& level = Zelkor::GetInstance().GetLevel();
    ASSERT_EQ(ZelkorEngineLoadLevel(Level("Vardane - River Crossing - Alpha.map").c_str(), false), 0);
    ASSERT_EQ(WriteSaveGame(level, u"other", nullptr), 0);
    ASSERT_EQ(ZelkorEngineLoadLevel(Level(first).c_str(), false), 0);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZEntity* moved = scene.GetPlayer(1)->GetUnits().at(0);
    moved->SetPosition(moved->GetPosition() + ZVector3(3.0f, 0.0f, 2.0f));
    for (int frame = 0; frame < 3; ++frame)
        scene.Update(0.05f, false);
    ASSERT_EQ(WriteSaveGame(level, u"before", nullptr), 0);
    const std::string before = Folder.Read("User/vardane/Savegames/before.sav");
    const std::string other = Folder.Read("User/vardane/Savegames/other.sav");
    // What a savegame keeps of the mission: the save of it once loaded from its own save.
    ASSERT_EQ(ReadSaveGame(level, u"before"), 0);
    ASSERT_EQ(WriteSaveGame(level, u"kept", nullptr), 0);
    const std::string kept = Folder.Read("User/vardane/Savegames/kept.sav");

    std::string missing = before;
    const std::u16string name = u"Missing.map";
    missing.replace(1040, 2 * name.size() + 2,
                    std::string(reinterpret_cast<const char*>(name.c_str()), 2 * name.size() + 2));
    const struct {
        const char* What;
        std::string Bytes;
        const char16_t* Said;
    } cases[] = {
        {"cut in half", before.substr(0, before.size() / 2), u"the file ends inside it"},
        {"65 water bodies", before.substr(0, 1564) + floodedSections, u"64 water bodies"},
        {"a level that names no file", missing, u"Missing.map\" cannot be opened"},
        {"another mission cut in half", other.substr(0, other.size() / 2), u"refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Folder.Write("User/vardane/Savegames/refused.sav", c.Bytes);
        ZGameState::Set(ZGS_MENU_IN_GAME);
        EXPECT_EQ(ReadSaveGameOverMission(level, u"refused", u"Anna"), int32_t(0x80004005));
        EXPECT_NE(level.LastError.find(c.Said), std::u16string::npos) << Win::Utf16ToUtf8(level.LastError);
        EXPECT_EQ(ZGameState::Get(), ZGS_MENU_IN_GAME);
        EXPECT_TRUE(Zelkor::GetInstance().IsDrawingCursor());
        EXPECT_EQ(level.LevelName, Win::Utf8ToUtf16(first));
        ASSERT_EQ(WriteSaveGame(level, u"after", nullptr), 0);
        EXPECT_TRUE(Folder.Read("User/vardane/Savegames/after.sav") == kept) << "the mission as it was";
        EXPECT_FALSE(std::filesystem::exists(Folder.Path("User/vardane/Savegames/.mission before load")));
    }
}

// A mission in play that cannot be kept while a savegame loads over it from the pause menu: one on a level of the
// older layout, which no savegame keeps, and one whose keeping name a folder takes. The load is refused with the
// cause in the level's last error, the mission and the folder as they were; loaded without keeping it, as the player
// may choose, the savegame loads. A link planted under the keeping name is never written through: the mission is
// kept and the load made, and what the link leads to stays as it was, or is never made.
TEST_F(DemoLevelChangeTest, AMissionThatCannotBeKeptWhileASavegameLoadsSaysWhyAndLoadsOnlyUnkept) {
    const ScopedEnvironment data("XDG_DATA_HOME", Folder.Path("User"));
    const char* first = "Vardane - Border Watch - Alpha.map";
    ZLevel& level = Zelkor::GetInstance().GetLevel();
    ASSERT_EQ(ZelkorEngineLoadLevel(Level(first).c_str(), false), 0);
    ASSERT_EQ(WriteSaveGame(level, u"saved", nullptr), 0);
    Folder.Write("Levels/Older.map", WriteOlderLevel(8));
    const std::string aside = "User/vardane/Savegames/.mission before load";
    const struct {
        const char* What;
        const char* Playing;
        std::function<void()> Plant;
        const char16_t* Said; // null: the mission is kept and the savegame loads
    } cases[] = {
        {"a level of the older layout", "Older.map", [] {}, u"a level of the older layout cannot be saved"},
        {"a folder under the keeping name", first, [&] { Folder.Write(aside + "/inside", "a player's file"); },
         u".mission before load\": it is a folder, not a file"},
        {"a link to a player's file", first,
         [&] {
             Folder.Write("elsewhere/victim", "the player's own file");
             std::filesystem::create_symlink(Folder.Path("elsewhere/victim"), Folder.Path(aside));
         },
         nullptr},
        {"a link that leads nowhere", first,
         [&] { std::filesystem::create_symlink(Folder.Path("elsewhere/nowhere"), Folder.Path(aside)); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(Folder.Path(aside));
        std::filesystem::remove_all(Folder.Path("elsewhere"));
        ASSERT_EQ(ZelkorEngineLoadLevel(Level(c.Playing).c_str(), false), 0);
        c.Plant();
        ZGameState::Set(ZGS_MENU_IN_GAME);
        const int32_t result = ReadSaveGameOverMission(level, u"saved", u"Anna");
        EXPECT_EQ(ZGameState::Get(), ZGS_MENU_IN_GAME);
        if (!c.Said) {
            EXPECT_EQ(result, 0) << Win::Utf16ToUtf8(level.LastError);
            EXPECT_EQ(level.LevelName, Win::Utf8ToUtf16(first));
            if (std::filesystem::exists(Folder.Path("elsewhere/victim"))) {
                EXPECT_EQ(Folder.Read("elsewhere/victim"), "the player's own file");
            }
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Folder.Path("elsewhere/nowhere"))));
            continue;
        }
        EXPECT_EQ(result, ZSAVEGAME_MISSION_NOT_KEPT);
        EXPECT_NE(level.LastError.find(c.Said), std::u16string::npos) << Win::Utf16ToUtf8(level.LastError);
        EXPECT_EQ(level.LevelName, Win::Utf8ToUtf16(c.Playing)) << "the mission plays on";
        EXPECT_EQ(ReadSaveGameOverUnkeptMission(level, u"saved"), 0) << Win::Utf16ToUtf8(level.LastError);
        EXPECT_EQ(level.LevelName, Win::Utf8ToUtf16(first));
        if (std::filesystem::is_directory(Folder.Path(aside))) {
            EXPECT_EQ(Folder.Read(aside + "/inside"), "a player's file");
        }
    }
}

// Loaded over a mission that cannot be kept, a savegame whose level is missing or of the older layout is refused
// before the mission in play is given up: the load says why, and the mission plays on.
TEST_F(DemoLevelChangeTest, ALoadOverAnUnkeptMissionChecksTheSavegamesLevelBeforeGivingTheMissionUp) {
    const ScopedEnvironment data("XDG_DATA_HOME", Folder.Path("User"));
    ZLevel& level = Zelkor::GetInstance().GetLevel();
    ASSERT_EQ(ZelkorEngineLoadLevel(Level("Vardane - Border Watch - Alpha.map").c_str(), false), 0);
    ASSERT_EQ(WriteSaveGame(level, u"saved", nullptr), 0);
    const std::string saved = Folder.Read("User/vardane/Savegames/saved.sav");
    Folder.Write("Levels/Older.map", WriteOlderLevel(8));
    Folder.Write("Levels/Older2.map", WriteOlderLevel(8));
    ASSERT_EQ(ZelkorEngineLoadLevel(Level("Older.map").c_str(), false), 0);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const auto units = [&scene] {
        size_t count = 0;
        for (int32_t s = 0; s < scene.GetNumPlayers(); ++s)
            count += scene.GetPlayer(s)->GetUnits().size();
        return count;
    };
    const size_t playing = units();
    ASSERT_GT(playing, 0u);
    const struct {
        const char* What;
        std::u16string Level;
        const char16_t* Said;
    } cases[] = {
        {"a level that names no file", u"Missing.map", u"Missing.map\" cannot be opened"},
        {"a level of the older layout", u"Older2.map", u"savegames are not read over a level of the older layout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::string bytes = saved;
        std::string field(520, '\0');
        std::memcpy(field.data(), c.Level.c_str(), 2 * c.Level.size());
        bytes.replace(1040, 520, field);
        Folder.Write("User/vardane/Savegames/elsewhere.sav", bytes);
        ZGameState::Set(ZGS_MENU_IN_GAME);
        EXPECT_EQ(ReadSaveGameOverUnkeptMission(level, u"elsewhere"), int32_t(0x80004005));
        EXPECT_NE(level.LastError.find(c.Said), std::u16string::npos) << Win::Utf16ToUtf8(level.LastError);
        EXPECT_EQ(level.LevelName, u"Older.map") << "the mission plays on";
        EXPECT_EQ(units(), playing);
        EXPECT_EQ(ZGameState::Get(), ZGS_MENU_IN_GAME);
    }
}

TEST_F(DemoLevelChangeTest, ALevelLoadedAndSavedFiftyTimesIsSavedTheSameEachTime) {
    const std::u16string level = Level("Vardane - Border Watch - Alpha.map");
    const std::u16string copy = Level("Copy.map");
    ASSERT_EQ(ZelkorEngineLoadLevel(level.c_str(), false), 0);
    ASSERT_EQ(ZelkorEngineSaveLevel(copy.c_str()), 0);
    const std::string first = Folder.Read("Levels/Copy.map");
    ASSERT_FALSE(first.empty());
    for (int round = 1; round < 50; ++round) {
        ASSERT_EQ(ZelkorEngineLoadLevel((round % 2 ? copy : level).c_str(), false), 0) << round;
        ASSERT_EQ(ZelkorEngineSaveLevel(copy.c_str()), 0) << round;
        const std::string saved = Folder.Read("Levels/Copy.map");
        ASSERT_EQ(saved.size(), first.size()) << "round " << round;
        ASSERT_TRUE(saved == first) << "round " << round;
    }
}

} // namespace
