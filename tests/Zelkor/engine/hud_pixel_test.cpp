// The heads-up display and the drawing aids in the engine's own frames on the real render driver: the satellite
// timer line before any hover, the minimap with its unit dots, fog and camera outline, the timer line, the selection
// rectangle, tooltips kept on the screen, the profiler's statistics and a debug drawing. Each frame is kept as a BMP
// under frames/.
#include "tests/support/HostProgram.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

using TestSupport::Colour;

// Must match the host's window size: Shot checks each BMP's width against Width, and Near clips
// its search to this screen.
constexpr int Width = 1024, Height = 768;

// The game's layout in a scratch folder, the stand-in program run once for the suite.
class HudPixelTest : public ::testing::Test {
protected:
    // Runs once for all tests: it lays out the game's bin, Plugins, Data and Shots folders in a
    // scratch folder, copies in the host program, the render plugin and the Textures, Shaders and
    // Materials data, writes the config and scripts, then runs the host to the end so that every
    // test reads the same screenshots and output.
    static void SetUpTestSuite() {
        namespace fs = std::filesystem;
        Scratch = std::make_unique<ScratchFolder>();
        fs::create_directories(Scratch->Path("Game/bin/Plugins"));
        fs::create_directories(Scratch->Path("Shots"));
        fs::copy_file(HUD_PIXEL_HOST, Scratch->Path("Game/bin/hud_pixel_host"));
        // Gives the copied program's owner read, write and execute rights, so it can be run from
        // its new place.
        fs::permissions(Scratch->Path("Game/bin/hud_pixel_host"), fs::perms::owner_all);
        fs::copy_file(VEXEL_PLUGIN, Scratch->Path("Game/bin/Plugins/Vexel.zp"));
        for (const char* folder : {"Textures", "Shaders", "Materials"}) {
            fs::create_directories(Scratch->Path(std::string("Data/") + folder));
            fs::copy(std::string(GAME_DATA_DIR) + "/" + folder, Scratch->Path(std::string("Data/") + folder),
                     fs::copy_options::recursive);
        }
        // 1024 x 768 windowed, shadows, filtering and dynamic lights off.
        Scratch->Write("Game/bin/cfg.dat",
                       TestSupport::ConfigFile({Width, Height, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, -1, 0, 0}));
        Scratch->Write("Data/Scripts/init.zls", "");
        // Registers the data folders and Shots, from which Shot later reads the screenshots the
        // host saves.
        Scratch->Write("Data/Scripts/addpath.zls", "Z_AddPath(\"Data\\\\Textures\\\\\", 5)\n"
                                                   "Z_AddPath(\"Data\\\\Materials\\\\\", 16)\n"
                                                   "Z_AddPath(\"Data\\\\Shaders\\\\\", 17)\n"
                                                   "Z_AddPath(\"Shots\\\\\", 2)\n");
        // The host's output goes to host.out; HostOutput keeps whether the run succeeded, the
        // whole text, each line's rest by its first word (Said) and the probe coordinates
        // (Probes).
        Host = std::make_unique<TestSupport::HostOutput>(
            TestSupport::RunHostProgram(Scratch->Path("Game/bin/hud_pixel_host"), {}, Scratch->Path("host.out")));
    }
    // Host is dropped before Scratch.
    static void TearDownTestSuite() {
        Host.reset();
        Scratch.reset();
    }

    // Each test first checks that the host ran and that start-up, rendering and screenshots
    // reported 0; an assertion failure here stops only that test.
    void SetUp() override {
        ASSERT_TRUE(Host->Succeeded) << Host->Text;
        EXPECT_EQ(Said("init"), " 0") << Host->Text;
        EXPECT_EQ(Said("frame"), " 0") << Host->Text;
        EXPECT_EQ(Said("screenshot"), " 0") << Host->Text;
    }

