#include "Game/Menus/Pages/ObjectivesPage.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/scene/ZSceneManager.h"

#include <string>

namespace {

// Rows are lettered "A" to "Z"; objectives beyond the 26th are not listed.
constexpr int32_t RowLetters = 26;
constexpr int32_t RowGap = 8;
constexpr int32_t TextStartHeight = 200;
constexpr int32_t TextMargin = 4;

struct Templates {
    ZDxControl* Completed;
    ZDxControl* Empty;
    ZDxControl* Failed;
    ZDxControl* Check;
    ZDxControl* Title;
    ZDxControl* Text;
};

std::u16string Lettered(const char16_t* id, int32_t letter) {
    return std::u16string(id) + char16_t(u'A' + letter);
}

void RemoveRows(ZGUIDialog& dialog) {
    for (int32_t letter = 0; letter < RowLetters; ++letter)
        for (const char16_t* id : {u"TitleID", u"TextID", u"CheckID"})
            if (ZDxControl* old = dialog.GetControlByID(Lettered(id, letter).c_str()))
                dialog.RemoveControl(old);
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

// The text's height in base units as its font lays it out in the control's width; `unmeasured` when no font is
// made yet.
int32_t MeasuredHeight(ZDxControl& text, int32_t unmeasured) {
    int width = 0, height = 0;
    text.GetScreenSize(width, height);
    CWidgetDialog* widgets = text.GetDialog()->GetWidgetDialog();
    CWidgetElement* element = text.GetWidgetElement(0);
    RECT rect{0, 0, width, 0};
    if (!widgets || !element || widgets->CalcTextRect(text.GetText(), element, &rect) != S_OK)
        return unmeasured;
    int x = 0, y = rect.bottom - rect.top;
    ZDxDialog::ScreenToDialog(x, y);
    return y + TextMargin;
}

} // namespace

void PrepareObjectives(ZGUIDialog& dialog) {
    const Templates t{dialog.GetControlByID(u"CompletedID"), dialog.GetControlByID(u"EmptyID"),
                      dialog.GetControlByID(u"FailedID"),    dialog.GetControlByID(u"CheckID"),
                      dialog.GetControlByID(u"TitleID"),     dialog.GetControlByID(u"TextID")};
    RemoveRows(dialog);
    if (!t.Check || !t.Title || !t.Text)
        return;
    int checkX = 0, checkY = 0, titleX = 0, titleY = 0, textX = 0, textY = 0, width = 0, height = 0;
    t.Check->GetLocation(checkX, checkY);
    t.Title->GetLocation(titleX, titleY);
    t.Text->GetLocation(textX, textY);
    const int32_t firstRow = titleY;
    int32_t row = firstRow;
    ZObjectivesManager& objectives = ZSceneManager::GetInstance().GetObjectivesManager();
    for (int32_t k = 0; k < objectives.GetCount() && k < RowLetters; ++k) {
        const ZObjectiveItem& objective = objectives.GetObjective(k);
        const ZOBJECTIVESTATE state = objective.GetState();
        if (state == ZOS_INACTIVE || state == ZOS_CANCELED)
            continue;
        if (ZDxControl* check = dialog.CloneControl(t.Check, Lettered(u"CheckID", k).c_str())) {
            check->SetLocation(checkX, row + checkY - titleY);
            check->SetVisible(true);
            if (ZDxControl* picture = CheckPictureOf(t, state))
                check->SetElementTextureRect(0, picture->GetElementTextureRect(0));
        }
        if (ZDxControl* title = dialog.CloneControl(t.Title, Lettered(u"TitleID", k).c_str())) {
            title->SetLocation(titleX, row);
            title->SetVisible(true);
            title->SetText(objective.GetTitle());
        }
        ZDxControl* text = dialog.CloneControl(t.Text, Lettered(u"TextID", k).c_str());
        if (!text)
            continue;
        text->SetLocation(textX, row + textY - titleY);
        text->SetVisible(true);
        text->SetText(objective.GetDescription());
        text->GetSize(width, height);
        text->SetSize(width, TextStartHeight);
        text->SetSize(width, MeasuredHeight(*text, height));
        text->GetSize(width, height);
        row += textY - titleY + height + RowGap;
    }
    ZDxControl* middle = dialog.GetControlByID(u"MiddleID");
    ZDxControl* bottom = dialog.GetControlByID(u"BottomID");
    if (!middle)
        return;
    int middleX = 0, middleY = 0;
    middle->GetLocation(middleX, middleY);
    middle->GetSize(width, height);
    middle->SetSize(width, row - firstRow);
    if (bottom) {
        int bottomX = 0, bottomY = 0;
        bottom->GetLocation(bottomX, bottomY);
        bottom->SetLocation(bottomX, middleY + row - firstRow);
    }
}
