#include "tests/support/HostProgram.h"
#include "tests/support/ScratchFolder.h"
#include "tools/content/art/DdsWriter.h"
#include "tools/content/levels/CampaignMissions.h"
#include "tools/content/levels/MissionDress.h"
#include "tools/content/levels/MissionScript.h"
#include "tools/content/levels/MissionWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TestSupport::Colour;

// The game's layout in a scratch folder: the engine's root holds Data/ with our models, textures, effects and
// materials; the program, its cfg.dat and its Plugins folder lie two folders below it.
class FramePixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(Scratch.Path("Game/bin/Plugins"));
        fs::create_directories(Scratch.Path("Shots"));
        fs::create_directories(Scratch.Path("Data/Levels"));
        fs::copy_file(FRAME_PIXEL_HOST, Scratch.Path("Game/bin/frame_pixel_host"));
        fs::permissions(Scratch.Path("Game/bin/frame_pixel_host"), fs::perms::owner_all);
        fs::copy_file(VEXEL_PLUGIN, Scratch.Path("Game/bin/Plugins/Vexel.zp"));
        fs::copy_file(DUNVEK_PLUGIN, Scratch.Path("Game/bin/Plugins/Dunvek.zp"));
        for (const char* folder : {"Models", "Textures", "Shaders", "Materials", "Effects"}) {
            fs::create_directories(Scratch.Path(std::string("Data/") + folder));
            fs::copy(std::string(GAME_DATA_DIR) + "/" + folder, Scratch.Path(std::string("Data/") + folder),
                     fs::copy_options::recursive);
        }
        // 320 x 240 windowed, a 512 shadow map, shadows on, filtering and dynamic lights off.
        Scratch.Write("Game/bin/cfg.dat",
                      TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
        Scratch.Write("Data/Scripts/init.zls", "");
        Scratch.Write("Data/Scripts/addpath.zls", "Z_AddPath(\"Data\\\\Textures\\\\\", 5)\n"
                                                  "Z_AddPath(\"Data\\\\Models\\\\\", 8)\n"
                                                  "Z_AddPath(\"Data\\\\Models\\\\\", 7)\n"
                                                  "Z_AddPath(\"Data\\\\Materials\\\\\", 16)\n"
                                                  "Z_AddPath(\"Data\\\\Shaders\\\\\", 17)\n"
                                                  "Z_AddPath(\"Data\\\\Effects\\\\\", 18)\n"
                                                  "Z_AddPath(\"Data\\\\Effects\\\\\", 19)\n"
                                                  "Z_AddPath(\"Data\\\\Effects\\\\\", 29)\n"
                                                  "Z_AddPath(\"Data\\\\Levels\\\\\", 13)\n"
                                                  "Z_AddPath(\"Shots\\\\\", 2)\n");
    }

    // Runs the host on the level of that mode; its screenshot is kept in frames/ under `shot`.
    struct Frame {
        TestSupport::HostOutput Host;
        std::string Bmp;
        Colour Probe(const char* name) const {
            const auto& at = Host.Probes.at(name);
            return TestSupport::BmpPixel(Bmp, at.first, at.second);
        }
    };
    Frame Run(const std::string& mode, const char* shot) {
        namespace fs = std::filesystem;
        fs::remove(Scratch.Path("Shots/ZelkorShot     0.bmp"));
        std::vector<std::string> arguments;
        if (!mode.empty())
            arguments.push_back(mode);
        Frame frame{
            TestSupport::RunHostProgram(Scratch.Path("Game/bin/frame_pixel_host"), arguments, Scratch.Path("host.out")),
            {}};
        frame.Bmp = Scratch.Read("Shots/ZelkorShot     0.bmp");
        fs::create_directories("frames");
        std::ofstream(fs::path("frames") / shot, std::ios::binary) << frame.Bmp;
        return frame;
    }

    // The roster's entity descriptions and the .x importer that loads its soldiers, for the levels that place them.
    void UseTheRoster() {
        namespace fs = std::filesystem;
        fs::copy_file(CARVALE_PLUGIN, Scratch.Path("Game/bin/Plugins/Carvale.zp"));
        fs::create_directories(Scratch.Path("Data/Entities"));
        fs::copy(std::string(GAME_DATA_DIR) + "/Entities", Scratch.Path("Data/Entities"), fs::copy_options::recursive);
        Scratch.Write("Data/Scripts/addpath.zls",
                      Scratch.Read("Data/Scripts/addpath.zls") + "Z_AddPath(\"Data\\\\Entities\\\\\", 12)\n");
    }

    ScratchFolder Scratch;
};

struct CameraPlace {
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
};

int Brightness(const Colour& c) {
    return c.R + c.G + c.B;
}

// The engine's own frame: terrain and crates lit by the sun, the crates' shadows from the frame's shadow pass, the
// fog closing in with distance, and the interface panel's strip below the 3-D view left in the clear colour.
TEST_F(FramePixelTest, DrawsTerrainAndModelsWithShadowsAndFog) {
    const TestSupport::HostOutput host =
        TestSupport::RunHostProgram(Scratch.Path("Game/bin/frame_pixel_host"), {}, Scratch.Path("host.out"));
    ASSERT_TRUE(host.Succeeded) << host.Text;
    auto said = [&host](const char* key) { return host.Said.count(key) ? host.Said.at(key) : std::string(); };
    EXPECT_EQ(said("init"), " 0") << host.Text;
    EXPECT_EQ(said("viewport"), " 0 1") << host.Text;
    EXPECT_EQ(said("model"), " 1") << host.Text;
    EXPECT_EQ(said("frame"), " 0") << host.Text;
    EXPECT_EQ(said("screenshot"), " 0") << host.Text;
    EXPECT_EQ(said("visible"), " 3") << host.Text;

    const std::string bmp = Scratch.Read("Shots/ZelkorShot     0.bmp");
    std::filesystem::create_directories("frames");
    std::ofstream(std::filesystem::path("frames") / "frame_pixel.bmp", std::ios::binary) << bmp;
    ASSERT_GE(bmp.size(), 54u) << host.Text;
    ASSERT_EQ(TestSupport::Read32(bmp, 18), 320u);
    for (const auto& [name, at] : host.Probes)
        ASSERT_TRUE(at.first >= 0 && at.first < 320 && at.second >= 0 && at.second < 185) << name << host.Text;
    auto probe = [&](const char* name) {
        const auto& at = host.Probes.at(name);
        return TestSupport::BmpPixel(bmp, at.first, at.second);
    };
    const Colour fog{0xB0, 0xB0, 0xC0};
    const Colour panel = TestSupport::BmpPixel(bmp, 160, 230);
    EXPECT_LE(TestSupport::ColourDistance(panel, fog), 3)
        << "below the 3-D view the screen keeps the clear colour, the fog's";
    const Colour closeBy = probe("near"), distant = probe("far"), lit = probe("lit"), shadow = probe("shadow");
    EXPECT_GT(closeBy.G, closeBy.B + 20) << "the grass up close";
    EXPECT_LT(TestSupport::ColourDistance(distant, fog) + 60, TestSupport::ColourDistance(closeBy, fog))
        << "far ground fades into the fog";
    EXPECT_GT(lit.G, shadow.G + 20) << "the crate's shadow falls beside it, away from the sun";
    EXPECT_NE(TestSupport::ColourDistance(probe("crate"), closeBy), 0);
}

