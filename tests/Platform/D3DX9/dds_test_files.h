// DDS files made in memory for the image tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace dds_test {

constexpr uint32_t kFourCC = 0x4, kRgb = 0x40, kAlphaPixels = 0x1;

// Holds the values MakeDds writes into the header: size, mip count, pixel-format flags and code,
// bit count and four channel masks. caps2 defaults to 0.
struct DdsSpec {
    uint32_t width, height, mips;
    uint32_t pixelFlags, fourCC, bits, red, green, blue, alpha;
    uint32_t caps2 = 0;
};

// Writes value in host byte order at byte offset at, so out must already hold at least at + 4
// bytes.
inline void Put(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    std::memcpy(out.data() + at, &value, 4);
}

// Header plus `dataBytes` texel bytes counting up from 0.
inline std::vector<uint8_t> MakeDds(const DdsSpec& spec, size_t dataBytes) {
    // 128 bytes come first, the 4-byte signature plus a 124-byte header, and the texels follow.
    std::vector<uint8_t> file(128 + dataBytes);
    std::memcpy(file.data(), "DDS ", 4);
    Put(file, 4, 124);
    // 0x20000 is added only for a chain of more than one level.
    Put(file, 8, 0x1007 | (spec.mips > 1 ? 0x20000 : 0));
    Put(file, 12, spec.height);
    Put(file, 16, spec.width);
    Put(file, 28, spec.mips);
    Put(file, 76, 32);
    Put(file, 80, spec.pixelFlags);
    Put(file, 84, spec.fourCC);
    Put(file, 88, spec.bits);
    Put(file, 92, spec.red);
    Put(file, 96, spec.green);
    Put(file, 100, spec.blue);
    Put(file, 104, spec.alpha);
    Put(file, 108, 0x1000);
    Put(file, 112, spec.caps2);
    for (size_t i = 0; i < dataBytes; ++i)
        file[128 + i] = uint8_t(i);
    return file;
}

inline DdsSpec Dxt(uint32_t digit, uint32_t width, uint32_t height, uint32_t mips) {
    // digit << 24 adds the digit into the top byte of the code, so each digit gives its own code.
    return {width, height, mips, kFourCC, 0x30545844u + (digit << 24), 0, 0, 0, 0, 0};
}

inline DdsSpec Argb(uint32_t width, uint32_t height, uint32_t mips, uint32_t caps2 = 0) {
    // caps2 is passed through for the cube-map cases.
    return {width, height, mips, kRgb | kAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, caps2};
}

} // namespace dds_test
