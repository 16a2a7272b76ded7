// The level's music name that the game hands the engine: the hidden "MusicID" control of the briefing shown while a
// level loads, kept hidden; nothing without a dialog or with a top dialog that names no music.
#include "Game/Menus/LevelMusicName.h"
#include "tests/Game/Menus/menu_fixture.h"

TEST_F(MenuFlowTest, TheBriefingOnTopNamesTheLevelMusic) {
    EXPECT_EQ(LevelMusicName(), u"") << "no dialog";
    ASSERT_NE(Menus->LoadGUI(u"main_menu", true), nullptr);
    EXPECT_EQ(LevelMusicName(), u"") << "the main menu names no music";
    ZGUIDialog* briefing = Menus->LoadGUI(u"briefing_a02", true);
    ASSERT_NE(briefing, nullptr);
    ZDxControl* music = briefing->GetControlByID(u"MusicID");
    ASSERT_NE(music, nullptr);
    music->SetVisible(true);
    EXPECT_EQ(LevelMusicName(), u"level_music");
    EXPECT_FALSE(music->IsVisible());
}
