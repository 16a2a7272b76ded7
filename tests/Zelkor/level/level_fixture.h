// The entity tests' scene with its three sides (neutral side 1, local side 2, enemy side 3), the entity
// descriptions of the content level loaded through the script host, and a scratch folder holding the level (Levels/),
// the descriptions (Entities/), the per-user data folder (User/, through XDG_DATA_HOME) and the registry store
// (registry/) that the player profiles are kept in.
#pragma once

#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/level/ZLevel.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"

#include "Platform/Win/Registry.h"
#include "Platform/Win/WideString.h"
#include "tests/support/CaseRegistry.h"
#include "tests/support/ScratchFolder.h"
#include "tools/content/levels/DemoMissions.h"
#include "tools/content/levels/LevelWriter.h"
#include "tools/content/models/UnitRoster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

class LevelTest : public EntitySceneTest {
protected:
    void SetUp() override {
        for (const auto& [name, text] : ContentLevelEntities())
            Folder.Write("Entities/" + name, text);
        Folder.Write("Levels/ContentLevel.map", WriteContentLevel());
        Folder.Write("User/.keep", "");
        const char* old = std::getenv("XDG_DATA_HOME");
        OldDataHome = old ? std::make_unique<std::string>(old) : nullptr;
        setenv("XDG_DATA_HOME", Folder.Path("User").c_str(), 1);
        Files.RemovePaths();
        Files.AddPath(Wide(Folder.Path("Entities/")).c_str(), ZFSP_ENTITIES);
        Files.AddPath(Wide(Folder.Path("Levels/")).c_str(), ZFSP_LEVELS);
        ZScript::FileSystem = &Files;
        Host = std::make_unique<ZScript>(true);
        EntitySceneTest::SetUp();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(new ZEntityManager));
        ZSunMorpher::GetInstance().Reset();
    }
    void TearDown() override {
        ZLandMineManager::DeleteInstance();
        ZSpecialOptions::DeleteInstance();
        ZDecalManager::DeleteInstance();
        EntitySceneTest::TearDown();
        ZSunMorpher::DeleteInstance();
        Host.reset();
        ZScript::FileSystem = nullptr;
        if (OldDataHome)
            setenv("XDG_DATA_HOME", OldDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    // The offset of the first byte where two files differ (the shorter one's length when one is the other's
    // start); npos when they are equal.
    static size_t FirstDifference(const std::string& a, const std::string& b) {
        const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        return left == a.end() && right == b.end() ? std::string::npos : size_t(left - a.begin());
    }
    static std::u16string Wide(const std::string& text) { return Win::Utf8ToUtf16(text); }
    std::u16string LevelPath(const std::string& name = "ContentLevel.map") const {
        return Wide(Folder.Path("Levels/" + name));
    }
    static size_t UnitCount(uint32_t side) { return Player(side)->GetUnits().size(); }
    // The player's first unit of that script name, or null.
    static ZEntity* UnitNamed(ZPlayer* player, const char16_t* scriptName) {
        for (ZEntity* unit : player->GetUnits())
            if (std::u16string(unit->GetScriptName()) == scriptName)
                return unit;
        return nullptr;
    }
    // The campaign's first two missions in Levels/ and the roster's descriptions they name in Entities/.
    void WriteDemoMissions() {
        for (const auto& [name, text] : RosterEntities())
            Folder.Write("Entities/" + name, text);
        for (const auto& [name, bytes] : DemoMissions())
            Folder.Write("Levels/" + name, bytes);
    }
    // Writes a 32-bit value into a file's bytes, for damaging a level on purpose.
    static void PutI32(std::string& bytes, size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); }
    // Everything a level put into the scene: units, updated entities, scenery, marks, script items, objectives and
    // mines.
    static size_t MissionObjectCount() {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        return UnitCount(NeutralSide) + UnitCount(LocalSide) + UnitCount(EnemySide) + size_t(scene.GetNumUpdEnt()) +
               scene.GetScenery().size() + scene.GetWaypoints().size() + scene.GetAreas().size() +
               scene.GetScriptItems().size() + size_t(scene.GetObjectivesManager().GetCount()) +
               size_t(ZLandMineManager::GetInstance().GetMineCount());
    }

    // Reads the bytes as the level "Damaged.map": the load is refused with a log line that names the file and the
    // section, and nothing of the level stays in the scene.
    void ExpectRefused(const std::string& bytes, const char* what, const char16_t* section) {
        Folder.Write("Levels/Damaged.map", bytes);
        EXPECT_EQ(LoadLevelFiles(Level, LevelPath("Damaged.map"), false), int32_t(0x80004005)) << what;
        EXPECT_NE(Level.LastError.find(u"Damaged.map"), std::u16string::npos) << what;
        EXPECT_NE(Level.LastError.find(section), std::u16string::npos)
            << what << ": " << Win::Utf16ToUtf8(Level.LastError);
        EXPECT_EQ(MissionObjectCount(), 0u) << what;
    }

    ScratchFolder Folder;
    CaseRegistry Registry{Folder.Path("registry")};
    ZFileSystem Files;
    std::unique_ptr<ZScript> Host;
    ZLevel Level;
    std::unique_ptr<std::string> OldDataHome;
};

// The same with the campaign's first two missions in Levels/ and the roster's entity descriptions in Entities/.
class DemoLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        WriteDemoMissions();
    }
};

// The same with the engine's error log in the scratch folder ("errors.log").
class LoggedLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Engine.ErrorLog = new ZLog(Wide(Folder.Path("errors.log")).c_str(), u"test");
        Global = &Engine;
    }
    void TearDown() override {
        Global = nullptr;
        delete Engine.ErrorLog;
        Engine.ErrorLog = nullptr;
        LevelTest::TearDown();
    }

    ZGlobal Engine;
};
