#include "tests/support/HostProgram.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using TestSupport::Colour;
using TestSupport::Read32;

// The game's layout in a scratch folder: the engine's root holds Data/ with our models, textures and effects;
// the program, its cfg.dat and its Plugins folder lie two folders below it.
class MeshPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(Scratch.Path("Game/bin/Plugins"));
        fs::create_directories(Scratch.Path("Shots"));
        fs::copy_file(MESH_PIXEL_HOST, Scratch.Path("Game/bin/mesh_pixel_host"));
        fs::permissions(Scratch.Path("Game/bin/mesh_pixel_host"), fs::perms::owner_all);
        fs::copy_file(VEXEL_PLUGIN, Scratch.Path("Game/bin/Plugins/Vexel.zp"));
        fs::copy_file(DUNVEK_PLUGIN, Scratch.Path("Game/bin/Plugins/Dunvek.zp"));
        fs::copy_file(BRINDOR_PLUGIN, Scratch.Path("Game/bin/Plugins/Brindor.zp"));
        fs::copy_file(CARVALE_PLUGIN, Scratch.Path("Game/bin/Plugins/Carvale.zp"));
        for (const char* folder : {"Models", "Textures", "Shaders"}) {
            fs::create_directories(Scratch.Path(std::string("Data/") + folder));
            // Copies the whole Models, Textures and Shaders folders of the game's data, nested
            // folders included.
            fs::copy(std::string(GAME_DATA_DIR) + "/" + folder, Scratch.Path(std::string("Data/") + folder),
                     fs::copy_options::recursive);
        }
        Scratch.Write("Game/bin/cfg.dat", ConfigFile());
        Scratch.Write("Data/Scripts/init.zls", "");
        // Models is registered under two path numbers, 8 and 7.
        Scratch.Write("Data/Scripts/addpath.zls", "Z_AddPath(\"Data\\\\Textures\\\\\", 5)\n"
                                                  "Z_AddPath(\"Data\\\\Models\\\\\", 8)\n"
                                                  "Z_AddPath(\"Data\\\\Models\\\\\", 7)\n"
                                                  "Z_AddPath(\"Data\\\\Shaders\\\\\", 17)\n"
                                                  "Z_AddPath(\"Shots\\\\\", 2)\n");
        // An effect whose program does not compile, at every level, and a model that is not a .jxo file.
        for (const char* level : {"11", "14", "20", "11nv", "20nv"})
            for (const char* variant : {"", "dl", "sf", "sfdl"})
                Scratch.Write(std::string("Data/Shaders/Broken") + level + variant + ".fx",
                              "parameter float4x4 WorldMatrix\ncode vertex V\nvoid main() { gl_Position = "
                              "undefined_value; }\nend\ncode fragment F\nout vec4 c;\nvoid main() { c = vec4(1.0); "
                              "}\nend\ntechnique Technique0\npass P0\nvertex V\nfragment F\n");
        // Starts with "JXOC" rather than "JXOB", which the first test expects to find refused in
        // the error log.
        Scratch.Write("Data/Models/broken.jxo", "JXOC" + std::string(200, '\0'));
        // Declares three vertices but gives only one, which the animated test expects to be
        // refused as too few values.
        Scratch.Write("Data/Models/broken.x", "xof 0303txt 0032\nFrame { Mesh { 3; 0;0;0;; } }\n");
    }

    // 320 x 240 windowed, a 512 shadow map, shadows on, filtering and dynamic lights off.
    static std::string ConfigFile() {
        return TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0});
    }

    // Runs the host over the models named (its own choice when none are), and reads what it printed into Said
    // and Probes.
    std::string RunHost(std::vector<std::string> models = {}) {
        // The names go to the host as command-line arguments; with none, the host falls back to
        // its crate and ground.
        TestSupport::HostOutput out =
            TestSupport::RunHostProgram(Scratch.Path("Game/bin/mesh_pixel_host"), models, Scratch.Path("host.out"));
        // Kept in members so that Screenshot and Probe can use the probe positions after the run.
        HostSucceeded = out.Succeeded;
        Said = std::move(out.Said);
        Probes = std::move(out.Probes);
        return out.Text;
    }

    // The screenshot of that number, checked for its size and for the probes lying on it, and kept as a frame in
    // the test build folder under the name given.
    std::string Screenshot(const std::string& frameName, int number = 0) {
        char shot[64];
        // For example, number 2 gives "Shots/ZelkorShot     2.bmp".
        std::snprintf(shot, sizeof shot, "Shots/ZelkorShot%6d.bmp", number);
        const std::string bmp = Scratch.Read(shot);
        std::filesystem::create_directories("frames");
        // The frame is saved before any check, so a short or wrong shot can still be looked at.
        std::ofstream(std::filesystem::path("frames") / frameName, std::ios::binary) << bmp;
        EXPECT_GE(bmp.size(), 54u);
        if (bmp.size() < 54)
            return {};
        // Offset 18 holds the BMP's width field, which must match the 320-pixel window from
        // ConfigFile.
        EXPECT_EQ(Read32(bmp, 18), 320u);
        // Every probe the host printed is checked, including those meant for other frames, and the
        // first one that lies off the screen makes the call return empty.
        for (const auto& [name, at] : Probes) {
            EXPECT_TRUE(at.first >= 0 && at.first < 320 && at.second >= 0 && at.second < 240) << name;
            // Returning empty lets the caller's ASSERT_FALSE stop the test before Pixel reads
            // outside the image.
            if (at.first < 0 || at.first >= 320 || at.second < 0 || at.second >= 240)
                return {};
        }
        return bmp;
    }

    Colour Probe(const std::string& bmp, const std::string& name) const {
        // Throws if the host never printed this probe.
        const auto& at = Probes.at(name);
        return Pixel(bmp, at.first, at.second);
    }

    Colour Pixel(const std::string& bmp, int x, int y) const { return TestSupport::BmpPixel(bmp, x, y); }

    ScratchFolder Scratch;
    bool HostSucceeded = false;
    // Going by the expectations, each printed line is filed under its first word with the rest,
    // leading space included: "init 0" gives Said["init"] == " 0".
    std::map<std::string, std::string> Said;
    // Screen pixel (x, y) of each named probe point.
    std::map<std::string, std::pair<int, int>> Probes;
};

