#include "Platform/Win/Registry.h"
#include "tests/support/HostProgram.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    bool Exited = false;
    int ExitCode = -1;
    int Signal = 0;     // the signal that ended the program, if one did
    std::string Output; // standard output and error together
};

// The game's layout in a scratch folder: the program with its engine library, cfg.dat and Plugins folder two folders
// below the engine's root, which holds the game's data (without the intro videos, so the intro passes at once) and
// search paths of its own; screenshots go to Shots/. The user's configuration and data folders lie in the scratch
// folder too.
class GameProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Scratch.Path("Game/bin/Plugins"));
        fs::create_directories(Scratch.Path("Shots"));
        fs::copy_file(GAME_PROGRAM, Scratch.Path("Game/bin/game"));
        fs::permissions(Scratch.Path("Game/bin/game"), fs::perms::owner_all);
        fs::create_symlink(ZELKOR_LIBRARY, Scratch.Path("Game/bin/") + fs::path(ZELKOR_LIBRARY).filename().string());
        fs::create_symlink(VEXEL_PLUGIN, Scratch.Path("Game/bin/Plugins/Vexel.zp"));
        // 320 x 240, a 512 shadow map, shadows on.
        Scratch.Write("Game/bin/cfg.dat",
                      TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
        fs::create_directories(Scratch.Path("Data"));
        for (const char* folder : {"Entities", "Levels", "Materials", "Models", "Shaders", "Textures"})
            fs::create_directory_symlink(std::string(GAME_DATA_DIR) + "/" + folder, Scratch.Path("Data/") + folder);
        Scratch.Write("Data/Scripts/init.zls", "");
        Scratch.Write("Data/Scripts/addpath.zls", "Z_AddPath(\"Shots\\\\\", 2)\n"
                                                  "Z_AddPath(\"Data\\\\Textures\\\\\", 5)\n"
                                                  "Z_AddPath(\"Data\\\\Models\\\\\", 7)\n"
                                                  "Z_AddPath(\"Data\\\\Models\\\\\", 8)\n"
                                                  "Z_AddPath(\"Data\\\\Entities\\\\\", 12)\n"
                                                  "Z_AddPath(\"Data\\\\Levels\\\\\", 13)\n"
                                                  "Z_AddPath(\"Data\\\\Materials\\\\\", 16)\n"
                                                  "Z_AddPath(\"Data\\\\Shaders\\\\\", 17)\n");
    }

    // Runs the program in its folder, calling `whileRunning` with its process id as it runs; a run that has not ended
    // after two minutes is killed and reported.
    RunResult Run(
        const std::vector<std::string>& arguments, const std::function<void(pid_t)>& whileRunning = [](pid_t) {}) {
        const std::string program = Scratch.Path("Game/bin/game");
        const std::string output = Scratch.Path("game.out");
        std::vector<std::string> owned = arguments;
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (std::string& argument : owned)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (file < 0 || chdir(Scratch.Path("Game/bin").c_str()) != 0)
                _exit(127);
            dup2(file, 1);
            dup2(file, 2);
            setenv("XDG_CONFIG_HOME", Scratch.Path("config").c_str(), 1);
            setenv("XDG_DATA_HOME", Scratch.Path("data").c_str(), 1);
            // The OpenGL driver keeps allocations to the end of the process, as in the other drawing programs.
            const char* asan = std::getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        RunResult result;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                result.Output = "(killed: the program did not end)\n";
                break;
            }
            whileRunning(child);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        result.Exited = WIFEXITED(status);
        result.ExitCode = result.Exited ? WEXITSTATUS(status) : -1;
        result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        result.Output += Scratch.Read("game.out");
        return result;
    }

    // The game's registry value that asks for a window in place of full screen.
    void AskForWindow() {
        Win::SetRegistryFolderForTests(Scratch.Path("config/vardane"));
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Tamsel Interactive\\Vardane - Brevmark", 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &key, nullptr),
                  0);
        const DWORD windowed = 1;
        EXPECT_EQ(RegSetValueExW(key, u"windowed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&windowed), 4), 0);
        RegCloseKey(key);
    }

    ScratchFolder Scratch;
};

constexpr const char* kShot = "Shots/ZelkorShot     0.bmp";

struct PlayCase {
    const char* Name;
    bool Windowed;
    const char* Level; // null: the main menu
};

// The program starts headless, plays a level or stays in the main menu, and quits after its frames with exit code
// 0. Keys pressed and released through the platform's synthetic input reach the frame: while playing, F10 saves the
// frame as a BMP of the screen's size and F6 quick-saves into the player's savegame folder; in the menus both do
// nothing.
TEST_F(GameProgramTest, PlaysALevelWithScreenshotAndQuickSave) {
    const PlayCase cases[] = {
        {"full_screen", false, "ContentLevel.map"},
        {"windowed", true, "ContentLevel.map"},
        {"menu", false, nullptr},
    };
    for (const PlayCase& test : cases) {
        SCOPED_TRACE(test.Name);
        fs::remove(Scratch.Path(kShot));
        fs::remove_all(Scratch.Path("config"));
        fs::remove_all(Scratch.Path("data"));
        if (test.Windowed)
            AskForWindow();
        std::vector<std::string> arguments = {"--frames", "12", "--key", "6:68", "--key", "8:64"};
        if (test.Level)
            arguments.insert(arguments.end(), {"--level", test.Level});
        const RunResult run = Run(arguments);
        ASSERT_TRUE(run.Exited) << run.Output;
        EXPECT_EQ(run.ExitCode, 0) << run.Output;

        const std::string bmp = Scratch.Read(kShot);
        const bool saved =
            fs::exists(Scratch.Path("data/vardane/Savegames")) && !fs::is_empty(Scratch.Path("data/vardane/Savegames"));
        if (!test.Level) {
            EXPECT_TRUE(bmp.empty()) << "F10 does nothing outside a mission";
            EXPECT_FALSE(saved) << "F6 does nothing outside a mission";
            continue;
        }
        EXPECT_TRUE(saved) << run.Output;
        ASSERT_GE(bmp.size(), 54u) << run.Output;
        fs::create_directories("frames");
        std::ofstream(fs::path("frames") / ("game_f10_" + std::string(test.Name) + ".bmp"), std::ios::binary) << bmp;
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        EXPECT_EQ(TestSupport::Read32(bmp, 18), 320u);
        EXPECT_EQ(TestSupport::Read32(bmp, 22), 240u);
        const TestSupport::Colour ground = TestSupport::BmpPixel(bmp, 160, 120);
        EXPECT_GT(ground.G, ground.R + 40) << "the level's grass in the middle of the view";
    }
}

