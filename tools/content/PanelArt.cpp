/*
 * Paints the panel textures as arrays of 32-bit texels and hands them to WriteDds. PanelSkin
 * starts from a fully clear Size × Size canvas. It fills four flat quarters with the menu colours,
 * draws an icon in every cell of the icon sheet, then draws the health rows. PanelBackground
 * builds the panel-sized plate and leaves the minimap rectangle clear. Sheet positions and colours
 * come from the header's constants, so moving a sheet there moves it here.
 */
#include "tools/content/PanelArt.h"

#include "tools/content/DdsWriter.h"
#include "tools/content/MenuDialogs.h"

#include <cmath>
#include <vector>

namespace PanelArt {
namespace {

// Columns × Rows must split the header's icon sheet into 16 × 12 cells, and HealthRows its health
// sheet into whole rows.
constexpr int32_t Columns = 10, Rows = 12, HealthRows = 69;
constexpr uint32_t Clear = 0x00000000u;

struct Canvas {
    // Row-major texels, index y × Size + x, all starting with zero alpha.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(Size) * Size, Clear);

    // Fills the half-open rectangle [left, right) × [top, bottom) without clipping, so callers
    // must stay inside Size.
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                pixels[size_t(y) * Size + size_t(x)] = colour;
    }
};

// One icon of 16 x 12 texels at (left, top): a dark ground with a light frame and the unit's shape.
void Icon(Canvas& canvas, int32_t left, int32_t top, int32_t number) {
    canvas.Fill(left, top, left + 16, top + 12, IconFrame);
    // The ground is inset by one texel, which leaves a one-texel frame around it.
    canvas.Fill(left + 1, top + 1, left + 15, top + 11, IconGround);
    // Offsets are relative to the icon's top-left corner and half-open, like Fill.
    const auto at = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        canvas.Fill(left + x0, top + y0, left + x1, top + y1, IconShape);
    };
    switch (number) {
    case SoldierIcon: // a head, a body and legs
        at(7, 2, 9, 4);
        at(6, 4, 10, 7);
        at(6, 7, 7, 10);
        at(9, 7, 10, 10);
        break;
    case TankIcon: // tracks, hull, turret and gun
        at(2, 8, 14, 10);
        at(3, 6, 13, 8);
        at(5, 4, 10, 6);
        at(10, 4, 15, 5);
        break;
    case HelicopterIcon: // rotor, cabin and tail
        at(2, 2, 14, 3);
        at(7, 3, 8, 5);
        at(4, 5, 9, 9);
        at(9, 6, 14, 7);
        break;
    default: // a plain mark
        at(6, 4, 10, 8);
        break;
    }
}

} // namespace

std::string PanelSkin() {
    Canvas canvas;
    canvas.Fill(0, 0, 32, 32, kMenuPanel);
    canvas.Fill(32, 0, 64, 32, kMenuButton);
    canvas.Fill(0, 32, 32, 64, kMenuPressed);
    canvas.Fill(32, 32, 64, 64, kMenuField);
    // (224 − 64) / 10 = 16 and (144 − 0) / 12 = 12, matching the icon size.
    const int32_t cellWidth = (IconSheet[2] - IconSheet[0]) / Columns,
                  cellHeight = (IconSheet[3] - IconSheet[1]) / Rows;
    for (int32_t cell = 0; cell < Columns * Rows; ++cell)
        Icon(canvas, IconSheet[0] + cell % Columns * cellWidth, IconSheet[1] + cell / Columns * cellHeight, cell + 1);
    // Width 48 and row height (202 − 64) / 69 = 2.
    const int32_t width = HealthSheet[2] - HealthSheet[0], rowHeight = (HealthSheet[3] - HealthSheet[1]) / HealthRows;
    for (int32_t row = 0; row < HealthRows; ++row) {
        const int32_t top = HealthSheet[1] + row * rowHeight;
        // Row 0 is all green (48). Row 34 rounds 48 × 35 / 69 ≈ 24.3 to 24. Row 68 rounds 0.70 up
        // to 1.
        const int32_t green = int32_t(std::lround(double(width) * (HealthRows - row) / HealthRows));
        canvas.Fill(HealthSheet[0], top, HealthSheet[0] + green, top + rowHeight, HealthyPart);
        canvas.Fill(HealthSheet[0] + green, top, HealthSheet[2], top + rowHeight, HurtPart);
    }
    return WriteDds(Size, Size, canvas.pixels);
}

std::string PanelBackground() {
    std::vector<uint32_t> pixels(size_t(BackgroundWidth) * BackgroundHeight);
    for (int32_t y = 0; y < BackgroundHeight; ++y)
        for (int32_t x = 0; x < BackgroundWidth; ++x) {
            // Half-open like MinimapHole's use elsewhere: x 14 to 173 and y 0 to 157.
            const bool minimap = x >= MinimapHole[0] && x < MinimapHole[2] && y >= MinimapHole[1] && y < MinimapHole[3];
            // A dark steel plate, a shade lighter toward its top edge, with a light line along that edge.
            const uint32_t shade = uint32_t(0x30 - y * 0x10 / BackgroundHeight);
            // The top two rows take the edge colour. Below them, alpha is full, shade sits in bits
            // 16–23, shade + 6 in bits 8–15 and shade + 12 in the low byte.
            const uint32_t plate = y < 2 ? 0xFF8FB4D4u : 0xFF000000u | shade << 16 | (shade + 6) << 8 | (shade + 12);
            pixels[size_t(y) * BackgroundWidth + size_t(x)] = minimap ? Clear : plate;
        }
    return WriteDds(BackgroundWidth, BackgroundHeight, pixels);
}

} // namespace PanelArt
