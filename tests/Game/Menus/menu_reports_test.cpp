// The mission reports: shown one at a time for a time set by their length, counted down only during play.
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Glimra.h"
#include "Zelkor/core/global/ZGameState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test starts from no dialogs and a root folder that does not exist, so the only dialog the
// menus hold is the Report template registered here, whose single static control carries the
// report's text.
class MenuReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Glimra::GetSingleton().RemoveAllDialogs();
        Menus.SetRootDir(u"/nonexistent-menus-root/");
        Report.SetName(u"Report");
        Text = Report.AddStatic(u"textID", nullptr, 0, 0, 100, 20, u"");
        Menus.RegisterTemplate(&Report);
        // Reports count down only in ZGS_PLAYING; TearDown puts the state back to ZGS_MENU.
        ZelkorSetGameState(ZGS_PLAYING);
    }
    void TearDown() override {
        Glimra::GetSingleton().RemoveAllDialogs();
        ZelkorSetGameState(ZGS_MENU);
    }
    // "(none)" stands for no report showing, whether the report dialog is hidden or another shower
    // takes the report.
    std::u16string Shown() const { return Menus.IsVisible(u"report") ? Text->GetText() : u"(none)"; }

    ZGUIDialog Report;
    ZDxControl* Text = nullptr;
    ZMenuManager Menus;
};

TEST_F(MenuReportsTest, ReportsAreShownInTurnForTheirTimeWhileAMissionIsPlayed) {
    const std::u16string first(32, u'a');
    Menus.AddReport(first.c_str(), 3);
    Menus.AddReport(u"second", 4);
    EXPECT_EQ(Shown(), first);
    // The 32-character report gets 7 seconds. The second argument is not the time: the second test
    // reads it back as the report's picture.
    EXPECT_FLOAT_EQ(Menus.GetReports().GetTimer(), 7.0f);
    EXPECT_EQ(Menus.GetReports().GetQueued(), 1u);

    ZelkorSetGameState(ZGS_MENU_IN_GAME);
    // In ZGS_MENU_IN_GAME the 10 seconds pass without touching the timer, so the full 7 seconds
    // still remain.
    Menus.ProcessEvent(10.0f);
    EXPECT_EQ(Shown(), first) << "a paused mission's report waits";
    ZelkorSetGameState(ZGS_PLAYING);
    Menus.ProcessEvent(6.5f);
    EXPECT_EQ(Shown(), first);
    // 6.5 + 0.5 reaches the 7 seconds, and the queued report takes the dialog's place.
    Menus.ProcessEvent(0.5f);
    EXPECT_EQ(Shown(), u"second");
    // The second report reuses the one dialog instead of stacking another.
    EXPECT_EQ(Glimra::GetSingleton().GetDlgItemCount(), 1);

    Menus.CloseVisibleDlg(u"Report");
    EXPECT_EQ(Menus.GetReports().GetTimer(), -1.0f) << "closing the report ends its time";
    Menus.AddReport(u"MISSION SUCCESS", 0);
    // The 15-character report gets 12 × (5 + 15/16) = 71.25 seconds.
    EXPECT_FLOAT_EQ(Menus.GetReports().GetTimer(), 12.0f * (5.0f + 15.0f / 16.0f));
    Menus.AddReport(u"dropped", 0);
    // This drops the shown report and the queued one, so no later time step can bring either back.
    Menus.RemoveAllReports();
    Menus.ProcessEvent(100.0f);
    EXPECT_EQ(Shown(), u"(none)");
    EXPECT_EQ(Menus.GetReports().GetQueued(), 0u);
}

TEST_F(MenuReportsTest, AShowerSetByThePanelShowsTheReport) {
    int picture = -1;
    // With a shower set, the report goes to the callback instead of the dialog. The timer still
    // runs.
    Menus.GetReports().SetShower([&](const ZReportData& report) { picture = report.Picture; });
    Menus.AddReport(u"shown elsewhere", 10);
    EXPECT_EQ(picture, 10);
    EXPECT_EQ(Shown(), u"(none)");
    EXPECT_GT(Menus.GetReports().GetTimer(), 0.0f);
}

} // namespace
