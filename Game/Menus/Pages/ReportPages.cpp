// A mission's report in the "Report" dialog under the in-game panel: its text, its cell of the picture sheet, and a
// noise picture that flickers while it is shown.
#include "Game/Menus/MenuControls.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Glimra.h"
#include "Zelkor/core/maths/ZRandomTable.h"

namespace {

constexpr int32_t PictureColumns = 9;
constexpr int32_t PictureRows = 2;

RECT TextureRectOf(ZGUIDialog& dialog, const char16_t* id) {
    ZDxControl* control = dialog.GetControlByID(id);
    return control ? control->GetElementTextureRect(0) : RECT{};
}

// Cell (column, row) of a sheet cut into equal cells.
RECT Cell(const RECT& sheet, int32_t columns, int32_t rows, int32_t column, int32_t row) {
    const int32_t width = (sheet.right - sheet.left) / columns;
    const int32_t height = (sheet.bottom - sheet.top) / rows;
    const int32_t left = sheet.left + column * width, top = sheet.top + row * height;
    return RECT{left, top, left + width, top + height};
}

} // namespace

void ZMenuManager::ShowReport(const ZReportData& report) {
    // During play the panel goes back on top, so the report lies under it and takes no input.
    const bool playing = IsVisible(u"ingame8") != nullptr;
    if (playing)
        CloseVisibleDlg(u"ingame8");
    ReportDialog = GetMenu(u"Report");
    SetControlText(*ReportDialog, u"textID", report.Text.c_str());
    ReportFit.Fit(*ReportDialog, u"textID");
    ShowControl(*ReportDialog, u"imgListID", false);
    ShowControl(*ReportDialog, u"noiseImgListID", false);
    if (ZDxControl* picture = ReportDialog->GetControlByID(u"pictureID"); picture && report.Picture >= 0)
        picture->SetElementTextureRect(0, Cell(TextureRectOf(*ReportDialog, u"imgListID"), PictureColumns, PictureRows,
                                               report.Picture % PictureColumns, report.Picture / PictureColumns));
    Glimra::GetSingleton().AddDialog(ReportDialog);
    if (playing)
        LoadGUI(u"ingame8", true);
}

void ZMenuManager::UpdateNoiseInReport() {
    ZDxControl* noise = ReportDialog ? ReportDialog->GetControlByID(u"noiseImgID") : nullptr;
    if (!noise)
        return;
    int width = 0, height = 0;
    noise->GetSize(width, height);
    const RECT strip = TextureRectOf(*ReportDialog, u"noiseImgListID");
    const int32_t top = strip.top + int32_t(float(strip.bottom - strip.top - height + 1) * NextRandomEntry());
    noise->SetElementTextureRect(0, RECT{strip.left, top, strip.right, top + height});
}
