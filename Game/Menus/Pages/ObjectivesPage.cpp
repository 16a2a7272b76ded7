#include "Game/Menus/Pages/ObjectivesPage.h"

#include "Game/Menus/WrappedText.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/scene/ZSceneManager.h"

#include <algorithm>
#include <string>

namespace {

// Rows are lettered "A" to "Z"; objectives beyond the 26th are not listed.
constexpr int32_t RowLetters = 26;
constexpr int32_t RowGap = 8;
constexpr int32_t TextStartHeight = 200;
constexpr int32_t TextMargin = 4;
// Between the frame's bottom line and Close, and between the panel's top and the screen's top.
constexpr int32_t CloseGap = 16;
constexpr int32_t ScreenMargin = 8;

// How much of the list is folded to titles alone, tried in this order until the rows fit on the screen.
enum class Fold { None, Settled, AllButFirstOpen };

struct Templates {
    ZDxControl* Completed;
    ZDxControl* Empty;
    ZDxControl* Failed;
    ZDxControl* Check;
    ZDxControl* Title;
    ZDxControl* Text;
};

struct Box {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

Box BoxOf(const ZDxControl& control) {
    Box box;
    control.GetLocation(box.X, box.Y);
    control.GetSize(box.Width, box.Height);
    return box;
}

std::u16string Lettered(const char16_t* id, int32_t letter) {
    return std::u16string(id) + char16_t(u'A' + letter);
}

void RemoveRow(ZGUIDialog& dialog, int32_t letter) {
    for (const char16_t* id : {u"TitleID", u"TextID", u"CheckID"})
        if (ZDxControl* old = dialog.GetControlByID(Lettered(id, letter).c_str()))
            dialog.RemoveControl(old);
}

void RemoveRows(ZGUIDialog& dialog) {
    for (int32_t letter = 0; letter < RowLetters; ++letter)
        RemoveRow(dialog, letter);
}

ZDxControl* CheckPictureOf(const Templates& t, ZOBJECTIVESTATE state) {
    switch (state) {
    case ZOS_PENDING:
        return t.Empty;
    case ZOS_ACOMPLISHED:
        return t.Completed;
    case ZOS_FAILED:
        return t.Failed;
    default:
        return nullptr;
    }
}

bool IsListed(ZOBJECTIVESTATE state) {
    return state != ZOS_INACTIVE && state != ZOS_CANCELED;
}

bool ShowsText(Fold fold, ZOBJECTIVESTATE state, bool firstOpen) {
    switch (fold) {
    case Fold::None:
        return true;
    case Fold::Settled:
        return state == ZOS_PENDING;
    case Fold::AllButFirstOpen:
        return firstOpen;
    }
    return true;
}

// Lays the rows out from `firstRow` down and returns where the last one ends. With a `budget` of rows' height, a row
// that would end beyond it is left out with every row after it.
int32_t LayRows(ZGUIDialog& dialog, const Templates& t, Fold fold, int32_t firstRow, int32_t budget) {
    const Box check = BoxOf(*t.Check), title = BoxOf(*t.Title), text = BoxOf(*t.Text);
    ZObjectivesManager& objectives = ZSceneManager::GetInstance().GetObjectivesManager();
    int32_t row = firstRow;
    bool openSeen = false;
    for (int32_t k = 0; k < objectives.GetCount() && k < RowLetters; ++k) {
        const ZObjectiveItem& objective = objectives.GetObjective(k);
        const ZOBJECTIVESTATE state = objective.GetState();
        if (!IsListed(state))
            continue;
        const bool firstOpen = state == ZOS_PENDING && !openSeen;
        openSeen = openSeen || state == ZOS_PENDING;
        if (ZDxControl* picture = dialog.CloneControl(t.Check, Lettered(u"CheckID", k).c_str())) {
            picture->SetLocation(check.X, row + check.Y - title.Y);
            picture->SetVisible(true);
            if (ZDxControl* face = CheckPictureOf(t, state))
                picture->SetElementTextureRect(0, face->GetElementTextureRect(0));
        }
        if (ZDxControl* heading = dialog.CloneControl(t.Title, Lettered(u"TitleID", k).c_str())) {
            heading->SetLocation(title.X, row);
            heading->SetVisible(true);
            heading->SetText(objective.GetTitle());
        }
        int32_t rowEnd = row + text.Y - title.Y;
        if (ShowsText(fold, state, firstOpen)) {
            if (ZDxControl* body = dialog.CloneControl(t.Text, Lettered(u"TextID", k).c_str())) {
                body->SetLocation(text.X, rowEnd);
                body->SetVisible(true);
                body->SetText(objective.GetDescription());
                body->SetSize(text.Width, TextStartHeight);
                const int measured = WrappedTextHeight(*body);
                const int height = measured < 0 ? text.Height : measured + TextMargin;
                body->SetSize(text.Width, height);
                rowEnd += height + RowGap;
            }
        }
        if (budget >= 0 && rowEnd - firstRow > budget) {
            RemoveRow(dialog, k);
            break;
        }
        row = rowEnd;
    }
    return row;
}

} // namespace

void PrepareObjectives(ZGUIDialog& dialog) {
    const Templates t{dialog.GetControlByID(u"CompletedID"), dialog.GetControlByID(u"EmptyID"),
                      dialog.GetControlByID(u"FailedID"),    dialog.GetControlByID(u"CheckID"),
                      dialog.GetControlByID(u"TitleID"),     dialog.GetControlByID(u"TextID")};
    RemoveRows(dialog);
    ZDxControl* middle = dialog.GetControlByID(u"MiddleID");
    if (!t.Check || !t.Title || !t.Text || !middle)
        return;
    ZDxControl* bottom = dialog.GetControlByID(u"BottomID");
    ZDxControl* close = dialog.GetControlByID(u"CloseID");
    ZDxControl* backdrop = dialog.GetControlByID(u"BackdropID");
    Box panel;
    dialog.GetLocation(panel.X, panel.Y);
    dialog.GetSize(panel.Width, panel.Height);
    const Box frame = BoxOf(*middle);
    const int32_t bottomLine = bottom ? BoxOf(*bottom).Height : 0;
    // What lies below the rows: the frame's bottom line, the gap, Close and the panel's margin below it.
    const int32_t closeFromBottom = close ? panel.Height - BoxOf(*close).Y : 0;
    const int32_t belowRows = bottomLine + CloseGap + closeFromBottom;
    const int32_t panelBottom = panel.Y + panel.Height;
    const int32_t budget = panelBottom - ScreenMargin - frame.Y - belowRows;
    const int32_t firstRow = BoxOf(*t.Title).Y;

    int32_t rowsEnd = firstRow;
    for (Fold fold : {Fold::None, Fold::Settled, Fold::AllButFirstOpen}) {
        RemoveRows(dialog);
        const bool last = fold == Fold::AllButFirstOpen;
        rowsEnd = LayRows(dialog, t, fold, firstRow, last ? budget : -1);
        if (rowsEnd - firstRow <= budget)
            break;
    }
    const int32_t rowsHeight = rowsEnd - firstRow;
    middle->SetSize(frame.Width, rowsHeight);
    const int32_t lineY = frame.Y + rowsHeight;
    if (bottom) {
        const Box line = BoxOf(*bottom);
        bottom->SetLocation(line.X, lineY);
    }
    const int32_t height = lineY + belowRows;
    dialog.SetLocation(panel.X, panelBottom - height);
    dialog.SetSize(panel.Width, height);
    if (backdrop)
        backdrop->SetSize(panel.Width, height);
    if (close) {
        const Box button = BoxOf(*close);
        close->SetLocation(button.X, lineY + bottomLine + CloseGap);
    }
}
