/*
 * Queues reports and shows them one at a time. Add and the Step count-down both end in ShowNext,
 * which does nothing while Timer is above zero, so a report shows only once the previous one's
 * time has run out or Closed has reset it. Showing goes to the Shower when one is set, else to the
 * "Report" dialog; either way Timer starts again from the text's length.
 */
#include "Game/Menus/ZMenuReports.h"

#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Glimra.h"
#include "Zelkor/core/global/ZGameState.h"

namespace {

constexpr float BaseSeconds = 5.0f;
constexpr float UnitsPerSecond = 16.0f;
constexpr float MissionEndFactor = 12.0f;

} // namespace

ZMenuReports::ZMenuReports(ZMenuManager& menus) : Menus(menus) {}

void ZMenuReports::Add(const char16_t* text, int32_t picture) {
    Queue.push_back({picture, text ? text : u""});
    ShowNext();
}

void ZMenuReports::ShowNext() {
    if (Timer > 0.0f || Queue.empty())
        return;
    const ZReportData report = std::move(Queue.front());
    Queue.pop_front();
    ShowReport(report);
}

void ZMenuReports::ShowReport(const ZReportData& report) {
    if (Show) {
        Show(report);
    } else {
        ZGUIDialog* dialog = Menus.GetMenu(u"Report");
        if (ZDxControl* text = dialog->GetControlByID(u"textID"))
            text->SetText(report.Text.c_str());
        Glimra::GetSingleton().AddDialog(dialog);
    }
    // Example: a 48-unit text gives 5 + 48 / 16 = 8 s, and "MISSION FAILED" (14 units) gives (5 +
    // 0.875) × 12 = 70.5 s.
    Timer = BaseSeconds + static_cast<float>(report.Text.size()) / UnitsPerSecond;
    if (report.Text == u"MISSION SUCCESS" || report.Text == u"MISSION FAILED")
        Timer *= MissionEndFactor;
}

void ZMenuReports::Step(float dt) {
    if (Timer <= 0.0f || ZelkorGetGameState() != ZGS_PLAYING)
        return;
    Timer -= dt;
    if (Timer > 0.0f)
        return;
    Timer = -1.0f;
    Menus.CloseVisibleDlg(u"report");
    ShowNext();
}
