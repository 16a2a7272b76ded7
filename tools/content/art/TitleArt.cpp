/*
 * Rasterises block-letter titles into a TitlePicture: each character is looked up in a built-in 5
 * x 7 bitmap font, drawn as squares of `scale` pixels and mixed over the pixels already there.
 * Bars are mixed the same way. Because Text and Bar blend over existing pixels, IntroFrame and
 * LogoPicture call Gradient first to lay the ground. Every mix writes an opaque pixel, and ToRgb
 * then drops the alpha for the video encoder.
 */
#include "tools/content/art/TitleArt.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Rows of each glyph from the top, the leftmost column in the highest of five bits.
struct Glyph {
    char Character;
    // Seven rows from the top; bit 4 of each row is the leftmost of the five columns.
    uint8_t Rows[kGlyphHeight];
};

// Only the 26 capitals and 10 digits have glyphs; a space or any other character finds none and
// leaves its cell blank.
constexpr Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
};

const Glyph* GlyphOf(char c) {
    for (const Glyph& glyph : kFont)
        if (glyph.Character == c)
            return &glyph;
    return nullptr;
}

// Blends blue, green and red (shifts 0, 8 and 16) after clamping the opacity to 0..1; alpha is
// always 0xFF. Mixing 0x00 toward 0xFF at 0.5 gives 127.5, which rounds to 128.
uint32_t Mix(uint32_t under, uint32_t over, float opacity) {
    const float a = std::clamp(opacity, 0.0f, 1.0f);
    uint32_t mixed = 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float below = float(under >> shift & 0xFF), above = float(over >> shift & 0xFF);
        mixed |= uint32_t(std::lround(below + (above - below) * a)) << shift;
    }
    return mixed;
}

} // namespace

void TitlePicture::Gradient(uint32_t top, uint32_t bottom) {
    for (int y = 0; y < Height; ++y) {
        // A one-row picture would divide by zero, so it gets only the top colour.
        const uint32_t colour = Mix(top, bottom, Height > 1 ? float(y) / float(Height - 1) : 0.0f);
        std::fill_n(Pixels.begin() + std::ptrdiff_t(y) * Width, Width, colour);
    }
}

void TitlePicture::Text(const std::string& text, int centreY, int scale, uint32_t colour, float opacity) {
    const int advance = (kGlyphWidth + 1) * scale;
    // The trailing one-column gap is dropped: "AB" at scale 2 advances 12 per glyph and spans 24 -
    // 2 = 22 pixels.
    const int width = int(text.size()) * advance - scale;
    // Left goes negative when the text is wider than the picture; those columns are clipped below.
    const int left = (Width - width) / 2;
    // Integer halving: at scale 3 the glyph is 21 rows, so it starts 10 rows above centreY.
    const int top = centreY - kGlyphHeight * scale / 2;
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = GlyphOf(text[i]);
        if (!glyph)
            continue;
        for (int row = 0; row < kGlyphHeight * scale; ++row) {
            const int y = top + row;
            if (y < 0 || y >= Height)
                continue;
            for (int column = 0; column < kGlyphWidth * scale; ++column) {
                const int x = left + int(i) * advance + column;
                // column / scale and row / scale pick the font pixel; the leftmost column reads
                // bit 4.
                if (x < 0 || x >= Width || !(glyph->Rows[row / scale] >> (kGlyphWidth - 1 - column / scale) & 1))
                    continue;
                uint32_t& pixel = Pixels[size_t(y) * size_t(Width) + size_t(x)];
                pixel = Mix(pixel, colour, opacity);
            }
        }
    }
}

void TitlePicture::Bar(int x0, int x1, int y, int thickness, uint32_t colour, float opacity) {
    // Rows and columns are clamped to the picture; nothing is drawn when x0 >= x1 or thickness <=
    // 0.
    for (int row = std::max(y, 0); row < std::min(y + thickness, Height); ++row)
        for (int x = std::max(x0, 0); x < std::min(x1, Width); ++x) {
            uint32_t& pixel = Pixels[size_t(row) * size_t(Width) + size_t(x)];
            pixel = Mix(pixel, colour, opacity);
        }
}

TitlePicture IntroFrame(int width, int height, const std::string& title, const std::string& line, int frame, int frames,
                        int framesPerSecond) {
    TitlePicture picture(width, height);
    const float time = float(frame) / float(framesPerSecond);
    const float length = float(frames) / float(framesPerSecond);
    // At 30 fps over 90 frames (3 s), frame 6 gives 0.4 and frame 87 gives 0.2. Any value outside
    // 0..1 is clamped later by Mix.
    const float fade = std::min({1.0f, time * 2.0f, (length - time) * 2.0f});
    // Progress runs from 0 at the first frame to 1 at the last; a single frame counts as finished.
    const float progress = frames > 1 ? float(frame) / float(frames - 1) : 1.0f;
    picture.Gradient(Mix(0xFF1C2A3A, 0xFF0A0F16, progress), 0xFF05070A);
    // About 8 font columns are allowed per character for a margin; 640 wide with 10 characters
    // gives scale 8 and 472 pixels of text. The max calls keep an empty title or a narrow picture
    // from dividing by zero or reaching scale 0.
    const int scale = std::max(1, width / (int(std::max(title.size(), size_t(1))) * 8));
    picture.Text(title, height * 2 / 5, scale, 0xFFE8D8A0, fade);
    picture.Text(line, height * 2 / 5 + 10 * scale, std::max(1, scale / 3), 0xFFA0B0C0, fade);
    const int sweep = int(progress * float(width));
    // The bar's right end follows the sweep and it is a quarter of the width long, so early on it
    // starts off the left edge and is clipped. At 6 scale below centre it lies just under letters
    // that reach 3.5 scale down.
    picture.Bar(sweep - width / 4, sweep, height * 2 / 5 + 6 * scale, std::max(1, scale / 2), 0xFFE8D8A0, fade * 0.8f);
    return picture;
}

TitlePicture LogoPicture(int width, int height) {
    TitlePicture picture(width, height);
    picture.Gradient(0xFF243447, 0xFF06090D);
    // "VARDANE" spans 41 scale pixels, so 560 wide gives scale 10 and 410 pixels. Under 56 wide
    // the scale is 0 and Text draws nothing; under 112 the same happens to the second line.
    const int scale = width / 56;
    picture.Text("VARDANE", height * 2 / 5, scale, 0xFFE8D8A0, 1.0f);
    picture.Bar(width / 6, width * 5 / 6, height * 2 / 5 + 5 * scale, std::max(1, scale / 2), 0xFFE8D8A0, 0.9f);
    picture.Text("BREVMARK", height * 2 / 5 + 9 * scale, scale / 2, 0xFFA0B0C0, 1.0f);
    return picture;
}

std::vector<uint8_t> ToRgb(const TitlePicture& picture) {
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.Pixels.size() * 3);
    // Bytes are written red, green, blue per pixel, three per pixel.
    for (const uint32_t pixel : picture.Pixels) {
        rgb.push_back(uint8_t(pixel >> 16));
        rgb.push_back(uint8_t(pixel >> 8));
        rgb.push_back(uint8_t(pixel));
    }
    return rgb;
}
