// The map importer in a stand-in game program on the real render driver: a chunked map with a square of rock in
// grass, its edge ring blended half and half through the rock type's mask.
#include "tests/support/HostProgram.h"
#include "tests/support/ScratchFolder.h"
#include "tools/content/art/DdsWriter.h"
#include "tools/content/levels/MapWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using TestSupport::Colour;

// 128 x 128 flat tiles of grass (slot 0) with rock (slot 8, the second type) on x and z from 60 to 67.
ChunkedMap RockInGrass() {
    // Builds the map row by row, z outer and x inner, so tile (x, z) sits at index z * 128 + x in
    // Tiles.
    ChunkedMap map;
    map.Width = map.Height = 128;
    for (int32_t z = 0; z < 128; ++z)
        for (int32_t x = 0; x < 128; ++x) {
            // The rock square is 8 x 8 tiles, x and z from 60 to 67; the host's "rock" probe at
            // 63.5 lies inside it, and its "edge" probe at x 59.5 falls on the grass tile just
            // outside it.
            const bool rock = x >= 60 && x < 68 && z >= 60 && z < 68;
            map.Tiles.push_back(MapTile(0, rock ? 8 : 0, false));
            // One three-float normal per tile, pushed in step with Tiles, so Normals ends with 3 *
            // 128 * 128 floats.
            map.Normals.insert(map.Normals.end(), {0.0f, -1.0f, 0.0f});
        }
    return map;
}

class MapPixelTest : public ::testing::Test {
protected:
    // Lays out the game as the host expects: the program and its plug-ins under Game/bin, the data
    // under Data, and screenshots under Shots.
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(Scratch.Path("Game/bin/Plugins"));
        fs::create_directories(Scratch.Path("Shots"));
        fs::copy_file(MAP_PIXEL_HOST, Scratch.Path("Game/bin/map_pixel_host"));
        // Gives the owner read, write and execute so the copied host can be started.
        fs::permissions(Scratch.Path("Game/bin/map_pixel_host"), fs::perms::owner_all);
        fs::copy_file(VEXEL_PLUGIN, Scratch.Path("Game/bin/Plugins/Vexel.zp"));
        fs::copy_file(ELMARRO_PLUGIN, Scratch.Path("Game/bin/Plugins/Elmarro.zp"));
        for (const char* folder : {"Textures", "Shaders", "Materials"}) {
            fs::create_directories(Scratch.Path(std::string("Data/") + folder));
            fs::copy(std::string(GAME_DATA_DIR) + "/" + folder, Scratch.Path(std::string("Data/") + folder),
                     fs::copy_options::recursive);
        }
        // One uniform 64 x 64 texture that both terrain types name as their mask, so the blend it
        // gives is the same across the whole edge ring.
        Scratch.Write("Data/Textures/half.dds", WriteDds(64, 64, std::vector<uint32_t>(64 * 64, 0x80FFFFFFu)));
        Scratch.Write("Data/Levels/pixel.map", WriteChunkedMap(RockInGrass()));
        // Each type names the mask first and its colour texture second: grass draws ground.dds and
        // rock draws crate.dds, the textures the colour checks below tell apart.
        Scratch.Write("Data/Levels/pixel.mapen", "Z_AddTerrainType('Grass', 'Data\\\\Textures\\\\half.dds')\n"
                                                 "Z_AddTerrainTexture('Grass', 'Data\\\\Textures\\\\ground.dds')\n"
                                                 "Z_AddTerrainType('Rock', 'Data\\\\Textures\\\\half.dds')\n"
                                                 "Z_AddTerrainTexture('Rock', 'Data\\\\Textures\\\\crate.dds')\n");
        Scratch.Write("Game/bin/cfg.dat",
                      TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
        Scratch.Write("Data/Scripts/init.zls", "");
        // The Shots path is where the screenshot lands that the test reads back below.
        Scratch.Write("Data/Scripts/addpath.zls", "Z_AddPath(\"Data\\\\Textures\\\\\", 5)\n"
                                                  "Z_AddPath(\"Data\\\\Levels\\\\\", 13)\n"
                                                  "Z_AddPath(\"Data\\\\Materials\\\\\", 16)\n"
                                                  "Z_AddPath(\"Data\\\\Shaders\\\\\", 17)\n"
                                                  "Z_AddPath(\"Shots\\\\\", 2)\n");
    }

    ScratchFolder Scratch;
};

TEST_F(MapPixelTest, DrawsTheTerrainTypesAndBlendsTheirEdges) {
    TestSupport::HostOutput out =
        TestSupport::RunHostProgram(Scratch.Path("Game/bin/map_pixel_host"), {}, Scratch.Path("host.out"));
    ASSERT_TRUE(out.Succeeded) << out.Text;
    EXPECT_EQ(out.Said["init"], " 0") << out.Text;
    // The host prints "import <result> <width>"; " 0 128" means the load returned 0 and the map
    // came back 128 tiles wide.
    EXPECT_EQ(out.Said["import"], " 0 128") << out.Text;
    EXPECT_EQ(out.Said["screenshot"], " 0") << out.Text;
    // The screenshot number is padded to six characters, hence the spaces before the 0.
    const std::string bmp = Scratch.Read("Shots/ZelkorShot     0.bmp");
    std::filesystem::create_directories("frames");
    std::ofstream(std::filesystem::path("frames") / "map_rock_in_grass.bmp", std::ios::binary) << bmp;
    // 54 bytes is the BMP file header plus its info header; anything shorter holds no pixels to
    // read.
    ASSERT_GE(bmp.size(), 54u);
    auto probe = [&](const char* name) {
        // at() throws if the host printed no probe of that name, which fails the test.
        const auto& at = out.Probes.at(name);
        return TestSupport::BmpPixel(bmp, at.first, at.second);
    };
    const Colour rock = probe("rock"), grass = probe("grass"), edge = probe("edge");
    EXPECT_GT(rock.R, rock.G + 30) << "the rock type's brown texture";
    EXPECT_GT(grass.G, grass.R + 30) << "the grass type's green texture";
    // The ring around the rock shows both, half and half through the mask.
    EXPECT_LT(std::abs(edge.R - edge.G), 30) << edge.R << " " << edge.G;
    // The edge must also be clearly redder than plain grass, so the rock texture really shows
    // through the blend.
    EXPECT_GT(edge.R, grass.R + 15);
}

} // namespace