// The level's sun, moved by the sun morpher, lights the frame: with the sun in the east and to the front the
// crate's face toward the camera and the hill's eastern slope are lit; with the sun in the west and behind, both
// lie in shade. The test host sets no shader value.
TEST_F(FramePixelTest, TheSunsDirectionMovesTheLitSideOfBoxAndTerrain) {
    const Frame east = Run("east", "frame_sun_east.bmp"), west = Run("west", "frame_sun_west.bmp");
    ASSERT_TRUE(east.Host.Succeeded) << east.Host.Text;
    ASSERT_TRUE(west.Host.Succeeded) << west.Host.Text;
    ASSERT_GE(east.Bmp.size(), 54u) << east.Host.Text;
    ASSERT_GE(west.Bmp.size(), 54u) << west.Host.Text;
    EXPECT_GT(Brightness(east.Probe("front")), Brightness(west.Probe("front")) + 60) << "the crate's face";
    EXPECT_GT(Brightness(east.Probe("slope")), Brightness(west.Probe("slope")) + 30) << "the hill's eastern slope";
}

// A crate on ground that the player's side has never seen is darkened by the fog of war as the ground is.
TEST_F(FramePixelTest, ModelsUnderTheFogOfWarAreDarkened) {
    const Frame seen = Run("east", "frame_fow_seen.bmp"), unseen = Run("unseen", "frame_fow_unseen.bmp");
    ASSERT_TRUE(seen.Host.Succeeded) << seen.Host.Text;
    ASSERT_TRUE(unseen.Host.Succeeded) << unseen.Host.Text;
    ASSERT_GE(seen.Bmp.size(), 54u) << seen.Host.Text;
    ASSERT_GE(unseen.Bmp.size(), 54u) << unseen.Host.Text;
    EXPECT_GT(Brightness(seen.Probe("front")), Brightness(unseen.Probe("front")) + 60) << "the crate's face";
    EXPECT_GT(Brightness(seen.Probe("near")), Brightness(unseen.Probe("near")) + 60) << "the ground before it";
}

// With the water's reflection on, a pond shows the level's sky box (deep blue above, pale toward the horizon)
// mirrored in its surface, where the ground without the pond shows grass. The test host sets no shader value.
TEST_F(FramePixelTest, ThePondShowsTheSkyBoxsColours) {
    const Frame dry = Run("east", "frame_pond_dry.bmp");
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, -1, 0, 0}));
    const Frame pond = Run("water", "frame_pond.bmp");
    ASSERT_TRUE(dry.Host.Succeeded) << dry.Host.Text;
    ASSERT_TRUE(pond.Host.Succeeded) << pond.Host.Text;
    ASSERT_EQ(pond.Host.Said.count("water"), 1u) << pond.Host.Text;
    EXPECT_EQ(pond.Host.Said.at("water"), " 0") << pond.Host.Text;
    ASSERT_GE(dry.Bmp.size(), 54u) << dry.Host.Text;
    ASSERT_GE(pond.Bmp.size(), 54u) << pond.Host.Text;
    const Colour water = pond.Probe("pond"), grass = dry.Probe("pond");
    EXPECT_GT(water.B, water.R + 40) << "the sky's blue";
    EXPECT_GT(water.B, water.G) << "the sky's blue";
    EXPECT_GT(TestSupport::ColourDistance(water, grass), 50) << "the pond changes the ground's pixels";
    EXPECT_LE(TestSupport::ColourDistance(pond.Probe("bank"), dry.Probe("bank")), 12)
        << "the bank beside the pond stays as it was";
}

// The pond mirrors the level's sky box itself: with the box's top magenta and its sides red, colours that neither
// the ground nor the water has, the water seen from above takes the magenta of the sky overhead where it reflects,
// and keeps its own colour with the reflection off. The faces are the level's own, loaded by the engine under their
// fixed names; the test host sets no shader value.
TEST_F(FramePixelTest, ThePondReflectsTheLevelsSkyBox) {
    Scratch.Write("Data/Textures/sky_top.dds", WriteDds(8, 8, std::vector<uint32_t>(8 * 8, 0xFFFF00FFu)));
    for (const char* side : {"sky_left", "sky_right", "sky_front", "sky_back"})
        Scratch.Write(std::string("Data/Textures/") + side + ".dds",
                      WriteDds(8, 8, std::vector<uint32_t>(8 * 8, 0xFFFF0000u)));
    const Frame still = Run("water", "frame_pond_magenta_still.bmp");
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, -1, 0, 0}));
    const Frame mirrored = Run("water", "frame_pond_magenta.bmp");
    for (const Frame* frame : {&still, &mirrored}) {
        ASSERT_TRUE(frame->Host.Succeeded) << frame->Host.Text;
        ASSERT_GE(frame->Bmp.size(), 54u) << frame->Host.Text;
        ASSERT_EQ(frame->Host.Said.count("water"), 1u) << frame->Host.Text;
        EXPECT_EQ(frame->Host.Said.at("water"), " 0") << frame->Host.Text;
    }
    const Colour sky = mirrored.Probe("pond"), plain = still.Probe("pond");
    EXPECT_GT(sky.R, sky.G + 40) << "the magenta of the sky box's top in the water";
    EXPECT_GT(sky.B, sky.G + 40) << "the magenta of the sky box's top, not the red of its sides";
    EXPECT_LT(plain.R, plain.G) << "without the reflection the water's own green-blue";
    EXPECT_LE(TestSupport::ColourDistance(mirrored.Probe("bank"), still.Probe("bank")), 12)
        << "the ground beside the pond stays";
}

// The brightness (red, green and blue summed) of the columns of a strip `rows` pixels high along the line between two
// probe points of a frame, from left to right.
std::vector<double> BrightnessAlong(const std::string& bmp, std::pair<int, int> from, std::pair<int, int> to,
                                    int rows) {
    if (to.first < from.first)
        std::swap(from, to);
    std::vector<double> line;
    for (int x = from.first; x <= to.first; ++x) {
        const int y = from.second + (to.second - from.second) * (x - from.first) / std::max(1, to.first - from.first);
        int sum = 0;
        for (int dy = -rows / 2; dy <= rows / 2; ++dy)
            sum += Brightness(TestSupport::BmpPixel(bmp, x, y + dy));
        line.push_back(double(sum) / double(rows / 2 * 2 + 1));
    }
    return line;
}

