// Writes ".zgui" dialog files byte by byte, apart from the GUI library's own writer, and the sample dialog that
// the tests load: a caption, a skin of four plain-coloured quarters, a plain background, one font and a static, a
// button, a check box, a slider, a scroll bar and a picture of the skin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One drawing element: each blend colour gives its colour to every control state but the hidden one, which is
// transparent, and the font's to the disabled state its locked colour when one is given; the texture's current colour
// is given, the font's is its colour.
struct DialogElement {
    uint32_t texture = 0;
    uint32_t font = 0;
    uint32_t textFormat = 0;
    int32_t rect[4] = {0, 0, 0, 0};
    uint32_t textureColor = 0;
    uint32_t textureCurrent = 0;
    uint32_t fontColor = 0;
    uint32_t shadowColor = 0;
    uint32_t lockedFontColor = 0; // 0: the font's colour
};

struct DialogControl {
    std::u16string typeName;
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t textFormat = 0;
    uint8_t flags = 0;
    std::u16string id;
    std::u16string text;
    std::vector<DialogElement> elements;
};

struct DialogFont {
    std::u16string face;
    int32_t height = 0;
    int32_t weight = 0;
};

struct DialogFile {
    std::u16string caption;
    std::u16string skin;
    std::u16string background;
    std::vector<DialogFont> fonts;
    std::vector<DialogControl> controls;
    int32_t x = 0, y = 0, width = 0, height = 0;
};

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kNone = 0x00000000;
constexpr uint32_t kCentre = 0x1 | 0x4, kLeftMiddle = 0x4;

// A part of the skin drawn untinted (or not at all with colour kNone); a check mark starts hidden.
DialogElement Element(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t textureColor,
                      uint32_t textFormat, bool startsHidden = false);

// A 64 x 64 skin of four plain-coloured quarters.
std::string QuarterSkin(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight);

// The version-3 file.
std::string WriteDialog(const DialogFile& dialog);

// The sample dialog "sample" with its skin "sample_skin.dds" (64 x 64: red, green, blue and yellow quarters) and
// its background "sample_back.dds" (8 x 8, one colour).
constexpr uint32_t kSampleRed = 0xFFE02020, kSampleGreen = 0xFF20C040, kSampleBlue = 0xFF2040E0,
                   kSampleYellow = 0xFFE0E020, kSampleBackground = 0xFF305070;
DialogFile SampleDialog();
std::string SampleDialogSkin();
std::string SampleDialogBackground();
