// The game's view over the shipped levels' hills, played through the engine's own steps in a stand-in game program:
// the view brought onto a level's highest ground by a click on the minimap and zoomed with the mouse wheel's camera
// moves stays above the ground, and Signal Hill's tower shows when the view is brought onto it.
#include "Zelkor/game/profiles/ZCampaignLevels.h"

#include "Platform/Win/WideString.h"
#include "tests/support/HostProgram.h"
#include "tests/support/ScratchFolder.h"
#include "tools/content/levels/CampaignMissions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TestSupport::Colour;

// The game's layout in a scratch folder: the engine's root holds Data/ with the game's own data (its shipped levels,
// entities, models, textures, effects and materials); the program, its cfg.dat and its Plugins folder lie two folders
// below it.
class CameraViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(Scratch.Path("Game/bin/Plugins"));
        fs::create_directories(Scratch.Path("Data"));
        fs::copy_file(CAMERA_VIEW_HOST, Scratch.Path("Game/bin/camera_view_host"));
        fs::permissions(Scratch.Path("Game/bin/camera_view_host"), fs::perms::owner_all);
        fs::copy_file(VEXEL_PLUGIN, Scratch.Path("Game/bin/Plugins/Vexel.zp"));
        fs::copy_file(DUNVEK_PLUGIN, Scratch.Path("Game/bin/Plugins/Dunvek.zp"));
        fs::copy_file(CARVALE_PLUGIN, Scratch.Path("Game/bin/Plugins/Carvale.zp"));
        fs::copy_file(BRINDOR_PLUGIN, Scratch.Path("Game/bin/Plugins/Brindor.zp"));
        for (const char* folder : {"Levels", "Entities", "Models", "Textures", "Shaders", "Materials", "Effects"})
            fs::create_directory_symlink(std::string(GAME_DATA_DIR) + "/" + folder,
                                         Scratch.Path(std::string("Data/") + folder));
        // 320 x 240 windowed; shadows, the water's reflection, filtering and dynamic lights off.
        Scratch.Write("Game/bin/cfg.dat",
                      TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, -1, 0, 0}));
        // The game's own search paths: the screenshot goes to the player's data folder.
        Scratch.Write("Data/Scripts/init.zls", "");
        Scratch.Write("Data/Scripts/addpath.zls", Scratch.Read(std::string(GAME_DATA_DIR) + "/Scripts/addpath.zls"));
    }
    TestSupport::HostOutput Run(const std::vector<std::string>& arguments) {
        return TestSupport::RunHostProgram(Scratch.Path("Game/bin/camera_view_host"), arguments,
                                           Scratch.Path("host.out"));
    }

    ScratchFolder Scratch;
};

// The two heights a line "name A B" gives: the camera's above the ground under it and under its look-at point.
bool Heights(const TestSupport::HostOutput& host, const char* name, float& underCamera, float& underLookAt) {
    if (!host.Said.count(name))
        return false;
    std::istringstream in(host.Said.at(name));
    return static_cast<bool>(in >> underCamera >> underLookAt);
}

class EveryLevelsView : public CameraViewTest, public ::testing::WithParamInterface<int32_t> {};

// On every level of the game's table, the view brought onto its highest ground by a click on the minimap, then zoomed
// in with the mouse wheel as far as it goes and out as far: at both ends the camera stands above the ground under it
// and above the ground under the point it looks at by at least the height that the same steps give it over the same
// level with its ground flattened.
TEST_P(EveryLevelsView, TheViewStaysAboveTheGround) {
    const std::string level = Win::Utf16ToUtf8(ZGetCampaignLevel(GetParam())->FileName) + ".map";
    const TestSupport::HostOutput host = Run({level});
    ASSERT_TRUE(host.Succeeded) << host.Text;
    ASSERT_EQ(host.Text.find("unsettled"), std::string::npos) << host.Text;
    for (const char* zoom : {"near", "far"}) {
        SCOPED_TRACE(zoom);
        float camera = 0.0f, lookAt = 0.0f, flatCamera = 0.0f, flatLookAt = 0.0f;
        ASSERT_TRUE(Heights(host, zoom, camera, lookAt)) << host.Text;
        ASSERT_TRUE(Heights(host, (std::string("flat") + zoom).c_str(), flatCamera, flatLookAt)) << host.Text;
        EXPECT_NEAR(flatCamera, flatLookAt, 0.01f) << "over flat ground both heights are one";
        EXPECT_GT(flatCamera, 4.0f) << host.Text;
        EXPECT_GE(camera, flatCamera - 0.01f) << "above the ground under the camera\n" << host.Text;
        EXPECT_GE(lookAt, flatLookAt - 0.01f) << "above the ground under the point it looks at\n" << host.Text;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, EveryLevelsView, ::testing::Range(0, ZCAMPAIGN_LEVEL_COUNT),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return Win::Utf16ToUtf8(ZGetCampaignLevel(info.param)->Code);
                         });

// The tower's timbers in the noon sun behind the view: mid brown, red over green over blue, where the hill's grass is
// green, and the square of rock it stands on, its road and the border band are light and greyer.
bool Timber(const Colour& c) {
    return c.R >= c.G && c.G >= c.B && c.R - c.B >= 25 && c.R + c.G + c.B < 300;
}

// Signal Hill's tower, the view brought onto it by a click on the minimap as the level starts: the tower stands in
// the view, from its foot to its top, and is drawn there, not hidden in a close-up of the hill's grass. The frame is
// kept under frames/.
TEST_F(CameraViewTest, TheViewOntoSignalHillsTowerShowsTheTower) {
    const Missions::Mission hill = Missions::SignalHill();
    const Missions::Placed* tower = nullptr;
    for (const Missions::Placed& scenery : hill.Scenery)
        if (scenery.ScriptName == "signal_tower")
            tower = &scenery;
    ASSERT_NE(tower, nullptr);
    constexpr float TowerHeight = 6.0f;
    const TestSupport::HostOutput host = Run({"Vardane - Signal Hill - Alpha.map", "shot", std::to_string(tower->X),
                                              std::to_string(tower->Z), std::to_string(TowerHeight)});
    ASSERT_TRUE(host.Succeeded) << host.Text;
    const std::string bmp = Scratch.Read("user/vardane/Screenshots/ZelkorShot     0.bmp");
    std::filesystem::create_directories("frames");
    std::ofstream(std::filesystem::path("frames") / "signal_hill_tower.bmp", std::ios::binary) << bmp;
    ASSERT_GE(bmp.size(), 54u) << host.Text;
    ASSERT_EQ(host.Probes.count("base") + host.Probes.count("top"), 2u) << host.Text;
    const auto [baseX, baseY] = host.Probes.at("base");
    const auto [topX, topY] = host.Probes.at("top");
    for (const auto& [x, y] : {host.Probes.at("base"), host.Probes.at("top")})
        ASSERT_TRUE(x >= 0 && x < 320 && y >= 0 && y < 240) << "the tower in the view\n" << host.Text;
    ASSERT_GT(baseY - topY, 10) << "the tower stands upright in the view, well above its foot\n" << host.Text;
    // Along the tower's middle line, from its foot to its top, its timbers show.
    int timber = 0;
    for (int y = topY; y <= baseY; ++y)
        timber += Timber(TestSupport::BmpPixel(bmp, topX + (baseX - topX) * (y - topY) / (baseY - topY), y)) ? 1 : 0;
    EXPECT_GE(timber, 3) << "from " << topX << ", " << topY << " to " << baseX << ", " << baseY << "\n" << host.Text;
}

} // namespace
