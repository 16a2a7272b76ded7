#include "tools/content/InterfaceSounds.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr uint32_t Rate = 22050;

void PutU16(std::string& out, uint32_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// A sine whose pitch falls by half over the tick and whose loudness dies away.
std::string Tick(double seconds, double pitch, double loudness) {
    const auto samples = uint32_t(seconds * Rate);
    std::string data;
    double phase = 0.0;
    for (uint32_t i = 0; i < samples; ++i) {
        const double t = double(i) / double(samples);
        phase += 2.0 * std::numbers::pi * pitch * (1.0 - 0.5 * t) / Rate;
        const double value = std::sin(phase) * loudness * std::exp(-5.0 * t);
        PutU16(data, uint32_t(int16_t(std::lround(value * 32767.0))) & 0xFFFF);
    }
    std::string out = "RIFF";
    PutU32(out, uint32_t(36 + data.size()));
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, Rate);
    PutU32(out, Rate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out += "data";
    PutU32(out, uint32_t(data.size()));
    return out + data;
}

} // namespace

std::string ClickSound() {
    return Tick(0.06, 1400.0, 0.6);
}

std::string HoverSound() {
    return Tick(0.03, 2600.0, 0.3);
}