    // The rest of the line after the key, leading space included: the host's "seen marked 1 hidden
    // marked 0" gives Said("seen") == " marked 1 hidden marked 0". An absent key gives an empty
    // string, so the comparison fails instead of at() throwing.
    static std::string Said(const char* key) { return Host->Said.count(key) ? Host->Said.at(key) : std::string(); }
    // Screenshot n, kept as frames/<name>.bmp.
    static std::string Shot(int n, const char* name) {
        char file[32];
        // The host's shots are numbered in the order it takes them: 0 HUD alone, 1 minimap, 2
        // selection, 3 tooltips, 4 profiler, 5 debug. The name (16 + 6 + 4 characters and the
        // terminator) fits the 32-byte buffer.
        std::snprintf(file, sizeof file, "Shots/ZelkorShot%6d.bmp", n);
        const std::string bmp = Scratch->Read(file);
        std::filesystem::create_directories("frames");
        // The copy under frames/ is written before any check, so a failing test still leaves its
        // picture.
        std::ofstream(std::filesystem::path("frames") / (std::string(name) + ".bmp"), std::ios::binary) << bmp;
        // 54 bytes are the BMP file header (14) and the info header (40); offset 18 holds the
        // image width, read only when the headers are all there.
        EXPECT_GE(bmp.size(), 54u) << Host->Text;
        if (bmp.size() >= 54u) {
            EXPECT_EQ(TestSupport::Read32(bmp, 18), uint32_t(Width));
        }
        return bmp;
    }
    static Colour Probe(const std::string& bmp, const char* name) {
        // at() throws if the host printed no probe of that name.
        const auto& at = Host->Probes.at(name);
        return TestSupport::BmpPixel(bmp, at.first, at.second);
    }
    // Whether a pixel within `reach` of (x, y) matches.
    static bool Near(const std::string& bmp, int x, int y, int reach, const std::function<bool(Colour)>& match) {
        // Searches a (2 * reach + 1)-square, 3 x 3 for reach 1, skipping pixels off the screen;
        // the first match ends the search.
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (x + dx >= 0 && y + dy >= 0 && x + dx < Width && y + dy < Height &&
                    match(TestSupport::BmpPixel(bmp, x + dx, y + dy)))
                    return true;
        return false;
    }
    static int CountIn(const std::string& bmp, int left, int top, int right, int bottom,
                       const std::function<bool(Colour)>& match) {
        int count = 0;
        // Half-open box: columns left to right - 1, rows top to bottom - 1; each match adds 1.
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += match(TestSupport::BmpPixel(bmp, x, y));
        return count;
    }

    // Static so every test of the suite shares the one scratch folder and host run.
    static inline std::unique_ptr<ScratchFolder> Scratch;
    static inline std::unique_ptr<TestSupport::HostOutput> Host;
};

bool Green(Colour c) {
    return c.G > 200 && c.R < 90 && c.B < 90;
}

bool White(Colour c) {
    return c.R > 220 && c.G > 220 && c.B > 220;
}

// The game's start-up makes the tooltips' font, so the timer lines are lettered before the first hover.
TEST_F(HudPixelTest, TheTimerLineHasItsFontBeforeAnyHover) {
    const std::string bmp = Shot(0, "hud_timer_before_hover");
    EXPECT_EQ(Said("hud"), " 0");
    // Shot 0 is taken before any frame, so white here can only be the HUD's own timer line.
    EXPECT_GT(CountIn(bmp, 774, 600, 1020, 700, White), 20) << "the satellite's timer line, right-aligned";
    EXPECT_EQ(CountIn(bmp, 0, 0, 1024, 580, White), 0) << "nothing white above it";
}

TEST_F(HudPixelTest, TheMinimapShowsTheUnitsWhereTheyAreSeenUnderItsFogWithTheCameraOutline) {
    const std::string bmp = Shot(1, "hud_minimap");
    // A 160 x 160 box, 14 pixels from the left and 19 from the bottom edge.
    EXPECT_EQ(Said("minimap"), " 14 589 174 749") << "the bottom-left corner of a 1024 x 768 screen";
    EXPECT_EQ(Said("seen"), " marked 1 hidden marked 0");
    const Colour scout = Probe(bmp, "scout"), seen = Probe(bmp, "seen"), hidden = Probe(bmp, "hidden");
    EXPECT_GT(scout.G, scout.R + 60) << "the player's side in green";
    EXPECT_GT(scout.G, scout.B + 60);
    EXPECT_GT(seen.R, 200) << "a seen enemy in red";
    EXPECT_LT(seen.G, 60);
    EXPECT_LT(seen.B, 60);
    const auto& at = Host->Probes.at("scout");
    // 12 pixels left of the scout's dot, well inside its viewing range of 30, so the ground there
    // is out of the fog.
    const Colour inSight = TestSupport::BmpPixel(bmp, at.first - 12, at.second);
    EXPECT_GT(inSight.G, hidden.G + 40) << "where the player's units see the terrain shows clear, elsewhere dark";
    EXPECT_LT(TestSupport::ColourDistance(hidden, Colour{0, 0, 0}), 150) << "an unseen enemy is not drawn: its ground stays dark";
    for (const char* edge : {"edge0", "edge1", "edge2", "edge3"}) {
        const auto& point = Host->Probes.at(edge);
        EXPECT_TRUE(Near(bmp, point.first, point.second, 1, Green)) << edge << " of the camera outline";
    }
    // (300, 300) lies outside the minimap's box.
    EXPECT_FALSE(Near(bmp, 300, 300, 0, Green)) << "nothing of the minimap over the 3-D view";
    EXPECT_GT(CountIn(bmp, 774, 600, 1020, 700, White), 20) << "the satellite's timer line, right-aligned";
    // White only right of x = 774 shows the line is right-aligned.
    EXPECT_EQ(CountIn(bmp, 500, 600, 774, 700, White), 0);
}

