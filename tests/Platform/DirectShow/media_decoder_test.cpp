// Demuxing and decoding of the generated test video, from a file held in memory.
#include "Platform/DirectShow/MediaDecoder.h"
#include "tests/Platform/DirectShow/VideoFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using DirectShow::DecodedItem;
using DirectShow::MediaDecoder;

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The colour in the upper half of a bottom-up frame, in the middle or at column x.
uint32_t UpperColour(const DecodedItem& item, const DirectShow::VideoFormat& format, int x = -1) {
    const uint8_t* pixel = item.data.data() + size_t(format.height - 1 - format.height / 4) * size_t(format.pitch) +
                           size_t(x < 0 ? format.width / 2 : x) * 3;
    return uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
}

class MediaDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { bytes_ = ReadAll(TestVideoPath("decoder.webm", spec_)); }
    std::unique_ptr<MediaDecoder> Open() {
        HRESULT result = E_FAIL;
        auto decoder = MediaDecoder::Open(DirectShow::MemoryStream(bytes_), &result);
        EXPECT_EQ(result, S_OK);
        return decoder;
    }

    TestVideoSpec spec_;
    std::vector<uint8_t> bytes_;
};

TEST_F(MediaDecoderTest, DeliversEveryFrameAtItsTimeWithItsColourAndTheSound) {
    auto decoder = Open();
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->HasVideo());
    ASSERT_TRUE(decoder->HasAudio());
    const DirectShow::VideoFormat video = decoder->Video();
    EXPECT_EQ(video.width, 66);
    EXPECT_EQ(video.height, 50);
    EXPECT_EQ(video.pitch, 200) << "66 pixels of 3 bytes, rounded up to 4";
    EXPECT_EQ(video.frameTime, UNITS / spec_.framesPerSecond);
    EXPECT_EQ(decoder->Audio().channels, 2);
    EXPECT_EQ(decoder->Audio().sampleRate, 44100);
    EXPECT_NEAR(double(decoder->Duration()) / UNITS, 1.0, 0.05);

    decoder->Select(true, true);
    int frames = 0;
    REFERENCE_TIME sound = 0;
    for (DecodedItem item = decoder->Next(); item.kind != DecodedItem::End; item = decoder->Next()) {
        if (item.kind == DecodedItem::Audio) {
            sound += item.end - item.start;
            continue;
        }
        EXPECT_EQ(item.start, frames * video.frameTime);
        EXPECT_EQ(item.data.size(), size_t(video.pitch) * size_t(video.height));
        EXPECT_LE(ColourDistance(UpperColour(item, video), FrameColour(frames)), 24) << "frame " << frames;
        EXPECT_LE(ColourDistance(UpperColour(item, video, video.width - 1), FrameColour(frames)), 24) << "last column";
        ++frames;
    }
    EXPECT_EQ(frames, spec_.frames);
    EXPECT_NEAR(double(sound) / UNITS, 1.0, 0.1);
}

// A picture of bands of rows, each row one colour: every delivered row is one colour from its first pixel to its
// last. The colour converter's vector code writes whole blocks of pixels past a row's end; had it written straight
// into the bottom-up picture, each row would spill over the start of the one above, and the first past the end of
// the buffer.
TEST(MediaDecoderRowsTest, EveryRowIsWholeAndNoneSpillsIntoItsNeighbour) {
    TestVideoSpec spec;
    spec.sound = false;
    spec.frames = 3;
    spec.painter = [&spec](int, std::vector<uint8_t>& rgb) {
        for (int y = 0; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x) {
                uint8_t* pixel = &rgb[(size_t(y) * size_t(spec.width) + size_t(x)) * 3];
                const bool first = (y / 8) % 2 == 0;
                pixel[0] = first ? 0xC0 : 0x20;
                pixel[1] = first ? 0x30 : 0xA0;
                pixel[2] = first ? 0x20 : 0xE0;
            }
    };
    const std::vector<uint8_t> bytes = ReadAll(TestVideoPath("bands.webm", spec));
    HRESULT result = E_FAIL;
    auto decoder = MediaDecoder::Open(DirectShow::MemoryStream(bytes), &result);
    ASSERT_NE(decoder, nullptr);
    decoder->Select(true, false);
    const DirectShow::VideoFormat video = decoder->Video();
    int frames = 0;
    for (DecodedItem item = decoder->Next(); item.kind != DecodedItem::End; item = decoder->Next(), ++frames) {
        ASSERT_EQ(item.data.size(), size_t(video.pitch) * size_t(video.height));
        for (int y = 0; y < video.height; ++y) {
            const uint8_t* row = item.data.data() + size_t(y) * size_t(video.pitch);
            const auto colour = [row](int x) {
                return uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
            };
            for (int x : {0, 1, 2, 3, 4, 5, video.width - 1})
                EXPECT_LE(ColourDistance(colour(x), colour(video.width / 2)), 12)
                    << "frame " << frames << ", row " << y << ", pixel " << x;
        }
    }
    EXPECT_EQ(frames, spec.frames);
}

TEST_F(MediaDecoderTest, SeekingGoesToTheKeyFrameBeforeTheTime) {
    auto decoder = Open();
    ASSERT_NE(decoder, nullptr);
    decoder->Select(true, false);
    ASSERT_TRUE(decoder->Seek(UNITS * 6 / 10));
    DecodedItem item = decoder->Next();
    ASSERT_EQ(item.kind, DecodedItem::Video);
    EXPECT_EQ(item.start, UNITS * 4 / 10) << "key frames every 4 frames";
    EXPECT_LE(ColourDistance(UpperColour(item, decoder->Video()), FrameColour(4)), 24);
}

TEST_F(MediaDecoderTest, DamagedInputEndsCleanly) {
    const struct {
        const char* what;
        size_t keep;    // bytes kept from the start of the file
        bool flipBytes; // every 37th byte after the header inverted
    } cases[] = {
        {"empty", 0, false},
        {"header only", 40, false},
        {"cut in half", bytes_.size() / 2, false},
        {"scrambled", bytes_.size(), true},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes(bytes_.begin(), bytes_.begin() + long(c.keep));
        if (c.flipBytes)
            for (size_t i = 400; i < bytes.size(); i += 37)
                bytes[i] = uint8_t(~bytes[i]);
        HRESULT result = S_OK;
        auto decoder = MediaDecoder::Open(DirectShow::MemoryStream(bytes), &result);
        if (!decoder) {
            EXPECT_EQ(result, VFW_E_UNKNOWN_FILE_TYPE) << c.what;
            continue;
        }
        decoder->Select(true, true);
        int items = 0;
        while (decoder->Next().kind != DecodedItem::End)
            ASSERT_LT(++items, 10000) << c.what;
    }
}

TEST(MediaDecoderFormatTest, FilesThatNameOtherFilesAreRefused) {
    const std::string playlist = "ffconcat version 1.0\nfile '/etc/passwd'\n";
    const std::string m3u = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n/etc/passwd\n#EXT-X-ENDLIST\n";
    for (const std::string& text : {playlist, m3u}) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        HRESULT result = S_OK;
        EXPECT_EQ(MediaDecoder::Open(DirectShow::MemoryStream(bytes), &result), nullptr) << text;
        EXPECT_EQ(result, VFW_E_UNKNOWN_FILE_TYPE);
    }
}

} // namespace
