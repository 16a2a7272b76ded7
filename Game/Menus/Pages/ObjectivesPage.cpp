#include "Game/Menus/Pages/ObjectivesPage.h"

#include "Game/Menus/CutText.h"
#include "Game/Menus/WrappedText.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/scene/ZSceneManager.h"

#include "Platform/Win/WideString.h"

#include <algorithm>
#include <string>

namespace {

// Rows are lettered "A" to "Z", then "AA" to "ZZ"; objectives past those are not listed.
constexpr int32_t RowLetters = 26 * 27;
constexpr int32_t RowGap = 8;
constexpr int32_t TextStartHeight = 200;
constexpr int32_t TextMargin = 4;
// Between the frame's bottom line and Close, and between the panel's top and the screen's top.
constexpr int32_t CloseGap = 16;
constexpr int32_t ScreenMargin = 8;
// Titles set side by side in columns keep at least this width, and this gap to the next column.
constexpr int32_t ColumnTitleWidth = 160;
constexpr int32_t ColumnGap = 8;

// How much of the list is folded to titles alone, tried in this order until the rows fit on the screen; the last
// sets every title alone in as many columns as the rows need.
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

std::u16string Lettered(const char16_t* id, int32_t row) {
    std::u16string name(id);
    if (row >= 26)
        name += char16_t(u'A' + row / 26 - 1);
    return name + char16_t(u'A' + row % 26);
}

void RemoveRow(ZGUIDialog& dialog, int32_t letter) {
    for (const char16_t* id : {u"TitleID", u"TextID", u"CheckID"})
        if (ZDxControl* old = dialog.GetControlByID(Lettered(id, letter).c_str()))
            dialog.RemoveControl(old);
}

// The line that stands in the last place of the columns when more objectives are listed than they hold.
constexpr char16_t MoreId[] = u"MoreID";

void RemoveRows(ZGUIDialog& dialog) {
    for (int32_t letter = 0; letter < RowLetters; ++letter)
        RemoveRow(dialog, letter);
    if (ZDxControl* more = dialog.GetControlByID(MoreId))
        dialog.RemoveControl(more);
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

// The objectives the page lists, those past the letters included when `lettered` is false.
int32_t ListedCount(bool lettered = true) {
    ZObjectivesManager& objectives = ZSceneManager::GetInstance().GetObjectivesManager();
    int32_t listed = 0;
    for (int32_t k = 0; k < objectives.GetCount() && (!lettered || k < RowLetters); ++k)
        listed += IsListed(objectives.GetObjective(k).GetState()) ? 1 : 0;
    return listed;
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

// The check picture and the title of objective k, the title's box moved right by `shift` and `width` wide; a title
// wider than its box is cut with a mark.
void AddCheckAndTitle(ZGUIDialog& dialog, const Templates& t, int32_t k, int32_t shift, int32_t row, int32_t width) {
    const Box check = BoxOf(*t.Check), title = BoxOf(*t.Title);
    const ZObjectiveItem& objective = ZSceneManager::GetInstance().GetObjectivesManager().GetObjective(k);
    if (ZDxControl* picture = dialog.CloneControl(t.Check, Lettered(u"CheckID", k).c_str())) {
        picture->SetLocation(check.X + shift, row + check.Y - title.Y);
        picture->SetVisible(true);
        if (ZDxControl* face = CheckPictureOf(t, objective.GetState()))
            picture->SetElementTextureRect(0, face->GetElementTextureRect(0));
    }
    if (ZDxControl* heading = dialog.CloneControl(t.Title, Lettered(u"TitleID", k).c_str())) {
        heading->SetLocation(title.X + shift, row);
        heading->SetSize(width, title.Height);
        heading->SetVisible(true);
        heading->SetText(objective.GetTitle());
        CutTextToWidth(*heading);
    }
}

// Lays the rows out in one column from `firstRow` down and returns where the last one ends.
int32_t LayRows(ZGUIDialog& dialog, const Templates& t, Fold fold, int32_t firstRow) {
    const Box title = BoxOf(*t.Title), text = BoxOf(*t.Text);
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
        AddCheckAndTitle(dialog, t, k, 0, row, title.Width);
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
        row = rowEnd;
    }
    return row;
}

// Says in the title's place, `shift` right and `width` wide, how many objectives the page leaves out.
void AddMoreLine(ZGUIDialog& dialog, const Templates& t, int32_t left, int32_t shift, int32_t row, int32_t width) {
    const Box title = BoxOf(*t.Title);
    if (ZDxControl* more = dialog.CloneControl(t.Title, MoreId)) {
        more->SetLocation(title.X + shift, row);
        more->SetSize(width, title.Height);
        more->SetVisible(true);
        const std::u16string count = Win::Utf8ToUtf16(std::to_string(left));
        more->SetText((u"and " + count + (left == 1 ? u" more objective" : u" more objectives")).c_str());
        CutTextToWidth(*more);
    }
}

// Lays every listed objective out by its title alone, in columns side by side filled from the top down with as many
// rows as `budget` holds, as few columns as that takes and as many as keep their titles readable; where more are
// listed than the columns hold, the last place says how many are left out. Returns where the rows end.
int32_t LayTitleColumns(ZGUIDialog& dialog, const Templates& t, int32_t firstRow, int32_t budget) {
    const Box check = BoxOf(*t.Check), title = BoxOf(*t.Title), text = BoxOf(*t.Text);
    const int32_t pitch = std::max(1, text.Y - title.Y);
    const int32_t perColumn = std::max(1, budget / pitch);
    const int32_t titleLead = title.X - check.X;
    const int32_t across = title.X + title.Width - check.X;
    const int32_t mostColumns = std::max(1, (across + ColumnGap) / (titleLead + ColumnTitleWidth + ColumnGap));
    const int32_t columns = std::clamp((ListedCount() + perColumn - 1) / perColumn, 1, mostColumns);
    const int32_t columnPitch = (across + ColumnGap) / columns;
    const int32_t titleWidth = columns == 1 ? title.Width : columnPitch - ColumnGap - titleLead;
    const int32_t places = perColumn * columns;
    const int32_t listed = ListedCount(false);
    const int32_t titled = listed > places ? places - 1 : listed;
    ZObjectivesManager& objectives = ZSceneManager::GetInstance().GetObjectivesManager();
    int32_t shown = 0;
    for (int32_t k = 0; k < objectives.GetCount() && k < RowLetters && shown < titled; ++k) {
        if (!IsListed(objectives.GetObjective(k).GetState()))
            continue;
        AddCheckAndTitle(dialog, t, k, shown / perColumn * columnPitch, firstRow + shown % perColumn * pitch,
                         titleWidth);
        ++shown;
    }
    if (listed > shown) {
        AddMoreLine(dialog, t, listed - shown, shown / perColumn * columnPitch, firstRow + shown % perColumn * pitch,
                    titleWidth);
        ++shown;
    }
    return firstRow + std::min(shown, perColumn) * pitch;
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
    bool fits = false;
    for (Fold fold : {Fold::None, Fold::Settled, Fold::AllButFirstOpen}) {
        RemoveRows(dialog);
        rowsEnd = LayRows(dialog, t, fold, firstRow);
        fits = rowsEnd - firstRow <= budget;
        if (fits)
            break;
    }
    if (!fits) {
        RemoveRows(dialog);
        rowsEnd = LayTitleColumns(dialog, t, firstRow, budget);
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
