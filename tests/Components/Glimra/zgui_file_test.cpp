// The ".zgui" format on its own: the sample file that tools/content writes reads and writes back unchanged, older
// versions read, and damaged images are refused with a reason.
#include "tools/content/dialogs/DialogWriter.h"

#include "Components/Glimra/Dialogs/ZguiFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <cstring>
#include <string>

namespace {

// The sample without its background, so that the background's count is an empty string's.
std::vector<uint8_t> SampleBytes() {
    DialogFile dialog = SampleDialog();
    dialog.background.clear();
    const std::string bytes = WriteDialog(dialog);
    return {bytes.begin(), bytes.end()};
}

// Writes value as four bytes, least significant first, over bytes already there, so at + 4 must
// not be past the end.
void Put(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

void Append(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 4);
    Put(bytes, bytes.size() - 4, value);
}

// A string is written as its length in UTF-16 units, then each unit low byte first.
void Append(std::vector<uint8_t>& bytes, const std::u16string& text) {
    Append(bytes, uint32_t(text.size()));
    for (char16_t unit : text) {
        bytes.push_back(uint8_t(unit));
        bytes.push_back(uint8_t(unit >> 8));
    }
}

// Byte offsets in the sample file.
constexpr size_t kVersionAt = 0, kCaptionAt = 4, kBackgroundAt = 54, kFontCountAt = 58, kControlCountAt = 84;
constexpr size_t kFirstControlXAt = 116, kFirstControlIdAt = 145, kFirstElementCountAt = 181;
constexpr size_t kFirstTextureColourRedAt = 237;

// Parsing and writing back must give the same bytes, so the writer drops nothing that the reader
// keeps.
TEST(ZguiFile, SampleReadsAndWritesBackByteIdentical) {
    const std::vector<uint8_t> bytes = SampleBytes();
    std::string error;
    const auto record = ParseZguiFile(bytes, error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->caption, u"Sample");
    ASSERT_EQ(record->controls.size(), 6u);
    EXPECT_EQ(record->controls[1].id, u"OkID");
    EXPECT_EQ(record->controls[1].elements.size(), 2u);
    EXPECT_EQ(record->controls[4].typeName, u"ZDX_SCROLLBAR");
    EXPECT_EQ(WriteZguiFile(*record), bytes);
}

TEST(ZguiFile, EveryTruncationIsRefused) {
    const std::vector<uint8_t> bytes = SampleBytes();
    // Each prefix shorter than the file is tried, from empty to one byte short; the error must
    // tell of reading past the end or of a count larger than what is left.
    for (size_t size = 0; size < bytes.size(); ++size) {
        std::string error;
        EXPECT_FALSE(ParseZguiFile(std::span(bytes.data(), size), error)) << size;
        EXPECT_TRUE(error.find("file ends") != std::string::npos ||
                    error.find("more than the file holds") != std::string::npos)
            << size << ": " << error;
    }
}

TEST(ZguiFile, DamagedFieldsAreRefusedWithTheirReason) {
    // The NaN's bit pattern is copied out so that Put can write it over the first texture colour's
    // red channel.
    float notANumber = std::nanf("");
    uint32_t nanBits = 0;
    std::memcpy(&nanBits, &notANumber, sizeof(nanBits));
    struct Case {
        size_t at;
        uint32_t value;
        const char* reason;
    };
    // Counts are read as signed 32-bit values, so 0xFFFFFFFF is -1; an error found inside a
    // control begins with that control's index.
    const Case cases[] = {
        {kVersionAt, 4, "version 4 is newer than 3"},
        {kCaptionAt, 70000, "caption length 70000 is too long"},
        {kFontCountAt, 0xFFFFFFFF, "font count -1 is negative"},
        {kFontCountAt, 1000, "font count 1000 is more than the file holds"},
        {kControlCountAt, 0x7FFFFFFF, "control count 2147483647 is more than the file holds"},
        {kFirstControlXAt, 1u << 21, "control 0: control x 2097152 is out of range"},
        {kFirstControlIdAt, 0x40000, "control 0: control ID length 262144 is too long"},
        {kFirstElementCountAt, 0x10000, "control 0: element count 65536 is more than the file holds"},
        {kFirstTextureColourRedAt, nanBits, "control 0: element texture colour is not a number"},
    };
    // Each case damages one field of a fresh copy; rfind(reason, 0) == 0 holds only when the error
    // starts with the reason.
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = SampleBytes();
        Put(bytes, c.at, c.value);
        std::string error;
        EXPECT_FALSE(ParseZguiFile(bytes, error)) << c.reason;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
}

// Coordinates are signed and allowed from -limit to limit inclusive; a value that is read comes
// back unchanged, and each refused one is named in the error.
TEST(ZguiFile, CoordinatesAreReadUpToTheirLimitEachWayAndRefusedBeyond) {
    constexpr int32_t limit = kZguiMaxCoordinate;
    const struct {
        int32_t value;
        bool read;
    } cases[] = {
        {limit, true},          {limit + 1, false}, {-limit, true},     {-limit - 1, false},
        {-limit * 1000, false}, {INT32_MIN, false}, {INT32_MAX, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = SampleBytes();
        // The uint32_t cast keeps the two's-complement bits, so a negative value is written as the
        // file holds it.
        Put(bytes, kFirstControlXAt, uint32_t(c.value));
        std::string error;
        const auto record = ParseZguiFile(bytes, error);
        EXPECT_EQ(record.has_value(), c.read) << c.value << ": " << error;
        if (record)
            EXPECT_EQ(record->controls[0].x, c.value);
        else
            EXPECT_EQ(error.rfind("control 0: control x " + std::to_string(c.value) + " is out of range", 0), 0u)
                << error;
    }
}

TEST(ZguiFile, UnsetCountReadsAsEmpty) {
    std::vector<uint8_t> bytes = SampleBytes();
    const std::vector<uint8_t> original = bytes;
    // 0xCCCCCCCC over the background's length is read as no text, and writing back gives the
    // sample's own bytes, whose background is empty.
    Put(bytes, kBackgroundAt, 0xCCCCCCCC);
    std::string error;
    const auto record = ParseZguiFile(bytes, error);
    ASSERT_TRUE(record) << error;
    EXPECT_TRUE(record->backgroundTexture.empty());
    EXPECT_EQ(WriteZguiFile(*record), original);
}

TEST(ZguiFile, OlderVersionsLackStyleAndRectangle) {
    for (int32_t version : {1, 2}) {
        // Builds a file by hand: version, caption, texture and a third, empty string, no fonts,
        // then one control with its type name, seven numbers led by its priority 3, its ID, an
        // empty string and no elements. Version 2 adds four numbers at the end, of which the third
        // is the width, 70.
        std::vector<uint8_t> bytes;
        Append(bytes, uint32_t(version));
        Append(bytes, u"Old");
        Append(bytes, u"skin.dds");
        Append(bytes, u"");
        Append(bytes, 0u);
        Append(bytes, 1u);
        Append(bytes, u"ZDX_SCROLLBAR");
        for (uint32_t value : {3u, 10u, 20u, 30u, 40u, 1u, 1u})
            Append(bytes, value);
        Append(bytes, u"BarID");
        Append(bytes, u"");
        Append(bytes, 0u);
        if (version == 2)
            for (uint32_t value : {5u, 6u, 70u, 80u})
                Append(bytes, value);
        std::string error;
        const auto record = ParseZguiFile(bytes, error);
        ASSERT_TRUE(record) << version << ": " << error;
        EXPECT_EQ(record->hasRectangle, version == 2);
        ASSERT_EQ(record->controls.size(), 1u);
        EXPECT_FALSE(record->controls[0].hasStyle);
        EXPECT_EQ(record->controls[0].priority, 3);
        EXPECT_EQ(record->controls[0].id, u"BarID");
        EXPECT_EQ(record->width, version == 2 ? 70 : 0);
    }
}

} // namespace