// The amplitude of the strongest periodic swing along a line, two or more periods long, once its mean and slope are
// taken away (a discrete Fourier transform).
double StrongestSwing(const std::vector<double>& line) {
    const double n = double(line.size()), middle = (n - 1.0) / 2.0;
    double mean = 0.0, slope = 0.0, spread = 0.0;
    for (const double v : line)
        mean += v / n;
    for (size_t i = 0; i < line.size(); ++i) {
        slope += (double(i) - middle) * (line[i] - mean);
        spread += (double(i) - middle) * (double(i) - middle);
    }
    slope /= spread;
    double strongest = 0.0;
    for (size_t k = 2; k <= line.size() / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < line.size(); ++i) {
            const double v = line[i] - mean - slope * (double(i) - middle), turn = 2.0 * M_PI * double(k * i) / n;
            re += v * std::cos(turn);
            im -= v * std::sin(turn);
        }
        strongest = std::max(strongest, 2.0 * std::hypot(re, im) / n);
    }
    return strongest;
}

bool WaterColoured(const Colour& c) {
    return c.B > c.R + 30 && c.B > c.G;
}

// A river across the map and a pond, each in its bed below banks that rise above its surface, in the engine's frame
// with the water's reflection off and on. Along a line across each, every pixel is water-coloured and the brightness
// (red, green and blue summed) varies smoothly: no grid of light and dark lines, its strongest periodic swing below 8
// (the former bump map and effect drew swings of 40 to 60 in the game's frames), and the whole line spans less than 60
// (the former effect's blotches spanned over 100). The banks inside the water's rectangles show the grass, not water.
// With the reflection on, the sky box's light shows in the water. The test host sets no shader value; the frames are
// kept.
TEST_F(FramePixelTest, TheRiverAndThePondLookLikeWaterEndAtTheirBanksAndMirrorTheSky) {
    const Frame calm = Run("river", "frame_river_calm.bmp");
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, -1, 0, 0}));
    const Frame mirroring = Run("river", "frame_river_reflecting.bmp");
    double riverLight[2] = {0.0, 0.0};
    for (const Frame* frame : {&calm, &mirroring}) {
        const bool reflecting = frame == &mirroring;
        SCOPED_TRACE(reflecting ? "reflecting" : "calm");
        ASSERT_TRUE(frame->Host.Succeeded) << frame->Host.Text;
        ASSERT_GE(frame->Bmp.size(), 54u) << frame->Host.Text;
        ASSERT_EQ(frame->Host.Said.count("water"), 1u) << frame->Host.Text;
        EXPECT_EQ(frame->Host.Said.at("water"), " 0") << frame->Host.Text;
        for (const char* name :
             {"riverleft", "riverright", "riverbank", "smallpondleft", "smallpondright", "smallpondbank"}) {
            const auto& at = frame->Host.Probes.at(name);
            ASSERT_TRUE(at.first >= 4 && at.first < 316 && at.second >= 4 && at.second < 181)
                << name << frame->Host.Text;
        }
        for (const std::string water : {"river", "smallpond"}) {
            SCOPED_TRACE(water);
            const auto& from = frame->Host.Probes.at(water + "left");
            const auto& to = frame->Host.Probes.at(water + "right");
            ASSERT_GT(std::abs(to.first - from.first), 50);
            int dry = 0;
            for (int x = std::min(from.first, to.first); x <= std::max(from.first, to.first); ++x)
                for (int y = std::min(from.second, to.second) - 2; y <= std::max(from.second, to.second) + 2; ++y)
                    dry += WaterColoured(TestSupport::BmpPixel(frame->Bmp, x, y)) ? 0 : 1;
            EXPECT_EQ(dry, 0) << "pixels of the water that are not water-coloured";
            const std::vector<double> line = BrightnessAlong(frame->Bmp, from, to, 5);
            EXPECT_LT(StrongestSwing(line), 8.0) << "a grid across the water";
            EXPECT_LT(*std::max_element(line.begin(), line.end()) - *std::min_element(line.begin(), line.end()), 60.0)
                << "blotches on the water";
            if (water == "river")
                for (const double v : line)
                    riverLight[reflecting] += v / double(line.size());
        }
        for (const char* bank : {"riverbank", "smallpondbank"}) {
            const Colour ground = frame->Probe(bank);
            EXPECT_GT(ground.G, ground.B + 10) << bank << ": the grass of the bank above the water";
        }
    }
    EXPECT_GT(riverLight[1], riverLight[0] + 40.0) << "the sky's light in the reflecting river";
}

// A river that leaves the map, in the frame of a level loaded as the game loads one: the border band shades the water
// under its full colour as it shades the grass beside it (the band lies on the water's surface, not on the riverbed
// below it, where the water hid it and bent it along the bed), and no water shows beyond the band's outer line. The
// level's water ends at that line as the game's levels' do. The frame is kept.
TEST_F(FramePixelTest, TheBorderBandShadesTheRiverWhereItLeavesTheMap) {
    Missions::Mission edge;
    Missions::AddRiver(edge, {0.0f, 64.0f}, {128.0f, 64.0f}, 6.0f, 30.0f);
    edge.Waters = {{63.0f, 64.0f, -1.0f, 112.0f, 24.0f}};
    // The band takes the fog's colour: a sandy one, which no water shows.
    edge.FogColour = 0xFFC0A878u;
    edge.Camera = {30.0f, 40.0f};
    edge.LookAt = {30.0f, 64.0f};
    Scratch.Write("Data/Levels/Edge.map", Missions::WriteMission(edge));
    const Frame frame = Run("edge", "frame_river_at_the_maps_edge.bmp");
    ASSERT_TRUE(frame.Host.Succeeded) << frame.Host.Text;
    ASSERT_GE(frame.Bmp.size(), 54u) << frame.Host.Text;
    ASSERT_EQ(frame.Host.Said.count("load"), 1u) << frame.Host.Text;
    EXPECT_EQ(frame.Host.Said.at("load"), " 0") << Scratch.Read("user/vardane/errors.log");
    for (const char* name : {"bandwater", "bandground", "openwater", "beyond"}) {
        const auto& at = frame.Host.Probes.at(name);
        ASSERT_TRUE(at.first >= 2 && at.first < 318 && at.second >= 2 && at.second < 181) << name << frame.Host.Text;
    }
    const Colour band = frame.Probe("bandground"), covered = frame.Probe("bandwater");
    EXPECT_TRUE(WaterColoured(frame.Probe("openwater"))) << "the river inside the map";
    EXPECT_FALSE(WaterColoured(covered)) << "the water under the band's full colour";
    EXPECT_LE(std::abs(covered.R - band.R) + std::abs(covered.G - band.G) + std::abs(covered.B - band.B), 24)
        << "the band's colour on the water as on the grass";
    EXPECT_FALSE(WaterColoured(frame.Probe("beyond"))) << "water beyond the map's edge";
}

