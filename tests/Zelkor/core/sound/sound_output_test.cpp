// A played sample reaches the output: OpenAL Soft's wave writer backend records what the driver plays.
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/api/ZSoundExports.h"
#include "tests/Zelkor/core/sound/sound_child_process.h"
#include "tests/Zelkor/core/sound/sound_fixtures.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace soundtest;
namespace fs = std::filesystem;

constexpr int OutputRate = 44100;
constexpr double ToneSeconds = 0.3;

// Plays one tone through the driver and closes the device, which finishes the .wav file.
void PlayToneIntoWaveWriter() {
    WriteFile(fs::path(std::getenv("SOUND_OUTPUT_DIR")) / "tone.wav", WavTone(ToneSeconds, 22050, 1, 0.8));
    ASSERT_EQ(ZelkorSoundInit(0), 0);
    auto* tone = new ZSound(ZFMS_2DSFX, Wide(fs::path(std::getenv("SOUND_OUTPUT_DIR")) / "tone.wav").c_str(), true, 0);
    ASSERT_NE(tone->GetSample(), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(ZelkorSoundPlaySound(tone, false), 0);
    // The output runs in real time; give the tone up to 3 s to finish.
    for (int i = 0; i < 60 && ZelkorSoundIsPlayingSound(tone); ++i) {
        ZelkorSoundUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(ZelkorSoundIsPlayingSound(tone));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    tone->Release();
    ZelkorSoundDestroy();
}

// The 16-bit stereo frames of a RIFF file written by the wave writer.
std::vector<int16_t> ReadFrames(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::string(&bytes[at], 4) == "data") {
            size_t end = std::min(bytes.size(), at + 8 + size);
            for (size_t i = at + 8; i + 1 < end; i += 2)
                samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | bytes[i + 1] << 8));
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

TEST(SoundOutput, PlayedSampleReachesTheOutputWithItsLength) {
    if (InChild()) {
        PlayToneIntoWaveWriter();
        return;
    }
    // Where the child plays and the parent reads back.
    const ScratchFolder scratch;
    const fs::path dir = fs::path(scratch.Path()).parent_path();
    fs::path config = dir / "alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = "
                          << OutputRate << "\n[wave]\nfile = " << (dir / "out.wav").string() << "\n";
    ASSERT_TRUE(RunTestInChild("SoundOutput.*",
                               {{"ALSOFT_CONF", config.string()}, {"ALSOFT_DRIVERS", ""}, {"SOUND_OUTPUT_DIR", dir}}));

    std::vector<int16_t> samples = ReadFrames(dir / "out.wav");
    ASSERT_FALSE(samples.empty());
    long first = -1;
    long last = -1;
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > 200) {
            if (first < 0)
                first = static_cast<long>(i / 2);
            last = static_cast<long>(i / 2);
        }
    ASSERT_GE(first, 0) << "the output holds only silence";
    double heard = static_cast<double>(last - first + 1) / OutputRate;
    EXPECT_NEAR(heard, ToneSeconds, 0.03);
}

} // namespace
