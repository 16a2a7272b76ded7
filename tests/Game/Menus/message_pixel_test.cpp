// The report box that tools/content writes, over the main menu on a screen of the base size: a report naming a path
// of 529 characters shows whole, wrapped over lines inside the box, and the box leaves every button of the main
// menu as it was; a report of more lines than the box holds grows the box upward over the whole text and its OK, up
// to the screen's top, and one taller than the screen is cut at its end with a mark, its start and OK on the screen.
#include "tests/Game/Menus/menu_pixel_fixture.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"

#include "Platform/Win/WideString.h"

#include <string>
#include <vector>

namespace {

class MessagePixelTest : public MenuPixelTest {
protected:
    MessagePixelTest() : MenuPixelTest(1024, 768) {}
    // The report's white text against the box's darker ground.
    static bool IsText(D3DCOLOR colour) {
        return (colour >> 16 & 0xFF) >= 200 && (colour >> 8 & 0xFF) >= 200 && (colour & 0xFF) >= 200;
    }
    struct Box {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
        bool Holds(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    };
    static Box OnScreen(ZGUIDialog& dialog, ZDxControl* control) {
        int dialogX = 0, dialogY = 0, x = 0, y = 0, width = 0, height = 0;
        dialog.GetLocation(dialogX, dialogY);
        if (control) {
            control->GetLocation(x, y);
            control->GetSize(width, height);
        } else {
            dialog.GetSize(width, height);
        }
        const int left = control ? dialogX + x : dialogX, top = control ? dialogY + y : dialogY;
        return {left, top, left + width, top + height};
    }
};

TEST_F(MessagePixelTest, AReportNamingALongPathWrapsInsideTheBoxAndLeavesTheMainMenusButtonsWhole) {
    std::string path = "/home/player";
    for (int folder = 0; path.size() < 529 - 17; ++folder)
        path += "/saved-games-" + std::to_string(folder);
    path = path.substr(0, 529 - 17) + "/vardane/registry";
    ASSERT_EQ(path.size(), 529u);
    const std::u16string report = u"The player profiles were not saved: their store " +
                                  std::u16string(path.begin(), path.end()) +
                                  u" cannot be written (the disk took only part of it (No space left on device)). "
                                  u"Make room on the disk, or let its folder be written to.";
    Menus.LoadGUI(u"main_menu", true);
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    const auto menu = DrawAndKeep("message_under_main_menu");
    Menus.ShowMessage(report.c_str());
    const auto shown = DrawAndKeep("message_long_path");

    ZGUIDialog* box = Menus.GetMenu(u"Message");
    ZDxControl* text = box->GetControlByID(u"MessageID");
    ASSERT_NE(text, nullptr);
    int boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0, x = 0, y = 0, width = 0, height = 0;
    box->GetLocation(boxX, boxY);
    box->GetSize(boxWidth, boxHeight);
    text->GetLocation(x, y);
    text->GetSize(width, height);
    const int left = boxX + x, top = boxY + y, right = left + width, bottom = top + height;
    // The text's lines: bands of rows holding text, inside the text's rectangle.
    int lines = 0;
    bool inLine = false;
    for (int row = boxY; row < boxY + boxHeight; ++row) {
        bool textInRow = false;
        for (int column = boxX; column < boxX + boxWidth; ++column) {
            if (!IsText(Pixel(shown, UINT(column), UINT(row))))
                continue;
            const bool inButton = row >= bottom;
            if (!inButton) {
                textInRow = true;
                EXPECT_TRUE(column >= left && column < right) << "text outside its box at " << column << ", " << row;
            }
        }
        lines += textInRow && !inLine ? 1 : 0;
        inLine = textInRow;
    }
    EXPECT_GE(lines, 5) << "the path wrapped over lines, not one line cut at both ends";
    // The last line holds the report's end: text in the text's lower half.
    bool lowerText = false;
    for (int row = top + height / 2; row < bottom && !lowerText; ++row)
        for (int column = left; column < right && !lowerText; ++column)
            lowerText = IsText(Pixel(shown, UINT(column), UINT(row)));
    EXPECT_TRUE(lowerText);
    // Every button of the main menu shows as it did without the box.
    ZGUIDialog* mainMenu = Menus.GetMenu(u"main_menu");
    for (const char16_t* id : {u"CampaignID", u"OptionsID", u"ProfileID", u"creditsID", u"exitID"}) {
        ZDxControl* button = mainMenu->GetControlByID(id);
        ASSERT_NE(button, nullptr);
        int bx = 0, by = 0, bw = 0, bh = 0;
        button->GetLocation(bx, by);
        button->GetSize(bw, bh);
        int changed = 0;
        for (int row = by; row < by + bh; ++row)
            for (int column = bx; column < bx + bw; ++column)
                changed += Pixel(shown, UINT(column), UINT(row)) != Pixel(menu, UINT(column), UINT(row)) ? 1 : 0;
        EXPECT_EQ(changed, 0) << "the box over " << std::string(id, id + std::char_traits<char16_t>::length(id));
    }
}

TEST_F(MessagePixelTest, AReportOfMoreLinesThanTheBoxHoldsGrowsTheBoxUpwardOverTheWholeTextAndItsOk) {
    std::u16string twelveLines;
    for (int line = 1; line <= 12; ++line)
        twelveLines += u"Line " + std::u16string(1, char16_t(u'A' + line)) + (line < 12 ? u"\n" : u"");
    std::u16string path = u"/home/player";
    for (int folder = 0; path.size() < 1400; ++folder)
        path += u"/saved-games-" + std::u16string(1, char16_t(u'a' + folder % 26)) + u"-folder";
    std::u16string ninetyLines;
    for (int line = 1; line <= 90; ++line)
        ninetyLines += u"Line " + Win::Utf8ToUtf16(std::to_string(line)) + (line < 90 ? u"\n" : u"");
    const struct {
        const char* Name;
        std::u16string Text;
        int Lines; // exactly; 0 for "at least MinLines"
        int MinLines;
        bool Cut; // taller than the screen: cut at its end with a mark
    } reports[] = {
        {"message_twelve_lines", twelveLines, 12, 0, false},
        {"message_longer_path", u"The player profiles were not saved: their store " + path + u" cannot be written.", 0,
         9, false},
        {"message_taller_than_the_screen", ninetyLines, 0, 20, true},
    };
    Menus.LoadGUI(u"main_menu", true);
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    ZGUIDialog* box = Menus.GetMenu(u"Message");
    Menus.ShowMessage(u"A short report.");
    const Box fileLayout = OnScreen(*box, nullptr);
    for (const auto& report : reports) {
        SCOPED_TRACE(report.Name);
        Menus.ShowMessage(report.Text.c_str());
        const auto shown = DrawAndKeep(report.Name);
        const Box dialog = OnScreen(*box, nullptr);
        const Box text = OnScreen(*box, box->GetControlByID(u"MessageID"));
        const Box ok = OnScreen(*box, box->GetControlByID(u"CancelID"));
        EXPECT_LT(dialog.Top, fileLayout.Top) << "grown upward";
        EXPECT_EQ(dialog.Bottom, fileLayout.Bottom);
        EXPECT_GE(dialog.Top, 0);
        EXPECT_GE(ok.Top, text.Bottom) << "the OK below the text";
        EXPECT_LE(ok.Bottom, dialog.Bottom);
        // Every text pixel of the box lies in the text's rectangle or is the OK's label.
        int lines = 0, outside = 0;
        bool inLine = false;
        for (int row = dialog.Top; row < dialog.Bottom; ++row) {
            bool textInRow = false;
            for (int column = dialog.Left; column < dialog.Right; ++column) {
                if (!IsText(Pixel(shown, UINT(column), UINT(row))) || ok.Holds(column, row))
                    continue;
                textInRow = true;
                outside += text.Holds(column, row) ? 0 : 1;
            }
            lines += textInRow && !inLine ? 1 : 0;
            inLine = textInRow;
        }
        EXPECT_EQ(outside, 0) << "text pixels outside the text's rectangle";
        const std::u16string kept = box->GetControlByID(u"MessageID")->GetText();
        EXPECT_TRUE(kept.starts_with(report.Text.substr(0, 8))) << "its start shows";
        EXPECT_EQ(kept.ends_with(u"\u2026"), report.Cut) << "the cut at its end marked";
        if (report.Lines > 0) {
            EXPECT_EQ(lines, report.Lines);
        } else {
            EXPECT_GE(lines, report.MinLines);
        }
    }
    Menus.ShowMessage(u"A short report again.");
    const Box back = OnScreen(*box, nullptr);
    EXPECT_EQ(back.Top, fileLayout.Top) << "a short report has the box of the file again";
    EXPECT_EQ(back.Bottom, fileLayout.Bottom);
    (void)DrawAndKeep("message_short_after_long");
}

} // namespace
