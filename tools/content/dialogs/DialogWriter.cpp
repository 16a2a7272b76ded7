/*
 * Serialises a DialogFile into the version-3 .zgui byte layout and builds the sample dialog with
 * its DDS skin and background. WriteDialog writes the caption, skin and background, then the
 * fonts, then each control with its elements, and ends with the dialog's rectangle. Every integer
 * goes out as four little-endian bytes through PutU32, every string as a UTF-16 unit count
 * followed by its units low byte first, and every float as its raw bits. Element fills in the
 * defaults the samples and menus rely on, and QuarterSkin and SampleDialogBackground hand pixels
 * to WriteDds.
 */
#include "tools/content/dialogs/DialogWriter.h"

#include "tools/content/art/DdsWriter.h"

#include <cstring>

namespace {

// Lowest byte first, so 0x12345678 is written as 78 56 34 12.
void PutU32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char(value >> shift));
}

// The count is in UTF-16 units, not bytes, so u"OK" becomes 02 00 00 00 4F 00 4B 00 and an empty
// string is just four zero bytes.
void PutText(std::string& out, const std::u16string& text) {
    PutU32(out, uint32_t(text.size()));
    for (char16_t unit : text) {
        out.push_back(char(unit & 0xFF));
        out.push_back(char(unit >> 8));
    }
}

// The float's bit pattern is copied with memcpy rather than converted, so 1.0f is written as
// 0x3F800000, that is 00 00 80 3F.
void PutFloat(std::string& out, float value) {
    uint32_t raw = 0;
    std::memcpy(&raw, &value, sizeof(raw));
    PutU32(out, raw);
}

constexpr int kDisabledState = 1, kHiddenState = 2;

// Six state colours, the disabled state's its own, then the current colour as floats.
void PutBlendColor(std::string& out, uint32_t color, uint32_t current, uint32_t disabled) {
    // With colour C and disabled colour D, the six slots are C, D, 0, C, C, C.
    for (int state = 0; state < 6; ++state)
        PutU32(out, state == kHiddenState ? 0 : state == kDisabledState ? disabled : color);
    // The current colour is split into bytes in the order of shifts 16, 8, 0, 24, each scaled to
    // 0..1, so 0xFFE02020 gives about 0.878, 0.125, 0.125 and 1.0.
    for (int shift : {16, 8, 0, 24})
        PutFloat(out, float((current >> shift) & 0xFF) / 255.0f);
}

// The rectangle's signed sides are cast to uint32_t, so negative values go out in two's
// complement; the texture block's disabled colour is the texture colour itself.
void PutElement(std::string& out, const DialogElement& element) {
    PutU32(out, element.texture);
    PutU32(out, element.font);
    PutU32(out, element.textFormat);
    for (int32_t side : element.rect)
        PutU32(out, uint32_t(side));
    PutBlendColor(out, element.textureColor, element.textureCurrent, element.textureColor);
    PutBlendColor(out, element.fontColor, element.fontColor,
                  element.lockedFontColor != 0 ? element.lockedFontColor : element.fontColor);
    PutU32(out, element.shadowColor);
}

} // namespace

DialogElement Element(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t textureColor,
                      uint32_t textFormat, bool startsHidden) {
    DialogElement element;
    element.textFormat = textFormat;
    element.rect[0] = left;
    element.rect[1] = top;
    element.rect[2] = right;
    element.rect[3] = bottom;
    element.textureColor = textureColor;
    // The texture's current colour starts at kNone for a part that begins hidden; the texture and
    // font indices stay 0.
    element.textureCurrent = startsHidden ? kNone : textureColor;
    element.fontColor = kWhite;
    element.shadowColor = kBlack;
    return element;
}

