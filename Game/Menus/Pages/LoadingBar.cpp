/*
 * Fills the topmost dialog's progress bar to a percentage of its frame, using the in-game panel's
 * bar-fill rule.
 */
#include "Game/Menus/Pages/LoadingBar.h"

#include "Game/Menus/Pages/InGamePanel.h"

#include "Components/Glimra/Dialogs/ZDxControl.h"
#include "Components/Glimra/Dialogs/ZDxDialog.h"
#include "Components/Glimra/Glimra.h"

void SetLoadingBar(int32_t percent) {
    Glimra& gui = Glimra::GetSingleton();
    if (gui.GetDlgItemCount() == 0)
        return;
    // The last dialog in the list is taken as the topmost one, the one that holds the bar.
    ZDxDialog* top = gui.GetDlgItem(gui.GetDlgItemCount() - 1);
    ZDxControl* bar = top ? top->GetControlByID(u"ProgressBar1ID") : nullptr;
    ZDxControl* frame = top ? top->GetControlByID(u"ProgressBar0ID") : nullptr;
    if (!bar || !frame)
        return;
    int frameWidth = 0, frameHeight = 0, barWidth = 0, barHeight = 0;
    frame->GetSize(frameWidth, frameHeight);
    bar->GetSize(barWidth, barHeight);
    bar->SetSize(barWidth, frameHeight);
    const RECT framePicture = frame->GetElementTextureRect(0);
    RECT fullPicture = bar->GetElementTextureRect(0);
    // The full picture keeps the bar's left edge but takes the frame picture's width; e.g. percent
    // 40 on a 200-wide frame gives an 80-wide bar showing the first 40% of that picture.
    fullPicture.right = fullPicture.left + (framePicture.right - framePicture.left);
    ZInGamePanel::SetBarFill(float(percent) * 0.01f, frameWidth, *bar, fullPicture);
    bar->SetVisible(true);
}