TEST_F(HudPixelTest, TheSelectionRectangleIsATranslucentGreyBoxWithAWhiteFrame) {
    const std::string before = Shot(1, "hud_minimap"), bmp = Shot(2, "hud_selection");
    const Colour scene = TestSupport::BmpPixel(before, 450, 300), inside = TestSupport::BmpPixel(bmp, 450, 300);
    // a = 143 / 255, about 0.561; a scene red of 40 expects 0.561 * 127 + 0.439 * 40, about 88.8,
    // within 6.
    const float a = float(0x8F) / 255.0f;
    EXPECT_NEAR(inside.R, a * 127.0f + (1.0f - a) * float(scene.R), 6.0f);
    EXPECT_NEAR(inside.G, a * 127.0f + (1.0f - a) * float(scene.G), 6.0f);
    EXPECT_NEAR(inside.B, a * 127.0f + (1.0f - a) * float(scene.B), 6.0f);
    // The midpoints of the box's left, right, top and bottom edges.
    for (const auto& [x, y] : {std::pair{300, 300}, std::pair{600, 300}, std::pair{450, 200}, std::pair{450, 400}})
        EXPECT_TRUE(Near(bmp, x, y, 1, White)) << x << ", " << y;
    // Shots 1 and 2 come from the same camera, so pixels outside the box must be equal exactly.
    EXPECT_EQ(TestSupport::ColourDistance(TestSupport::BmpPixel(bmp, 650, 300), TestSupport::BmpPixel(before, 650, 300)), 0)
        << "outside the box the scene is untouched";
}

TEST_F(HudPixelTest, TooltipsStayOnTheScreenBesideThePointer) {
    const std::string before = Shot(1, "hud_minimap"), bmp = Shot(3, "hud_tooltip");
    auto bluish = [](Colour c) { return c.B > c.G + 30 && c.B > c.R + 30; };
    EXPECT_TRUE(bluish(TestSupport::BmpPixel(bmp, Width - 3, Height - 3)))
        << "a pointer at the bottom-right corner pushes the box in up to the screen's edges";
    // 37 rows above the bottom corner is no longer tooltip, so the box was moved up just far
    // enough to fit, not flipped far above.
    EXPECT_FALSE(bluish(TestSupport::BmpPixel(bmp, Width - 3, Height - 40)));
    EXPECT_GT(CountIn(bmp, Width - 200, Height - 30, Width, Height, White), 10) << "its text and frame in white";
    // A pointer at (0, 0) puts the box one 32-pixel cursor to the right and below.
    EXPECT_FALSE(bluish(TestSupport::BmpPixel(bmp, 30, 38)));
    EXPECT_TRUE(bluish(TestSupport::BmpPixel(bmp, 35, 38)));
    EXPECT_TRUE(Near(bmp, 32, 38, 1, White)) << "its left frame";
    EXPECT_TRUE(Near(bmp, 38, 32, 1, White)) << "its top frame";
    EXPECT_EQ(TestSupport::ColourDistance(TestSupport::BmpPixel(bmp, 500, 300), TestSupport::BmpPixel(before, 500, 300)), 0);
}

TEST_F(HudPixelTest, TheProfilersStatisticsAreListedAtTheTopLeft) {
    const std::string before = Shot(1, "hud_minimap"), bmp = Shot(4, "hud_profiler");
    // Counts pixels whose colour distance from shot 1 exceeds 100, so only the drawn text counts,
    // not small rendering noise.
    auto changed = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += TestSupport::ColourDistance(TestSupport::BmpPixel(bmp, x, y), TestSupport::BmpPixel(before, x, y)) > 100;
        return count;
    };
    EXPECT_GT(changed(0, 0, 400, 16), 30) << "the first line";
    EXPECT_GT(changed(0, 16, 400, 48), 30) << "the lines below it";
    // Rows 200 to 499 lie below the four profiled entries' lines.
    EXPECT_EQ(changed(0, 200, 1024, 500), 0) << "nothing further down";
}

TEST_F(HudPixelTest, ADebugDrawingShowsItsShapesAndNumbersOnTheScreen) {
    const std::string bmp = Shot(5, "hud_debug");
    auto red = [](Colour c) { return c.R > 200 && c.G < 60 && c.B < 60; };
    auto yellow = [](Colour c) { return c.R > 200 && c.G > 200 && c.B < 60; };
    auto cyan = [](Colour c) { return c.R < 60 && c.G > 200 && c.B > 200; };
    // The rectangle spans (400, 300) to (600, 450): (500, 300) is on its top edge, (400, 400) on
    // its left.
    EXPECT_TRUE(Near(bmp, 500, 300, 1, red)) << "the rectangle's top edge";
    EXPECT_TRUE(Near(bmp, 400, 400, 1, red)) << "its left edge";
    // The diagonal from (400, 300) to (600, 450) falls 0.75 pixel per pixel: at x = 500, y = 300 +
    // 75 = 375.
    EXPECT_TRUE(Near(bmp, 500, 375, 1, yellow)) << "the diagonal";
    EXPECT_GT(CountIn(bmp, 690, 280, 800, 330, cyan), 20) << "the stroked number";
    // (500, 340) lies inside the rectangle, 40 pixels below its top edge and above the diagonal,
    // so no red shows the rectangle is drawn as an outline, not filled.
    EXPECT_FALSE(Near(bmp, 500, 340, 2, red));
}

} // namespace
