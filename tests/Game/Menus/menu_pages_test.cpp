// The reports of a running mission, queued and timed by their length while the game runs, and the credits that
// scroll up their page and close once the last line has gone.
#include "tests/Game/Menus/menu_fixture.h"

#include "Game/Menus/Pages/CreditsPage.h"

namespace {

RECT RectOf(ZGUIDialog& dialog, const char16_t* id) {
    return dialog.GetControlByID(id)->GetElementTextureRect(0);
}

TEST_F(MenuFlowTest, ReportsShowOneAtATimeUnderThePanelForATimeByTheirLength) {
    PlayFirstMission();
    const std::u16string first = u"Enemy armour by the river";
    ZMissionMenus::Get()->AddReport(first, 10);
    ZGUIDialog* report = Menus->IsVisible(u"report");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(Top(), u"ingame8") << "the panel stays on top";
    EXPECT_FALSE(report->IsEnabled());
    EXPECT_EQ(TextOf(*report, u"textID"), first);
    EXPECT_FLOAT_EQ(Menus->GetReports().GetTimer(), 5.0f + 25.0f / 16.0f);
    const RECT sheet = RectOf(*report, u"imgListID");
    const LONG cellWidth = (sheet.right - sheet.left) / 9, cellHeight = (sheet.bottom - sheet.top) / 2;
    const RECT picture = RectOf(*report, u"pictureID");
    EXPECT_EQ(picture.left, sheet.left + cellWidth) << "picture 10 is column 1 of row 1";
    EXPECT_EQ(picture.top, sheet.top + cellHeight);
    EXPECT_EQ(picture.right - picture.left, cellWidth);

    Menus->AddReport(u"Second", 0);
    EXPECT_EQ(TextOf(*report, u"textID"), first) << "the second waits";
    Menus->ProcessEscape();
    Menus->ProcessEvent(100.0f);
    EXPECT_FLOAT_EQ(Menus->GetReports().GetTimer(), 5.0f + 25.0f / 16.0f) << "the time stands while the game is paused";
    Menus->ProcessEscape();

    const RECT strip = RectOf(*report, u"noiseImgListID");
    Menus->ProcessEvent(7.0f);
    EXPECT_EQ(TextOf(*report, u"textID"), u"Second");
    EXPECT_FLOAT_EQ(Menus->GetReports().GetTimer(), 5.0f + 6.0f / 16.0f);
    int width = 0, height = 0;
    report->GetControlByID(u"noiseImgID")->GetSize(width, height);
    const RECT noise = RectOf(*report, u"noiseImgID");
    EXPECT_EQ(noise.bottom - noise.top, height);
    EXPECT_GE(noise.top, strip.top);
    EXPECT_LE(noise.top, strip.top + std::max<LONG>(strip.bottom - strip.top - height + 1, 0));

    Menus->ProcessEvent(6.0f);
    EXPECT_EQ(Menus->IsVisible(u"report"), nullptr);
    EXPECT_EQ(Menus->GetReports().GetTimer(), -1.0f);
    Menus->AddReport(u"MISSION SUCCESS", 0);
    EXPECT_FLOAT_EQ(Menus->GetReports().GetTimer(), (5.0f + 15.0f / 16.0f) * 12.0f);
}

TEST_F(MenuFlowTest, CreditsShowAtOnceScrollUpFadingAtTheEdgesAndCloseAfterTheLastLine) {
    Menus->OpenMainMenu();
    Press(u"main_menu", u"creditsID");
    ZGUIDialog* credits = Menus->IsVisible(u"credits");
    ASSERT_NE(credits, nullptr);
    ZCreditsPage& page = Menus->GetCredits();
    EXPECT_EQ(page.GetLineCount(), 7u);
    const struct {
        const char16_t* Style;
        size_t Labels;
    } styles[] = {{u"H1", 530 / 48 + 2}, {u"H2", 530 / 40 + 2}, {u"H3", 530 / 32 + 2}, {u"H4", 530 / 28 + 2}};
    for (int32_t style = 0; style < ZCreditsPage::Styles; ++style)
        EXPECT_EQ(page.GetLabels(style).size(), styles[style].Labels) << Win::Utf16ToUtf8(styles[style].Style);

    // The page shows its first line at once, at full strength: its top at 480, 50 above the area's bottom (530).
    ZDxControl* title = page.GetLabels(0).front();
    EXPECT_TRUE(title->IsVisible());
    EXPECT_EQ(std::u16string(title->GetText()), u"Vardane");
    EXPECT_EQ(title->GetTextColor() >> 24, 255u);
    int x = 0, y = 0;
    title->GetLocation(x, y);
    EXPECT_EQ(y, 480);
    ZDxControl* heading = page.GetLabels(1).front();
    EXPECT_FALSE(heading->IsVisible()) << "the next line is still below the area";

    // The lines rise 30 a second: after 1 s the next line's top (62 below the first's) is at 512, 18 above the area's
    // bottom, and it shows at 18 / 50 of its alpha.
    Menus->ProcessEvent(1.0f);
    title->GetLocation(x, y);
    EXPECT_EQ(y, 450);
    EXPECT_TRUE(heading->IsVisible());
    EXPECT_EQ(std::u16string(heading->GetText()), u"Design and code");
    heading->GetLocation(x, y);
    EXPECT_EQ(y, 512);
    EXPECT_EQ(heading->GetTextColor() >> 24, uint32_t(255.0f * (18.0f / 50.0f)));

    float seconds = 1.0f;
    while (Menus->IsVisible(u"credits") && seconds < 100.0f) {
        Menus->ProcessEvent(0.5f);
        seconds += 0.5f;
    }
    EXPECT_EQ(Menus->IsVisible(u"credits"), nullptr);
    // The last line, 184 units below the first, leaves the area's top (115) once the lines have risen 365 + 184
    // units; then 25 s go by.
    EXPECT_NEAR(seconds, (365.0f + 184.0f) / 30.0f + 25.0f, 1.0f);
    EXPECT_EQ(page.GetPosition(), ZCreditsPage::StartPosition);
}

} // namespace
