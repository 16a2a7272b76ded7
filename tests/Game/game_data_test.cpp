#include "Platform/Win/User/CursorFile.h"
#include "Zelkor/core/files/ZStringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadData(const std::string& relative) {
    std::ifstream in(std::string(GAME_DATA_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The menus' questions and notices come from the string table the build writes: UTF-16 with its byte-order mark,
// each key with its title, message and buttons, as the engine's table reads them.
TEST(GameDataTest, StringTableHoldsTheMenusTexts) {
    const std::string bytes = ReadData("GUI/dxGUI/stringtable.txt");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    ZStringTable table(bytes);
    const struct {
        const char16_t* Key;
        size_t Texts;
    } keys[] = {
        {u"ZMM_QUIT_APP", 4},          {u"ZMM_PROFILE_ALREADY_EXIST", 4},
        {u"ZMM_DELETE_PROFILE", 4},    {u"ZMM_PROFILE_ILLEGAL_NAME", 3},
        {u"ZMM_LOAD_ILLEGAL_NAME", 3}, {u"ZMM_LOAD_MISSION_NOT_KEPT", 4},
        {u"ZMM_DELETE_SAVED_GAME", 4}, {u"ZMM_OVERWRITE_SAVED_GAME", 4},
        {u"ZMM_SAVE_ILLEGAL_NAME", 3},
    };
    for (const auto& key : keys) {
        const std::vector<const char16_t*>& texts = table.GetString(key.Key);
        ASSERT_EQ(texts.size(), key.Texts) << std::u16string(key.Key).size();
        for (const char16_t* text : texts)
            EXPECT_FALSE(std::u16string(text).empty());
    }
    EXPECT_EQ(std::u16string(table.GetString(u"ZMM_QUIT_APP")[1]), u"Leave Vardane and return to the desktop?");
}

// The logo is drawn over the whole screen from its 1024 x 768 texels.
TEST(GameDataTest, LogoCoversTheBaseScreen) {
    const std::string dds = ReadData("Textures/Vardane_logo.dds");
    ASSERT_GE(dds.size(), 128u);
    EXPECT_EQ(dds.substr(0, 4), "DDS ");
    auto read32 = [&dds](size_t at) {
        return uint32_t(uint8_t(dds[at])) | uint32_t(uint8_t(dds[at + 1])) << 8 | uint32_t(uint8_t(dds[at + 2])) << 16 |
               uint32_t(uint8_t(dds[at + 3])) << 24;
    };
    EXPECT_EQ(read32(16), 1024u) << "width";
    EXPECT_EQ(read32(12), 768u) << "height";
}

// The nine pointers the engine loads from the GUI folder read back as animated cursors of 32 x 32 frames, the arrow
// pointing from its corner and the others from their middle.
TEST(GameDataTest, PointersAreAnimatedCursors) {
    for (const char* name :
         {"move", "attack", "enter", "heal", "repair", "exp_time", "arrow", "selection", "noaction"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadData(std::string("GUI/Cursors/") + name + ".ani");
        std::string error;
        const auto cursor =
            Win::ParseAnimatedCursor(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), error);
        ASSERT_TRUE(cursor) << error;
        ASSERT_FALSE(cursor->frames.empty());
        const bool arrow = std::string(name) == "arrow";
        for (const Win::CursorImage& frame : cursor->frames) {
            EXPECT_EQ(frame.width, 32);
            EXPECT_EQ(frame.height, 32);
            EXPECT_EQ(frame.hotX, arrow ? 1 : 16);
            EXPECT_EQ(frame.hotY, arrow ? 1 : 16);
            const auto opaque = std::count_if(frame.pixels.begin(), frame.pixels.end(),
                                              [](uint32_t pixel) { return pixel >> 24 == 0xFF; });
            EXPECT_GT(opaque, 40) << "a visible shape";
            EXPECT_LT(opaque, 32 * 32 / 2) << "a pointer, not a block";
        }
    }
}

} // namespace
