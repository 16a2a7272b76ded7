#include "tools/content/art/InfoBarArt.h"

#include "Zelkor/units/ZInfoBarCells.h"

#include <cstddef>

namespace {

using namespace ZInfoBarCells;

constexpr uint32_t Transparent = 0x00000000u;
constexpr uint32_t Shadow = 0xC0000000u;

// A picture of rows of '#' (coloured) and '.' (clear), drawn with its top left texel at (column, row).
void Glyph(std::vector<uint32_t>& pixels, uint32_t column, uint32_t row, const char* const* lines, uint32_t count,
           uint32_t colour) {
    for (uint32_t y = 0; y < count; ++y)
        for (uint32_t x = 0; lines[y][x] != '\0'; ++x)
            if (lines[y][x] == '#')
                pixels[size_t(row + y) * TextureWidth + column + x] = colour;
}

void Fill(std::vector<uint32_t>& pixels, uint32_t column, uint32_t row, uint32_t width, uint32_t height,
          uint32_t colour) {
    for (uint32_t y = row; y < row + height; ++y)
        for (uint32_t x = column; x < column + width; ++x)
            pixels[size_t(y) * TextureWidth + x] = colour;
}

// Digits 0 to 9 of five by seven texels.
constexpr const char* Digits[10][7] = {
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
    {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},
    {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},
};

// Side marks of five by five texels: an own unit's arrow, an enemy's diamond, a computer-led own unit's ring.
constexpr const char* OwnMark[5] = {"#####", "#####", ".###.", ".###.", "..#.."};
constexpr const char* EnemyMark[5] = {"..#..", ".###.", "#####", ".###.", "..#.."};
constexpr const char* ComputerMark[5] = {"#####", "#...#", "#...#", "#...#", "#####"};

} // namespace

std::vector<uint32_t> InfoBarAtlas() {
    std::vector<uint32_t> pixels(size_t(TextureWidth) * TextureHeight, Transparent);
    Fill(pixels, 0, 0, SolidSize, SolidSize, 0xFFFFFFFFu);
    // The own and enemy cells share their border column, which stays clear: each mark keeps five columns.
    Glyph(pixels, LocalMarkColumn, 0, OwnMark, MarkHeight, 0xFF40E040u);
    Glyph(pixels, EnemyMarkColumn + 1, 0, EnemyMark, MarkHeight, 0xFFF03030u);
    Glyph(pixels, ComputerMarkColumn, 0, ComputerMark, MarkHeight, 0xFF50A0FFu);
    // Places: crew in amber, passengers in pale blue; a free place is a faint outline of a taken one.
    Fill(pixels, FreeCrewColumn, 0, TickWidth, TickHeight, 0x60FFC040u);
    Fill(pixels, TakenCrewColumn, 0, TickWidth, TickHeight, 0xFFFFC040u);
    Fill(pixels, FreePassengerColumn, 0, TickWidth, TickHeight, 0x60A0D0FFu);
    Fill(pixels, TakenPassengerColumn, 0, TickWidth, TickHeight, 0xFFA0D0FFu);
    // White digits with a dark shadow one texel down and right, inside their eight by eight cells.
    for (uint32_t digit = 0; digit < 10; ++digit) {
        const uint32_t column = DigitSize * digit + 1;
        Glyph(pixels, column + 1, DigitRow + 1, Digits[digit], 7, Shadow);
        Glyph(pixels, column, DigitRow, Digits[digit], 7, 0xFFFFFFFFu);
    }
    return pixels;
}
