#include "tools/content/media/InterfaceSounds.h"

#include "tools/content/media/SoundWriter.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

// A sine whose pitch falls by half over the tick and whose loudness dies away.
std::string Tick(double seconds, double pitch, double loudness) {
    const auto count = uint32_t(seconds * SoundRate);
    std::vector<float> samples(count);
    double phase = 0.0;
    for (uint32_t i = 0; i < count; ++i) {
        const double t = double(i) / double(count);
        phase += 2.0 * std::numbers::pi * pitch * (1.0 - 0.5 * t) / SoundRate;
        samples[i] = float(std::sin(phase) * loudness * std::exp(-5.0 * t));
    }
    return WriteWave(samples);
}

} // namespace

std::string ClickSound() {
    return Tick(0.06, 1400.0, 0.6);
}

std::string HoverSound() {
    return Tick(0.03, 2600.0, 0.3);
}
