// The little-endian fields of the engine's level files, gathered into a byte string.
#pragma once

#include <cassert>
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
        assert(text.size() < width && "a name takes its field with room for its terminator");
        Out += text;
        Out.append(width - text.size(), '\0');
    }
    // A UTF-16 name field of `units` units, for ASCII text.
    void Name16(const std::string& text, size_t units) {
        assert(text.size() < units && "a text takes its field with room for its terminator");
        for (char c : text)
            U16(uint16_t(uint8_t(c)));
        for (size_t i = text.size(); i < units; ++i)
            U16(0);
    }
    // The environment part up to its scenery: the camera and its look-at point, no weather, the fog, one sun key
    // and one objective with its title, text and map point.
    void EnvironmentHead(float cameraX, float cameraY, float cameraZ, float lookX, float lookZ, uint32_t fogColour,
                         float fogDistance, const std::string& title, const std::string& text, float pointX,
                         float pointZ) {
        Vec3(cameraX, cameraY, cameraZ);
        Vec3(lookX, 0.0f, lookZ);
        I32(0);
        I32(int32_t(fogColour));
        F32(fogDistance);
        I32(1);
        F32(0.0f);
        // Toward the sun, high above the map.
        Vec3(0.5f, 1.0f, 0.25f);
        Vec3(1.0f, 0.95f, 0.8f);
        Vec3(0.3f, 0.3f, 0.35f);
        Name("", 8);
        I32(1);
        Name16(title, 64);
        Name16(text, 256);
        I32(1);
        I32(0);
        F32(pointX);
        F32(pointZ);
    }
    std::string Out;
};
