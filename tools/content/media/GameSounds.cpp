#include "tools/content/media/GameSounds.h"

#include "tools/content/media/SoundWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

using Samples = std::vector<float>;

constexpr float Pi2 = 2.0f * std::numbers::pi_v<float>;

size_t SampleAt(float seconds) {
    return size_t(seconds * float(SoundRate));
}

// A note added into `out` from `start` seconds: a tone with two overtones, a quick attack and an exponential decay.
void AddNote(Samples& out, float start, float seconds, float pitch, float loudness, float decay = 3.0f) {
    const size_t first = SampleAt(start), count = SampleAt(seconds);
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const float t = float(i) / float(SoundRate);
        const float envelope = std::min(1.0f, t * 200.0f) * std::exp(-decay * t) * (1.0f - float(i) / float(count));
        const float phase = Pi2 * pitch * t;
        out[first + i] +=
            loudness * envelope * (std::sin(phase) + 0.35f * std::sin(2.0f * phase) + 0.15f * std::sin(3.0f * phase));
    }
}

float Pitch(int32_t semitonesFromA4) {
    return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}

// Chords (semitones from A4 of their three notes) played one a bar: a bass note and the chord arpeggiated in
// eighths.
Samples ChordMusic(const std::vector<std::array<int32_t, 3>>& chords, float bar, float loudness) {
    Samples out(SampleAt(bar * float(chords.size())), 0.0f);
    const float eighth = bar / 8.0f;
    for (size_t c = 0; c < chords.size(); ++c) {
        const float start = bar * float(c);
        AddNote(out, start, bar, Pitch(chords[c][0] - 24), loudness * 0.8f, 1.0f);
        for (int32_t step = 0; step < 8; ++step)
            AddNote(out, start + eighth * float(step), eighth * 1.5f, Pitch(chords[c][size_t(step % 3)]),
                    loudness * 0.5f, 4.0f);
    }
    out.resize(SampleAt(bar * float(chords.size())));
    return out;
}

Samples Jingle(const std::vector<int32_t>& notes, float step, float loudness) {
    Samples out;
    for (size_t n = 0; n < notes.size(); ++n)
        AddNote(out, step * float(n), n + 1 == notes.size() ? step * 4.0f : step * 1.5f, Pitch(notes[n]), loudness,
                2.0f);
    return out;
}

Samples Beeps(const std::vector<float>& pitches, float length, float gap) {
    Samples out;
    for (size_t n = 0; n < pitches.size(); ++n)
        AddNote(out, (length + gap) * float(n), length, pitches[n], 0.5f, 8.0f);
    return out;
}

// A low engine: a rumble of a few harmonics swelling eight times a second, rising in pitch as it starts.
Samples Engine(float seconds) {
    Samples out(SampleAt(seconds));
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / float(SoundRate);
        phase += Pi2 * (38.0f + 14.0f * std::min(1.0f, t / seconds * 2.0f)) / float(SoundRate);
        const float swell = 0.75f + 0.25f * std::sin(Pi2 * 8.0f * t);
        const float fade = std::min(1.0f, t * 20.0f) * std::min(1.0f, (seconds - t) * 10.0f);
        out[i] =
            0.45f * fade * swell * (std::sin(phase) + 0.6f * std::sin(2.0f * phase) + 0.3f * std::sin(3.0f * phase));
    }
    return out;
}

// A rotor: thumps six times a second over a high whine.
Samples Rotor(float seconds) {
    Samples out(SampleAt(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / float(SoundRate);
        const float beat = std::fmod(t * 6.0f, 1.0f);
        const float thump = std::exp(-beat * 18.0f) * std::sin(Pi2 * 70.0f * t);
        out[i] = 0.5f * thump + 0.06f * std::sin(Pi2 * 620.0f * t);
    }
    return out;
}

} // namespace

// The sample comes last: the sound loads it as the property is set, by the kind the flags before it chose. A sound
// that loops has a loop count other than 0 (music starts over at its end); the others keep 0 and play once.
std::string SoundScript(const std::string& name, const std::string& sample, bool positioned, bool stream, bool loops,
                        float shakeRadius) {
    std::vector<std::string> properties = {
        std::string("{\"3D Sound\", 4, \"") + (positioned ? "true" : "false") + "\"}", "{\"Volume\", 2, \"255\"}"};
    if (stream)
        properties.push_back("{\"Stream\", 4, \"true\"}");
    if (loops)
        properties.push_back("{\"Loop Count\", 2, \"-1\"}");
    if (positioned && shakeRadius > 0.0f)
        properties.insert(properties.end(), {"{\"Min Radius\", 3, \"" + std::to_string(int32_t(shakeRadius)) + "\"}",
                                             "{\"Max Radius\", 3, \"120\"}", "{\"CanShakeCamera\", 4, \"true\"}"});
    else if (positioned)
        properties.insert(properties.end(), {"{\"Min Radius\", 3, \"10\"}", "{\"Max Radius\", 3, \"120\"}"});
    properties.push_back("{\"Sample\", 5, \"" + sample + "\"}");
    std::string text = "CreateObject{ Name = \"" + name + "\", CLSID = 24";
    for (size_t i = 0; i < properties.size(); ++i)
        text += ",\r\n  prop_" + std::to_string(i + 1) + " = " + properties[i];
    return text + " }\r\n";
}

std::vector<std::pair<std::string, std::string>> GameSoundFiles() {
    struct Made {
        const char* Name;
        Samples Sound;
        bool Positioned, Music, Loops;
    };
    const Made sounds[] = {
        {"voice_ready", Beeps({660.0f, 880.0f}, 0.09f, 0.03f), true, false, false},
        {"voice_attack", Beeps({880.0f, 740.0f, 880.0f}, 0.07f, 0.02f), true, false, false},
        {"tank_engine", Engine(1.5f), true, false, false},
        {"rotor", Rotor(1.0f), true, false, false},
        {"main_menu_music", ChordMusic({{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}, 2.0f, 0.35f), false, true,
         true},
        {"level_music", ChordMusic({{-7, -4, 0}, {-11, -7, -4}, {-14, -11, -7}, {-12, -8, -5}}, 2.0f, 0.3f), false,
         true, true},
        {"Victory", Jingle({3, 7, 10, 15}, 0.2f, 0.45f), false, true, false},
        {"Defeat", Jingle({0, -4, -7, -12}, 0.35f, 0.45f), false, true, false},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const Made& made : sounds) {
        const std::string sample = std::string(made.Name) + (made.Music ? ".ogg" : ".wav");
        files.emplace_back("Sounds/" + std::string(made.Name) + ".sfx",
                           SoundScript(made.Name, sample, made.Positioned, made.Music, made.Loops));
        files.emplace_back("Sounds/" + sample, made.Music ? WriteOggVorbis(made.Sound) : WriteWave(made.Sound));
    }
    return files;
}
