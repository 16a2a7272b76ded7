#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The game's layout in a scratch folder: the engine's root holds Data/; the program, its cfg.dat and its Plugins
// folder lie two folders below it; the logs go to the player's data folder, "user/vardane".
class EngineStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Scratch.Path("Game/bin/Plugins"));
        std::filesystem::copy_file(STARTUP_HOST, Scratch.Path("Game/bin/startup_host"));
        std::filesystem::permissions(Scratch.Path("Game/bin/startup_host"), std::filesystem::perms::owner_all);
        Scratch.Write("Game/bin/cfg.dat", ConfigFile(256));
        Scratch.Write("Data/Scripts/init.zls", "");
        Scratch.Write("Data/Scripts/addpath.zls", "");
    }

    // 320 x 240 windowed, shadows on with a shadow map of that size, no antialiasing.
    static std::string ConfigFile(int32_t shadowMapSize) {
        const std::array<int32_t, 18> fields = {320, 240, shadowMapSize, 300, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1,
                                                0,   0};
        std::string data;
        for (int32_t v : fields)
            for (int i = 0; i < 4; ++i)
                data += char(uint32_t(v) >> (8 * i));
        return data;
    }

    void Install(const std::string& plugin) const {
        std::filesystem::copy_file(std::string(TEST_PLUGIN_DIR) + "/" + plugin,
                                   Scratch.Path("Game/bin/Plugins/" + plugin));
    }

    // The real render driver, with the start-up script naming the screenshot folder below the engine's root.
    void UseRenderDriver(const std::string& screenshotFolder) const {
        std::filesystem::copy_file(VEXEL_PLUGIN, Scratch.Path("Game/bin/Plugins/Vexel.zp"));
        Scratch.Write("Data/Scripts/addpath.zls", "Z_AddPath(\"" + screenshotFolder + "\\\\\", 2)\n");
    }

    // Runs the host in its folder; its standard output, and whether it ended with code 0.
    std::string RunHost(const std::string& mode = "") {
        const std::string folder = Scratch.Path("Game/bin");
        const std::string output = Scratch.Path("host.out");
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", Scratch.Path("user").c_str(), 1);
            setenv("XDG_CONFIG_HOME", Scratch.Path("config").c_str(), 1);
            if (chdir(folder.c_str()) == 0 && freopen(output.c_str(), "w", stdout)) {
                const std::string program = folder + "/startup_host";
                execl(program.c_str(), "startup_host", mode.empty() ? nullptr : mode.c_str(), nullptr);
            }
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        HostSucceeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return Scratch.Read("host.out");
    }

    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    ScratchFolder Scratch;
    bool HostSucceeded = false;
};

constexpr const char* kFailed = "init -2147467259\nstate 0 0\n";

TEST_F(EngineStartupTest, FailsWithoutAWorkingDriverAndLeavesNothingRunning) {
    const struct {
        std::vector<std::string> Plugins;
        std::string Logged;
    } cases[] = {
        {{}, ""},
        {{"wrong_version.zp", "no_export.zp"}, "no_export.zp skipped"},
        {{"failing_driver.zp"}, ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(Scratch.Path("Game/bin/Plugins"));
        std::filesystem::create_directories(Scratch.Path("Game/bin/Plugins"));
        for (const std::string& plugin : c.Plugins)
            Install(plugin);
        const std::string out = RunHost();
        EXPECT_TRUE(HostSucceeded) << out;
        EXPECT_EQ(out, std::string(kFailed) + "released 1\n");
        const std::string errors = Scratch.Read("user/vardane/errors.log");
        EXPECT_TRUE(Has(errors, "Vardane error log\n")) << errors;
        EXPECT_TRUE(Has(errors, "CloseTime: ")) << errors;
        EXPECT_TRUE(Has(errors, c.Logged)) << errors;
    }
}

TEST_F(EngineStartupTest, StartsTheFirstDriverOfTheFolderAndWritesBothLogs) {
    Install("driver_b.zp");
    Install("driver_a.zp");
    Install("failing_driver.zp");
    const std::string out = RunHost();
    EXPECT_TRUE(HostSucceeded) << out;
    EXPECT_EQ(out, "init 0\nstate 0 0\ndriver 1\nscript 1\nmanagers 15 17 18 19 20 21 22 24 28 31 32 33\nreleased 1\n");

    const std::string main = Scratch.Read("user/vardane/zelkor.log");
    EXPECT_EQ(main.rfind("Vardane log\nInitTime: ", 0), 0u) << main;
    EXPECT_TRUE(Has(main, "CloseTime: ")) << main;
    const std::string errors = Scratch.Read("user/vardane/errors.log");
    EXPECT_EQ(errors.rfind("Vardane error log\nInitTime: ", 0), 0u) << errors;
}

} // namespace