TEST_F(MeshPixelTest, DrawsOurModelTexturedLitAndShadowed) {
    const std::string out = RunHost();
    ASSERT_TRUE(HostSucceeded) << out;
    EXPECT_EQ(Said["init"], " 0") << out;
    // One flag per model, in the order the host loaded them; both loaded.
    EXPECT_EQ(Said["models"], " 1 1") << out;
    // The crate's diffuse texture has its custom data set and is 64 texels wide.
    EXPECT_EQ(Said["texture"], " 1 64") << out;
    EXPECT_EQ(Said["shader"], " 1") << out;
    EXPECT_EQ(Said["upload"], " 0 0") << out;
    EXPECT_EQ(Said["present"], " 0") << out;
    EXPECT_EQ(Said["screenshot"], " 0") << out;
    // Both the broken effect and the broken model came back null.
    EXPECT_EQ(Said["broken"], " 0 0") << out;
    const std::string errors = Scratch.Read("user/vardane/errors.log");
    EXPECT_NE(errors.find("SHADER ERROR"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Refused model file broken.jxo: no JXOB header"), std::string::npos) << errors;

    const std::string bmp = Screenshot("jxo_models.bmp");
    ASSERT_FALSE(bmp.empty()) << out;
    // The top-left corner sees only sky above the ground, so it shows the clear colour.
    const Colour background = Pixel(bmp, 2, 2);
    EXPECT_EQ(background.B, 255) << "cleared to blue above the ground";
    EXPECT_EQ(background.R, 0);

    // The ground's checker is green over red and blue; the crate's is orange-brown.
    const Colour lit = Probe(bmp, "lit");
    const Colour shadow = Probe(bmp, "shadow");
    const Colour top = Probe(bmp, "top");
    EXPECT_GT(lit.G, 100) << "sunlit ground";
    EXPECT_GT(lit.G, lit.R + 30) << "textured with the green checker";
    // The shadowed ground must have less than half the green of the sunlit ground.
    EXPECT_LT(shadow.G * 2, lit.G) << "the crate's shadow darkens the ground";
    // It must not be black, though.
    EXPECT_GT(shadow.G, 10) << "ambient light still reaches the shadow";
    EXPECT_GT(top.R, top.B + 40) << "the crate's top shows its own texture";
    EXPECT_GT(top.R, 90) << "and is lit by the sun";
}

TEST_F(MeshPixelTest, DrawsLightWaveObjectsTexturedLitAndShadowed) {
    // The crate (one layer, two surfaces, a UV map), the ground (two layers) and the marker (LWOB).
    const std::string out = RunHost({"lwcrate.lwo", "lwground.lwo", "lwmarker.lwo"});
    ASSERT_TRUE(HostSucceeded) << out;
    EXPECT_EQ(Said["models"], " 1 1 1") << out;
    EXPECT_EQ(Said["texture"], " 1 64") << out << Scratch.Read("user/vardane/errors.log");
    EXPECT_EQ(Said["upload"], " 0 0 0") << out;
    EXPECT_EQ(Said["screenshot"], " 0") << out;

    const std::string bmp = Screenshot("lightwave_models.bmp");
    ASSERT_FALSE(bmp.empty()) << out;
    // The ground's checker is yellow, the crate's magenta, the marker's cyan.
    const Colour lit = Probe(bmp, "lit");
    const Colour shadow = Probe(bmp, "shadow");
    const Colour top = Probe(bmp, "top");
    const Colour marker = Probe(bmp, "marker");
    EXPECT_GT(lit.G, 100) << "sunlit ground";
    EXPECT_GT(lit.R, lit.B + 40) << "textured with the yellow checker";
    EXPECT_LT(shadow.G * 2, lit.G) << "the crate's shadow darkens the ground";
    EXPECT_GT(top.R, top.G + 40) << "the crate's top shows its own texture";
    EXPECT_GT(top.B, top.G + 40);
    EXPECT_GT(top.R, 90) << "and is lit by the sun";
    EXPECT_GT(marker.B, marker.R + 30) << "the LWOB marker shows its texture";
    EXPECT_GT(marker.G, marker.R + 30);
}

} // namespace

namespace {

// Manhattan distance in pixels: (10, 5) and (14, 2) are 4 + 3 = 7 apart.
int Distance(const std::pair<int, int>& a, const std::pair<int, int>& b) {
    return std::abs(a.first - b.first) + std::abs(a.second - b.second);
}

// Close to the blue clear colour, with little red or green.
bool IsBackground(const Colour& c) {
    return c.B > 200 && c.R < 40 && c.G < 40;
}

} // namespace

TEST_F(MeshPixelTest, DrawsTheSkinnedSoldierInTwoPosesAndMidCrossFade) {
    const std::string out = RunHost({"--animated"});
    const std::string errors = Scratch.Read("user/vardane/errors.log");
    ASSERT_TRUE(HostSucceeded) << out;
    // Three models load and the fourth does not.
    EXPECT_EQ(Said["models"], " 1 1 1 0") << out << errors;
    EXPECT_EQ(Said["shared"], " 1 1") << "one frame tree, two controllers";
    EXPECT_EQ(Said["anims"], " 4 fire 2 none -1 weight 0.250") << out;
    EXPECT_EQ(Said["playback"], " Idle:0 Move:0 Fire:1 Die:1") << "sets not named Move or Idle play once";
    EXPECT_EQ(Said["rigid"], " 0");
    EXPECT_EQ(Said["texture"], " Textures\\soldier.tga");
    EXPECT_EQ(Said["render"], " 0") << out;
    EXPECT_EQ(Said["time"], " 1.125 track 0") << "each frame's step is taken once, whatever the passes";
    EXPECT_NE(errors.find("Refused model file broken.x: too few values in Mesh"), std::string::npos) << errors;

    const std::string a = Screenshot("soldier_move_a.bmp", 0);
    const std::string b = Screenshot("soldier_move_b.bmp", 1);
    const std::string c = Screenshot("soldier_crossfade.bmp", 2);
    ASSERT_FALSE(a.empty() || b.empty() || c.empty()) << out;
    for (const std::string* frame : {&a, &b, &c})
        EXPECT_TRUE(IsBackground(Pixel(*frame, 2, 2)));
    for (const char* name : {"A.face", "B.face", "C.face"}) {
        // Each probe is read from its own frame, picked by its letter: A from a, B from b,
        // anything else from c.
        const Colour face = Probe(name == std::string("A.face") ? a : name == std::string("B.face") ? b : c, name);
        EXPECT_GT(face.R, face.B + 30) << name << " shows the skin texture";
        EXPECT_GT(face.R, 90) << name << " is lit";
    }
    // The helmet is hidden in the first frame and shown again in the second.
    EXPECT_TRUE(IsBackground(Probe(a, "A.helmet")));
    const Colour helmet = Probe(b, "B.helmet");
    EXPECT_FALSE(IsBackground(helmet));
    EXPECT_GT(helmet.G, helmet.B) << "the helmet's green";

    // The legs swing the other way in the second pose; the arm rises in the cross-fade.
    for (const char* foot : {"leftfoot", "rightfoot"}) {
        EXPECT_FALSE(IsBackground(Probe(a, std::string("A.") + foot))) << foot;
        EXPECT_FALSE(IsBackground(Probe(b, std::string("B.") + foot))) << foot;
        // Each foot must move more than 8 pixels between the two poses.
        EXPECT_GT(Distance(Probes["A." + std::string(foot)], Probes["B." + std::string(foot)]), 8) << foot;
    }
    EXPECT_GT(Distance(Probes["B.hand"], Probes["C.hand"]), 4);
    // Counts the pixels that switch between background and figure: changed from pose a to pose b,
    // fading from pose b to the cross-fade.
    int changed = 0, fading = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const Colour pa = Pixel(a, x, y), pb = Pixel(b, x, y), pc = Pixel(c, x, y);
            changed += IsBackground(pa) != IsBackground(pb);
            fading += IsBackground(pb) != IsBackground(pc);
        }
    EXPECT_GT(changed, 200);
    EXPECT_GT(fading, 50);
}
