// Text layout for DrawText-style drawing: lines, word breaks, alignment, clipping and measuring.
#pragma once

#include "Platform/D3DX9/FontFace.h"
#include "Platform/Win/WinTypes.h"

#include <string_view>

constexpr uint32_t DT_TOP = 0x0;
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_EXPANDTABS = 0x40;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;
constexpr uint32_t DT_NOPREFIX = 0x800;
constexpr uint32_t DT_EDITCONTROL = 0x2000;

namespace d3dx {

struct PlacedGlyph {
    char32_t character;
    int x;        // pen position
    int baseline; // y of the baseline
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    RECT bounds{}; // the box of the laid-out lines (trailing blanks not counted)
    int lineCount = 0;
    int height = 0; // what DrawText returns: the text's height, or with DT_VCENTER or DT_BOTTOM the offset
                    // from the rectangle's top to the bottom of the text
};

// Text as code points; unpaired surrogates become U+FFFD. `count` < 0 means up to the first NUL.
std::u32string DecodeUtf16(const char16_t* text, int32_t count);

// Lays out the text in the rectangle by the DT_ flags: lines end at '\n' (except with DT_SINGLELINE); with
// DT_WORDBREAK a line also breaks at the last blank that keeps it within the rectangle's width (a word longer
// than the width keeps its own line, or with DT_EDITCONTROL is broken where it reaches the width); DT_CENTER, DT_RIGHT,
// DT_VCENTER and DT_BOTTOM place the lines; DT_EXPANDTABS sets tab stops every eight blank widths.
TextLayout LayoutText(FontFace& font, std::u32string_view text, const RECT& rect, uint32_t format);

// The x offset of each character's leading edge from the start of a single line, then the line's end.
std::vector<int> CaretPositions(FontFace& font, std::u32string_view text);

} // namespace d3dx