namespace {

uint32_t Read32(const std::string& bytes, size_t at) {
    return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 | uint8_t(bytes[at + 2]) << 16 |
           uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The real driver: one frame cleared to (0.25, 0.5, 1.0) is saved in the screenshot folder, which the start-up
// script names, under the first name nothing stands under (a named pipe is passed over, not waited on), and
// presented.
TEST_F(EngineStartupTest, PresentsAClearedFrameThroughTheDriverAndSavesItAsAScreenshot) {
    UseRenderDriver("Shots");
    std::filesystem::create_directories(Scratch.Path("Shots"));
    Scratch.Write("Shots/ZelkorShot     0.bmp", "taken");
    ASSERT_EQ(mkfifo(Scratch.Path("Shots/ZelkorShot     1.bmp").c_str(), 0600), 0);

    const std::string out = RunHost("frame");
    EXPECT_TRUE(HostSucceeded) << out;
    EXPECT_EQ(
        out,
        "init 0\nstate 0 0\ndriver 0\nscript 1\nmanagers 15 17 18 19 20 21 22 24 28 31 32 33\nshadows 1\nconfigure "
        "-2147467259\nshadow passes "
        "1 1\nscreenshot 0\npresent 0\n"
        "released 1\n");

    const std::string bmp = Scratch.Read("Shots/ZelkorShot     2.bmp");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    const uint32_t width = Read32(bmp, 18), height = Read32(bmp, 22), offset = Read32(bmp, 10);
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);
    const size_t pitch = (size_t(width) * 3 + 3) / 4 * 4;
    ASSERT_EQ(bmp.size(), offset + pitch * height);
    for (const auto& [x, y] : {std::pair{0u, 0u}, {width - 1, height - 1}, {width / 2, height / 3}}) {
        const size_t at = offset + size_t(y) * pitch + size_t(x) * 3;
        EXPECT_EQ(uint8_t(bmp[at]), 0xFF) << x << "," << y;
        EXPECT_EQ(uint8_t(bmp[at + 1]), 0x7F) << x << "," << y;
        EXPECT_EQ(uint8_t(bmp[at + 2]), 0x3F) << x << "," << y;
    }
}

// Without a screenshot folder named by the start-up script, screenshots go to the player's data folder, made when
// missing, as the logs do; nothing is written into the game's own folders.
TEST_F(EngineStartupTest, ScreenshotsAndLogsGoToThePlayersDataFolder) {
    UseRenderDriver("Shots");
    Scratch.Write("Data/Scripts/addpath.zls", "");

    const std::string out = RunHost("frame");
    EXPECT_TRUE(HostSucceeded) << out;
    EXPECT_TRUE(Has(out, "screenshot 0\n")) << out;
    EXPECT_EQ(Scratch.Read("user/vardane/Screenshots/ZelkorShot     0.bmp").substr(0, 2), "BM");
    EXPECT_TRUE(Has(Scratch.Read("user/vardane/zelkor.log"), "CloseTime: "));
    for (const char* beside : {"zelkor.log", "errors.log", "Game/bin/zelkor.log", "Game/bin/errors.log", "Shots"})
        EXPECT_FALSE(std::filesystem::exists(Scratch.Path(beside))) << beside;
}

// A shadow-map size beyond any device's (a damaged cfg.dat) gives way to the default size, so shadows are still
// made and reported as supported; a screenshot that cannot be written is reported as failed.
TEST_F(EngineStartupTest, ReportsAScreenshotThatCouldNotBeMadeAsAFailureAndMakesShadowsOfTheDefaultSize) {
    UseRenderDriver("Missing");
    Scratch.Write("Game/bin/cfg.dat", ConfigFile(1 << 20));

    const std::string out = RunHost("frame");
    EXPECT_TRUE(HostSucceeded) << out;
    EXPECT_EQ(
        out,
        "init 0\nstate 0 0\ndriver 0\nscript 1\nmanagers 15 17 18 19 20 21 22 24 28 31 32 33\nshadows 1\nconfigure "
        "-2147467259\nshadow passes "
        "1 1\nscreenshot -2147467259\n"
        "present 0\nreleased 1\n");
}

} // namespace
