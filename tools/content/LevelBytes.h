// The little-endian fields of the engine's level files, gathered into a byte string.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

class LevelBytes {
public:
    void U8(uint8_t v) { Out.push_back(char(v)); }
    void U16(uint16_t v) {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void I32(int32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            U8(uint8_t(uint32_t(v) >> shift));
    }
    void F32(float v) {
        int32_t raw = 0;
        std::memcpy(&raw, &v, sizeof raw);
        I32(raw);
    }
    void Vec3(float x, float y, float z) {
        F32(x);
        F32(y);
        F32(z);
    }
    // An 8-bit name field: the text, then zeros up to `width`.
    void Name(const std::string& text, size_t width) {
        Out += text;
        Out.append(width - text.size(), '\0');
    }
    // A UTF-16 name field of `units` units, for ASCII text.
    void Name16(const std::string& text, size_t units) {
        for (char c : text)
            U16(uint16_t(uint8_t(c)));
        for (size_t i = text.size(); i < units; ++i)
            U16(0);
    }
    std::string Out;
};
