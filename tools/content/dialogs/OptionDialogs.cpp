/*
 * Builds the option, profile, savegame and question dialogs as DialogFile values on the menus'
 * skin, for OptionDialogs to return with their file names. Small helpers pick one of the skin's
 * four quarters and wrap it into static boxes, sliders, edit boxes and list boxes. Page builders
 * stack these into control lists and pass them to Panel; the two options pages go through
 * OptionsPanel, which adds their shared frame and buttons. Positions are fixed in base-screen
 * units, and the options pages take theirs from the header's constants, so the tests that draw the
 * sound page see this same layout. Nothing is cached, and each call builds fresh values.
 */
#include "tools/content/dialogs/OptionDialogs.h"

#include "tools/content/dialogs/MenuDialogs.h"

#include <array>

namespace {

constexpr uint32_t OptionWordBreak = 0x10;
// Side of the square mark shown under a chosen option; AddChoices centres it under its button, so
// with a width of 170 it sits (170 - 16) / 2 = 77 units in from the button's left edge.
constexpr int32_t MarkSize = 16;
// Width and height given to each of the question's nine frame pieces; all of them start at 0,0 and
// the menus move them into place around the question.
constexpr int32_t FramePiece = 16;
constexpr uint32_t kQuestionShade = 0xA0000000;

// The skin's quarters.
DialogElement PanelPart(uint32_t format = kLeftMiddle) {
    // The four helpers differ only in the quarter index they pass to SkinQuarter, 0 to 3, and each
    // passes its text format through unchanged.
    return SkinQuarter(0, format);
}
DialogElement ButtonPart(uint32_t format = kLeftMiddle) {
    return SkinQuarter(1, format);
}
DialogElement PressedPart(uint32_t format = kLeftMiddle) {
    return SkinQuarter(2, format);
}
DialogElement FieldPart(uint32_t format = kLeftMiddle) {
    return SkinQuarter(3, format);
}

// A ZDX_STATIC control with empty text and one skin piece, used for the choice marks, the
// question's shade and its frame pieces.
DialogControl Box(const char16_t* id, int32_t x, int32_t y, int32_t width, int32_t height, DialogElement part) {
    return {u"ZDX_STATIC", x, y, width, height, kLeftMiddle, 0, id, u"", {part}};
}

// The slider's x, width and height come from the header's constants, so a test that draws the
// sound page finds each track where it expects; only y varies by row.
DialogControl Slider(const char16_t* id, int32_t y) {
    return {u"ZDX_SLIDER", kSliderLeft, y,  kSliderWidth, kSliderHeight,
            kLeftMiddle,   0,           id, u"",          {FieldPart(), ButtonPart()}};
}

// The name box of the profile and savegame dialogs: an IME edit box, so that names can be composed with an input
// method; its input-language indicator on a button piece.
DialogControl NameBox(int32_t x, int32_t y, int32_t width) {
    DialogControl edit{u"ZDX_IMEEDITBOX", x, y, width, 40, kLeftMiddle, 0, u"EditID", u"", {}};
    // Nine field pieces followed by one centred button piece make ten elements in that order; the
    // height is fixed at 40 whatever the caller's width.
    edit.elements.assign(9, FieldPart());
    edit.elements.push_back(ButtonPart(kCentre));
    return edit;
}

DialogControl ListBox(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Every list box takes the same id, "listBoxID", and the same six skin pieces in this fixed
    // order, so the profile and savegame pages share one list layout and differ only in size.
    return {u"ZDX_LISTBOX",
            x,
            y,
            width,
            height,
            kLeftMiddle,
            0,
            u"listBoxID",
            u"",
            {FieldPart(), ButtonPart(), FieldPart(), ButtonPart(), ButtonPart(), PressedPart()}};
}

DialogFile OptionsPanel(const char16_t* title, std::vector<DialogControl> controls) {
    // Inserting at the front puts the backdrop and the title ahead of the page's own controls in
    // the list, and Apply and Cancel are appended after them at y 430, the same spot on both
    // options pages.
    controls.insert(controls.begin(), {Backdrop(kOptionsWidth, kOptionsHeight), Label(u"TitleID", title, 20, 16, 400)});
    controls.push_back(Button(u"applyID", u"Apply", 50, 430));
    controls.push_back(Button(u"cancelID", u"Cancel", 310, 430));
    // The panel's place and size come from the header's kOptions constants, which the tests use as
    // well.
    return Panel(kOptionsLeft, kOptionsTop, kOptionsWidth, kOptionsHeight, std::move(controls));
}

// A button that the page locks at times (the difficulty during a mission, the voice switches without a sound capture
// device): its text grey while it is locked.
DialogControl LockableButton(const char16_t* id, const char16_t* text, int32_t x, int32_t y, int32_t width) {
    DialogControl button = Button(id, text, x, y, width);
    // Every element gets the locked colour, so the text turns grey in every state of the button,
    // not only in its first one.
    for (DialogElement& element : button.elements)
        element.lockedFontColor = kLockedText;
    return button;
}

// Three choices in a row, each with the mark shown under the chosen one.
void AddChoices(std::vector<DialogControl>& controls, const char16_t* label, int32_t y,
                const std::array<const char16_t*, 3>& ids, const std::array<const char16_t*, 3>& marks,
                const std::array<const char16_t*, 3>& texts) {
    constexpr int32_t width = 170, gap = 190, left = 20;
    // The label's id is the first button's id with "LabelID" added, so the difficulty row's label
    // is "EasyIDLabelID".
    controls.push_back(Label((std::u16string(ids[0]) + u"LabelID").c_str(), label, left, y, 300));
    for (size_t i = 0; i < 3; ++i) {
        // Buttons stand 190 apart from x 20, at 20, 210 and 400; with a width of 170 this leaves a
        // 20-unit gap between neighbours.
        const int32_t x = left + int32_t(i) * gap;
        controls.push_back(LockableButton(ids[i], texts[i], x, y + 34, width));
        // For the difficulty row at y 56 the buttons sit at y 90 and the marks at y 136, with the
        // marks centred at x 97, 287 and 477.
        controls.push_back(Box(marks[i], x + (width - MarkSize) / 2, y + 80, MarkSize, MarkSize, PressedPart()));
    }
}

DialogFile GameOptions() {
    std::vector<DialogControl> controls;
    AddChoices(controls, u"Difficulty", 56, {u"EasyID", u"NormalID", u"HardID"},
               {u"EasyCHBox", u"NormalCHBox", u"HardCHBox"}, {u"Easy", u"Normal", u"Hard"});
    // The speed row at y 190 puts its buttons at 224 and its marks at 270, which leaves room above
    // the Sound options button at 340.
    AddChoices(controls, u"Game speed", 190, {u"T0ID", u"T1ID", u"T2ID"}, {u"T0CHBox", u"T1CHBox", u"T2CHBox"},
               {u"Slow", u"Normal", u"Fast"});
    controls.push_back(Button(u"SoundOptionsID", u"Sound options", 180, 340));
    return OptionsPanel(u"Game options", std::move(controls));
}

DialogFile SoundOptions() {
    std::vector<DialogControl> controls;
    const std::array<std::pair<const char16_t*, const char16_t*>, 4> sliders{
        {{u"MasterID", u"Master volume"}, {u"MusicID", u"Music"}, {u"FXID", u"Effects"}, {u"OversID", u"Interface"}}};
    for (size_t i = 0; i < sliders.size(); ++i) {
        // The rows fall at y 70, 115, 160 and 205; each label shares its slider's top and takes
        // the id of its slider with "LabelID" added.
        const int32_t y = kFirstSliderTop + int32_t(i) * kSliderGap;
        controls.push_back(
            Label((std::u16string(sliders[i].first) + u"LabelID").c_str(), sliders[i].second, 20, y, 200));
        controls.push_back(Slider(sliders[i].first, y));
    }
    // The voice rows start at 264, below the last slider, which ends at 205 + 28 = 233; their
    // switches start at kSliderLeft so they line up with the sliders.
    controls.push_back(Label(u"VoiceLabelID", u"Voice commands", 20, 264, 200));
    controls.push_back(LockableButton(u"VoiceCHBoxID", u"Off#On", kSliderLeft, 258, 160));
    controls.push_back(Label(u"ConfirmLabelID", u"Spoken confirmations", 20, 314, 220));
    controls.push_back(LockableButton(u"ConfirmCHBoxID", u"Off#On", kSliderLeft, 308, 160));
    controls.push_back(Button(u"GameOptionsID", u"Game options", 180, 370));
    return OptionsPanel(u"Sound options", std::move(controls));
}

DialogFile Profiles() {
    return Panel(262, 134, 500, 500,
                 {Backdrop(500, 500), Label(u"TitleID", u"Profiles", 20, 16, 400), ListBox(20, 56, 460, 220),
                  NameBox(20, 296, 460), Button(u"NewID", u"New", 20, 360, 140),
                  Button(u"LoadID", u"Choose", 180, 360, 140), Button(u"DeleteID", u"Delete", 340, 360, 140),
                  Button(u"cancelID", u"Back", 130, 430)});
}

// The three savegame pages differ only in title and in their first button's id and text; the name
// box sits below the taller list at y 336.
DialogFile SaveGames(const char16_t* title, const char16_t* actionId, const char16_t* action) {
    return Panel(212, 134, 600, 500,
                 {Backdrop(600, 500), Label(u"TitleID", title, 20, 16, 400), ListBox(20, 56, 560, 260),
                  NameBox(20, 336, 560), Button(actionId, action, 20, 420, 180),
                  Button(u"DeleteID", u"Delete", 210, 420, 180), Button(u"CancelID", u"Cancel", 400, 420, 180)});
}

// The question's frame pieces, title, message and buttons; the menus lay them out around each question. Under them a
// half-dark shade over the whole screen sets the dialogs below (the pause menu, the options) back behind the
// question, which takes the input from them.
DialogFile Question() {
    // The shade is the first control in the list, and it is as large as the whole panel, 1024 by
    // 768.
    std::vector<DialogControl> controls{Box(u"ShadeID", 0, 0, 1024, 768, SkinQuarter(0, kLeftMiddle, kQuestionShade))};
    const std::array<const char16_t*, 9> pieces{u"tlID", u"tcID", u"trID", u"clID", u"ccID",
                                                u"crID", u"blID", u"bcID", u"brID"};
    for (size_t i = 0; i < pieces.size(); ++i)
        controls.push_back(Box(pieces[i], 0, 0, FramePiece, FramePiece, i == 4 ? PanelPart() : ButtonPart()));
    // The title's height is also the message's.
    DialogControl title = Label(u"titleID", u"", 0, 0, 240);
    title.height = 52;
    controls.push_back(title);
    DialogControl message = Label(u"textID", u"", 0, 0, 240);
    message.textFormat = kCentre | OptionWordBreak;
    // The element list is replaced with one element that carries the same centred format as the
    // control.
    message.elements = {Element(0, 0, 0, 0, kNone, kCentre | OptionWordBreak)};
    controls.push_back(message);
    for (const char16_t* id : {u"ctrl1ID", u"ctrl2ID"}) {
        DialogControl button = Button(id, u"", 0, 0, 110);
        button.height = 36;
        controls.push_back(button);
    }
    return Panel(0, 0, 1024, 768, std::move(controls));
}

} // namespace

std::vector<std::pair<std::u16string, DialogFile>> OptionDialogs() {
    // GameOptions, SoundOptions and SaveGames are each called again for every entry, so the
    // in-game "C" variants and "load_c" hold their own copies with content that matches their base
    // dialogs.
    return {{u"Options_game", GameOptions()},
            {u"Options_gameC", GameOptions()},
            {u"Options_sound", SoundOptions()},
            {u"Options_soundC", SoundOptions()},
            {u"profile", Profiles()},
            {u"save", SaveGames(u"Save game", u"SaveID", u"Save")},
            {u"load", SaveGames(u"Load game", u"LoadID", u"Load")},
            {u"load_c", SaveGames(u"Load game", u"LoadID", u"Load")},
            {u"general", Question()}};
}
