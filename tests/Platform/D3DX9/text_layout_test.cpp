/*
 * Tests the font matching, glyph metrics and text layout behind d3dx text drawing, without a
 * device. OpenFont opens a FontFace from a face name, height and weight. The fixture opens a
 * monospaced face so each expected position is a multiple of one advance w and one line height lh.
 * The layout tests pass DT_ flags to LayoutText and check line counts, glyph positions, baselines
 * and bounds; the last test checks UTF-16 decoding.
 */
#include "Platform/D3DX9/TextLayout.h"

#include <gtest/gtest.h>

namespace {

using d3dx::FontDesc;
using d3dx::FontFace;

// On failure it records a non-fatal failure with the open error and returns null, so callers check
// the result before use.
std::unique_ptr<FontFace> OpenFont(const char* face, int32_t height, uint32_t weight = 400) {
    FontDesc desc;
    desc.face = face;
    desc.height = height;
    desc.weight = weight;
    std::string error;
    auto font = FontFace::Open(desc, error);
    EXPECT_NE(font, nullptr) << error;
    return font;
}

TEST(FontFaceTest, WindowsFaceNamesMapToMetricCompatibleFonts) {
    const struct {
        const char* face;
        uint32_t weight;
        const char* file;
    } cases[] = {
        {"Arial", 400, "LiberationSans-Regular"},
        {"arial", 700, "LiberationSans-Bold"},
        {"Courier New", 400, "LiberationMono-Regular"},
        {"Times New Roman", 400, "LiberationSerif-Regular"},
        {"Verdana", 400, "DejaVuSans."},
        {"Tahoma", 700, "DejaVuSans-Bold"},
    };
    // Only a substring of the matched path is checked; "DejaVuSans." with its dot tells the
    // regular file from names such as DejaVuSans-Bold, and lower-case "arial" must match too.
    for (const auto& c : cases)
        EXPECT_NE(d3dx::MatchFontFile(c.face, c.weight, false).find(c.file), std::string::npos) << c.face;
}

TEST(FontFaceTest, HeightIsTheCellOrTheCharacterHeight) {
    // A positive height is taken as the cell height, so the line is exactly 16; a negative one as
    // the character height, which gives a taller line.
    auto cell = OpenFont("Arial", 16);
    auto character = OpenFont("Arial", -16);
    ASSERT_TRUE(cell && character);
    EXPECT_EQ(cell->LineHeight(), 16);
    EXPECT_GT(character->LineHeight(), 16);
    const d3dx::Glyph& glyph = cell->GetGlyph(U'A');
    EXPECT_GT(glyph.advance, 0);
    EXPECT_FALSE(glyph.coverage.empty());
    EXPECT_LE(glyph.top, cell->Ascent());
    // A second GetGlyph of the same character must not grow the cache.
    const size_t cached = cell->CachedGlyphs();
    cell->GetGlyph(U'A');
    EXPECT_EQ(cell->CachedGlyphs(), cached);
    std::string error;
    EXPECT_EQ(FontFace::Open(FontDesc{0, 0, 400, false, "Arial"}, error), nullptr);
    EXPECT_FALSE(error.empty());
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = OpenFont("Courier New", 20); // every character has the same advance
        ASSERT_TRUE(font);
        // w and lh are read from the font, so the expectations hold at whatever size it gives.
        w = font->Advance(U'a');
        lh = font->LineHeight();
    }
    d3dx::TextLayout Layout(const std::u32string& text, RECT rect, uint32_t format) {
        return d3dx::LayoutText(*font, text, rect, format);
    }
    std::unique_ptr<FontFace> font;
    int w = 0, lh = 0;
};

TEST_F(TextLayoutTest, MeasuresWithoutTrailingBlanks) {
    // The zero-width rectangle grows to fit: "abc  " measures 3 × w, the two trailing blanks
    // adding nothing, and one line tall.
    const auto layout = Layout(U"abc  ", {10, 20, 10, 20}, DT_CALCRECT);
    EXPECT_EQ(layout.bounds.left, 10);
    EXPECT_EQ(layout.bounds.right, 10 + 3 * w);
    EXPECT_EQ(layout.bounds.bottom, 20 + lh);
    EXPECT_EQ(layout.height, lh);
    const auto empty = Layout(U"", {10, 20, 50, 60}, DT_CALCRECT);
    EXPECT_EQ(empty.bounds.right - empty.bounds.left, 0);
    EXPECT_EQ(empty.height, 0);
}

