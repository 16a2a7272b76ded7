// The dialogs of the game's data as a player sees them: every control lies inside its dialog, and a dialog smaller
// than the screen draws the ground its controls stand on (its background picture, or a backdrop as large as itself
// drawn first), so that no control shows outside the box that holds the others. One control alone is its own ground.
// The report over the playfield above the panel is such a box too: its text reads on its own ground, not on the
// playfield's, white over snow.
#include "Components/Glimra/Dialogs/ZguiFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kBaseWidth = 1024, kBaseHeight = 768;
// A control's flag that keeps it hidden until the menus show it.
constexpr uint8_t kHiddenFlag = 2;

ZguiDialogRecord DialogOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    const auto record = ParseZguiFile(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), error);
    EXPECT_TRUE(record) << error;
    return record ? *record : ZguiDialogRecord{};
}

// The first control covers the whole dialog.
bool DrawsABackdrop(const ZguiDialogRecord& dialog) {
    if (dialog.controls.empty())
        return false;
    const ZguiControlRecord& first = dialog.controls.front();
    return first.x <= 0 && first.y <= 0 && first.x + first.width >= dialog.width &&
           first.y + first.height >= dialog.height;
}

} // namespace

TEST(DialogLayoutTest, EveryControlLiesInsideItsDialogOnTheDialogsGround) {
    size_t dialogs = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(GAME_DATA_DIR) / "GUI/dxGUI")) {
        if (entry.path().extension() != ".zgui")
            continue;
        ++dialogs;
        SCOPED_TRACE(entry.path().filename().string());
        const ZguiDialogRecord dialog = DialogOf(entry.path());
        size_t shown = 0;
        for (const ZguiControlRecord& control : dialog.controls) {
            const std::string id(control.id.begin(), control.id.end());
            EXPECT_TRUE(control.x >= 0 && control.y >= 0 && control.x + control.width <= dialog.width &&
                        control.y + control.height <= dialog.height)
                << id << " at " << control.x << ", " << control.y << " (" << control.width << " x " << control.height
                << ") in a dialog of " << dialog.width << " x " << dialog.height;
            shown += (control.flags & kHiddenFlag) ? 0 : 1;
        }
        const bool wholeScreen = dialog.width >= kBaseWidth && dialog.height >= kBaseHeight;
        if (!wholeScreen && dialog.backgroundTexture.empty() && shown > 1) {
            EXPECT_TRUE(DrawsABackdrop(dialog)) << "its controls show on nothing";
        }
    }
    EXPECT_GT(dialogs, 21u) << "the menus' dialogs and a briefing for each level";
}

// The boxes that open over the main menu and the pause menu, the quit question (300 x 200 in the middle of the
// screen) and the report box, hide each of their buttons whole or leave it whole, so that no button shows cut in
// half beside them.
TEST(DialogLayoutTest, TheBoxesOverTheMenusCutNoButtonOfThem) {
    const ZguiDialogRecord message = DialogOf(fs::path(GAME_DATA_DIR) / "GUI/dxGUI/Message.zgui");
    const struct {
        const char* What;
        int32_t Left, Top, Width, Height;
    } boxes[] = {
        {"the quit question", (kBaseWidth - 300) / 2, (kBaseHeight - 200) / 2, 300, 200},
        {"the report box", message.x, message.y, message.width, message.height},
    };
    for (const auto& box : boxes) {
        const int32_t boxRight = box.Left + box.Width, boxBottom = box.Top + box.Height;
        for (const auto& [name, count] : {std::pair{"main_menu", 5u}, std::pair{"escape", 7u}}) {
            SCOPED_TRACE(std::string(box.What) + " over " + name);
            const ZguiDialogRecord menu =
                DialogOf(fs::path(GAME_DATA_DIR) / "GUI/dxGUI" / (std::string(name) + ".zgui"));
            size_t buttons = 0;
            for (const ZguiControlRecord& control : menu.controls) {
                if (control.typeName != u"ZDX_BUTTON")
                    continue;
                ++buttons;
                const int32_t left = menu.x + control.x, top = menu.y + control.y;
                const int32_t right = left + control.width, bottom = top + control.height;
                const bool inside = left >= box.Left && right <= boxRight && top >= box.Top && bottom <= boxBottom;
                const bool apart = right <= box.Left || left >= boxRight || bottom <= box.Top || top >= boxBottom;
                EXPECT_TRUE(inside || apart) << std::string(control.id.begin(), control.id.end()) << " from " << top
                                             << " to " << bottom << " down";
            }
            EXPECT_EQ(buttons, count);
        }
    }
}
