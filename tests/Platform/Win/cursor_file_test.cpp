#include "Platform/Win/User/Cursor.h"
#include "Platform/Win/User/CursorFile.h"
#include "tests/Platform/Win/window_test_support.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include "Platform/Win/WideString.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// A bitmap as icon files hold it. `pixels` are 0xAARRGGBB rows top to bottom; `transparent` marks the AND mask.
Bytes IconBitmap(int width, int height, int bitCount, const std::vector<uint32_t>& pixels,
                 const std::vector<bool>& transparent) {
    Bytes b;
    Put32(b, 40);
    Put32(b, width);
    Put32(b, height * 2);
    Put16(b, 1);
    Put16(b, bitCount);
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    std::vector<uint32_t> palette;
    if (bitCount == 1) {
        palette = {0x000000, 0xFFFFFF};
        for (uint32_t colour : palette)
            Put32(b, colour);
    }
    const int colorStride = ((width * bitCount + 31) / 32) * 4;
    for (int row = height - 1; row >= 0; --row) {
        Bytes line(colorStride, 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[row * width + x];
            if (bitCount == 32) {
                for (int k = 0; k < 4; ++k)
                    line[x * 4 + k] = (p >> (8 * k)) & 0xFF;
            } else if ((p & 0xFFFFFF) == 0xFFFFFF) {
                line[x / 8] |= 0x80 >> (x % 8);
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    const int maskStride = ((width + 31) / 32) * 4;
    for (int row = height - 1; row >= 0; --row) {
        Bytes line(maskStride, 0);
        for (int x = 0; x < width; ++x)
            if (transparent[row * width + x])
                line[x / 8] |= 0x80 >> (x % 8);
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// An icon directory (type 1 icon, 2 cursor) holding the given images.
Bytes IconFile(int type, const std::vector<std::pair<Bytes, std::array<int, 4>>>& images) {
    Bytes b;
    Put16(b, 0);
    Put16(b, type);
    Put16(b, images.size());
    uint32_t offset = 6 + 16 * images.size();
    for (const auto& [data, info] : images) { // info: width, height, hot x (planes), hot y (bit count)
        b.push_back(info[0] & 0xFF);
        b.push_back(info[1] & 0xFF);
        b.push_back(0);
        b.push_back(0);
        Put16(b, info[2]);
        Put16(b, info[3]);
        Put32(b, data.size());
        Put32(b, offset);
        offset += data.size();
    }
    for (const auto& [data, info] : images)
        b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes TwoByTwoCursor(uint32_t colour, int hotX, int hotY) {
    return IconFile(
        2, {{IconBitmap(2, 2, 32, {colour, colour, colour, 0}, {false, false, false, true}), {2, 2, hotX, hotY}}});
}

Bytes Chunk(const char* tag, const Bytes& data) {
    Bytes b;
    PutTag(b, tag);
    Put32(b, data.size());
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1)
        b.push_back(0);
    return b;
}

Bytes Table(const std::vector<uint32_t>& values) {
    Bytes b;
    for (uint32_t v : values)
        Put32(b, v);
    return b;
}

struct AniParts {
    uint32_t frameCount = 2;
    uint32_t stepCount = 3;
    uint32_t displayRate = 6;
    uint32_t flags = 3;
    bool withHeader = true;
    std::vector<uint32_t> rate = {2, 4, 8};
    std::vector<uint32_t> sequence = {0, 1, 0};
    std::vector<Bytes> frames = {TwoByTwoCursor(0xFFFF0000, 0, 0), TwoByTwoCursor(0xFF00FF00, 1, 1)};
};

Bytes AniFile(const AniParts& parts) {
    Bytes body;
    PutTag(body, "ACON");
    Bytes info;
    PutTag(info, "INFO");
    Bytes title = Chunk("INAM", Bytes{'t', 'e', 's', 't', 0});
    info.insert(info.end(), title.begin(), title.end());
    const Bytes infoList = Chunk("LIST", info);
    body.insert(body.end(), infoList.begin(), infoList.end());
    if (parts.withHeader) {
        const Bytes header =
            Chunk("anih", Table({36, parts.frameCount, parts.stepCount, 0, 0, 0, 0, parts.displayRate, parts.flags}));
        body.insert(body.end(), header.begin(), header.end());
    }
    if (!parts.rate.empty()) {
        const Bytes rate = Chunk("rate", Table(parts.rate));
        body.insert(body.end(), rate.begin(), rate.end());
    }
    if (!parts.sequence.empty()) {
        const Bytes sequence = Chunk("seq ", Table(parts.sequence));
        body.insert(body.end(), sequence.begin(), sequence.end());
    }
    Bytes frames;
    PutTag(frames, "fram");
    for (const Bytes& frame : parts.frames) {
        const Bytes icon = Chunk("icon", frame);
        frames.insert(frames.end(), icon.begin(), icon.end());
    }
    const Bytes frameList = Chunk("LIST", frames);
    body.insert(body.end(), frameList.begin(), frameList.end());
    return Chunk("RIFF", body);
}

TEST(CursorFile, ReadsColourMaskAndHotSpot) {
    std::string error;
    const auto cursor = Win::ParseCursorFile(TwoByTwoCursor(0x80123456, 1, 0), error);
    ASSERT_TRUE(cursor) << error;
    EXPECT_EQ(cursor->width, 2);
    EXPECT_EQ(cursor->height, 2);
    EXPECT_EQ(cursor->hotX, 1);
    EXPECT_EQ(cursor->hotY, 0);
    EXPECT_EQ(cursor->pixels, (std::vector<uint32_t>{0x80123456, 0x80123456, 0x80123456, 0}));

    // A monochrome icon: white and black opaque, masked pixels transparent, hot spot in the middle.
    const Bytes icon = IconFile(1, {{IconBitmap(4, 2, 1, {0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0, 0, 0},
                                                {false, false, false, false, true, true, true, true}),
                                     {4, 2, 1, 1}}});
    const auto mono = Win::ParseCursorFile(icon, error);
    ASSERT_TRUE(mono) << error;
    EXPECT_EQ(mono->pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(mono->pixels[1], 0xFF000000u);
    EXPECT_EQ(mono->pixels[4], 0x00000000u);
    EXPECT_EQ(mono->hotX, 2);
    EXPECT_EQ(mono->hotY, 1);
}

TEST(CursorFile, PicksTheImageClosestToThirtyTwo) {
    std::vector<uint32_t> big(32 * 32, 0xFF0000FF), small(16 * 16, 0xFFFF0000);
    const Bytes file = IconFile(2, {{IconBitmap(16, 16, 32, small, std::vector<bool>(256)), {16, 16, 0, 0}},
                                    {IconBitmap(32, 32, 32, big, std::vector<bool>(1024)), {32, 32, 5, 6}}});
    std::string error;
    const auto cursor = Win::ParseCursorFile(file, error);
    ASSERT_TRUE(cursor) << error;
    EXPECT_EQ(cursor->width, 32);
    EXPECT_EQ(cursor->hotX, 5);
}

TEST(CursorFile, RefusesDamagedFiles) {
    const Bytes good = TwoByTwoCursor(0xFFFFFFFF, 0, 0);
    for (size_t length = 0; length < good.size(); ++length) {
        std::string error;
        EXPECT_FALSE(Win::ParseCursorFile(Bytes(good.begin(), good.begin() + length), error)) << length;
        EXPECT_FALSE(error.empty());
    }
    Bytes wrongType = good;
    wrongType[2] = 3;
    Bytes offsetOutside = good;
    offsetOutside[18] = 0xFF;
    Bytes hugeWidth = good;
    hugeWidth[22 + 4] = 0xFF;
    hugeWidth[22 + 5] = 0xFF;
    for (const Bytes& bad : {wrongType, offsetOutside, hugeWidth}) {
        std::string error;
        EXPECT_FALSE(Win::ParseCursorFile(bad, error));
    }
}

Bytes PngFile(int width, int height, const std::vector<uint32_t>& rgba) {
    int size = 0;
    unsigned char* png =
        stbi_write_png_to_mem(reinterpret_cast<const unsigned char*>(rgba.data()), width * 4, width, height, 4, &size);
    Bytes file(png, png + size);
    STBIW_FREE(png);
    return file;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The PNG file with its header's size changed, the header's checksum kept right.
Bytes ResizedPng(Bytes png, uint32_t width, uint32_t height) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = uint8_t(width >> (24 - 8 * i));
        png[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    const uint32_t crc = Crc32(png.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

TEST(CursorFile, ReadsPngImagesUpToTheLargestCursor) {
    const Bytes png = PngFile(2, 1, {0x80332211, 0xFF665544}); // bytes R, G, B, A
    std::string error;
    const auto cursor = Win::ParseCursorFile(IconFile(2, {{png, {2, 1, 1, 0}}}), error);
    ASSERT_TRUE(cursor) << error;
    EXPECT_EQ(cursor->pixels, (std::vector<uint32_t>{0x80112233, 0xFF445566}));
    EXPECT_EQ(cursor->hotX, 1);

    // A huge image is refused by its header, before its pixels are decoded (here they are missing).
    const Bytes huge = ResizedPng(png, 16384, 16384);
    EXPECT_FALSE(Win::ParseCursorFile(IconFile(2, {{huge, {0, 0, 0, 0}}}), error));
    EXPECT_NE(error.find("size out of range"), std::string::npos) << error;
}

TEST(AnimatedCursor, ReadsFramesRatesAndSequence) {
    std::string error;
    const auto cursor = Win::ParseAnimatedCursor(AniFile({}), error);
    ASSERT_TRUE(cursor) << error;
    ASSERT_EQ(cursor->frames.size(), 2u);
    EXPECT_EQ(cursor->frames[1].pixels[0], 0xFF00FF00u);
    EXPECT_EQ(cursor->frames[1].hotX, 1);
    EXPECT_EQ(cursor->sequence, (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_EQ(cursor->jiffies, (std::vector<uint32_t>{2, 4, 8}));

    AniParts plain;
    plain.flags = 1;
    plain.rate.clear();
    plain.sequence.clear();
    const auto simple = Win::ParseAnimatedCursor(AniFile(plain), error);
    ASSERT_TRUE(simple) << error;
    EXPECT_EQ(simple->sequence, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(simple->jiffies, (std::vector<uint32_t>{6, 6}));
}

TEST(AnimatedCursor, RefusesTruncatedAndInconsistentFiles) {
    const Bytes good = AniFile({});
    for (size_t length = 0; length < good.size(); ++length) {
        std::string error;
        ASSERT_FALSE(Win::ParseAnimatedCursor(Bytes(good.begin(), good.begin() + length), error)) << length;
    }
    struct Case {
        const char* what;
        AniParts parts;
    };
    std::vector<Case> cases(7);
    cases[0] = {"no header", {}};
    cases[0].parts.withHeader = false;
    cases[1] = {"more frames announced than stored", {}};
    cases[1].parts.frameCount = 3;
    cases[2] = {"sequence names a missing frame", {}};
    cases[2].parts.sequence = {0, 1, 2};
    cases[3] = {"rate table too short", {}};
    cases[3].parts.rate = {1, 2};
    cases[4] = {"raw bitmap frames", {}};
    cases[4].parts.flags = 2;
    cases[5] = {"damaged frame", {}};
    cases[5].parts.frames[1].resize(30);
    cases[6] = {"sequence table too short", {}};
    cases[6].parts.sequence = {0};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Win::ParseAnimatedCursor(AniFile(c.parts), error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Any single damaged byte is read safely, whatever the outcome (the sanitizers watch the reads).
    for (size_t at = 0; at < good.size(); ++at)
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
            Bytes damaged = good;
            damaged[at] = value;
            std::string error;
            Win::ParseAnimatedCursor(damaged, error);
        }
    Bytes oversizedRiff = good;
    oversizedRiff[4] += 2;
    std::string error;
    EXPECT_FALSE(Win::ParseAnimatedCursor(oversizedRiff, error));
}

TEST(AnimatedCursor, LongStepsAreCappedAndAnimateWithoutHanging) {
    AniParts parts;
    parts.rate = {0x10000000, 0x20000000, 0x30000000}; // each overflows 32-bit milliseconds to 0
    const Bytes file = AniFile(parts);
    std::string error;
    const auto cursor = Win::ParseAnimatedCursor(file, error);
    ASSERT_TRUE(cursor) << error;
    EXPECT_EQ(cursor->jiffies, std::vector<uint32_t>(3, 216000)); // an hour at most

    TestWindow window;
    const ScratchFolder folder;
    folder.Write("long_step.ani", std::string(file.begin(), file.end()));
    const HCURSOR loaded = LoadCursorFromFileW(Win::Utf8ToUtf16(folder.Path("long_step.ani")).c_str());
    ASSERT_NE(loaded, nullptr);
    SetCursor(loaded);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); // animates the cursor; returns
    SetCursor(nullptr);
    EXPECT_TRUE(DestroyCursor(loaded));
}

TEST(AnimatedCursor, LoadsFromFileAndBecomesTheCurrentCursor) {
    TestWindow window;
    const ScratchFolder scratch;
    const std::filesystem::path folder = std::filesystem::path(scratch.Path()).parent_path();
    const Bytes file = AniFile({});
    scratch.Write("Move.ani", std::string(file.begin(), file.end()));
    scratch.Write("broken.ani", "RIFF");

    const std::u16string name = Win::Utf8ToUtf16(folder.string()) + u"\\move.ANI";
    const HCURSOR cursor = LoadCursorFromFileW(name.c_str());
    ASSERT_NE(cursor, nullptr);
    Win::CursorImage first;
    ASSERT_TRUE(Win::GetCursorImage(cursor, first));
    EXPECT_GT(first.width, 0);
    EXPECT_EQ(first.pixels.size(), size_t(first.width * first.height));
    EXPECT_EQ(LoadCursorFromFileW((Win::Utf8ToUtf16(folder.string()) + u"/broken.ani").c_str()), nullptr);
    EXPECT_EQ(LoadCursorFromFileW(u"/no/such/cursor.ani"), nullptr);

    SetCursor(cursor);
    EXPECT_EQ(GetCursor(), cursor);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); // the animation runs while messages are fetched
    EXPECT_EQ(SetCursor(nullptr), cursor);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_FALSE(DestroyCursor(cursor));
    EXPECT_FALSE(Win::GetCursorImage(cursor, first));
}

// Default handling of WM_SETCURSOR over the client area shows the class's pointer; a class without one leaves the
// pointer as it is.
TEST(Cursor, DefaultHandlingShowsTheClassPointer) {
    ScratchFolder scratch;
    const Bytes file = TwoByTwoCursor(0xFF00FF00, 0, 0);
    scratch.Write("green.cur", std::string(file.begin(), file.end()));
    const HCURSOR green = LoadCursorFromFileW(Win::Utf8ToUtf16(scratch.Path("green.cur")).c_str());
    ASSERT_NE(green, nullptr);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"GreenPointerClass";
    windowClass.hCursor = green;
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    HWND window = CreateWindowExW(0, u"GreenPointerClass", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    TestWindow plain;

    const HCURSOR before = SetCursor(nullptr);
    EXPECT_EQ(SendMessageW(plain.handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(plain.handle()),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              FALSE);
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_EQ(SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(GetCursor(), green);

    SetCursor(before);
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassW(u"GreenPointerClass", nullptr));
    EXPECT_TRUE(DestroyCursor(green));
}

TEST(Cursor, DisplayCountAndClipping) {
    const int start = ShowCursor(FALSE);
    EXPECT_EQ(ShowCursor(TRUE), start + 1);
    const RECT clip{10, 20, 30, 40};
    ClipCursor(&clip);
    SetCursorPos(100, 0);
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 29);
    EXPECT_EQ(p.y, 20);
    ClipCursor(nullptr);
    SetCursorPos(100, 0);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 100);
}

} // namespace