// A start-up that fails (no render driver, or a level that cannot be loaded) exits non-zero with the reason on the
// terminal, also where no display can show the message box.
TEST_F(GameProgramTest, StartUpFailureExitsNonZeroWithTheReason) {
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        bool RemoveDriver;
        const char* Reason;
    } cases[] = {
        {"no driver", {"--frames", "3"}, true, "Initialization Error !: Your graphics card does not support"},
        {"no level", {"--frames", "3", "--level", "Missing.map"}, false, "Missing.map\" could not be loaded."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        if (test.RemoveDriver)
            fs::remove(Scratch.Path("Game/bin/Plugins/Vexel.zp"));
        const RunResult run = Run(test.Arguments);
        ASSERT_TRUE(run.Exited) << run.Output;
        EXPECT_EQ(run.ExitCode, 1) << run.Output;
        EXPECT_NE(run.Output.find(test.Reason), std::string::npos) << run.Output;
        if (test.RemoveDriver)
            fs::create_symlink(VEXEL_PLUGIN, Scratch.Path("Game/bin/Plugins/Vexel.zp"));
    }
}

// A fatal signal that reaches the running game leaves its crash dump in the player's data folder, and the program
// still ends by that signal.
TEST_F(GameProgramTest, FatalSignalLeavesACrashDump) {
    bool sent = false;
    const RunResult run = Run({"--frames", "100000", "--level", "ContentLevel.map", "--key", "3:68"}, [&](pid_t child) {
        // The screenshot of frame 4 tells that the game runs its frames.
        if (!sent && fs::exists(Scratch.Path(kShot)))
            sent = kill(child, SIGSEGV) == 0;
    });
    ASSERT_TRUE(sent) << run.Output;
    EXPECT_EQ(run.Signal, SIGSEGV) << run.Output;
    const std::string dump = Scratch.Read("data/vardane/CRASH.DMP");
    ASSERT_GE(dump.size(), 32u);
    EXPECT_EQ(dump.substr(0, 4), "MDMP");
    uint32_t code = 0;
    for (uint32_t i = 0, directory = TestSupport::Read32(dump, 12); i < TestSupport::Read32(dump, 8); ++i)
        if (TestSupport::Read32(dump, directory + 12 * i) == 6) // the exception stream
            code = TestSupport::Read32(dump, TestSupport::Read32(dump, directory + 12 * i + 8) + 8);
    EXPECT_EQ(code, uint32_t(SIGSEGV));
}

// A malformed test-drive option ends the program before it starts anything, saying what was wrong.
TEST_F(GameProgramTest, MalformedOptionIsRefused) {
    const RunResult run = Run({"--frames", "ten"});
    ASSERT_TRUE(run.Exited) << run.Output;
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Output.find("--frames takes a number of frames above 0, not \"ten\""), std::string::npos)
        << run.Output;
}

// The first mission of the demo campaign played through synthetic input: the squad selected with a box and ordered
// to the crossroads, a quick save there; the program ends after its frames with exit code 0. Every step's F10
// screenshot is kept under frames/.
TEST_F(GameProgramTest, PlaysTheFirstMissionWithMouseAndKeys) {
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({800, 600, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    constexpr const char* F10 = "68";
    std::vector<std::string> arguments = {"--frames", "400", "--level", "Vardane - Border Watch - Alpha.map"};
    const auto at = [&](const char* option, int64_t frame, const std::string& value) {
        arguments.insert(arguments.end(), {option, std::to_string(frame) + ":" + value});
    };
    at("--key", 140, F10);
    at("--drag", 150, "300:300:500:420"); // the squad's box
    at("--key", 170, F10);
    at("--rclick", 180, "400:259"); // to the crossroads
    at("--key", 340, F10);
    at("--key", 345, "64"); // F6: quick save
    at("--key", 350, F10);
    const RunResult run = Run(arguments);
    ASSERT_TRUE(run.Exited) << run.Output;
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_TRUE(fs::exists(Scratch.Path("data/vardane/Savegames")) &&
                !fs::is_empty(Scratch.Path("data/vardane/Savegames")))
        << "the quick save";
    fs::create_directories("frames");
    int32_t shots = 0;
    for (const auto& entry : fs::directory_iterator(Scratch.Path("Shots"))) {
        const std::string bmp = Scratch.Read("Shots/" + entry.path().filename().string());
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        std::ofstream(fs::path("frames") / ("game_end_to_end_" + std::to_string(shots++) + ".bmp"), std::ios::binary)
            << bmp;
    }
    EXPECT_GE(shots, 3) << "the steps' screenshots while the mission plays\n" << run.Output;
}

} // namespace
