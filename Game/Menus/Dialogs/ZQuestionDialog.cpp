/*
 * Drives the one shared question dialog "general". Ask reads a string-table entry and passes its
 * four texts to Show, which keeps the kind and the two actions, loads the dialog, lays out its
 * nine-piece frame and buttons, and fills title and message. A click on "ctrl1ID", "ctrl2ID" or
 * "CancelID" reaches Answer, which closes the dialog and runs one of the actions. Only one pair of
 * actions is kept, so asking again replaces the actions of a question still open.
 */
#include "Game/Menus/Dialogs/ZQuestionDialog.h"

#include "Game/Menus/MenuNames.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZStringTable.h"
#include "Zelkor/core/objects/ZSingleton.h"

#include <array>
#include <vector>

namespace {

// The base screen that Layout centres the frame on.
constexpr int BaseWidth = 1024;
constexpr int BaseHeight = 768;

// A missing control measures 0, so a missing frame piece adds no width or height.
int WidthOf(const ZDxControl* control) {
    int width = 0, height = 0;
    if (control)
        control->GetSize(width, height);
    return width;
}

int HeightOf(const ZDxControl* control) {
    int width = 0, height = 0;
    if (control)
        control->GetSize(width, height);
    return height;
}

void Place(ZDxControl* control, int x, int y) {
    if (control)
        control->SetLocation(x, y);
}

void Resize(ZDxControl* control, int width, int height) {
    if (control)
        control->SetSize(width, height);
}

} // namespace

ZQuestionDialog::ZQuestionDialog(ZMenuManager& menus) : Menus(menus) {
    // Clicks on any other control are ignored.
    Menus.SetHandler(u"general", [this](ZGUIDialog&, const char16_t* id) {
        if (SameId(id, u"ctrl1ID"))
            Answer(ZQA_FIRST);
        else if (SameId(id, u"ctrl2ID"))
            Answer(ZQA_SECOND);
        else if (SameId(id, u"CancelID"))
            Answer(ZQA_CANCEL);
        return 0;
    });
}

void ZQuestionDialog::Show(int32_t kind, const char16_t* title, const char16_t* text, int width, int height,
                           const char16_t* first, const char16_t* second, Action onFirst, Action onOther) {
    // Kind and actions are stored before the dialog loads, so Answer always sees the current
    // question's.
    Kind = kind;
    OnFirst = std::move(onFirst);
    OnOther = std::move(onOther);
    ZGUIDialog* dialog = Menus.LoadGUI(u"general", true);
    Layout(*dialog, width, height, first, second);
    ZDxControl* titleText = dialog->GetControlByID(u"titleID");
    ZDxControl* message = dialog->GetControlByID(u"textID");
    if (titleText)
        titleText->SetText(title ? title : u"");
    if (message)
        message->SetText(text ? text : u"");
}

void ZQuestionDialog::Ask(int32_t kind, const char16_t* key, bool twoButtons, Action onFirst, Action onOther) {
    // A table set by SetStringTable wins over the engine's.
    ZStringTable* table = Table ? Table : GetStringTable(ZSingleton<ZFileSystem>::GetInstance());
    // Entries with fewer strings leave empty texts: a three-string entry asked with two buttons
    // shows a second button with an empty text, since only a null text hides a button.
    std::array<const char16_t*, 4> texts{u"", u"", u"", u""};
    if (table) {
        const std::vector<const char16_t*>& found = table->GetString(key);
        for (size_t i = 0; i < found.size() && i < texts.size(); ++i)
            texts[i] = found[i];
    }
    Show(kind, texts[0], texts[1], Width, Height, texts[2], twoButtons ? texts[3] : nullptr, std::move(onFirst),
         std::move(onOther));
}

void ZQuestionDialog::Answer(int32_t answer) {
    Menus.CloseVisibleDlg(u"general");
    // The actions may ask a new question, which replaces these.
    const Action first = std::move(OnFirst);
    const Action other = std::move(OnOther);
    // A moved-from std::function is left in an unspecified state, so both are emptied explicitly.
    OnFirst = nullptr;
    OnOther = nullptr;
    // The second button and cancel both run the other action; an empty action does nothing.
    const Action& action = answer == ZQA_FIRST ? first : other;
    if (action)
        action();
}

