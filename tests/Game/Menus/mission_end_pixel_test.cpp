// The screens at a mission's end as tools/content writes them, on a screen of the base size: every shipped level of
// both campaigns and the tutorial, won and lost, shows a line on the outcome that its font wraps whole inside its
// box, above the buttons, no line cut off at the box's foot.
#include "tests/Game/Menus/menu_dialog_fixture.h"
#include "tests/Game/Menus/menu_pixel_fixture.h"

#include "Game/Menus/WrappedText.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Zelkor/api/ZProfileExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameSession.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/game/profiles/ZCampaignLevels.h"

#include "Platform/Win/WideString.h"

#include <set>
#include <string>

namespace {

class MissionEndPixelTest : public MenuPixelTest {
protected:
    MissionEndPixelTest() : MenuPixelTest(1024, 768) {}
    void SetUp() override {
        MenuPixelTest::SetUp();
        UseTestProfileStore();
    }
    void TearDown() override {
        MenuPixelTest::TearDown();
        EXPECT_EQ(ZelkorEngineRelease(), 0);
        ZGameState::Reset();
    }

    // The mission's end shown for the level, won or lost, as the mission script ends it; the screen's name.
    std::u16string EndLevel(int32_t level, bool won) {
        Glimra::GetSingleton().RemoveAllDialogs();
        ZelkorSetGameState(ZGS_PLAYING);
        // The mission is the next of its campaign to win, so that winning it counts.
        const int32_t campaign = level == ZTUTORIAL_LEVEL ? 1 : level / ZCAMPAIGN_MISSIONS + 1;
        ZelkorGameSetCurrentPlayerMissionCount(level == ZTUTORIAL_LEVEL ? 0 : level % ZCAMPAIGN_MISSIONS, campaign);
        ZelkorGameSetLevelIndex(level);
        Menus.ShowMissionEnd(won ? u"Mission successful!" : u"Mission failed!", won);
        const char16_t* name = Menus.GetGUIName();
        return name ? name : u"";
    }
};

TEST_F(MissionEndPixelTest, EveryMissionEndTextOfTheShippedLevelsFitsItsBox) {
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    std::set<std::u16string> screens;
    for (int32_t level = 0; level < ZCAMPAIGN_LEVEL_COUNT; ++level)
        for (const bool won : {true, false}) {
            const std::u16string screen = EndLevel(level, won);
            SCOPED_TRACE(Win::Utf16ToUtf8(ZGetCampaignLevel(level)->Code) + (won ? " won: " : " lost: ") +
                         Win::Utf16ToUtf8(screen));
            ZGUIDialog* dialog = Menus.GetMenu(screen.c_str());
            ASSERT_NE(dialog, nullptr);
            ASSERT_NE(dialog->GetControlByID(u"OutcomeID"), nullptr);
            screens.insert(screen);
            // Drawn once, so that the dialog's fonts are made, and kept.
            (void)DrawAndKeep("mission_end_" + Win::Utf16ToUtf8(screen));
            // The victory's line for a campaign's last mission started from its file, and the final victory's lines,
            // stand in the same box.
            for (const char16_t* id : {u"OutcomeID", u"LastID", u"BothID", u"AgainID"}) {
                ZDxControl* outcome = dialog->GetControlByID(id);
                if (!outcome)
                    continue;
                int x = 0, y = 0, width = 0, height = 0;
                outcome->GetLocation(x, y);
                outcome->GetSize(width, height);
                const int needed = WrappedTextHeight(*outcome);
                ASSERT_GT(needed, 0) << "the text is measured";
                EXPECT_LE(needed, height) << "\"" << Win::Utf16ToUtf8(outcome->GetText()) << "\" needs " << needed
                                          << " of " << height;
                // The box lies above every button of the screen.
                for (int i = 0; i < dialog->GetControlCount(); ++i) {
                    ZDxControl* control = dialog->GetControlByIndex(i);
                    if (control->GetType() != std::u16string(u"ZDX_BUTTON"))
                        continue;
                    int buttonX = 0, buttonY = 0;
                    control->GetLocation(buttonX, buttonY);
                    EXPECT_LE(y + height, buttonY) << Win::Utf16ToUtf8(control->GetID());
                }
            }
        }
    EXPECT_EQ(screens, (std::set<std::u16string>{u"Victory", u"VictoryFinal", u"Defeat"}));
}

} // namespace
