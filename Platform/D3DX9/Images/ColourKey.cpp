// The colour key: texels of exactly the key colour become transparent black. DXT images are edited in place,
// block by block, so that a keyed texture keeps its compressed format.
#include "Platform/D3DX9/Images/ImageFile.h"

#include <algorithm>
#include <cstring>

namespace d3dx {
namespace {

uint32_t Expand565(uint16_t c) {
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

uint32_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((a >> shift & 0xFF) * wa + (b >> shift & 0xFF) * wb) / (wa + wb)) << shift;
    return out;
}

// The RGB palette of a colour block; `fourColour` false means index 3 is transparent.
void ColourPalette(uint16_t c0, uint16_t c1, bool fourColour, uint32_t palette[4]) {
    palette[0] = Expand565(c0);
    palette[1] = Expand565(c1);
    palette[2] = fourColour ? Mix(palette[0], palette[1], 2, 1) : Mix(palette[0], palette[1], 1, 1);
    palette[3] = fourColour ? Mix(palette[0], palette[1], 1, 2) : 0;
}

uint16_t Read16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void Write16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
uint32_t Read32(const uint8_t* p) {
    return uint32_t(Read16(p)) | uint32_t(Read16(p + 2)) << 16;
}
void Write32(uint8_t* p, uint32_t v) {
    Write16(p, uint16_t(v));
    Write16(p + 2, uint16_t(v >> 16));
}

// Which texels of a colour block show the key's RGB (opaque texels only). Bit i for texel i.
uint32_t KeyedColourTexels(const uint8_t* block, bool dxt1, uint32_t keyRgb) {
    const uint16_t c0 = Read16(block), c1 = Read16(block + 2);
    const bool fourColour = !dxt1 || c0 > c1;
    uint32_t palette[4];
    ColourPalette(c0, c1, fourColour, palette);
    const uint32_t indices = Read32(block + 4);
    uint32_t keyed = 0;
    for (int i = 0; i < 16; ++i) {
        const uint32_t index = indices >> (2 * i) & 3;
        if ((fourColour || index != 3) && palette[index] == keyRgb)
            keyed |= 1u << i;
    }
    return keyed;
}

// DXT1: keyed texels take the transparent index of the three-colour mode. A four-colour block is turned into
// a three-colour one by swapping its end points; its two in-between colours become the midpoint.
void KeyDxt1Block(uint8_t* block, uint32_t keyed) {
    const uint16_t c0 = Read16(block), c1 = Read16(block + 2);
    uint32_t indices = Read32(block + 4);
    if (c0 > c1) {
        static constexpr uint32_t kRemap[4] = {1, 0, 2, 2};
        uint32_t remapped = 0;
        for (int i = 0; i < 16; ++i)
            remapped |= kRemap[indices >> (2 * i) & 3] << (2 * i);
        indices = remapped;
        Write16(block, c1);
        Write16(block + 2, c0);
    }
    for (int i = 0; i < 16; ++i)
        if (keyed >> i & 1)
            indices |= 3u << (2 * i);
    Write32(block + 4, indices);
}

// DXT2/3: explicit 4-bit alpha; keyed texels that are opaque get alpha 0.
void KeyExplicitAlpha(uint8_t* block, uint32_t keyed) {
    for (int i = 0; i < 16; ++i) {
        uint8_t& pair = block[i / 2];
        const int shift = (i % 2) * 4;
        if ((keyed >> i & 1) && (pair >> shift & 15) == 15)
            pair = uint8_t(pair & ~(15 << shift));
    }
}

void AlphaPalette(uint8_t a0, uint8_t a1, uint32_t palette[8]) {
    palette[0] = a0;
    palette[1] = a1;
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i < 5; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
}

uint64_t Read48(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 5; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// DXT4/5: when an opaque texel is keyed, the alpha block is encoded again in the six-level mode, whose fixed
// codes hold 0 and 255 exactly; the other alphas take the nearest of the levels between their extremes.
void KeyInterpolatedAlpha(uint8_t* block, uint32_t keyed) {
    uint32_t palette[8];
    AlphaPalette(block[0], block[1], palette);
    const uint64_t codes = Read48(block + 2);
    uint32_t alpha[16];
    uint32_t opaqueKeyed = 0;
    for (int i = 0; i < 16; ++i) {
        alpha[i] = palette[codes >> (3 * i) & 7];
        if ((keyed >> i & 1) && alpha[i] == 255) {
            alpha[i] = 0;
            opaqueKeyed |= 1u << i;
        }
    }
    if (!opaqueKeyed)
        return;
    uint32_t low = 255, high = 0;
    for (uint32_t a : alpha)
        if (a != 0 && a != 255) {
            low = std::min(low, a);
            high = std::max(high, a);
        }
    if (low > high)
        low = high = 0;
    block[0] = uint8_t(low);
    block[1] = uint8_t(high);
    AlphaPalette(block[0], block[1], palette);
    uint64_t encoded = 0;
    for (int i = 0; i < 16; ++i) {
        uint64_t best = 0;
        uint32_t bestError = 256;
        for (uint32_t code = 0; code < 8; ++code) {
            const uint32_t error = palette[code] > alpha[i] ? palette[code] - alpha[i] : alpha[i] - palette[code];
            if (error < bestError) {
                bestError = error;
                best = code;
            }
        }
        encoded |= best << (3 * i);
    }
    for (int i = 0; i < 6; ++i)
        block[2 + i] = uint8_t(encoded >> (8 * i));
}

void KeyCompressed(Image& image, uint32_t key) {
    if ((key >> 24) != 0xFF)
        return; // every decoded colour texel that can match is opaque
    const uint32_t keyRgb = key & 0xFFFFFF;
    const bool dxt1 = image.format == kFormatDxt1;
    const uint32_t blockBytes = FormatUnitBytes(image.format);
    for (const ImageLevel& level : image.levels)
        for (size_t offset = 0; offset + blockBytes <= level.size; offset += blockBytes) {
            uint8_t* block = image.texels.data() + level.offset + offset;
            uint8_t* colour = dxt1 ? block : block + 8;
            const uint32_t keyed = KeyedColourTexels(colour, dxt1, keyRgb);
            if (!keyed)
                continue;
            if (dxt1)
                KeyDxt1Block(block, keyed);
            else if (image.format == kFormatDxt2 || image.format == kFormatDxt3)
                KeyExplicitAlpha(block, keyed);
            else
                KeyInterpolatedAlpha(block, keyed);
        }
}

} // namespace

void ApplyColourKey(Image& image, uint32_t key) {
    if (key == 0)
        return;
    if (IsBlockCompressed(image.format)) {
        KeyCompressed(image, key);
        return;
    }
    if (image.format != kFormatA8R8G8B8)
        return;
    for (size_t i = 0; i + 4 <= image.texels.size(); i += 4) {
        uint32_t texel;
        std::memcpy(&texel, image.texels.data() + i, 4);
        if (texel == key)
            std::memset(image.texels.data() + i, 0, 4);
    }
}

} // namespace d3dx
