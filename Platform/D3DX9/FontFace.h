// A font face at one size through FreeType, found with fontconfig, with a cache of rendered glyphs.
// The Windows face names the game uses map to installed metric-compatible fonts ("Arial" to Liberation Sans,
// "Times New Roman" to Liberation Serif, "Courier New" to Liberation Mono, "Verdana" and "Tahoma" to
// DejaVu Sans); any other name goes to fontconfig as it stands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace d3dx {

struct FontDesc {
    int32_t height = 0; // > 0: cell height (ascent + descent) in pixels; < 0: character (em) height
    uint32_t width = 0; // average character width in pixels; 0 keeps the face's proportions
    uint32_t weight = 400;
    bool italic = false;
    std::string face;
};

// A glyph's coverage bitmap (one byte per pixel) and its placement relative to the pen on the baseline.
struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0; // pen x to the bitmap's left column
    int top = 0;  // baseline to the bitmap's top row (upwards)
    int advance = 0;
    std::vector<uint8_t> coverage;
};

// The font file that fontconfig picks for a face name, weight and slant; empty when none.
std::string MatchFontFile(const std::string& face, uint32_t weight, bool italic);

class FontFace {
public:
    static std::unique_ptr<FontFace> Open(const FontDesc& desc, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FontDesc& Desc() const { return desc_; }
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int LineHeight() const { return ascent_ + descent_; }
    // Rendered on first use and kept; a character the face lacks gives its missing-glyph box.
    const Glyph& GetGlyph(char32_t character);
    int Advance(char32_t character) { return GetGlyph(character).advance; }
    size_t CachedGlyphs() const { return glyphs_.size(); }

private:
    FontFace() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FontDesc desc_;
    int ascent_ = 0;
    int descent_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

} // namespace d3dx
