/*
 * Builds the game's folder layout in a scratch folder and runs a host program that draws one
 * terrain frame and saves it as a screenshot. It then checks the result codes the host reports and
 * colours at named screen points in the bitmap. SetUp must finish before the test body starts,
 * because the host finds its cfg.dat, scripts, plugin and data only through the folders laid out
 * there. The host's output reaches the test as two things. "Said" maps a key to the text after it.
 * "Probes" maps a probe name to an (x, y) pixel.
 */
#include "tests/support/HostProgram.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using TestSupport::Colour;

// The game's layout in a scratch folder: the engine's root holds Data/ with our textures, effects and materials;
// the program, its cfg.dat and its Plugins folder lie two folders below it.
class TerrainPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(Scratch.Path("Game/bin/Plugins"));
        fs::create_directories(Scratch.Path("Shots"));
        fs::copy_file(TERRAIN_PIXEL_HOST, Scratch.Path("Game/bin/terrain_pixel_host"));
        // Grants the owner read, write and execute on the copied host so that RunHostProgram can
        // launch it.
        fs::permissions(Scratch.Path("Game/bin/terrain_pixel_host"), fs::perms::owner_all);
        fs::copy_file(VEXEL_PLUGIN, Scratch.Path("Game/bin/Plugins/Vexel.zp"));
        for (const char* folder : {"Textures", "Shaders", "Materials"}) {
            fs::create_directories(Scratch.Path(std::string("Data/") + folder));
            // Copies each data folder's whole subtree into the matching folder under Data/, which
            // is created just before.
            fs::copy(std::string(GAME_DATA_DIR) + "/" + folder, Scratch.Path(std::string("Data/") + folder),
                     fs::copy_options::recursive);
        }
        // 320 x 240 windowed, shadows, filtering and dynamic lights off.
        Scratch.Write("Game/bin/cfg.dat",
                      TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, -1, 0, 0}));
        Scratch.Write("Data/Scripts/init.zls", "");
        // In C++ each "\\\\" puts two backslash characters into the written script, so the file
        // holds paths such as Data\\Textures\\.
        Scratch.Write("Data/Scripts/addpath.zls", "Z_AddPath(\"Data\\\\Textures\\\\\", 5)\n"
                                                  "Z_AddPath(\"Data\\\\Materials\\\\\", 16)\n"
                                                  "Z_AddPath(\"Data\\\\Shaders\\\\\", 17)\n"
                                                  "Z_AddPath(\"Shots\\\\\", 2)\n");
    }

    ScratchFolder Scratch;
};

TEST_F(TerrainPixelTest, DrawsAHillyTerrainLitBySunAndDarkenedByTheFogOfWar) {
    const TestSupport::HostOutput host =
        TestSupport::RunHostProgram(Scratch.Path("Game/bin/terrain_pixel_host"), {}, Scratch.Path("host.out"));
    ASSERT_TRUE(host.Succeeded) << host.Text;
    // A key the host never reported yields an empty string rather than an exception from at(), so
    // a missing line fails the EXPECT_EQ that shows host.Text. Every expected value keeps the
    // leading space that follows the key.
    auto said = [&host](const char* key) { return host.Said.count(key) ? host.Said.at(key) : std::string(); };
    EXPECT_EQ(said("init"), " 0") << host.Text;
    EXPECT_EQ(said("texture"), " 1") << host.Text;
    EXPECT_EQ(said("shader"), " 1") << host.Text;
    EXPECT_EQ(said("view"), " 0") << host.Text;
    EXPECT_EQ(said("render"), " 0") << host.Text;
    EXPECT_EQ(said("blocks"), " 4") << "a 256 x 256 terrain has four blocks, all in view";
    EXPECT_EQ(said("screenshot"), " 0") << host.Text;

    const std::string bmp = Scratch.Read("Shots/ZelkorShot     0.bmp");
    std::filesystem::create_directories("frames");
    // The frame is kept under frames/ in the working folder before any size check, so even a short
    // or broken bitmap is left to inspect.
    std::ofstream(std::filesystem::path("frames") / "terrain_pixel.bmp", std::ios::binary) << bmp;
    // 54 bytes is a BMP file header (14) plus a BITMAPINFOHEADER (40), so the width read at offset
    // 18 lies inside the file.
    ASSERT_GE(bmp.size(), 54u) << host.Text;
    ASSERT_EQ(TestSupport::Read32(bmp, 18), 320u);
    for (const auto& [name, at] : host.Probes)
        ASSERT_TRUE(at.first >= 0 && at.first < 320 && at.second >= 0 && at.second < 240) << name;

    const Colour sky = TestSupport::BmpPixel(bmp, 160, 2);
    EXPECT_EQ(sky.B, 255) << "beyond the terrain's far edge the clear colour shows";
    EXPECT_EQ(sky.G, 0);
    auto probe = [&](const char* name) {
        const auto& at = host.Probes.at(name);
        return TestSupport::BmpPixel(bmp, at.first, at.second);
    };
    const Colour plain = probe("plain"), sunny = probe("sunny"), shaded = probe("shaded");
    EXPECT_GT(plain.G, plain.R + 20) << "the grass texture";
    EXPECT_GT(plain.G, plain.B + 20);
    EXPECT_GT(sunny.G, shaded.G + 30) << "the slope facing the sun is brighter than the one turned away";
    EXPECT_GT(shaded.G, 10) << "ambient light still reaches it";
    const Colour explored = probe("explored"), unexplored = probe("unexplored");
    // The integer form of explored > 1.25 x unexplored avoids division: with unexplored.G = 40,
    // explored.G must exceed 50.
    EXPECT_GT(explored.G * 4, unexplored.G * 5) << "explored ground is lighter than ground never seen";
    EXPECT_GT(plain.G, explored.G) << "and ground seen now lighter still";
}

} // namespace
