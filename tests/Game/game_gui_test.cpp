// The game's part of the GUI: while the GUI library has the engine's device, the GUI's animation controls get the
// game's video player.
#include "Game/GameGui.h"

#include "Components/Glimra/ZDxVideoPlayer.h"
#include "Zelkor/core/api/ZelkorExports.h"

#include <gtest/gtest.h>

TEST(GameGuiTest, AnimationControlsGetTheVideoPlayerWhileTheGuiHasTheDevice) {
    EXPECT_EQ(GlimraMakeVideoPlayer(), nullptr) << "no player before the GUI starts";
    Game::StartGUIDevice(nullptr);
    EXPECT_NE(GlimraMakeVideoPlayer(), nullptr);
    Game::StopGUIDevice();
    EXPECT_EQ(GlimraMakeVideoPlayer(), nullptr);
    EXPECT_EQ(ZelkorEngineRelease(), 0);
}
