/*
 * Checks the path thread's life with a level loaded. Starting it runs the thread and loads the
 * detour finder, and a unit's path request is served. Clearing the engine's resources then stops
 * the thread, unloads the path manager and drops the detour finder, and only the final release
 * deletes the path manager itself.
 */
#include <gtest/gtest.h>

#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/detours/NoviPathManager.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "tests/Zelkor/units/paths/path_world.h"

namespace {

TEST(LevelPathThread, ServesTheLevelsRequestsUntilItsResourcesAreCleared) {
    Zelkor& engine = Zelkor::GetInstance();
    ASSERT_NE(ZSceneManager::GetInstance().GetMap(), nullptr);
    ASSERT_EQ(engine.StartLevelPathThread(), 0);
    EXPECT_TRUE(engine.GetPathThread().IsRunning());
    EXPECT_NE(NoviPathManager::GetExistingInstance(), nullptr) << "the detour finder is loaded with the level";
    {
        RecordingUnit unit(ENTID_CAR, UnitId(1), 100.5f, 100.5f);
        ASSERT_TRUE(unit.FindPath({100.5f, 0.0f, 100.5f}, {300.5f, 0.0f, 120.5f}, true));
        ASSERT_TRUE(unit.WaitForPaths(1));
        EXPECT_EQ(unit.Received()[0].back().x, 300);
        // Resources are cleared while the unit still exists; its destructor runs at the closing
        // brace, after the thread has stopped.
        EXPECT_EQ(ZelkorEngineClearResources(), 0);
    }
    EXPECT_FALSE(engine.GetPathThread().IsRunning());
    ASSERT_NE(ZPathManager::GetExistingInstance(), nullptr);
    EXPECT_FALSE(ZPathManager::GetExistingInstance()->IsLoaded());
    EXPECT_EQ(NoviPathManager::GetExistingInstance(), nullptr);
    EXPECT_EQ(ZelkorEngineRelease(), 0);
    EXPECT_EQ(ZPathManager::GetExistingInstance(), nullptr) << "shut-down deletes the path manager";
}

} // namespace
