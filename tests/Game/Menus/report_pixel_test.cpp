// The radio's report box that tools/content writes, on a screen of the base size: every report of the shipped
// campaigns shows whole, its font's wrapped lines inside the text's box and the box on the screen, a long report
// growing the box upward from its place above the panel.
#include "tests/Game/Menus/menu_pixel_fixture.h"

#include "Game/Menus/WrappedText.h"
#include "tools/content/levels/CampaignLevels.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"

#include "Platform/Win/WideString.h"

#include <string>
#include <vector>

namespace {

// The texts of the shipped reports file: UTF-16 lines of `"key" "text"`.
std::vector<std::u16string> ShippedReports() {
    const std::string bytes = CampaignMessagesText();
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    std::vector<std::u16string> reports;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u"\r\n", start);
        if (end == std::u16string::npos)
            end = text.size();
        const std::u16string line = text.substr(start, end - start);
        const size_t open = line.find(u"\" \"");
        if (open != std::u16string::npos && line.size() > open + 4)
            reports.push_back(line.substr(open + 3, line.size() - open - 4));
        start = end + 2;
    }
    return reports;
}

class ReportPixelTest : public MenuPixelTest {
protected:
    ReportPixelTest() : MenuPixelTest(1024, 768) {}
    void TearDown() override {
        MenuPixelTest::TearDown();
        EXPECT_EQ(ZelkorEngineRelease(), 0);
        ZGameState::Reset();
    }
};

TEST_F(ReportPixelTest, EveryShippedReportShowsWholeInsideItsBoxOnTheScreen) {
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    ZelkorSetGameState(ZGS_PLAYING);
    const std::vector<std::u16string> reports = ShippedReports();
    ASSERT_GT(reports.size(), 20u) << "the shipped reports are read";
    size_t longest = 0;
    for (size_t k = 0; k < reports.size(); ++k)
        if (reports[k].size() > reports[longest].size())
            longest = k;
    for (size_t k = 0; k < reports.size(); ++k) {
        const std::string shown = Win::Utf16ToUtf8(reports[k]);
        SCOPED_TRACE(shown);
        Menus.AddReport(reports[k].c_str(), 0);
        ZGUIDialog* box = Menus.IsVisible(u"Report");
        ASSERT_NE(box, nullptr);
        ZDxControl* text = box->GetControlByID(u"textID");
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->GetText(), reports[k]);
        if (k == longest)
            (void)DrawAndKeep("report_longest");
        int boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0, x = 0, y = 0, width = 0, height = 0;
        box->GetLocation(boxX, boxY);
        box->GetSize(boxWidth, boxHeight);
        text->GetLocation(x, y);
        text->GetSize(width, height);
        const int needed = WrappedTextHeight(*text);
        ASSERT_GT(needed, 0) << "the text is measured";
        EXPECT_LE(needed, height) << "needs " << needed << " of " << height;
        EXPECT_LE(y + height, boxHeight) << "the text lies inside the box";
        EXPECT_GE(boxY, 0) << "the box stays on the screen";
        Menus.CloseVisibleDlg(u"Report");
    }
}

// A report of one word wider than its box (a level script's) is broken at the box's edge and shows whole, the box
// grown over the lines it takes.
TEST_F(ReportPixelTest, AReportOfOneWordWiderThanItsBoxShowsWhole) {
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    ZelkorSetGameState(ZGS_PLAYING);
    const std::u16string word(200, u'W');
    Menus.AddReport(word.c_str(), 0);
    ZGUIDialog* box = Menus.IsVisible(u"Report");
    ASSERT_NE(box, nullptr);
    ZDxControl* text = box->GetControlByID(u"textID");
    ASSERT_NE(text, nullptr);
    (void)DrawAndKeep("report_one_word");
    EXPECT_EQ(std::u16string(text->GetText()), word);
    int width = 0, height = 0;
    text->GetSize(width, height);
    const int needed = WrappedTextHeight(*text);
    EXPECT_GT(needed, 3 * 20) << "broken over lines";
    EXPECT_LE(needed, height) << "needs " << needed << " of " << height;
}

} // namespace