TEST_F(TextLayoutTest, WordBreakWrapsAtBlanksWithinTheWidth) {
    // 7 × w holds "aaa bbb" exactly, so " ccc" wraps. Blanks make no glyphs, leaving 9, and the
    // last b sits at 4w + 2w = 6w.
    const RECT rect{0, 0, 7 * w, 100};
    const auto layout = Layout(U"aaa bbb ccc", rect, DT_WORDBREAK);
    ASSERT_EQ(layout.lineCount, 2);
    ASSERT_EQ(layout.glyphs.size(), 9u);
    EXPECT_EQ(layout.glyphs[5].x, 6 * w); // last 'b' still on the first line
    EXPECT_EQ(layout.glyphs[6].x, 0);     // 'ccc' starts the second line
    EXPECT_EQ(layout.glyphs[6].baseline, layout.glyphs[0].baseline + lh);
    EXPECT_EQ(layout.bounds.right, 7 * w);

    // In a 4 × w rectangle "bbbbbbbbbb" takes a line alone and widens the bounds to 10 × w;
    // without DT_WORDBREAK the same text stays on one line.
    const auto longWord = Layout(U"a bbbbbbbbbb c", {0, 0, 4 * w, 100}, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(longWord.lineCount, 3);
    EXPECT_EQ(longWord.bounds.right, 10 * w); // a word wider than the rectangle keeps its own line
    EXPECT_EQ(Layout(U"aaa bbb ccc", rect, 0).lineCount, 1);
}

// As a multiline edit control wraps it, a word wider than the rectangle (a long path) is broken where it reaches
// the rectangle's width: every line fits, and every character shows.
TEST_F(TextLayoutTest, AnEditControlsWordBreakBreaksAWordWiderThanALine) {
    const auto layout = Layout(U"a bbbbbbbbbb c", {0, 0, 4 * w, 100}, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
    EXPECT_EQ(layout.lineCount, 4); // "a", "bbbb", "bbbb", "bb c"
    EXPECT_EQ(layout.bounds.right, 4 * w);
    // Glyph 0 is "a", 1 to 10 the b's, 11 "c"; glyph 1 starts the second line and glyph 5 the
    // third.
    ASSERT_EQ(layout.glyphs.size(), 12u);
    EXPECT_EQ(layout.glyphs[1].x, 0);
    EXPECT_EQ(layout.glyphs[5].x, 0);
    EXPECT_EQ(layout.glyphs[5].baseline, layout.glyphs[1].baseline + lh);
}

TEST_F(TextLayoutTest, AlignsLinesAndBlocks) {
    const RECT rect{0, 0, 100, 50};
    const struct {
        uint32_t format;
        int x, top, height;
    } cases[] = {
        {DT_LEFT | DT_TOP, 0, 0, lh},
        {DT_RIGHT, 100 - 2 * w, 0, lh},
        {DT_CENTER | DT_VCENTER, (100 - 2 * w) / 2, (50 - lh) / 2, (50 - lh) / 2 + lh},
        {DT_BOTTOM, 0, 50 - lh, 50},
    };
    for (const auto& c : cases) {
        const auto layout = Layout(U"ab", rect, c.format | DT_SINGLELINE);
        ASSERT_EQ(layout.glyphs.size(), 2u);
        EXPECT_EQ(layout.glyphs[0].x, c.x) << c.format;
        EXPECT_EQ(layout.glyphs[0].baseline, c.top + font->Ascent()) << c.format;
        EXPECT_EQ(layout.height, c.height) << c.format;
    }
}

TEST_F(TextLayoutTest, LinesTabsAndCarets) {
    // Both "\r\n" and "\n" end a line unless DT_SINGLELINE. The tab makes no glyph and moves "b"
    // to 8 × w; CaretPositions gives one more position than there are characters, the last after
    // "c".
    EXPECT_EQ(Layout(U"a\r\nb\nc", {0, 0, 100, 100}, 0).lineCount, 3);
    EXPECT_EQ(Layout(U"a\r\nb\nc", {0, 0, 100, 100}, DT_SINGLELINE).lineCount, 1);
    const auto tabbed = Layout(U"a\tb", {0, 0, 500, 100}, DT_EXPANDTABS);
    ASSERT_EQ(tabbed.glyphs.size(), 2u);
    EXPECT_EQ(tabbed.glyphs[1].x, 8 * w);
    EXPECT_EQ(d3dx::CaretPositions(*font, U"abc"), (std::vector<int>{0, w, 2 * w, 3 * w}));
}

TEST(TextDecodeTest, Utf16BecomesCodePoints) {
    const char16_t text[] = {u'A', 0xD83D, 0xDE00, 0xDC00, u'B', 0};
    // 0xD83D 0xDE00 combine into one code point and the lone 0xDC00 becomes U+FFFD. Length -1
    // reads up to the terminating zero; length 2 splits the pair, leaving its high half as U+FFFD.
    EXPECT_EQ(d3dx::DecodeUtf16(text, -1), (std::u32string{U'A', 0x1F600, 0xFFFD, U'B'}));
    EXPECT_EQ(d3dx::DecodeUtf16(text, 2), (std::u32string{U'A', 0xFFFD}));
    EXPECT_EQ(d3dx::DecodeUtf16(nullptr, -1), U"");
}

} // namespace
