#include "tools/content/dialogs/MenuDialogs.h"

#include "tools/content/art/DdsWriter.h"
#include "tools/content/art/MenuBackground.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The skin: the four quarters in a square on the left, the tick on the right.
constexpr uint32_t kMenuSkinWidth = 128, kMenuSkinHeight = 64, kMenuQuartersSide = 64;
// The tick's rectangle of the skin, right of the quarters, as large as the menus' check box (28 units) so that it is
// drawn at its own size on the base screen. The skin's texels around it are transparent, so that filtering at its
// edges takes in nothing of the quarters.
constexpr int32_t kCheckMarkLeft = 66, kCheckMarkTop = 2, kCheckMarkSize = 28;

// The distance from a point to the segment from a to b.
float MenuSkinSegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// The tick's coverage of a texel of its rectangle: a stroke 4.4 texels wide down to a corner left of the middle and
// up to the top right, its edges smoothed over a texel.
float CheckMarkCoverage(int32_t x, int32_t y) {
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    const float distance = std::min(MenuSkinSegmentDistance(px, py, 7.0f, 15.0f, 12.0f, 21.0f),
                                    MenuSkinSegmentDistance(px, py, 12.0f, 21.0f, 22.0f, 7.0f));
    return std::clamp(2.2f + 0.5f - distance, 0.0f, 1.0f);
}

} // namespace

DialogElement SkinQuarter(int32_t quarter, uint32_t textFormat, uint32_t textureColor, bool startsHidden) {
    const int32_t left = quarter % 2 * 32, top = quarter / 2 * 32;
    return Element(left + 8, top + 8, left + 24, top + 24, textureColor, textFormat, startsHidden);
}

DialogElement CheckMark(uint32_t textFormat) {
    return Element(kCheckMarkLeft, kCheckMarkTop, kCheckMarkLeft + kCheckMarkSize, kCheckMarkTop + kCheckMarkSize,
                   kWhite, textFormat, true);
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
    const uint32_t quarters[4] = {kMenuPanel, kMenuButton, kMenuPressed, kMenuField};
    // The tick's colour everywhere on the right, transparent but where the tick covers it, so that its smoothed edges
    // blend towards its own colour.
    std::vector<uint32_t> pixels(kMenuSkinWidth * kMenuSkinHeight, kMenuPressed & 0x00FFFFFF);
    for (uint32_t y = 0; y < kMenuSkinHeight; ++y)
        for (uint32_t x = 0; x < kMenuQuartersSide; ++x)
            pixels[y * kMenuSkinWidth + x] = quarters[y / (kMenuQuartersSide / 2) * 2 + x / (kMenuQuartersSide / 2)];
    for (int32_t y = 0; y < kCheckMarkSize; ++y)
        for (int32_t x = 0; x < kCheckMarkSize; ++x) {
            const auto alpha = uint32_t(std::lround(CheckMarkCoverage(x, y) * 255.0f));
            pixels[uint32_t(kCheckMarkTop + y) * kMenuSkinWidth + uint32_t(kCheckMarkLeft + x)] =
                alpha << 24 | (kMenuPressed & 0x00FFFFFF);
        }
    return WriteDds(kMenuSkinWidth, kMenuSkinHeight, pixels);
}
