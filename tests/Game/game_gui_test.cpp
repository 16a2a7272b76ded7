// The game's part of the GUI: while the GUI library has the engine's device, the GUI's animation controls get the
// game's video player.
#include "Game/GameGui.h"

#include "Components/Glimra/Dialogs/ZDxVideoPlayer.h"
#include "Components/Glimra/Glimra.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZSingleton.h"

#include <gtest/gtest.h>

TEST(GameGuiTest, AnimationControlsGetTheVideoPlayerWhileTheGuiHasTheDevice) {
    EXPECT_EQ(GlimraMakeVideoPlayer(), nullptr) << "no player before the GUI starts";
    Game::StartGUIDevice(nullptr);
    EXPECT_NE(GlimraMakeVideoPlayer(), nullptr);
    Game::StopGUIDevice();
    EXPECT_EQ(GlimraMakeVideoPlayer(), nullptr);
    EXPECT_EQ(ZelkorEngineRelease(), 0);
}

// The dialogs find their skins and backgrounds in the dialog folder below the GUI data, not below the screenshots.
TEST(GameGuiTest, TheGuiLooksForItsPicturesBelowTheGuiData) {
    ZFileSystem& files = ZSingleton<ZFileSystem>::GetInstance();
    files.AddPath(u"Screenshots\\", ZFSP_SCREENSHOTS);
    files.AddPath(u"Data\\GUI\\", ZFSP_GUI);
    Game::InitGUI();
    const std::u16string media = GlimraGetMediaPath();
    const std::u16string expected = u"Data\\GUI\\dxGUI\\";
    ASSERT_GE(media.size(), expected.size());
    EXPECT_EQ(media.substr(media.size() - expected.size()), expected);
    files.RemovePath(u"Screenshots\\");
    files.RemovePath(u"Data\\GUI\\");
}