// Last Stand's river either side of its ford, seen with the water's reflection on from where the mission's opening
// flight waits over the ford, the camera still in that flight, under the sun of the mission's start, high in the west
// (the screen's left). The two bodies look alike: water-coloured, each along its line within 30 of the other's mean
// brightness (red, green and blue summed) and with at most one pixel in twenty of the sun's glint (a summed brightness
// above 600); neither is a pale sheet of glint. The frame is kept.
TEST_F(FramePixelTest, TheRiverEitherSideOfLastStandsFordLooksAlikeFromTheOpeningFlight) {
    Missions::Mission ford = Missions::LastStand();
    ford.Squad.clear();
    ford.Enemies.clear();
    ford.Scenery.clear();
    ford.Items.clear();
    ford.Weather = 0;
    Scratch.Write("Data/Levels/Ford.map", Missions::WriteMission(ford));
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, -1, 0, 0}));
    const Frame frame = Run("ford", "frame_river_at_last_stands_ford.bmp");
    ASSERT_TRUE(frame.Host.Succeeded) << frame.Host.Text;
    ASSERT_GE(frame.Bmp.size(), 54u) << frame.Host.Text;
    ASSERT_EQ(frame.Host.Said.count("load"), 1u) << frame.Host.Text;
    EXPECT_EQ(frame.Host.Said.at("load"), " 0") << Scratch.Read("user/vardane/errors.log");
    EXPECT_EQ(frame.Host.Said.at("flying"), " 1") << "the camera in its flight";
    double mean[2] = {0.0, 0.0};
    int glint[2] = {0, 0};
    const char* const sides[2] = {"west", "east"};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(sides[side]);
        const auto& from = frame.Host.Probes.at(std::string(sides[side]) + "near");
        const auto& to = frame.Host.Probes.at(std::string(sides[side]) + "far");
        ASSERT_TRUE(from.first >= 4 && from.first < 316 && from.second >= 4 && from.second < 181) << frame.Host.Text;
        ASSERT_TRUE(to.first >= 4 && to.first < 316 && to.second >= 4 && to.second < 181) << frame.Host.Text;
        ASSERT_GT(std::abs(to.first - from.first), 20);
        for (int x = std::min(from.first, to.first); x <= std::max(from.first, to.first); ++x) {
            const int y = from.second + (to.second - from.second) * (x - from.first) / (to.first - from.first);
            const Colour c = TestSupport::BmpPixel(frame.Bmp, x, y);
            EXPECT_TRUE(WaterColoured(c) || Brightness(c) > 600) << "at " << x << ", " << y;
        }
        const std::vector<double> line = BrightnessAlong(frame.Bmp, from, to, 5);
        for (const double v : line) {
            mean[side] += v / double(line.size());
            glint[side] += v > 600.0 ? 1 : 0;
        }
        EXPECT_LE(glint[side] * 20, int(line.size())) << "pixels of the sun's glint";
    }
    EXPECT_LT(std::abs(mean[0] - mean[1]), 30.0) << "the mean brightness, west " << mean[0] << ", east " << mean[1];
}

// Scenery merged into render batches beside a pond shows in the frame with the water's reflection on as with it
// off: the reflection, drawn while the scene walks its static nodes, leaves the batches the walk has still to draw.
TEST_F(FramePixelTest, BatchedSceneryBesideThePondShowsWhileTheWaterReflects) {
    const Frame bare = Run("east", "frame_grove_bare.bmp");
    const Frame still = Run("water", "frame_grove_still.bmp");
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, -1, 0, 0}));
    const Frame reflecting = Run("water", "frame_grove_reflecting.bmp");
    for (const Frame* frame : {&bare, &still, &reflecting}) {
        ASSERT_TRUE(frame->Host.Succeeded) << frame->Host.Text;
        ASSERT_GE(frame->Bmp.size(), 54u) << frame->Host.Text;
        const auto& at = frame->Host.Probes.at("grove");
        ASSERT_TRUE(at.first >= 0 && at.first < 320 && at.second >= 0 && at.second < 185) << frame->Host.Text;
    }
    for (const Frame* frame : {&still, &reflecting}) {
        ASSERT_EQ(frame->Host.Said.count("batches"), 1u) << frame->Host.Text;
        EXPECT_NE(frame->Host.Said.at("batches"), " 0") << "the crates are merged into a batch";
    }
    EXPECT_GT(TestSupport::ColourDistance(still.Probe("grove"), bare.Probe("grove")), 40)
        << "the scenery shows without reflections";
    EXPECT_LE(TestSupport::ColourDistance(reflecting.Probe("grove"), still.Probe("grove")), 12)
        << "and the same with them";
    EXPECT_GT(TestSupport::ColourDistance(reflecting.Probe("pond"), still.Probe("pond")), 20)
        << "the water does reflect";
}

// The game's explosion lights the ground beside it with its flash: brighter than the same ground without it, and
// than with the player's option of dynamic lights off. The test host sets no shader value.
TEST_F(FramePixelTest, AnExplosionLightsTheGroundNearIt) {
    const Frame unlit = Run("blast", "frame_blast_unlit.bmp");
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 0, 0, 1, 0, 1, 1, -1, 0, 0}));
    const Frame calm = Run("east", "frame_blast_calm.bmp"), blast = Run("blast", "frame_blast.bmp");
    for (const Frame* frame : {&unlit, &calm, &blast}) {
        ASSERT_TRUE(frame->Host.Succeeded) << frame->Host.Text;
        ASSERT_GE(frame->Bmp.size(), 54u) << frame->Host.Text;
    }
    ASSERT_EQ(blast.Host.Said.count("explosion"), 1u) << blast.Host.Text;
    EXPECT_EQ(blast.Host.Said.at("explosion"), " 1") << blast.Host.Text;
    EXPECT_GT(Brightness(blast.Probe("glow")), Brightness(calm.Probe("glow")) + 30) << "the flash lights the ground";
    EXPECT_GT(Brightness(blast.Probe("glow")), Brightness(unlit.Probe("glow")) + 30) << "the light, not the smoke";
}

