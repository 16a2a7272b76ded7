// The debug menu in the engine's frame, driven by its keys: opening and closing it, walking its lists, and the
// terrain's debug switches following its flags.
#include "Zelkor/engine/ZEngineDebug.h"

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/debug/ZDebugMenu.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include "Platform/Win/User/KeyState.h"
#include "Platform/Win/User/VirtualKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class EngineDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        Terrain = new ZTerrain(128, 128);
        ZSceneManager::GetInstance().AddObject(Terrain);
        Terrain->Release();
        ASSERT_EQ(ZSceneManager::GetInstance().GetMap(), Terrain);
    }
    void TearDown() override {
        ZEngineDebug::Shutdown();
        ZSceneManager::DeleteInstance();
    }

    // One frame with the key down, one with it up.
    static void Press(int key) {
        Win::Detail::SetKeyDown(key, true);
        ZEngineDebug::Update();
        Win::Detail::SetKeyDown(key, false);
        ZEngineDebug::Update();
    }
    static std::string Selected() {
        const ZDebugMenu* menu = ZDebugMenu::GetExistingInstance();
        return menu && menu->GetSelected() ? menu->GetSelected()->Name : "";
    }

    ZTerrain* Terrain = nullptr;
};

TEST_F(EngineDebugTest, TheMenusKeysWalkItsListsAndItsFlagsSwitchTheTerrain) {
    // Before the menu is opened the terrain keeps what others set, and the keypad does nothing.
    Terrain->ShowObstacles(true);
    Press(VK_NUMPAD5);
    EXPECT_TRUE(Terrain->ShowObstacles());
    EXPECT_EQ(ZDebugMenu::GetExistingInstance(), nullptr);

    Press(VK_F11);
    EXPECT_EQ(Selected(), "Terrain");
    EXPECT_FALSE(Terrain->ShowObstacles()) << "the terrain follows the menu's flags once it is there";
    Press(VK_NUMPAD2);
    EXPECT_EQ(Selected(), "Terrain decals");
    Press(VK_NUMPAD8);
    Press(VK_NUMPAD5);
    EXPECT_EQ(Selected(), "Grid lines, every fourth");

    const struct {
        int Key;
        std::string Selected;
        ZTERRAINGRIDLINES Grid;
        bool Obstacles, Axes;
    } steps[] = {
        {VK_NUMPAD5, "Grid lines, every fourth", ZTGL_EVERY_FOURTH, false, false},
        {VK_NUMPAD2, "Grid lines, all", ZTGL_EVERY_FOURTH, false, false},
        {VK_NUMPAD5, "Grid lines, all", ZTGL_ALL, false, false},
        {VK_NUMPAD2, "Obstacle tiles", ZTGL_ALL, false, false},
        {VK_NUMPAD5, "Obstacle tiles", ZTGL_ALL, true, false},
        {VK_NUMPAD2, "Main axes (editor)", ZTGL_ALL, true, false},
        {VK_NUMPAD5, "Main axes (editor)", ZTGL_ALL, true, true},
        {VK_NUMPAD8, "Obstacle tiles", ZTGL_ALL, true, true},
        {VK_NUMPAD5, "Obstacle tiles", ZTGL_ALL, false, true},
        {VK_NUMPAD8, "Grid lines, all", ZTGL_ALL, false, true},
        {VK_NUMPAD5, "Grid lines, all", ZTGL_EVERY_FOURTH, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Selected);
        Press(step.Key);
        EXPECT_EQ(Selected(), step.Selected);
        EXPECT_EQ(Terrain->GetGridLines(), step.Grid);
        EXPECT_EQ(Terrain->ShowObstacles(), step.Obstacles);
        EXPECT_EQ(Terrain->ShowMainAxes(), step.Axes);
    }

    // The list's last item leads back to the top level.
    for (int i = 0; i < 4; ++i)
        Press(VK_NUMPAD2);
    EXPECT_EQ(Selected(), "Back");
    Press(VK_NUMPAD5);
    EXPECT_EQ(Selected(), "Terrain");
    Press(VK_NUMPAD2);
    Press(VK_NUMPAD5);
    EXPECT_EQ(Selected(), "Debug drawing");
    EXPECT_FALSE(ZDebugMenu::IsFlagSet("RD_TD"));
    // A key held over several frames acts once.
    Win::Detail::SetKeyDown(VK_NUMPAD5, true);
    for (int frame = 0; frame < 3; ++frame)
        ZEngineDebug::Update();
    Win::Detail::SetKeyDown(VK_NUMPAD5, false);
    ZEngineDebug::Update();
    EXPECT_TRUE(ZDebugMenu::IsFlagSet("RD_TD"));

    // Closed, the menu takes no keys but keeps its flags, and opened again shows where it was.
    Press(VK_F11);
    Press(VK_NUMPAD5);
    EXPECT_TRUE(ZDebugMenu::IsFlagSet("RD_TD"));
    EXPECT_EQ(Terrain->GetGridLines(), ZTGL_EVERY_FOURTH);
    Press(VK_F11);
    EXPECT_EQ(Selected(), "Debug drawing");
}

} // namespace
