// The objectives page that tools/content writes, drawn on a screen of the base size: a title wider than its box, one
// word or several, is cut at its end with a mark; one that fits shows whole. A text of one word wider than its box is
// broken at the box's edge and shows whole over the lines it takes. The line saying how many objectives a list too
// long for the page leaves out shows whole.
#include "tests/Game/Menus/menu_pixel_fixture.h"

#include "Game/Menus/WrappedText.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/scene/ZSceneManager.h"

#include "Platform/Win/WideString.h"

#include <string>

namespace {

class ObjectivesPixelTest : public MenuPixelTest {
protected:
    ObjectivesPixelTest() : MenuPixelTest(1024, 768) {}
    void TearDown() override {
        ZSceneManager::GetInstance().GetObjectivesManager().RemoveAll();
        MenuPixelTest::TearDown();
    }
};

TEST_F(ObjectivesPixelTest, ATitleWiderThanItsBoxIsCutAtItsEndWithAMark) {
    const std::u16string fits = u"Keep the way open.";
    const std::u16string oneLongWord(120, u'W');
    const struct {
        const char* Name;
        std::u16string Title;
        bool Cut;
        std::u16string Text;
    } cases[] = {
        {"objectives_title_one_word", std::u16string(60, u'W'), true, fits},
        {"objectives_title_words", u"Hold the eastern causeway and the western bridge until the convoy passes", true,
         fits},
        {"objectives_title_fits", u"Hold the crossing", false, fits},
        {"objectives_text_one_word", u"Hold the crossing", false, oneLongWord},
    };
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    ZObjectivesManager& list = ZSceneManager::GetInstance().GetObjectivesManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        list.RemoveAll();
        ZObjectiveItem objective;
        objective.SetTitle(c.Title.c_str());
        objective.SetDescription(c.Text.c_str());
        ASSERT_TRUE(list.Add(objective));
        Glimra::GetSingleton().RemoveAllDialogs();
        ZGUIDialog* page = Menus.LoadGUI(u"objectives", true);
        ASSERT_NE(page, nullptr);
        (void)DrawAndKeep(c.Name);
        ZDxControl* body = page->GetControlByID(u"TextIDA");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(std::u16string(body->GetText()), c.Text) << "the text whole";
        int width = 0, height = 0, titleWidth = 0, lineHeight = 0;
        body->GetSize(width, height);
        ZDxControl* title = page->GetControlByID(u"TitleIDA");
        ASSERT_NE(title, nullptr);
        title->GetSize(titleWidth, lineHeight);
        const int needed = WrappedTextHeight(*body);
        EXPECT_LE(needed, height) << "the text's box holds its lines";
        if (c.Text == oneLongWord) {
            EXPECT_GT(needed, lineHeight) << "the long word broken over lines";
        }
        const std::u16string shown = title->GetText();
        if (!c.Cut) {
            EXPECT_EQ(shown, c.Title);
            continue;
        }
        ASSERT_TRUE(shown.ends_with(u"\u2026")) << Win::Utf16ToUtf8(shown);
        const std::u16string kept = shown.substr(0, shown.size() - 1);
        EXPECT_TRUE(c.Title.starts_with(kept)) << Win::Utf16ToUtf8(shown);
        EXPECT_GT(kept.size(), c.Title.size() / 3) << "as much as the box holds";
        EXPECT_LT(kept.size(), c.Title.size());
    }
}

// Two hundred objectives, more than the page's columns of titles hold: the line in their last place that says how
// many are left out shows whole in its column.
TEST_F(ObjectivesPixelTest, TheLineSayingHowManyObjectivesAreLeftOutShowsWhole) {
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    ZObjectivesManager& list = ZSceneManager::GetInstance().GetObjectivesManager();
    for (int32_t k = 0; k < 200; ++k) {
        ZObjectiveItem objective;
        const std::u16string title = u"Hold the crossing " + Win::Utf8ToUtf16(std::to_string(k));
        objective.SetTitle(title.c_str());
        objective.SetDescription(u"Keep the way open.");
        ASSERT_TRUE(list.Add(objective));
    }
    // Laid out once for the fonts to be made, then again as the player opens it.
    ZGUIDialog* page = Menus.LoadGUI(u"objectives", true);
    ASSERT_NE(page, nullptr);
    (void)DrawAndKeep("objectives_many_first");
    Glimra::GetSingleton().RemoveAllDialogs();
    page = Menus.LoadGUI(u"objectives", true);
    ASSERT_NE(page, nullptr);
    (void)DrawAndKeep("objectives_many");
    ZDxControl* more = page->GetControlByID(u"MoreID");
    ASSERT_NE(more, nullptr);
    const std::u16string shown = more->GetText();
    EXPECT_TRUE(shown.starts_with(u"and ") && shown.ends_with(u" more objectives")) << Win::Utf16ToUtf8(shown);
}

} // namespace
