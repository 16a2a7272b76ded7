/*
 * Lays several sheets into one 512 × 512 Canvas and encodes it: flat menu colours in the four
 * top-left quarters, then the unit pictures, generated health bars, report pictures and the noise
 * strip, each copied into the rectangle the header names; PanelBackground separately builds the
 * panel's plate.
 */
#include "tools/content/art/PanelArt.h"

#include "tools/content/art/DdsWriter.h"
#include "tools/content/art/ReportPictures.h"
#include "tools/content/art/UnitPictures.h"
#include "tools/content/dialogs/MenuDialogs.h"

#include <cmath>
#include <vector>

namespace PanelArt {
namespace {

constexpr int32_t Rows = 12, HealthRows = 69;
constexpr uint32_t Clear = 0x00000000u;

struct Canvas {
    // Starts fully clear; Fill and Put take half-open rectangles and do not clip, so every
    // rectangle given must lie inside Size × Size.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(Size) * Size, Clear);

    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                pixels[size_t(y) * Size + size_t(x)] = colour;
    }
    // A picture of width x height texels with its top left at (left, top).
    void Put(int32_t left, int32_t top, int32_t width, int32_t height, const std::vector<uint32_t>& picture) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                pixels[size_t(top + y) * Size + size_t(left + x)] = picture[size_t(y) * size_t(width) + size_t(x)];
    }
};

} // namespace

std::string PanelSkin() {
    Canvas canvas;
    canvas.Fill(0, 0, 32, 32, kMenuPanel);
    canvas.Fill(32, 0, 64, 32, kMenuButton);
    canvas.Fill(0, 32, 32, 64, kMenuPressed);
    canvas.Fill(32, 32, 64, 64, kMenuField);
    // The sheet must hold its cells exactly: 384 - 64 = 320 = 10 × 32 across and 288 = 12 × 24
    // down, so 120 pictures.
    static_assert(IconSheet[2] - IconSheet[0] == IconColumns * IconWidth &&
                  IconSheet[3] - IconSheet[1] == Rows * IconHeight);
    // Cell n holds picture n + 1, in row n / 10 and column n % 10; cell 13, for example, lands at
    // (160, 24).
    for (int32_t cell = 0; cell < IconColumns * Rows; ++cell)
        canvas.Put(IconSheet[0] + cell % IconColumns * IconWidth, IconSheet[1] + cell / IconColumns * IconHeight,
                   IconWidth, IconHeight, UnitPicturePixels(cell + 1));
    // The sheet is 48 texels wide, and each bar is 138 / 69 = 2 rows high.
    const int32_t width = HealthSheet[2] - HealthSheet[0], rowHeight = (HealthSheet[3] - HealthSheet[1]) / HealthRows;
    for (int32_t row = 0; row < HealthRows; ++row) {
        const int32_t top = HealthSheet[1] + row * rowHeight;
        // Row 0 is all green, row 34 gets round(48 × 35 / 69) = 24 texels, and row 68 still keeps
        // one green texel.
        const int32_t green = int32_t(std::lround(double(width) * (HealthRows - row) / HealthRows));
        canvas.Fill(HealthSheet[0], top, HealthSheet[0] + green, top + rowHeight, HealthyPart);
        canvas.Fill(HealthSheet[0] + green, top, HealthSheet[2], top + rowHeight, HurtPart);
    }
    // 432 = 9 × 48 and 96 = 2 × 48; report cells count from 0, unlike the unit pictures.
    static_assert(ReportSheet[2] - ReportSheet[0] == ReportColumns * ReportPictureSize &&
                  ReportSheet[3] - ReportSheet[1] == ReportRows * ReportPictureSize);
    for (int32_t cell = 0; cell < ReportColumns * ReportRows; ++cell)
        canvas.Put(ReportSheet[0] + cell % ReportColumns * ReportPictureSize,
                   ReportSheet[1] + cell / ReportColumns * ReportPictureSize, ReportPictureSize, ReportPictureSize,
                   ReportPicturePixels(cell));
    canvas.Put(NoiseStrip[0], NoiseStrip[1], NoiseStrip[2] - NoiseStrip[0], NoiseStrip[3] - NoiseStrip[1],
               RadioNoisePixels());
    return WriteDds(Size, Size, canvas.pixels);
}

std::string PanelBackground() {
    std::vector<uint32_t> pixels(size_t(BackgroundWidth) * BackgroundHeight);
    for (int32_t y = 0; y < BackgroundHeight; ++y)
        for (int32_t x = 0; x < BackgroundWidth; ++x) {
            const bool minimap = x >= MinimapHole[0] && x < MinimapHole[2] && y >= MinimapHole[1] && y < MinimapHole[3];
            // A dark steel plate, a shade lighter toward its top edge, with a light line along that edge.
            const uint32_t shade = uint32_t(0x30 - y * 0x10 / BackgroundHeight);
            const uint32_t plate = y < 2 ? 0xFF8FB4D4u : 0xFF000000u | shade << 16 | (shade + 6) << 8 | (shade + 12);
            pixels[size_t(y) * BackgroundWidth + size_t(x)] = minimap ? Clear : plate;
        }
    return WriteDds(BackgroundWidth, BackgroundHeight, pixels);
}

} // namespace PanelArt