void ZQuestionDialog::Layout(ZGUIDialog& dialog, int width, int height, const char16_t* first,
                             const char16_t* second) const {
    const auto piece = [&dialog](const char16_t* id) { return dialog.GetControlByID(id); };
    // Border sizes come from the corners: left width and top height from "tlID", right width from
    // "trID", bottom height from "brID".
    const int wl = WidthOf(piece(u"tlID")), ht = HeightOf(piece(u"tlID"));
    const int wr = WidthOf(piece(u"trID")), hb = HeightOf(piece(u"brID"));
    // For a 300 x 200 question with 20-pixel corners the inner area is 260 x 160.
    const int innerWidth = width - wr - wl, innerHeight = height - hb - ht;
    // With 300 x 200: x0 = (1024 - 300) / 2 = 362 and y0 = (768 - 200) / 2 = 284.
    const int x0 = static_cast<int>(static_cast<unsigned>(BaseWidth - width) / 2u);
    const int y0 = static_cast<int>(static_cast<unsigned>(BaseHeight - height) / 2u);
    // With that example the columns start at 362, 382 and 642.
    const std::array<int, 3> columns{x0, x0 + wl, x0 + wl + innerWidth};
    const std::array<int, 3> rows{y0, y0 + ht, y0 + ht + innerHeight};
    const std::array<std::array<const char16_t*, 3>, 3> pieces{
        {{u"tlID", u"tcID", u"trID"}, {u"clID", u"ccID", u"crID"}, {u"blID", u"bcID", u"brID"}}};
    for (size_t row = 0; row < 3; ++row)
        for (size_t column = 0; column < 3; ++column) {
            ZDxControl* control = piece(pieces[row][column]);
            Place(control, columns[column], rows[row]);
            // The middle column is stretched to the inner width and the middle row to the inner
            // height; the centre piece gets both.
            if (column == 1)
                Resize(control, innerWidth, HeightOf(control));
            if (row == 1)
                Resize(control, WidthOf(control), innerHeight);
        }

    ZDxControl* title = piece(u"titleID");
    const int titleHeight = HeightOf(title);
    // Indented half a left border past it, with a width of innerWidth - wl, leaving half a border
    // free on each side.
    Place(title, x0 + wl + wl / 2, y0 + ht);
    Resize(title, innerWidth - wl, titleHeight);
    ZDxControl* message = piece(u"textID");
    // The message starts half a top-row height below the title.
    Place(message, x0 + wl + wl / 2, y0 + ht + titleHeight + ht / 2);
    Resize(message, innerWidth - wl, titleHeight);

    ZDxControl* buttons[2] = {piece(u"ctrl1ID"), piece(u"ctrl2ID")};
    const char16_t* texts[2] = {first, second};
    int widths[2] = {0, 0};
    int shown = 0, buttonHeight = 0;
    for (int i = 0; i < 2; ++i) {
        if (!buttons[i])
            continue;
        // A null text hides the button, and its width stays 0 in the spacing below.
        buttons[i]->SetVisible(texts[i] != nullptr);
        if (!texts[i])
            continue;
        buttons[i]->SetText(texts[i]);
        widths[i] = WidthOf(buttons[i]);
        buttonHeight = HeightOf(buttons[i]);
        ++shown;
    }
    // The free width is split into shown + 1 equal gaps: inner 260 with two 80-wide buttons gives
    // 33, one button gives 90.
    const int gap = (innerWidth - widths[0] - widths[1]) / (shown + 1);
    const int firstX = x0 + wl + gap;
    const int y = y0 + innerHeight - buttonHeight;
    Place(buttons[0], firstX, y);
    // When the first button is hidden or missing, the second takes its place.
    Place(buttons[1], widths[0] > 0 ? firstX + widths[0] + gap : firstX, y);
}