// The rocket's hit a third of a second after it went off on the ground, seen from the camera's height over the
// field: what it adds to the frame, its fire and its smoke, fades softly into the ground around it. No row holds a
// level step across the burst, the edge where the ground cuts off a sprite that leans into it, with pale bands above
// such edges. A step is a jump in what the burst adds between a pixel and the one below it, well above the jumps just
// above and below it, so that the steep but smooth rim of the fire's glow is none. The frames are kept under frames/.
TEST_F(FramePixelTest, AnExplosionOnTheGroundShowsNoLevelBands) {
    constexpr int Width = 640, Height = 480;
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({Width, Height, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    const Frame calm = Run("east", "frame_burst_calm.bmp"), burst = Run("burst", "frame_burst.bmp");
    for (const Frame* frame : {&calm, &burst}) {
        ASSERT_TRUE(frame->Host.Succeeded) << frame->Host.Text;
        ASSERT_GE(frame->Bmp.size(), 54u) << frame->Host.Text;
    }
    ASSERT_EQ(burst.Host.Said.at("hit"), " 1") << burst.Host.Text;
    ASSERT_EQ(burst.Host.Said.at("running"), " 1") << burst.Host.Text;
    const auto [centreX, centreY] = burst.Host.Probes.at("burst");
    const auto added = [&](int x, int y) {
        return Brightness(TestSupport::BmpPixel(burst.Bmp, x, y)) - Brightness(TestSupport::BmpPixel(calm.Bmp, x, y));
    };
    const int left = std::max(0, centreX - 160), right = std::min(Width, centreX + 160);
    const int top = std::max(1, centreY - 200), bottom = std::min(Height - 2, centreY + 60);
    int shown = 0, longest = 0, longestRow = 0;
    for (int y = top; y < bottom; ++y) {
        int run = 0;
        for (int x = left; x < right; ++x) {
            shown += std::abs(added(x, y)) > 30 ? 1 : 0;
            const int above = std::abs(added(x, y) - added(x, y - 1)), step = std::abs(added(x, y + 1) - added(x, y)),
                      below = std::abs(added(x, y + 2) - added(x, y + 1));
            run = 2 * step - above - below >= 60 ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                longestRow = y;
            }
        }
    }
    EXPECT_GT(shown, 2000) << "the burst shows";
    EXPECT_LT(longest, 8) << "a level step " << longest << " pixels long in row " << longestRow;
}

// Crates standing on a road and on a terrain decal show their own faces: the ground's decals, drawn after them with
// the decal effect's depth bias over the device's 16-bit depth buffer, stay behind them. The road itself shows
// beside the first crate. The test host sets no shader value.
TEST_F(FramePixelTest, CratesOnARoadAndATerrainDecalShowTheirOwnFaces) {
    const Frame plain = Run("east", "frame_crates_on_grass.bmp");
    const Frame onRoad = Run("road", "frame_crates_on_road.bmp");
    ASSERT_TRUE(plain.Host.Succeeded && onRoad.Host.Succeeded) << plain.Host.Text << onRoad.Host.Text;
    ASSERT_EQ(onRoad.Host.Said.at("decals"), " 1 1") << onRoad.Host.Text;
    for (const char* face : {"front", "frontlow", "front2"})
        EXPECT_LE(TestSupport::ColourDistance(onRoad.Probe(face), plain.Probe(face)), 24)
            << face << ": the crate, not the ground's decal";
    EXPECT_GT(TestSupport::ColourDistance(onRoad.Probe("road"), plain.Probe("road")), 30)
        << "the road is drawn beside the crate";
}

// The roster's riflemen standing on a road and on a terrain decal show their own pixels in the engine's frame under
// the game's in-game panel, as they do on the grass: the panel's background, drawn by the GUI library outside its
// dialogs' own drawing, leaves the device's depth test as it found it, so the ground's decals drawn after the
// soldiers stay behind them. The road and the decal themselves show beside the soldiers. The test host sets no
// shader value.
TEST_F(FramePixelTest, SoldiersOnARoadAndATerrainDecalShowUnderTheGamesPanel) {
    namespace fs = std::filesystem;
    fs::copy_file(CARVALE_PLUGIN, Scratch.Path("Game/bin/Plugins/Carvale.zp"));
    fs::create_directories(Scratch.Path("Data/GUI"));
    fs::copy(std::string(GAME_DATA_DIR) + "/GUI/dxGUI", Scratch.Path("Data/GUI/dxGUI"), fs::copy_options::recursive);
    const Frame grass = Run("soldiers", "frame_soldiers_on_grass.bmp");
    const Frame onRoad = Run("soldiersroad", "frame_soldiers_on_road.bmp");
    for (const Frame* frame : {&grass, &onRoad}) {
        ASSERT_TRUE(frame->Host.Succeeded) << frame->Host.Text;
        ASSERT_GE(frame->Bmp.size(), 54u) << frame->Host.Text;
        EXPECT_EQ(frame->Host.Said.at("soldiers"), " 2") << frame->Host.Text;
        EXPECT_EQ(frame->Host.Said.at("panel"), " 1") << frame->Host.Text;
        for (const char* name : {"rifleman1", "rifleman2", "roadbeside", "decalbeside"}) {
            const auto& at = frame->Host.Probes.at(name);
            ASSERT_TRUE(at.first >= 0 && at.first < 320 && at.second >= 0 && at.second < 185)
                << name << frame->Host.Text;
        }
    }
    ASSERT_EQ(onRoad.Host.Said.at("soldierdecals"), " 1 1") << onRoad.Host.Text;
    EXPECT_GT(TestSupport::ColourDistance(grass.Probe("rifleman1"), grass.Probe("roadbeside")), 30)
        << "a soldier stands out from the grass";
    for (const char* soldier : {"rifleman1", "rifleman2"})
        EXPECT_LE(TestSupport::ColourDistance(onRoad.Probe(soldier), grass.Probe(soldier)), 24)
            << soldier << ": the soldier, not the ground's decal";
    for (const char* ground : {"roadbeside", "decalbeside"})
        EXPECT_GT(TestSupport::ColourDistance(onRoad.Probe(ground), grass.Probe(ground)), 30)
            << ground << ": the road and the decal are drawn";
    const Colour panel = TestSupport::BmpPixel(onRoad.Bmp, 160, 230), fog{0xB0, 0xB0, 0xC0};
    EXPECT_GT(TestSupport::ColourDistance(panel, fog), 30) << "the panel covers the strip below the 3-D view";
}

// A unit of the player's side in the frame right after a click selects it blinks at its brightest: it is drawn
// brighter than before and keeps its texture's colours (each channel's lead over the others grows, none is lost to
// white); the crate beside it, not selected, stays as it was. The test host sets no shader value.
TEST_F(FramePixelTest, ASelectedUnitKeepsItsTexturesColoursWhileItBlinks) {
    const Frame plain = Run("east", "frame_unit_unselected.bmp");
    const Frame selected = Run("selected", "frame_unit_selected.bmp");
    ASSERT_TRUE(plain.Host.Succeeded && selected.Host.Succeeded) << plain.Host.Text << selected.Host.Text;
    ASSERT_GE(plain.Bmp.size(), 54u) << plain.Host.Text;
    ASSERT_GE(selected.Bmp.size(), 54u) << selected.Host.Text;
    ASSERT_EQ(selected.Host.Said.count("selected"), 1u) << selected.Host.Text;
    EXPECT_EQ(selected.Host.Said.at("selected"), " 1") << selected.Host.Text;
    for (const char* face : {"front", "frontlow"}) {
        SCOPED_TRACE(face);
        const Colour before = plain.Probe(face), blinking = selected.Probe(face);
        EXPECT_GT(Brightness(blinking), Brightness(before) + 40) << "the blink brightens the unit";
        EXPECT_FALSE(blinking.R > 240 && blinking.G > 240 && blinking.B > 240) << "not solid white";
        const int leads[][2] = {{before.R - before.G, blinking.R - blinking.G},
                                {before.G - before.B, blinking.G - blinking.B},
                                {before.R - before.B, blinking.R - blinking.B}};
        for (const auto& lead : leads)
            if (std::abs(lead[0]) > 8) {
                EXPECT_EQ(lead[0] > 0, lead[1] > 0) << "the texture's colours keep their order";
                EXPECT_GE(std::abs(lead[1]), std::abs(lead[0])) << "and their differences";
            }
    }
    EXPECT_LE(TestSupport::ColourDistance(selected.Probe("front2"), plain.Probe("front2")), 12)
        << "the crate beside it does not blink";
}

// Three of the roster's tanks of the player's side, crewed, side by side before the camera, and three crewed bunkers
// behind them: the damage rules, fed the tanks' own cannon's shells, destroy one tank and one bunker, damage another
// tank until its crew abandons it and another bunker until its crew bails out. Ten seconds later the destroyed and the
// abandoned tank are drawn burned, sooty and dark where the whole one shows its olive paint, on its fender before and
// beside the turret, and the destroyed and the emptied bunker's roofs and walls are dark where the whole one's concrete
// is pale, its wall on the camera's side (away from the sun) too, which showed as dark as a burned one's. The frame is
// kept.
TEST_F(FramePixelTest, KnockedOutTanksAndBunkersAreDrawnBurnedBesideWholeOnes) {
    UseTheRoster();
    Missions::Mission row;
    row.Squad = {{"Tank", "live", 54.0f, 64.0f},      {"Tank", "abandoned", 64.0f, 64.0f},
                 {"Tank", "wrecked", 74.0f, 64.0f},   {"Bunker", "bunker", 54.0f, 78.0f},
                 {"Bunker", "emptied", 64.0f, 78.0f}, {"Bunker", "ruin", 74.0f, 78.0f}};
    row.Camera = {64.0f, 50.0f};
    row.LookAt = {64.0f, 64.0f};
    // A noon sun in the north-east, behind the bunkers: their walls before the camera stand away from it.
    row.Sun = {{0.0f, {0.5f, 1.0f, 0.25f}, {1.0f, 0.95f, 0.8f}, {0.3f, 0.3f, 0.35f}}};
    DressForces(row, Faction::Vardane);
    Scratch.Write("Data/Levels/Wrecks.map", Missions::WriteMission(row));
    const Frame frame = Run("wrecks", "frame_tanks_whole_abandoned_and_destroyed.bmp");
    ASSERT_TRUE(frame.Host.Succeeded) << frame.Host.Text;
    ASSERT_GE(frame.Bmp.size(), 54u) << frame.Host.Text;
    ASSERT_EQ(frame.Host.Said.count("destroyed"), 1u) << frame.Host.Text;
    EXPECT_EQ(frame.Host.Said.at("load"), " 0") << Scratch.Read("user/vardane/errors.log");
    ASSERT_EQ(frame.Host.Said.at("destroyed"), " 1 1") << frame.Host.Text;
    ASSERT_EQ(frame.Host.Said.at("abandoned"), " 1") << frame.Host.Text;
    ASSERT_EQ(frame.Host.Said.at("emptied"), " 1") << frame.Host.Text;
    for (const char* part : {"front", "middle"}) {
        SCOPED_TRACE(part);
        for (const char* tank : {"live", "abandoned", "wrecked"}) {
            const auto& at = frame.Host.Probes.at(std::string(tank) + part);
            ASSERT_TRUE(at.first >= 0 && at.first < 320 && at.second >= 0 && at.second < 185)
                << tank << frame.Host.Text;
        }
        const Colour whole = frame.Probe((std::string("live") + part).c_str());
        EXPECT_GT(whole.G, whole.B + 15) << "the whole tank's olive paint";
        for (const char* tank : {"abandoned", "wrecked"}) {
            const Colour burned = frame.Probe((std::string(tank) + part).c_str());
            EXPECT_LT(Brightness(burned) * 2, Brightness(whole)) << tank << ": sooty, darker than paint";
            EXPECT_LT(burned.G - burned.B, (whole.G - whole.B) / 2) << tank << ": the olive paint burned off";
        }
    }
    for (const char* bunker : {"bunker", "ruin", "emptied"})
        for (const char* part : {"roof", "wall"}) {
            const auto& at = frame.Host.Probes.at(std::string(bunker) + part);
            ASSERT_TRUE(at.first >= 0 && at.first < 320 && at.second >= 0 && at.second < 185)
                << bunker << part << frame.Host.Text;
        }
    for (const char* bunker : {"ruin", "emptied"})
        for (const char* part : {"roof", "wall"})
            EXPECT_LT(Brightness(frame.Probe((std::string(bunker) + part).c_str())) * 2,
                      Brightness(frame.Probe((std::string("bunker") + part).c_str())))
                << bunker << part << ": burned beside the whole bunker's concrete";
    EXPECT_GT(Brightness(frame.Probe("bunkerwall")) * 2, Brightness(frame.Probe("bunkerroof")))
        << "the whole bunker's wall on the camera's side reads as pale concrete as its roof does, not as dark as soot";
}

// Two of the roster's riflemen of the player's side stand side by side before a low camera; the damage rules, fed the
// first one's rifle shots, kill the second. Six seconds later the frame shows the living one's body at his chest's
// height and the background at the fallen one's, who lies on the ground; and so does a frame drawn under the in-game
// menu, while the game stands still, where the soldiers of one model showed the pose of the one drawn last, and the
// frame a second after the game is saved and loaded again. The frames are kept.
TEST_F(FramePixelTest, AFallenSoldierLiesInPlayAndWhileTheGameStandsStill) {
    UseTheRoster();
    Missions::Mission row;
    row.Squad = {{"Rifleman", "standing", 60.0f, 64.0f}, {"Rifleman", "fallen", 64.0f, 64.0f}};
    row.Camera = {62.0f, 50.0f};
    row.LookAt = {62.0f, 64.0f};
    DressForces(row, Faction::Vardane);
    Scratch.Write("Data/Levels/Fallen.map", Missions::WriteMission(row));
    const Frame play = Run("fallen", "frame_fallen_in_play.bmp");
    ASSERT_TRUE(play.Host.Succeeded) << play.Host.Text;
    EXPECT_EQ(play.Host.Said.at("load"), " 0") << Scratch.Read("user/vardane/errors.log");
    ASSERT_EQ(play.Host.Said.count("frames"), 1u) << play.Host.Text;
    ASSERT_EQ(play.Host.Said.at("dead"), " 1") << play.Host.Text;
    EXPECT_EQ(play.Host.Said.at("frames"), " 0 0") << play.Host.Text;
    // A savegame drops the dead, as designed: the load brings the living one back, the fallen one not.
    ASSERT_EQ(play.Host.Said.count("reloaded"), 1u) << play.Host.Text;
    EXPECT_EQ(play.Host.Said.at("reloaded"), " 0 0 1 0") << play.Host.Text;
    const std::string still = Scratch.Read("Shots/ZelkorShot     1.bmp");
    const std::string reloaded = Scratch.Read("Shots/ZelkorShot     2.bmp");
    std::ofstream(std::filesystem::path("frames") / "frame_fallen_under_the_menu.bmp", std::ios::binary) << still;
    std::ofstream(std::filesystem::path("frames") / "frame_fallen_after_a_load.bmp", std::ios::binary) << reloaded;
    ASSERT_GE(play.Bmp.size(), 54u) << play.Host.Text;
    ASSERT_GE(still.size(), 54u) << play.Host.Text;
    ASSERT_GE(reloaded.size(), 54u) << play.Host.Text;
    for (const char* name : {"standingchest", "fallenchest", "besidestanding", "besidefallen"}) {
        const auto& at = play.Host.Probes.at(name);
        ASSERT_TRUE(at.first >= 0 && at.first < 320 && at.second >= 0 && at.second < 185) << name << play.Host.Text;
    }
    for (const std::string* bmp : {&play.Bmp, &still, &reloaded}) {
        SCOPED_TRACE(bmp == &play.Bmp ? "in play" : bmp == &still ? "under the menu" : "after a save and a load");
        auto pixel = [&](const char* name) {
            const auto& at = play.Host.Probes.at(name);
            return TestSupport::BmpPixel(*bmp, at.first, at.second);
        };
        EXPECT_GT(TestSupport::ColourDistance(pixel("standingchest"), pixel("besidestanding")), 60)
            << "the living soldier stands";
        EXPECT_LT(TestSupport::ColourDistance(pixel("fallenchest"), pixel("besidefallen")), 25)
            << "nothing stands where the fallen soldier lies";
    }
}

// A rifleman of each side stands across the view from the other, and the two fight on their own: a frame with a
// round in flight shows its tracer, yellow from the player's soldier or orange-red from the enemy, across the middle
// of the screen between the two, clear of their muzzles' flashes; also where they stand so close that a round
// reaches its target within the frame it is fired in. The frames are kept.
TEST_F(FramePixelTest, AFirefightsRoundsShowTheirTracersBetweenTheSides) {
    UseTheRoster();
    const struct {
        const char* Name;
        float OursX, TheirsX;
    } cases[] = {{"eighteen_metres", 52.0f, 70.0f}, {"three_metres", 59.5f, 62.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Missions::Mission row;
        row.Squad = {{"Rifleman", "ours", c.OursX, 64.0f}};
        row.Enemies = {{"Rifleman", "theirs", c.TheirsX, 64.0f}};
        row.Camera = {61.0f, 44.0f};
        row.LookAt = {61.0f, 64.0f};
        DressForces(row, Faction::Vardane);
        Scratch.Write("Data/Levels/Firefight.map", Missions::WriteMission(row));
        const Frame frame = Run("firefight", (std::string("frame_firefight_") + c.Name + ".bmp").c_str());
        ASSERT_TRUE(frame.Host.Succeeded) << frame.Host.Text;
        EXPECT_EQ(frame.Host.Said.at("load"), " 0") << Scratch.Read("user/vardane/errors.log");
        ASSERT_EQ(frame.Host.Said.count("inflight"), 1u) << frame.Host.Text;
        EXPECT_NE(frame.Host.Said.at("inflight"), " 0") << "a round in flight within twenty seconds";
        ASSERT_GE(frame.Bmp.size(), 54u) << frame.Host.Text;
        const auto& ours = frame.Host.Probes.at("ours");
        const auto& theirs = frame.Host.Probes.at("theirs");
        // The middle third of the way between the two on the screen.
        const int near = std::min(ours.first, theirs.first), far = std::max(ours.first, theirs.first);
        const int left = near + (far - near) / 3, right = far - (far - near) / 3;
        const int top = std::max(std::min(ours.second, theirs.second) - 30, 0);
        const int bottom = std::min(std::max(ours.second, theirs.second) + 30, 185);
        ASSERT_LT(left + 4, right) << frame.Host.Text;
        int streak = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                // Yellow or orange-red over the grass, also where the streak's fading tail lets the grass through:
                // red, which the grass, the soldiers and the sky hold little of, well above blue.
                const Colour p = TestSupport::BmpPixel(frame.Bmp, x, y);
                streak += p.R > 150 && p.R > p.B + 80 ? 1 : 0;
            }
        EXPECT_GE(streak, 4) << "a tracer's streak between the sides";
    }
}

// An enemy rifleman shot dead and an enemy tank destroyed before the player's tank and rifleman, whose rounds go on
// striking at the corpse and at the wreck every two seconds of play: both are drawn in the frame 95.5 seconds after
// their end (each shows where it lies, the ground around it changed against the frame past its time), and both are
// gone in the frame past their fade time of a hundred seconds, the corpse faded and the wreck cleared away by the
// fire. The rounds about the wreck cleared it away a few seconds after its end. The frames are kept.
TEST_F(FramePixelTest, ACorpseAndAWreckUnderFireAreDrawnUntilTheirFadeTime) {
    UseTheRoster();
    Missions::Mission row;
    row.Squad = {{"Tank", "gunner", 66.0f, 40.0f}, {"Rifleman", "rifleman", 58.0f, 44.0f}};
    row.Enemies = {{"Rifleman", "fallen", 58.0f, 64.0f}, {"Tank", "wrecked", 67.0f, 66.0f}};
    row.Camera = {62.0f, 50.0f};
    row.LookAt = {62.0f, 65.0f};
    DressForces(row, Faction::Vardane);
    Scratch.Write("Data/Levels/UnderFire.map", Missions::WriteMission(row));
    const Frame before = Run("underfire", "frame_under_fire_before_the_fade_time.bmp");
    ASSERT_TRUE(before.Host.Succeeded) << before.Host.Text;
    EXPECT_EQ(before.Host.Said.at("load"), " 0") << Scratch.Read("user/vardane/errors.log");
    ASSERT_EQ(before.Host.Said.count("frames"), 1u) << before.Host.Text;
    EXPECT_EQ(before.Host.Said.at("dead"), " 1 1") << before.Host.Text;
    EXPECT_EQ(before.Host.Said.at("faded"), " 1 1") << before.Host.Text;
    EXPECT_EQ(before.Host.Said.at("frames"), " 0 0 0") << before.Host.Text;
    const std::string past = Scratch.Read("Shots/ZelkorShot     1.bmp");
    std::ofstream(std::filesystem::path("frames") / "frame_under_fire_past_the_fade_time.bmp", std::ios::binary)
        << past;
    ASSERT_GE(before.Bmp.size(), 54u) << before.Host.Text;
    ASSERT_GE(past.size(), 54u) << before.Host.Text;
    // The pixels within 12 of each place that differ between the two frames: the body lying on the ground shows on
    // over a hundred, the wreck on most of them (the corpses of its crew, beside it, on a few dozen).
    const struct {
        const char* Name;
        int Changed;
    } places[] = {{"corpse", 60}, {"wreck", 250}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.Name);
        const auto& at = before.Host.Probes.at(place.Name);
        ASSERT_TRUE(at.first >= 12 && at.first < 308 && at.second >= 12 && at.second < 173) << before.Host.Text;
        int changed = 0;
        for (int y = at.second - 12; y <= at.second + 12; ++y)
            for (int x = at.first - 12; x <= at.first + 12; ++x)
                changed += TestSupport::ColourDistance(TestSupport::BmpPixel(before.Bmp, x, y),
                                                       TestSupport::BmpPixel(past, x, y)) > 40
                               ? 1
                               : 0;
        EXPECT_GT(changed, place.Changed) << "drawn before its fade time and gone after it";
    }
}