std::string WriteDialog(const DialogFile& dialog) {
    std::string out;
    // Version number, written before anything else.
    PutU32(out, 3);
    PutText(out, dialog.caption);
    PutText(out, dialog.skin);
    PutText(out, dialog.background);
    PutU32(out, uint32_t(dialog.fonts.size()));
    for (const DialogFont& font : dialog.fonts) {
        PutText(out, font.face);
        PutU32(out, uint32_t(font.height));
        PutU32(out, uint32_t(font.weight));
    }
    PutU32(out, uint32_t(dialog.controls.size()));
    for (const DialogControl& control : dialog.controls) {
        PutText(out, control.typeName);
        // Each control's x, y, width and height sit between a fixed leading 0 and two fixed
        // trailing 1s.
        for (int32_t value : {0, control.x, control.y, control.width, control.height, 1, 1})
            PutU32(out, uint32_t(value));
        PutU32(out, control.textFormat);
        // Only the low byte of flags is written.
        out.push_back(char(control.flags));
        PutText(out, control.id);
        PutText(out, control.text);
        PutU32(out, uint32_t(control.elements.size()));
        for (const DialogElement& element : control.elements)
            PutElement(out, element);
    }
    // The dialog's own rectangle comes after all controls, not in the header.
    for (int32_t value : {dialog.x, dialog.y, dialog.width, dialog.height})
        PutU32(out, uint32_t(value));
    return out;
}

DialogFile SampleDialog() {
    DialogFile dialog;
    dialog.caption = u"Sample";
    dialog.skin = u"sample_skin.dds";
    dialog.background = u"sample_back.dds";
    dialog.fonts = {{u"Arial", 16, 400}};
    dialog.x = 8;
    dialog.y = 8;
    dialog.width = 240;
    dialog.height = 160;
    // The scroll bar has no elements; the owner-draw control's text is the skin's file name, and
    // the check box's second element starts hidden.
    dialog.controls = {
        {u"ZDX_STATIC",
         16,
         8,
         200,
         24,
         kLeftMiddle,
         1,
         u"TitleID",
         u"Options",
         {Element(0, 0, 0, 0, kNone, kLeftMiddle)}},
        {u"ZDX_BUTTON",
         16,
         40,
         120,
         40,
         kCentre,
         0,
         u"OkID",
         u"OK",
         {Element(0, 0, 32, 32, kWhite, kCentre), Element(32, 0, 64, 32, kNone, kCentre)}},
        {u"ZDX_CHECKBOX",
         16,
         90,
         150,
         24,
         kLeftMiddle,
         0,
         u"SoundID",
         u"Sound",
         {Element(0, 32, 32, 64, kWhite, kLeftMiddle), Element(32, 0, 64, 32, kWhite, kLeftMiddle, true)}},
        {u"ZDX_SLIDER",
         16,
         124,
         200,
         24,
         kLeftMiddle,
         0,
         u"VolumeID",
         u"",
         {Element(32, 32, 64, 64, kWhite, kLeftMiddle), Element(32, 0, 64, 32, kWhite, kLeftMiddle)}},
        {u"ZDX_SCROLLBAR", 220, 40, 16, 100, 0, 0, u"ScrollID", u"", {}},
        {u"ZDX_OWNERDRAWCTRL",
         180,
         84,
         36,
         36,
         kLeftMiddle,
         0,
         u"PictureID",
         u"sample_skin.dds",
         {Element(0, 0, 0, 0, kNone, kLeftMiddle)}},
    };
    return dialog;
}

// Row-major 64 x 64 pixels split at 32, so pixel (40, 10) lies in the top right quarter and takes
// topRight.
std::string QuarterSkin(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight) {
    constexpr uint32_t side = 64, half = side / 2;
    std::vector<uint32_t> pixels(side * side);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
            pixels[y * side + x] = y < half ? (x < half ? topLeft : topRight) : (x < half ? bottomLeft : bottomRight);
    return WriteDds(side, side, pixels);
}

std::string SampleDialogSkin() {
    return QuarterSkin(kSampleRed, kSampleGreen, kSampleBlue, kSampleYellow);
}

std::string SampleDialogBackground() {
    // 8 x 8 = 64 pixels, all of the background colour.
    return WriteDds(8, 8, std::vector<uint32_t>(64, kSampleBackground));
}
