/*
 * Builds the menus' backdrops and encodes them as DDS: Backdrop lays a gradient between kTop and
 * kBottom and then rescales every pixel by a diagonal-line, vignette and grain factor, and
 * MainMenuBackground writes the title and an underline onto a fresh backdrop before the same
 * encoding.
 */
#include "tools/content/art/MenuBackground.h"

#include "tools/content/art/DdsWriter.h"
#include "tools/content/art/TitleArt.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kTop = 0xFF1E2C3C, kBottom = 0xFF06090E, kTitle = 0xFFE8D8A0;

// Every colour channel of the pixel scaled by `factor`, alpha kept opaque.
uint32_t Scaled(uint32_t pixel, float factor) {
    uint32_t scaled = 0xFF000000;
    // Shifts 0, 8 and 16 take the three colour bytes; rounding and clamping let a factor above 1
    // saturate at 255 rather than wrap, e.g. 250 × 1.18 = 295 becomes 255.
    for (int shift = 0; shift <= 16; shift += 8) {
        const float channel = float(pixel >> shift & 0xFF) * factor;
        scaled |= uint32_t(std::clamp(std::lround(channel), 0L, 255L)) << shift;
    }
    return scaled;
}

TitlePicture Backdrop() {
    TitlePicture picture(kMenuBackgroundWidth, kMenuBackgroundHeight);
    picture.Gradient(kTop, kBottom);
    uint32_t grain = 0x2545F491u;
    const float centreX = float(picture.Width) / 2.0f, centreY = float(picture.Height) / 2.0f;
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) {
            // One generator runs through all pixels in row order from a fixed seed, so every call
            // yields the same grain; its top byte maps to -0.5..0.5, a brightness swing of at most
            // ±6%.
            grain = grain * 1664525u + 1013904223u;
            const float noise = float(grain >> 24) / 255.0f - 0.5f;
            const float line = (x + y) % 8 == 0 ? 1.18f : 1.0f;
            const float dx = (float(x) - centreX) / centreX, dy = (float(y) - centreY) / centreY;
            // The factor is 1 at the centre, 0.825 at the middle of an edge and 0.65 in the
            // corners, where dx² + dy² reaches 2.
            const float vignette = 1.0f - 0.35f * std::min(1.0f, (dx * dx + dy * dy) / 2.0f);
            uint32_t& pixel = picture.Pixels[size_t(y) * size_t(picture.Width) + size_t(x)];
            pixel = Scaled(pixel, line * vignette * (1.0f + 0.12f * noise));
        }
    return picture;
}

std::string Dds(const TitlePicture& picture) {
    return WriteDds(uint32_t(picture.Width), uint32_t(picture.Height), picture.Pixels);
}

} // namespace

std::string MenuBackground() {
    return Dds(Backdrop());
}

// The title above the main menu's buttons, underlined.
std::string MainMenuBackground() {
    TitlePicture picture = Backdrop();
    constexpr int scale = 7, centreY = 60;
    picture.Text("VARDANE", centreY, scale, kTitle, 0.9f);
    picture.Bar(picture.Width / 5, picture.Width * 4 / 5, centreY + 5 * scale, 2, kTitle, 0.7f);
    return Dds(picture);
}