// The camera's places after each frame of a shaking run: "camera <frame> <x> <y> <z>" lines.
std::vector<CameraPlace> CameraPlaces(const std::string& text) {
    std::vector<CameraPlace> places;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        CameraPlace place;
        int frame = 0;
        if (std::sscanf(line.c_str(), "camera %d %f %f %f", &frame, &place.X, &place.Y, &place.Z) == 4)
            places.push_back(place);
    }
    return places;
}

// A rocket's hit before the camera, as a weapon fires it, sounds its explosion within the camera's hearing: the sound
// shakes the camera, whose place moves from frame to frame and comes back; the same hit far off leaves it still. The
// frame of the near hit is kept under frames/.
TEST_F(FramePixelTest, ANearExplosionShakesTheCamera) {
    namespace fs = std::filesystem;
    fs::create_directories(Scratch.Path("Data/Sounds"));
    fs::copy(std::string(GAME_DATA_DIR) + "/Sounds", Scratch.Path("Data/Sounds"), fs::copy_options::recursive);
    Scratch.Write("Data/Scripts/addpath.zls", Scratch.Read("Data/Scripts/addpath.zls") +
                                                  "Z_AddPath(\"Data\\\\Sounds\\\\\", 10)\n"
                                                  "Z_AddPath(\"Data\\\\Sounds\\\\\", 11)\n");
    const Frame near = Run("shake", "frame_shake.bmp"), far = Run("farshake", "frame_shake_far.bmp");
    for (const Frame* frame : {&near, &far}) {
        ASSERT_TRUE(frame->Host.Succeeded) << frame->Host.Text;
        ASSERT_EQ(frame->Host.Said.count("hit"), 1u) << frame->Host.Text;
        EXPECT_EQ(frame->Host.Said.at("hit"), " 1") << frame->Host.Text;
        EXPECT_GE(frame->Bmp.size(), 54u) << frame->Host.Text;
    }
    const std::vector<CameraPlace> shaken = CameraPlaces(near.Host.Text), still = CameraPlaces(far.Host.Text);
    ASSERT_EQ(shaken.size(), 12u) << near.Host.Text;
    ASSERT_EQ(still.size(), 12u) << far.Host.Text;
    float widest = 0.0f, farthest = 0.0f;
    for (size_t i = 0; i < shaken.size(); ++i) {
        widest = std::max(widest, std::hypot(shaken[i].X - 128.0f, shaken[i].Z - 50.0f));
        farthest = std::max(farthest, std::hypot(still[i].X - 128.0f, still[i].Z - 50.0f));
        EXPECT_FLOAT_EQ(shaken[i].Y, 45.0f) << "the shake keeps the camera's height";
    }
    EXPECT_GT(widest, 0.05f) << near.Host.Text;
    EXPECT_EQ(farthest, 0.0f) << far.Host.Text;
}

