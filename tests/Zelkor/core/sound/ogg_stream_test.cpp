#include "Zelkor/core/sound/ZOggStream.h"
#include "tests/Zelkor/core/sound/sound_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace {

TEST(OggMemoryFile, SeeksStayInsideTheImageAndReadsStopAtItsEnd) {
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ov_callbacks io = OggMemoryCallbacks();
    struct Case {
        long Start;
        ogg_int64_t Offset;
        int Whence;
        long Expected;
    };
    for (Case c :
         {Case{4, 3, SEEK_SET, 3}, Case{4, 30, SEEK_SET, 10}, Case{4, -3, SEEK_SET, 0}, Case{4, 3, SEEK_CUR, 7},
          Case{4, -9, SEEK_CUR, 0}, Case{4, 9, SEEK_CUR, 10}, Case{4, -2, SEEK_END, 8}, Case{4, 5, SEEK_END, 10}}) {
        ZOggMemoryFile file{bytes, sizeof bytes, static_cast<size_t>(c.Start)};
        EXPECT_EQ(io.seek_func(&file, c.Offset, c.Whence), 0);
        EXPECT_EQ(io.tell_func(&file), c.Expected) << c.Offset << " from " << c.Whence;
    }
    ZOggMemoryFile file{bytes, sizeof bytes, 7};
    uint8_t out[8] = {};
    EXPECT_EQ(io.read_func(out, 2, 4, &file), 3u);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(io.read_func(out, 1, 8, &file), 0u);
}

TEST(OggStream, DecodesToTheEndAndRewinds) {
    ZOggStream stream;
    ASSERT_TRUE(stream.Open(soundtest::OggTone(0.25, 8000, 1)));
    EXPECT_EQ(stream.Channels(), 1);
    EXPECT_EQ(stream.Rate(), 8000);
    std::vector<char> pcm(65536);
    long first = stream.Read(pcm.data(), pcm.size());
    EXPECT_EQ(first, 2 * 2000) << "16-bit mono samples of 0.25 s";
    EXPECT_EQ(stream.Read(pcm.data(), pcm.size()), 0);
    ASSERT_TRUE(stream.Rewind());
    EXPECT_EQ(stream.Read(pcm.data(), pcm.size()), first);
}

// A short stream read in steps well past its end: played once it runs dry after one pass and stays dry; looping,
// every step is full and what follows the end is the piece again from its start.
TEST(OggStream, OnlyALoopingStreamStartsOverAtItsEnd) {
    constexpr size_t Pass = 2 * 2000, Step = 1500, Steps = 9;
    for (const bool looping : {false, true}) {
        ZOggStream stream;
        ASSERT_TRUE(stream.Open(soundtest::OggTone(0.25, 8000, 1)));
        stream.SetLooping(looping);
        std::vector<char> played;
        for (size_t i = 0; i < Steps; ++i) {
            std::vector<char> step(Step);
            const long got = stream.Read(step.data(), step.size());
            ASSERT_GE(got, 0) << looping;
            played.insert(played.end(), step.begin(), step.begin() + got);
        }
        if (!looping) {
            EXPECT_EQ(played.size(), Pass) << "one pass, then nothing";
            continue;
        }
        ASSERT_EQ(played.size(), Step * Steps) << "no step of a looping stream comes back short";
        for (size_t at = Pass; at < played.size(); at += Pass) {
            const size_t length = std::min(Pass, played.size() - at);
            EXPECT_TRUE(std::equal(played.begin() + std::ptrdiff_t(at), played.begin() + std::ptrdiff_t(at + length),
                                   played.begin()))
                << "pass starting at byte " << at;
        }
    }
}

} // namespace
