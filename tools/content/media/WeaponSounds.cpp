#include "tools/content/media/WeaponSounds.h"

#include "tools/content/media/GameSounds.h"
#include "tools/content/media/SoundWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

using Samples = std::vector<float>;

constexpr float WeaponPi2 = 2.0f * std::numbers::pi_v<float>;

size_t WeaponSampleAt(float seconds) {
    return size_t(seconds * float(SoundRate));
}

// White noise from a fixed seed, so that every build makes the same files.
class Noise {
public:
    explicit Noise(uint32_t seed) : State(seed) {}
    float Next() {
        State = State * 1664525u + 1013904223u;
        return float(State >> 8) / float(1u << 23) - 1.0f;
    }

private:
    uint32_t State;
};

// A report: a crack of noise low-passed by `dull` (0 bright, toward 1 muffled) over a thump of `pitch` hertz, both
// dying away at `decay` a second.
void AddReport(Samples& out, float start, float seconds, float pitch, float dull, float decay, float loudness,
               uint32_t seed) {
    const size_t first = WeaponSampleAt(start), count = WeaponSampleAt(seconds);
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);
    Noise noise(seed);
    float filtered = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const float t = float(i) / float(SoundRate);
        filtered = dull * filtered + (1.0f - dull) * noise.Next();
        const float envelope = std::min(1.0f, t * 2000.0f) * std::exp(-decay * t);
        const float thump = std::sin(WeaponPi2 * pitch * t * (1.0f - 0.3f * std::min(1.0f, t * 4.0f)));
        out[first + i] += loudness * envelope * (0.7f * filtered + 0.5f * thump);
    }
}

Samples Shot(float seconds, float pitch, float dull, float decay, float loudness, uint32_t seed) {
    Samples out;
    AddReport(out, 0.0f, seconds, pitch, dull, decay, loudness, seed);
    return out;
}

Samples Burst(int shots, float gap) {
    Samples out;
    for (int shot = 0; shot < shots; ++shot)
        AddReport(out, gap * float(shot), 0.25f, 150.0f, 0.35f, 18.0f, 0.7f, 40u + uint32_t(shot));
    return out;
}

// A rocket leaving its tube: a hiss that swells and fades as the rocket goes.
Samples Whoosh(float seconds) {
    Samples out(WeaponSampleAt(seconds));
    Noise noise(77);
    float filtered = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / float(SoundRate);
        const float dull = 0.6f + 0.35f * t / seconds;
        filtered = dull * filtered + (1.0f - dull) * noise.Next();
        const float envelope = std::min(1.0f, t * 12.0f) * std::exp(-2.5f * t);
        out[i] = 0.9f * envelope * filtered;
    }
    AddReport(out, 0.0f, 0.3f, 90.0f, 0.5f, 14.0f, 0.5f, 78);
    return out;
}

// A vehicle's engine starting off: a rumble of harmonics rising in pitch, with a tremble of `swell` a second.
Samples Engine(float seconds, float low, float high, float swell, float loudness) {
    Samples out(WeaponSampleAt(seconds));
    Noise noise(91);
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / float(SoundRate);
        phase += WeaponPi2 * (low + (high - low) * std::min(1.0f, t / seconds * 1.5f)) / float(SoundRate);
        const float tremble = 0.75f + 0.25f * std::sin(WeaponPi2 * swell * t);
        const float fade = std::min(1.0f, t * 15.0f) * std::min(1.0f, (seconds - t) * 6.0f);
        out[i] =
            loudness * fade * tremble *
            (std::sin(phase) + 0.5f * std::sin(2.0f * phase) + 0.25f * std::sin(3.0f * phase) + 0.1f * noise.Next());
    }
    return out;
}

// Tracks: the engine's rumble under the clatter of track links, twelve a second.
Samples Tracks(float seconds) {
    Samples out = Engine(seconds, 45.0f, 50.0f, 3.0f, 0.3f);
    for (int link = 0; link < int(seconds * 12.0f); ++link)
        AddReport(out, float(link) / 12.0f, 0.06f, 900.0f, 0.2f, 60.0f, 0.18f, 200u + uint32_t(link));
    out.resize(WeaponSampleAt(seconds));
    return out;
}

// Loudest sample at 0.9, so that every sound uses the range without clipping.
Samples Normalised(Samples samples) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    if (peak > 0.0f)
        for (float& s : samples)
            s *= 0.9f / peak;
    return samples;
}

} // namespace

std::vector<std::pair<std::string, std::string>> WeaponSoundFiles() {
    const std::pair<const char*, Samples> sounds[] = {
        {"shot_rifle", Shot(0.35f, 140.0f, 0.3f, 14.0f, 1.0f, 1)},
        {"shot_sniper", Shot(0.9f, 110.0f, 0.25f, 6.0f, 1.0f, 2)},
        {"shot_pistol", Shot(0.25f, 220.0f, 0.2f, 20.0f, 1.0f, 3)},
        {"shot_machinegun", Burst(5, 0.09f)},
        {"shot_cannon", Shot(1.4f, 48.0f, 0.85f, 3.5f, 1.0f, 4)},
        {"shot_flak", Burst(2, 0.18f)},
        {"rocket_launch", Whoosh(1.2f)},
        {"explosion_small", Shot(1.2f, 60.0f, 0.75f, 4.0f, 1.0f, 5)},
        {"explosion_big", Shot(2.2f, 38.0f, 0.9f, 2.2f, 1.0f, 6)},
        {"jeep_engine", Engine(1.2f, 70.0f, 110.0f, 14.0f, 0.5f)},
        {"truck_engine", Engine(1.6f, 45.0f, 70.0f, 9.0f, 0.5f)},
        {"tank_tracks", Tracks(2.0f)},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [name, samples] : sounds) {
        const std::string sample = std::string(name) + ".wav";
        // Explosions shake the camera when they go off near it: the camera looks down from some 40 units up, so
        // the radius reaches a little beyond that, the big blast's further.
        const float shake = std::string(name) == "explosion_small" ? 60.0f
                            : std::string(name) == "explosion_big" ? 90.0f
                                                                   : 0.0f;
        files.emplace_back("Sounds/" + std::string(name) + ".sfx",
                           SoundScript(name, sample, true, false, false, shake));
        files.emplace_back("Sounds/" + sample, WriteWave(Normalised(samples)));
    }
    return files;
}