// A level change resets the device's viewport to the whole window with the render device's depth range, 0.1 to 1;
// the engine's frames still show what is drawn on the screen, in the game and in the menus. The debug tool's shapes
// and the debug menu, opened and walked with its keys, appear in the engine's own frames, and the menu's flag
// switches the terrain's grid lines on.
TEST_F(FramePixelTest, DebugToolMenuAndOverlaysShowInTheFramesAfterALevelChange) {
    namespace fs = std::filesystem;
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({800, 600, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    const TestSupport::HostOutput host =
        TestSupport::RunHostProgram(Scratch.Path("Game/bin/frame_pixel_host"), {"debug"}, Scratch.Path("host.out"));
    ASSERT_TRUE(host.Succeeded) << host.Text;
    auto said = [&host](const char* key) { return host.Said.count(key) ? host.Said.at(key) : std::string(); };
    EXPECT_EQ(said("load"), " 0") << host.Text;
    EXPECT_EQ(said("deviceviewport"), " 0 0 800 600 1") << host.Text;
    EXPECT_EQ(said("gridlines"), " 2") << host.Text;
    EXPECT_EQ(said("menuframe"), " 0") << host.Text;
    EXPECT_EQ(said("menushot"), " 0") << host.Text;

    const std::string game = Scratch.Read("Shots/ZelkorShot     0.bmp");
    const std::string menus = Scratch.Read("Shots/ZelkorShot     1.bmp");
    fs::create_directories("frames");
    std::ofstream(fs::path("frames") / "frame_debug_game.bmp", std::ios::binary) << game;
    std::ofstream(fs::path("frames") / "frame_debug_menus.bmp", std::ios::binary) << menus;
    ASSERT_GE(game.size(), 54u) << host.Text;
    ASSERT_GE(menus.size(), 54u) << host.Text;
    ASSERT_EQ(TestSupport::Read32(game, 18), 800u);
    for (const char* name : {"line", "grid"}) {
        ASSERT_TRUE(host.Probes.count(name)) << host.Text;
        const auto& at = host.Probes.at(name);
        ASSERT_TRUE(at.first >= 2 && at.first < 798 && at.second >= 2 && at.second < 460) << name << host.Text;
    }
    auto near = [](const std::string& bmp, int x, int y, auto is) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (is(TestSupport::BmpPixel(bmp, x + dx, y + dy)))
                    return true;
        return false;
    };
    auto count = [](const std::string& bmp, int x0, int y0, int x1, int y1, auto is) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += is(TestSupport::BmpPixel(bmp, x, y)) ? 1 : 0;
        return n;
    };
    auto magenta = [](Colour c) { return c.R > 200 && c.G < 60 && c.B > 200; };
    auto yellow = [](Colour c) { return c.R > 200 && c.G > 200 && c.B < 60; };
    auto blue = [](Colour c) { return c.B > 200 && c.R < 60 && c.G < 60; };
    auto white = [](Colour c) { return c.R > 200 && c.G > 200 && c.B > 200; };
    const auto& line = host.Probes.at("line");
    const auto& grid = host.Probes.at("grid");
    EXPECT_TRUE(near(game, line.first, line.second, magenta)) << "the world line";
    EXPECT_TRUE(near(game, 40, 20, yellow)) << "the screen rectangle's top edge";
    EXPECT_TRUE(near(game, 20, 35, yellow)) << "its left edge";
    EXPECT_FALSE(near(game, 40, 35, yellow)) << "inside it";
    EXPECT_TRUE(near(game, grid.first, grid.second, blue)) << "the grid line of column 128";
    EXPECT_GT(count(game, 530, 0, 800, 100, white), 30) << "the menu's text";
    EXPECT_TRUE(near(menus, 40, 20, yellow)) << "the screen rectangle in the menus' frame";
    EXPECT_GT(count(menus, 530, 0, 800, 100, white), 30) << "the menu's text in the menus' frame";
}

} // namespace
