// A campaign level loaded with the roster's entity descriptions, its paths served on this thread and the game
// server's damage rules running, for tests that give the level's units the player's orders.
#pragma once

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/level/ZLevelDifficulty.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "tests/Zelkor/level/level_fixture.h"
#include "tests/Zelkor/units/paths/path_world.h"
#include "tools/content/levels/CampaignLevels.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class CampaignLevelTest : public LevelTest {
protected:
    static constexpr float Step = 0.05f;
    static constexpr int32_t NormalSkill = 1;

    void SetUp() override {
        LevelTest::SetUp();
        FillRandomTable(5);
        ZelkorGameUpdate(-1.0f);
        for (const auto& [name, text] : RosterEntities())
            Folder.Write("Entities/" + name, text);
        // The right-click action as a level starts with nothing selected.
        ZMisc::DefaultAction = ZMisc::OverrideAction = ZUC_NONE;
        ZMisc::Pointer = ZPK_NORMAL;
        ZMisc::PointerOverride = ZPK_NO_OVERRIDE;
    }
    void TearDown() override {
        UnloadScenePaths();
        ZGameServer::DeleteInstance();
        LevelTest::TearDown();
    }
    // A fresh scene for the next case of a table.
    void Restart() {
        TearDown();
        SetUp();
    }
    // Loads the campaign level of that file name with its paths.
    void Load(const std::string& level) {
        static const std::vector<std::pair<std::string, std::string>> levels = CampaignLevelFiles();
        for (const auto& [name, bytes] : levels)
            if (name == level)
                Folder.Write("Levels/" + name, bytes);
        ASSERT_EQ(LoadLevelFiles(Level, LevelPath(level), false), 0) << Win::Utf16ToUtf8(Level.LastError);
        // As the engine's level change does: the player's units move in strict mode.
        ApplyDifficulty(NormalSkill);
        ASSERT_TRUE(LoadScenePaths());
    }
    // The unit of that script name on any side, or null.
    static ZEntity* Named(const char16_t* scriptName) {
        for (const uint32_t side : {NeutralSide, LocalSide, EnemySide})
            if (ZEntity* unit = UnitNamed(Player(side), scriptName))
                return unit;
        return nullptr;
    }
    // Selects the units alone, as clicks on them would, which make the right click a move again.
    static void SelectOnly(std::initializer_list<ZEntity*> units) {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        scene.DeSelect(nullptr);
        for (ZEntity* unit : units)
            scene.Select(unit, false);
        ZMisc::ResetDefaultAction();
    }
    // A right click on the ground point (x, z) seen from straight above, with the pointer the hover gives over open
    // ground.
    static void RightClickAt(float x, float z) {
        ZMisc::SetActionOverride(PO_GROUND, nullptr);
        ZMisc::RClick(ZVector3(x, 200.0f, z), ZVector3(0.0f, -1.0f, 0.0f), false);
    }
    // A right click on the entity, with the pointer the hover gives over it (what: own entity or another's).
    static void RightClickOn(ZEntity* entity, POINTEROVERRIDE what) {
        ZMisc::SetActionOverride(what, entity);
        const ZVector3 at = entity->GetPosition();
        ZMisc::RClick(ZVector3(at.x, 200.0f, at.z), ZVector3(0.0f, -1.0f, 0.0f), false);
    }
    // Steps until the condition holds; the steps taken, or `most` + 1.
    template <class Condition> static int32_t StepUntil(Condition done, int32_t most) {
        for (int32_t step = 0; step < most; ++step) {
            if (done())
                return step;
            RunSceneFrame(Step);
        }
        return done() ? most : most + 1;
    }
};
