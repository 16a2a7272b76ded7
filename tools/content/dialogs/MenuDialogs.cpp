#include "tools/content/dialogs/MenuDialogs.h"

#include "tools/content/art/MenuBackground.h"

DialogElement SkinQuarter(int32_t quarter, uint32_t textFormat, uint32_t textureColor, bool startsHidden) {
    const int32_t left = quarter % 2 * 32, top = quarter / 2 * 32;
    return Element(left + 8, top + 8, left + 24, top + 24, textureColor, textFormat, startsHidden);
}

DialogControl Button(const char16_t* id, const char16_t* text, int32_t x, int32_t y, int32_t width) {
    return {u"ZDX_BUTTON", x, y,  width, kMenuButtonHeight,
            kCentre,       0, id, text,  {SkinQuarter(1, kCentre), SkinQuarter(2, kCentre, kNone)}};
}

DialogControl Backdrop(int32_t width, int32_t height) {
    return {u"ZDX_STATIC", 0, 0, width, height, kLeftMiddle, 0, u"BackdropID", u"", {SkinQuarter(0, kLeftMiddle)}};
}

DialogControl Label(const char16_t* id, const char16_t* text, int32_t x, int32_t y, int32_t width) {
    return {u"ZDX_STATIC", x, y, width, 28, kLeftMiddle, 0, id, text, {Element(0, 0, 0, 0, kNone, kLeftMiddle)}};
}

DialogFile Panel(int32_t x, int32_t y, int32_t width, int32_t height, std::vector<DialogControl> controls) {
    DialogFile dialog;
    dialog.skin = u"menu_skin.dds";
    dialog.fonts = {{u"Arial", 20, 700}};
    dialog.x = x;
    dialog.y = y;
    dialog.width = width;
    dialog.height = height;
    dialog.controls = std::move(controls);
    return dialog;
}

DialogFile Page(std::vector<DialogControl> controls, const char16_t* background) {
    DialogFile dialog = Panel(0, 0, 1024, 768, std::move(controls));
    dialog.background = background;
    return dialog;
}

namespace {

DialogFile MainMenu() {
    constexpr int32_t left = kMainMenuLeft, top = kMainMenuTop, gap = kMainMenuGap;
    return Page(
        {Label(u"CurrentProfileID", u"", 32, 24, 600), Button(u"CampaignID", u"Campaign", left, top),
         Button(u"OptionsID", u"Options", left, top + gap), Button(u"ProfileID", u"Profile", left, top + 2 * gap),
         Button(u"creditsID", u"Credits", left, top + 3 * gap), Button(u"exitID", u"Exit", left, top + 4 * gap)},
        kMainMenuBackground);
}

// The report box, across the foot of the screen below the buttons of the main menu and the pause menu, so that it
// covers none of them in part. Its text, in a smaller type than the buttons', wraps over up to six lines, a word
// wider than a line broken where it reaches the line's end: a report of the player profiles' store names the
// store's path, however long, and what the player can do about it.
DialogFile Message() {
    constexpr uint32_t WrappedLines = 0x1 | 0x10 | 0x2000;
    constexpr int32_t width = 1008, height = 164;
    DialogControl text = Label(u"MessageID", u"", 16, 6, width - 32);
    text.height = 108;
    text.textFormat = WrappedLines;
    DialogElement element = Element(0, 0, 0, 0, kNone, WrappedLines);
    element.font = 1;
    text.elements = {element};
    DialogFile dialog =
        Panel((1024 - width) / 2, 768 - height - 2, width, height,
              {Backdrop(width, height), text, Button(u"CancelID", u"OK", (width - kMenuButtonWidth) / 2, 118)});
    dialog.fonts.push_back({u"Arial", 16, 400});
    return dialog;
}

} // namespace

std::vector<std::pair<std::u16string, DialogFile>> MenuDialogs() {
    return {{u"main_menu", MainMenu()}, {u"Message", Message()}};
}

std::string MenuDialogSkin() {
    return QuarterSkin(kMenuPanel, kMenuButton, kMenuPressed, kMenuField);
}
