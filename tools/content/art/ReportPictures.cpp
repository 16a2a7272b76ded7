/*
 * Draws the radio operator's report picture on a PictureCanvas and fills the radio noise strip
 * from a fixed-seed generator, so both come out the same on every run.
 */
#include "tools/content/art/ReportPictures.h"

#include "tools/content/art/PanelArt.h"
#include "tools/content/art/PictureCanvas.h"

using namespace PanelArt;

// The cell number is not read, so every cell returns the same picture.
std::vector<uint32_t> ReportPicturePixels(int32_t) {
    constexpr float middle = ReportPictureSize / 2.0f;
    PictureCanvas c(ReportPictureSize, ReportPictureSize, IconGround, IconFrame);
    // Shoulders and collar, the face under a helmet, the headset's band and ear cups, the microphone on its arm.
    c.Ellipse(middle, 47.0f, 19.0f, 11.0f, IconDark);
    c.Box(19, 33, 29, 38, IconShape);
    c.Ellipse(middle, 24.0f, 8.5f, 10.0f, IconShape);
    c.Ellipse(middle, 16.0f, 12.0f, 7.5f, IconDark);
    c.Box(12, 16, 36, 19, IconDark);
    c.Box(19, 22, 22, 24, IconGround);
    c.Box(26, 22, 29, 24, IconGround);
    c.Line(20.0f, 30.0f, 28.0f, 30.0f, 1.2f, IconDark);
    c.Line(13.5f, 18.0f, 13.5f, 26.0f, 2.0f, IconYellow);
    c.Line(34.5f, 18.0f, 34.5f, 26.0f, 2.0f, IconYellow);
    c.Disc(13.5f, 25.0f, 3.0f, IconYellow);
    c.Disc(34.5f, 25.0f, 3.0f, IconYellow);
    c.Line(14.0f, 27.0f, 21.0f, 31.5f, 1.4f, IconYellow);
    c.Disc(22.0f, 31.5f, 1.8f, IconYellow);
    return c.Pixels();
}

std::vector<uint32_t> RadioNoisePixels() {
    // NoiseStrip is read as left, top, right, bottom, giving the strip's width and height.
    const int32_t width = NoiseStrip[2] - NoiseStrip[0], height = NoiseStrip[3] - NoiseStrip[1];
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    uint32_t seed = 0x2545F491u;
    for (uint32_t& pixel : pixels) {
        // Linear congruential step; unsigned arithmetic wraps modulo 2^32.
        seed = seed * 1664525u + 1013904223u;
        // The top byte (0 to 255) modulo 0x90 gives 0 to 0x8F, so grey spans 0x18 to 0xA7; a top
        // byte of 0xA0 gives 0x28.
        const uint32_t grey = 0x18u + (seed >> 24) % 0x90u;
        // Blue gets eight more than red and green for a faint blue cast, at most 0xAF, so it never
        // carries into green.
        pixel = 0xFF000000u | grey << 16 | grey << 8 | (grey + 8u);
    }
    return pixels;
}
