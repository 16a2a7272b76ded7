#include "Platform/Win/Registry.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "tests/Game/GameProgramFixture.h"
#include "tests/Game/Walkthroughs.h"
#include "tests/Game/XServer.h"
#include "tests/support/HostProgram.h"
#include "tests/support/CaseRegistry.h"
#include "tests/support/HeldProfileWrite.h"
#include "tests/support/ScratchFolder.h"
#include "tools/content/levels/MissionScript.h"
#include "tools/content/art/InfoBarArt.h"
#include "tools/content/art/PanelArt.h"
#include "Zelkor/units/ZInfoBarCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
        fs::remove_all(Scratch.Path("user"));
        if (test.Windowed)
            AskForWindow();
        std::vector<std::string> arguments = {"--frames", "12", "--key", "6:68", "--key", "8:64"};
        if (test.Level)
            arguments.insert(arguments.end(), {"--level", test.Level});
        const RunResult run = Run(arguments);
        ASSERT_TRUE(run.Exited) << run.Output;
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_EQ(run.Output.find("inside a scene"), std::string::npos) << "every frame opens its scene once\n"
                                                                        << run.Output;

        const std::string bmp = Scratch.Read(kShot);
        const bool saved =
            fs::exists(Scratch.Path("user/vardane/Savegames")) && !fs::is_empty(Scratch.Path("user/vardane/Savegames"));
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

// With the voice grammar beside the program but no capture device (the tests run on OpenAL's null backend), voice
// commands are off with one line on the terminal and the game plays on.
TEST_F(GameProgramTest, WithoutAMicrophoneVoiceIsOffAndTheGamePlaysOn) {
    const fs::path bin = fs::path(GAME_DATA_DIR).parent_path();
    for (const char* file : {"game.gram", "game.dict", "game.phrases"})
        fs::create_symlink(bin / file, Scratch.Path("Game/bin/") + file);
    const RunResult run = Run({"--frames", "12", "--key", "6:68", "--level", "ContentLevel.map"});
    ASSERT_TRUE(run.Exited) << run.Output;
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    size_t lines = 0;
    for (size_t at = run.Output.find("Voice commands are off"); at != std::string::npos;
         at = run.Output.find("Voice commands are off", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << run.Output;
    EXPECT_NE(run.Output.find("capture device"), std::string::npos) << run.Output;
    EXPECT_GE(Scratch.Read(kShot).size(), 54u) << "the game played on to F10's screenshot";
}

// The layout that `make run` starts the program in finds the voice grammar in the program's folder.
TEST(GameRunLayout, HoldsTheVoiceGrammarBesideTheProgram) {
    for (const char* file : {"game.gram", "game.dict", "game.phrases"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(GAME_RUN_DIR) / "Game/bin" / file)) << file;
}

// A start-up that fails (no render driver, a level that cannot be loaded, or one that a link to a folder in the
// levels folder leads out to) exits non-zero with the reason on the terminal, also where no display can show the
// message box.
TEST_F(GameProgramTest, StartUpFailureExitsNonZeroWithTheReason) {
    fs::remove(Scratch.Path("Data/Levels"));
    fs::create_directory(Scratch.Path("Data/Levels"));
    fs::create_symlink(std::string(GAME_DATA_DIR) + "/Levels", Scratch.Path("Data/Levels/Outside"));
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        bool RemoveDriver;
        const char* Reason;
    } cases[] = {
        {"no driver", {"--frames", "3"}, true, "Initialization Error !: Your graphics card does not support"},
        {"no level", {"--frames", "3", "--level", "Missing.map"}, false, "Missing.map\" could not be loaded."},
        {"a link out of the levels folder",
         {"--frames", "3", "--level", "Outside/ContentLevel.map"},
         false,
         "ContentLevel.map\" lies outside the levels folder."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        if (test.RemoveDriver)
            fs::remove(Scratch.Path("Game/bin/Plugins/Vexel.zp"));
        const RunResult run = Run(test.Arguments);
        ASSERT_TRUE(run.Exited) << run.Output;
        EXPECT_EQ(run.ExitCode, 1) << run.Output;
        EXPECT_NE(run.Output.find(test.Reason), std::string::npos) << run.Output;
        const size_t reason = run.Output.find(test.Reason);
        const size_t line = run.Output.rfind('\n', reason) + 1;
        EXPECT_EQ(run.Output.substr(line, reason - line).find('\\'), std::string::npos)
            << "the level's path as this platform writes it: " << run.Output;
        if (test.RemoveDriver)
            fs::create_symlink(VEXEL_PLUGIN, Scratch.Path("Game/bin/Plugins/Vexel.zp"));
    }
}

// A level of the levels folder that is a link to the game's own file elsewhere, as installs that link each file
// make, plays.
TEST_F(GameProgramTest, ALevelLinkedFromElsewhereIntoTheLevelsFolderPlays) {
    fs::remove(Scratch.Path("Data/Levels"));
    fs::create_directory(Scratch.Path("Data/Levels"));
    fs::create_symlink(std::string(GAME_DATA_DIR) + "/Levels/ContentLevel.map", Scratch.Path("Data/Levels/Linked.map"));
    const RunResult run = Run({"--frames", "12", "--key", "6:68", "--level", "Linked.map"});
    ASSERT_TRUE(run.Exited) << run.Output;
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_GE(Scratch.Read(kShot).size(), 54u) << "the level played on to F10's screenshot";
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
    const std::string dump = Scratch.Read("user/vardane/CRASH.DMP");
    ASSERT_GE(dump.size(), 32u);
    EXPECT_EQ(dump.substr(0, 4), "MDMP");
    uint32_t code = 0;
    for (uint32_t i = 0, directory = TestSupport::Read32(dump, 12); i < TestSupport::Read32(dump, 8); ++i)
        if (TestSupport::Read32(dump, directory + 12 * i) == 6) // the exception stream
            code = TestSupport::Read32(dump, TestSupport::Read32(dump, directory + 12 * i + 8) + 8);
    EXPECT_EQ(code, uint32_t(SIGSEGV));
}

// A malformed test-drive option ends the program before it starts anything, saying what was wrong.
// Links planted in place of each of the game's own files in the player's folders (its logs, the store's lock, the
// next screenshot, the crash dump), leading to the player's files elsewhere or to nothing: none is followed. The
// files they lead to stay as they were, or are never made; the logs and the lock say so on stderr; the screenshot
// takes the next free name; the crash dump, written when the game crashes, takes the link's place.
TEST_F(GameProgramTest, TheGamesOwnFilesAreNeverWrittenThroughALink) {
    const char* const planted[] = {"user/vardane/errors.log", "user/vardane/zelkor.log", "user/vardane/CRASH.DMP",
                                   "user/vardane/Screenshots/ZelkorShot     0.bmp", "config/vardane/registry.lock"};
    for (const bool leadsNowhere : {false, true}) {
        SCOPED_TRACE(leadsNowhere ? "links that lead nowhere" : "links to the player's files");
        fs::remove_all(Scratch.Path("user"));
        fs::remove_all(Scratch.Path("config"));
        fs::remove_all(Scratch.Path("elsewhere"));
        fs::create_directories(Scratch.Path("user/vardane/Screenshots"));
        fs::create_directories(Scratch.Path("config/vardane"));
        fs::create_directories(Scratch.Path("elsewhere"));
        for (const char* name : planted) {
            const std::string victim = Scratch.Path("elsewhere/") + fs::path(name).filename().string();
            if (!leadsNowhere)
                Scratch.Write("elsewhere/" + fs::path(name).filename().string(), "the player's own file");
            fs::create_symlink(victim, Scratch.Path(name));
        }
        // The screenshot of frame 4, wherever it went, tells that the game runs its frames.
        const std::string shot = Scratch.Path("user/vardane/Screenshots/ZelkorShot     1.bmp");
        const std::string shotVictim = Scratch.Path("elsewhere/ZelkorShot     0.bmp");
        bool sent = false;
        const RunResult run =
            Run({"--frames", "100000", "--level", "ContentLevel.map", "--key", "3:68"}, [&](pid_t child) {
                const bool shotTaken = fs::exists(shot) || (fs::exists(shotVictim) && fs::file_size(shotVictim) > 54);
                if (!sent && shotTaken)
                    sent = kill(child, SIGSEGV) == 0;
            });
        ASSERT_TRUE(sent) << run.Output;
        EXPECT_EQ(run.Signal, SIGSEGV) << run.Output;
        EXPECT_EQ(Scratch.Read("user/vardane/Screenshots/ZelkorShot     1.bmp").substr(0, 2), "BM")
            << "the screenshot under the next free name";
        for (const char* name : planted) {
            const std::string victim = "elsewhere/" + fs::path(name).filename().string();
            if (leadsNowhere)
                EXPECT_FALSE(fs::exists(fs::symlink_status(Scratch.Path(victim)))) << name << " made through its link";
            else
                EXPECT_TRUE(Scratch.Read(victim) == "the player's own file") << name << " written through its link";
        }
        EXPECT_EQ(Scratch.Read("user/vardane/CRASH.DMP").substr(0, 4), "MDMP") << "the dump in the link's place";
        EXPECT_FALSE(fs::is_symlink(Scratch.Path("user/vardane/CRASH.DMP")));
        for (const char* said : {"errors.log is a link, not a file", "zelkor.log is a link, not a file",
                                 "registry.lock is a link, not a lock file"})
            EXPECT_NE(run.Errors.find(said), std::string::npos) << said << "\n" << run.Errors;
    }
}

TEST_F(GameProgramTest, MalformedOptionIsRefused) {
    const RunResult run = Run({"--frames", "ten"});
    ASSERT_TRUE(run.Exited) << run.Output;
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Output.find("--frames takes a number of frames above 0, not \"ten\""), std::string::npos)
        << run.Output;
}

// Ctrl+C and SIGTERM end the game with exit code 0 at once, in the main menu as in a mission: it never draws the
// frame of a second screenshot, which a game that went on would reach long before its 100000 frames. The count of
// frames, not the clock, tells "at once", so that a loaded machine's slow tear-down does not count against it.
TEST_F(GameProgramTest, InterruptAndTerminateEndTheGameAtOnce) {
    UseAllTheData();
    constexpr const char* kLateShot = "user/vardane/Screenshots/ZelkorShot     1.bmp";
    const struct {
        const char* Where;
        std::vector<std::string> Arguments;
    } places[] = {
        {"main menu", {"--skip-intro", "--frames", "100000", "--shot", "3", "--shot", "5000"}},
        {"mission", {"--frames", "100000", "--level", "ContentLevel.map", "--key", "3:68", "--shot", "5000"}},
    };
    for (const auto& place : places)
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(place.Where) + ", signal " + std::to_string(signal));
            fs::remove(Scratch.Path(kShot));
            fs::remove(Scratch.Path(kLateShot));
            bool sent = false;
            const RunResult run = Run(place.Arguments, [&](pid_t child) {
                // The screenshot of frame 3 or 4 tells that the game runs its frames.
                if (!sent && fs::exists(Scratch.Path(kShot)))
                    sent = kill(child, signal) == 0;
            });
            ASSERT_TRUE(sent) << run.Output;
            ASSERT_TRUE(run.Exited) << run.Output;
            EXPECT_EQ(run.ExitCode, 0) << run.Output;
            EXPECT_FALSE(fs::exists(Scratch.Path(kLateShot))) << "the game drew frame 5000 after the signal";
        }
}

// With vertical sync set in the display settings the game presents with the default interval, which waits for the
// display, full screen as in a window: idle in the main menu it draws at most 60 frames a second (the refresh rate
// when the display does not tell one), timed between the screenshots of two frames 120 frames apart.
TEST_F(GameProgramTest, IdleInTheMainMenuDrawsAtMostSixtyFramesASecond) {
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 0, 1, 0, 0, 1, 1, -1, 0, 0}));
    UseAllTheData();
    for (const bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        if (windowed)
            AskForWindow();
        fs::remove_all(Scratch.Path(kShots));
        const RunResult run = Run({"--skip-intro", "--shot", "20", "--shot", "140", "--frames", "141"});
        ASSERT_TRUE(run.Exited) << run.Output;
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        const fs::path first = Scratch.Path(kShot);
        const fs::path last = Scratch.Path(std::string(kShots) + "/ZelkorShot     1.bmp");
        ASSERT_TRUE(fs::exists(first) && fs::exists(last)) << run.Output;
        const auto took = fs::last_write_time(last) - fs::last_write_time(first);
        EXPECT_GE(took, std::chrono::milliseconds(1950)) << "120 frames at no more than 60 a second";
    }
}

// "--help" lists the options and ends at once with exit code 0, starting nothing; an unknown option is refused with
// exit code 2, saying which it was.
TEST_F(GameProgramTest, HelpListsTheOptionsAndAnUnknownOptionIsRefused) {
    for (const char* help : {"--help", "-h"}) {
        const RunResult run = Run({help});
        ASSERT_TRUE(run.Exited) << run.Output;
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        for (const char* option : {"--help", "--level FILE", "--frames N", "--click F:X:Y", "--until-dialog"})
            EXPECT_NE(run.Output.find(option), std::string::npos) << option << "\n" << run.Output;
        EXPECT_FALSE(fs::exists(Scratch.Path("user/vardane"))) << "nothing started";
    }
    const RunResult run = Run({"--skip-intro", "--fullscreen", "--frames", "2"});
    ASSERT_TRUE(run.Exited) << run.Output;
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Output.find("game: unknown option \"--fullscreen\" (game --help lists the options)"),
              std::string::npos)
        << run.Output;
}

// The game's clock runs at the speed numeric plus and minus choose: a mission whose script meets its objective after
// ten seconds of game time (200 frames of 50 ms at normal speed, a few more as the frame's step settles) meets it
// within 150 frames at double speed but not within 80, and not within 150 at normal speed.
TEST_F(GameProgramTest, TheGameClockRunsAtTheChosenSpeed) {
    Missions::Mission clock;
    clock.Camera = {64.0f, 30.0f};
    clock.LookAt = {64.0f, 64.0f};
    clock.Objectives = {{"Wait", "Wait ten seconds.", {64.0f, 64.0f}}};
    clock.Items = {Missions::Item("ten_seconds", {Missions::AfterSeconds(10)}, {Missions::Accomplish("Wait")})};
    fs::remove(Scratch.Path("Data/Levels"));
    Scratch.Write("Data/Levels/Clock.map", Missions::WriteMission(clock));
    constexpr const char* NumericPlus = "2:78";
    // The run's exit code when a wait did not end within its frames.
    constexpr int TestDriveFailure = 3;
    const struct {
        const char* Name;
        bool Double;
        const char* Wait;
        int ExitCode;
    } speeds[] = {
        {"double speed, 150 frames", true, "4:Wait:150", 0},
        {"double speed, 80 frames", true, "4:Wait:80", TestDriveFailure},
        {"normal speed, 150 frames", false, "4:Wait:150", TestDriveFailure},
    };
    for (const auto& speed : speeds) {
        SCOPED_TRACE(speed.Name);
        // Each run starts from the normal speed, with nothing kept from the run before.
        fs::remove_all(Scratch.Path("config"));
        fs::remove_all(Scratch.Path("user"));
        std::vector<std::string> arguments = {"--step", "50", "--level", "Clock.map"};
        arguments.insert(arguments.end(), {"--until-objective", speed.Wait, "--frames", "6"});
        if (speed.Double)
            arguments.insert(arguments.end(), {"--key", NumericPlus});
        const RunResult run = Run(arguments);
        ASSERT_TRUE(run.Exited) << run.Output;
        EXPECT_EQ(run.ExitCode, speed.ExitCode) << run.Output;
        if (speed.ExitCode == TestDriveFailure) {
            EXPECT_NE(run.Output.find("the objective \"Wait\" was not met"), std::string::npos) << run.Output;
        }
    }
}

// A wait that does not end within its frames, or a control that is not open when it is to be pressed, ends the run
// with its own exit code and says what did not happen.
TEST_F(GameProgramTest, TestDriveFailureEndsTheRunWithItsOwnCode) {
    const struct {
        std::vector<std::string> Arguments;
        const char* Reason;
    } cases[] = {
        {{"--until-dialog", "2:campaign:5"},
         "the dialog \"campaign\" did not come on top (the topmost is \"main_menu\") "
         "within 5 frames after frame 2"},
        {{"--until-arrived", "2:10:10:1:5"}, "the selected units did not arrive within 5 frames after frame 2"},
        {{"--until-objective", "2:Reach the outpost:5"},
         "the objective \"Reach the outpost\" was not met within 5 frames after frame 2"},
        {{"--until-shown", "2:outpost_guard:5"},
         "the unit \"outpost_guard\" did not come to rest on screen within 5 frames after frame 2"},
        {{"--rclick-unit", "2:outpost_guard"}, "no living unit \"outpost_guard\" on screen to click at frame 2"},
        {{"--press", "2:main_menu:NoSuchID"},
         "no control \"NoSuchID\" of an open dialog \"main_menu\" to press at frame 2"},
        {{"--rclick-map", "2:-50:-50"}, "the ground point is not on the minimap to click at frame 2"},
        {{"--box-units", "2:outpost_guard,enemy_1"}, "the units to box are not all on screen at frame 2"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Reason);
        std::vector<std::string> arguments = test.Arguments;
        arguments.insert(arguments.end(), {"--frames", "100"});
        const RunResult run = Run(arguments);
        ASSERT_TRUE(run.Exited) << run.Output;
        EXPECT_EQ(run.ExitCode, 3) << run.Output;
        EXPECT_NE(run.Output.find("game: test drive: " + std::string(test.Reason)), std::string::npos) << run.Output;
    }
}

// A wait for no losses ends the run as a failed wait does when the player loses a unit in its frames, naming the
// unit: a rifleman left beside four of the enemy's falls within the minute; with no enemy near, the minute passes.
TEST_F(GameProgramTest, AUnitLostWhileTheForceIsWatchedEndsTheRun) {
    for (const bool enemies : {true, false}) {
        SCOPED_TRACE(enemies ? "beside the enemy" : "alone");
        Missions::Mission level;
        level.Camera = {64.0f, 40.0f};
        level.LookAt = {64.0f, 64.0f};
        level.Squad = {{"Rifleman", "lone_rifleman", 64.0f, 64.0f}};
        if (enemies)
            level.Enemies = Missions::Ranks("ambush", {"Rifleman", "Rifleman", "Rifleman", "Rifleman"}, 60.0f, 70.0f);
        fs::remove_all(Scratch.Path("Data/Levels"));
        Scratch.Write("Data/Levels/Watched.map", Missions::WriteMission(level));
        const RunResult run = Run(
            {"--level", "Watched.map", "--step", "200", "--no-loss", "2:300", "--frames", "10"}, [](pid_t) {},
            kLongPlay);
        ASSERT_TRUE(run.Exited) << run.Output;
        EXPECT_EQ(run.ExitCode, enemies ? 3 : 0) << run.Output;
        EXPECT_EQ(run.Output.find("game: test drive: the player's unit \"lone_rifleman\" was lost ") !=
                      std::string::npos,
                  enemies)
            << run.Output;
    }
}

// The check of the playable rectangle ends the run as a failed wait does when a unit of the player's stands beyond
// its edge (the rectangle lies 8 cells in from the map's sides), naming the unit and where it stands.
TEST_F(GameProgramTest, AUnitBeyondThePlayableRectangleEndsTheRun) {
    for (const float x : {124.0f, 112.0f}) {
        SCOPED_TRACE(x);
        Missions::Mission level;
        level.Camera = {64.0f, 40.0f};
        level.LookAt = {64.0f, 64.0f};
        level.Squad = {{"Rifleman", "edge_rifleman", x, 64.0f}};
        fs::remove_all(Scratch.Path("Data/Levels"));
        Scratch.Write("Data/Levels/Edge.map", Missions::WriteMission(level));
        const RunResult run = Run(
            {"--level", "Edge.map", "--step", "200", "--inside", "3", "--frames", "6"}, [](pid_t) {}, kLongPlay);
        ASSERT_TRUE(run.Exited) << run.Output;
        const bool outside = x > 120.0f;
        EXPECT_EQ(run.ExitCode, outside ? 3 : 0) << run.Output;
        EXPECT_EQ(run.Output.find("game: test drive: the unit \"edge_rifleman\" of side ") != std::string::npos,
                  outside)
            << run.Output;
    }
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
    EXPECT_TRUE(fs::exists(Scratch.Path("user/vardane/Savegames")) &&
                !fs::is_empty(Scratch.Path("user/vardane/Savegames")))
        << "the quick save";
    fs::create_directories("frames");
    int32_t shots = 0;
    for (const auto& entry : fs::directory_iterator(Scratch.Path(kShots))) {
        const std::string bmp = Scratch.Read(std::string(kShots) + "/" + entry.path().filename().string());
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        std::ofstream(fs::path("frames") / ("game_end_to_end_" + std::to_string(shots++) + ".bmp"), std::ios::binary)
            << bmp;
    }
    EXPECT_GE(shots, 3) << "the steps' screenshots while the mission plays\n" << run.Output;
}

// The demo mission's units are drawn: where the player's tank stands in the first view, the playfield holds pixels
// of its brown body among the green of the grass, which has more green than red everywhere.
TEST_F(GameProgramTest, DrawsTheDemoMissionsUnits) {
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({800, 600, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    const RunResult run = Run({"--frames", "12", "--key", "6:68", "--level", "Vardane - Border Watch - Alpha.map"});
    ASSERT_TRUE(run.Exited) << run.Output;
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    const std::string bmp = Scratch.Read(kShot);
    ASSERT_GE(bmp.size(), 54u) << run.Output;
    fs::create_directories("frames");
    std::ofstream(fs::path("frames") / "game_demo_units.bmp", std::ios::binary) << bmp;
    int32_t notGrass = 0;
    for (int32_t y = 0; y < 450; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            const TestSupport::Colour pixel = TestSupport::BmpPixel(bmp, x, y);
            notGrass += pixel.R >= pixel.G ? 1 : 0;
        }
    EXPECT_GT(notGrass, 400) << "the tank's body in the playfield\n" << Scratch.Read("user/vardane/errors.log");
}

} // namespace

namespace {

// The in-game panel on a 1024 x 768 screen: the single unit's picture and the tool tips' fill over the panel.
constexpr int kPictureLeft = 640, kPictureTop = 600, kPictureSize = 96;
constexpr int32_t kLeftCtrl = 29, kLetterA = 30, kLetterE = 18, kLetterM = 50, kKeyOne = 2;

TestSupport::Colour ColourOf(uint32_t argb) {
    return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
}

// The pixels of a screenshot's rectangle that pass the test.
template <typename Test>
int PixelsWhere(const std::string& bmp, int left, int top, int right, int bottom, const Test& passes) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += passes(TestSupport::BmpPixel(bmp, x, y)) ? 1 : 0;
    return count;
}

int PixelsNear(const std::string& bmp, int left, int top, int right, int bottom, TestSupport::Colour colour) {
    return PixelsWhere(bmp, left, top, right, bottom, [&](TestSupport::Colour c) {
        return std::abs(c.R - colour.R) <= 24 && std::abs(c.G - colour.G) <= 24 && std::abs(c.B - colour.B) <= 24;
    });
}

int PictureMarks(const std::string& bmp, uint32_t mark) {
    return PixelsNear(bmp, kPictureLeft, kPictureTop, kPictureLeft + kPictureSize, kPictureTop + kPictureSize,
                      ColourOf(mark));
}

// How often the playfield of a screenshot shows the units' overlay digit, drawn texel for texel: white exactly where
// the overlay texture's cell of that digit has its strokes.
int DigitsShown(const std::string& bmp, uint32_t digit) {
    using namespace ZInfoBarCells;
    const std::vector<uint32_t> atlas = InfoBarAtlas();
    bool stroke[DigitSize][DigitSize];
    for (uint32_t y = 0; y < DigitSize; ++y)
        for (uint32_t x = 0; x < DigitSize; ++x)
            stroke[y][x] = atlas[size_t(DigitRow + y) * TextureWidth + DigitSize * digit + x] == 0xFFFFFFFFu;
    const auto white = [&bmp](int x, int y) {
        const TestSupport::Colour c = TestSupport::BmpPixel(bmp, x, y);
        return c.R >= 224 && c.G >= 224 && c.B >= 224;
    };
    const int width = int(TestSupport::Read32(bmp, 18)), height = int(TestSupport::Read32(bmp, 22));
    int shown = 0;
    for (int top = 0; top + int(DigitSize) <= height * 592 / 768; ++top)
        for (int left = 0; left + int(DigitSize) <= width; ++left) {
            bool same = true;
            for (uint32_t y = 0; y < DigitSize && same; ++y)
                for (uint32_t x = 0; x < DigitSize && same; ++x)
                    same = white(left + int(x), top + int(y)) == stroke[y][x];
            shown += same ? 1 : 0;
        }
    return shown;
}

} // namespace

// In a level of either campaign, with the whole squad selected (Ctrl+A), Ctrl+M selects its medic alone and Ctrl+E
// its engineer alone, through the game's keyboard input: the panel shows that one unit with its own picture, the red
// cross or the yellow tools; a rifleman clicked then shows a picture of his own without either. The squad made a team
// with Ctrl+1 before shows the key's digit 1 over its units, never a 0.
TEST_F(GameProgramTest, CtrlMAndCtrlESelectTheMedicsAndTheEngineersEachWithItsOwnPicture) {
    const struct {
        const char* Name;
        const char* Level;
        int32_t Letter;
        uint32_t Mark, OtherMark;
        const char* Rifleman;
    } cases[] = {
        {"medic", "Vardane - Signal Hill - Alpha.map", kLetterM, PanelArt::IconRed, PanelArt::IconYellow, "squad_2"},
        {"engineer", "Vardane - Quarry Road - Alpha.map", kLetterE, PanelArt::IconYellow, PanelArt::IconRed, "squad_2"},
        {"veved_medic", "Veved - Iron Bridge - Alpha.map", kLetterM, PanelArt::IconRed, PanelArt::IconYellow,
         "assault_3"},
        {"veved_engineer", "Veved - Iron Bridge - Alpha.map", kLetterE, PanelArt::IconYellow, PanelArt::IconRed,
         "assault_3"}};
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({1024, 768, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    UseAllTheData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each run's screenshots and logs on their own.
        fs::remove_all(Scratch.Path("user"));
        DriveScript drive;
        drive.Arguments.insert(drive.Arguments.end(), {"--step", "50", "--level", c.Level});
        // The pointer rests in the middle of the view, which keeps it from scrolling at the screen's edge; the level's
        // opening view shows the squad.
        drive.Click("512:300");
        drive.Skip(40);
        drive.Chord(kLeftCtrl, kLetterA);
        drive.Skip(2);
        drive.Chord(kLeftCtrl, kKeyOne);
        drive.Skip(2);
        drive.Chord(kLeftCtrl, c.Letter);
        drive.Skip(4);
        drive.F10();
        drive.ClickUnit(c.Rifleman);
        drive.Skip(4);
        drive.F10();
        drive.EndAfter(4);
        const RunResult run = Run(
            drive.Arguments, [](pid_t) {}, kLongPlay);
        ASSERT_TRUE(EndedCleanly(run));
        const std::vector<std::string> shots = ShotsOf(Scratch);
        ASSERT_EQ(shots.size(), 2u) << run.Output;
        KeepShot(shots[0], std::string("panel_ctrl_") + c.Name);
        KeepShot(shots[1], std::string("panel_after_ctrl_") + c.Name + "_rifleman");
        // One unit's picture, its mark drawn large: some 500 pixels of it, where a small icon among several would
        // show a sixth of that.
        EXPECT_GE(PictureMarks(shots[0], c.Mark), 150);
        EXPECT_EQ(PictureMarks(shots[0], c.OtherMark), 0);
        EXPECT_LT(PictureMarks(shots[1], c.Mark), 20) << "the rifleman's picture";
        int differing = 0;
        for (int y = kPictureTop; y < kPictureTop + kPictureSize; ++y)
            for (int x = kPictureLeft; x < kPictureLeft + kPictureSize; ++x) {
                const TestSupport::Colour a = TestSupport::BmpPixel(shots[0], x, y),
                                          b = TestSupport::BmpPixel(shots[1], x, y);
                differing += std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) > 24 ? 1 : 0;
            }
        EXPECT_GT(differing, kPictureSize * kPictureSize / 10) << "two kinds, two pictures";
        EXPECT_GE(DigitsShown(shots[0], 1), 1) << "the team of the key 1";
        EXPECT_EQ(DigitsShown(shots[0], 0), 0);
    }
}

// The pointer over each button that the panel shows for a selected medic draws the button's tool tip beside it: a
// half-transparent blue box in the game's own frame, which the frame before, with the pointer away, lacks.
TEST_F(GameProgramTest, ThePointerOverEachPanelButtonDrawsItsToolTip) {
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({1024, 768, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    UseAllTheData();
    // The panel's buttons shown for a medic: the orders he takes, the modes, each with its place on the panel
    // (x across, y down from the panel's top at 592).
    const struct {
        const char* Id;
        int X, Y;
    } buttons[] = {{"MoveID", 270, 8},      {"StopID", 332, 8},       {"AttackID", 394, 8}, {"HealID", 270 + 124, 42},
                   {"guardid", 270, 76},    {"strictid", 332, 76},    {"looseid", 394, 76}, {"fireretid", 456, 76},
                   {"fireholdid", 518, 76}, {"fireatwillid", 580, 76}};
    DriveScript drive;
    drive.Arguments.insert(drive.Arguments.end(), {"--step", "50", "--level", "Vardane - Signal Hill - Alpha.map"});
    // The pointer away from the screen's edges, where it would scroll the view, and from the panel.
    drive.Click("512:300");
    drive.AwaitShown("squad_4", 300);
    drive.Chord(kLeftCtrl, kLetterM);
    drive.Skip(4);
    drive.F10();
    for (const auto& button : buttons) {
        drive.Press("ingame8", button.Id);
        drive.F10();
    }
    drive.EndAfter(4);
    const RunResult run = Run(
        drive.Arguments, [](pid_t) {}, kLongPlay);
    ASSERT_TRUE(EndedCleanly(run));
    const std::vector<std::string> shots = ShotsOf(Scratch);
    ASSERT_EQ(shots.size(), std::size(buttons) + 1) << run.Output;
    KeepShot(shots[0], "panel_tooltip_none");
    // The tool tip's fill, 0x8F0000AF, over the panel's plate and buttons: a strong blue over little red and green.
    const auto toolTipBlue = [](TestSupport::Colour c) { return c.B >= 100 && c.B - c.G >= 70 && c.B - c.R >= 80; };
    for (size_t i = 0; i < std::size(buttons); ++i) {
        SCOPED_TRACE(buttons[i].Id);
        const std::string& shot = shots[i + 1];
        KeepShot(shot, std::string("panel_tooltip_") + buttons[i].Id);
        // The box starts a pointer's size right of and below the button's top left corner.
        const int left = buttons[i].X + 16, top = 592 + buttons[i].Y + 16;
        const int right = std::min(left + 160, 1024), bottom = std::min(top + 60, 768);
        EXPECT_GE(PixelsWhere(shot, left, top, right, bottom, toolTipBlue), 200);
        EXPECT_LT(PixelsWhere(shots[0], left, top, right, bottom, toolTipBlue), 50) << "no tool tip before";
    }
}

// The first mission played from the menus as a player would, through synthetic input: past the intro, a new profile
// named "Tester" and two characters composed with the input method, a new campaign to the first mission, the squad
// boxed and ordered to a point until it stands there, a quick save and its message closed, the quick save loaded from
// the escape menu, the squad boxed again and ordered to attack the guard on the road until he is destroyed, then sent
// to the outpost north of the road and held there until its objective is met and the mission won and kept in the
// profile's progress, back to the main menu and out through the quit question with exit code 0. The briefing's loading
// bar is full when "Continue" shows. Each step's screenshot is kept under frames/.
TEST_F(GameProgramTest, PlaysTheFirstMissionFromTheMenusToTheEnd) {
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({800, 600, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    UseAllTheData();
    constexpr int32_t Escape = 1, Backspace = 14, F6 = 64;
    DriveScript drive;
    // Every frame steps 50 ms: the drive plays alike however busy the machine is.
    drive.Arguments.insert(drive.Arguments.end(), {"--step", "50"});
    drive.Shot();
    drive.Press("main_menu", "ProfileID");
    drive.Await("profile");
    drive.Press("profile", "EditID");
    for (int32_t i = 0; i < 10; ++i)
        drive.Key(Backspace);
    drive.Type("Tester");
    // The name box is an IME edit box: the input method is on while it has the focus.
    drive.Compose("\xE9\x9A\x8A\xE9\x95\xB7", 2);
    drive.Shot();
    drive.Press("profile", "NewID");
    drive.Press("profile", "cancelID");
    drive.Await("main_menu");
    drive.Shot();
    drive.Press("main_menu", "CampaignID");
    drive.Await("campaign");
    drive.Press("campaign", "NewCampaignID");
    drive.Await("Choose_side");
    drive.Press("Choose_side", "SkipTutorialID");
    drive.Press("Choose_side", "USAID");
    drive.Await("continue");
    drive.Shot();
    drive.Press("continue", "cancelID");
    drive.Await("ingame8");
    drive.F10();
    // The four soldiers of the squad (not the tank), then the point between the crossroads and the decal to the east.
    drive.Drag("395:305:480:375");
    drive.F10();
    drive.RightClick("218:307");
    // A level's first order may wait while the path thread prepares the level's path data, which takes seconds
    // under the sanitizers on a busy machine; the wait ends as soon as the squad arrives.
    drive.AwaitArrival("62:32:10.5", 6000);
    drive.F10();
    drive.Key(F6);
    drive.Await("Message", 50);
    drive.Shot();
    drive.Press("Message", "CancelID");
    drive.Await("ingame8", 50);
    drive.Key(Escape);
    drive.Await("escape", 50);
    drive.Press("escape", "loadID");
    drive.Await("load_c", 50);
    drive.Shot();
    drive.Press("load_c", "LoadID");
    drive.Await("continue");
    drive.Press("continue", "cancelID");
    drive.Await("ingame8");
    drive.F10();
    // The squad where it was saved (not at the start, which the box does not reach), ordered to attack the guard
    // east of the outpost until he falls, then on to the outpost, whose objective is met, and the mission won.
    drive.Drag("120:240:340:385");
    drive.AwaitArrival("62:32:10.5", 5);
    drive.F10();
    // A: the next right click attacks, also a unit the squad has not seen yet (a right click on it would walk there).
    drive.Key(kAttackKey);
    drive.RightClickUnit("outpost_guard");
    drive.AwaitDestroyed("outpost_guard", 3000);
    // The outpost north of the road, ordered on the minimap; the mission is won once it has been held a minute.
    drive.RightClick("86:496");
    drive.AwaitObjective("Reach the outpost", 3000);
    drive.Await("victory", 300);
    drive.Shot();
    drive.Press("victory", "MainMenuID");
    drive.Await("main_menu");
    drive.Shot();
    drive.Press("main_menu", "exitID");
    drive.Await("general", 50);
    drive.Shot();
    drive.Press("general", "ctrl1ID");

    const RunResult run = Run(
        drive.Arguments, [](pid_t) {}, kLongPlay);
    ASSERT_TRUE(run.Exited) << run.Output;
    EXPECT_EQ(run.ExitCode, 0) << run.Output;

    // The quick save holds the new profile's name, its last two characters composed.
    const std::string save = Savegame();
    ASSERT_GE(save.size(), 18u) << "the quick save";
    EXPECT_EQ(save.substr(0, 18), std::string("T\0e\0s\0t\0e\0r\0\x8A\x96\x77\x95\0\0", 18));

    // The won mission is kept in the new profile's progress, which the program saved for the next start.
    Registry.emplace(Scratch.Path("config/vardane"));
    ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    profiles.Load();
    const int32_t player = profiles.GetDefaultPlayer();
    EXPECT_EQ(std::u16string(profiles.GetPlayerName(player)), u"Tester\u968A\u9577");
    EXPECT_EQ(profiles.GetPlayerCampaignStatus(player, 1), 1) << "a01 won, a02 open";
    EXPECT_EQ(profiles.GetPlayerCurrentCampaign(player), 1);

    fs::create_directories("frames");
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(Scratch.Path(kShots)))
        shots.push_back(entry.path());
    std::sort(shots.begin(), shots.end());
    EXPECT_EQ(int32_t(shots.size()), drive.Shots) << run.Output;
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(shots[i].filename().string());
        const std::string bmp = Scratch.Read(std::string(kShots) + "/" + shots[i].filename().string());
        ASSERT_GE(bmp.size(), 54u);
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        EXPECT_EQ(TestSupport::Read32(bmp, 18), 800u);
        EXPECT_GE(ColoursOf(bmp), 3u) << "a blank screenshot";
        std::ofstream(fs::path("frames") / ("game_menus_to_victory_" + std::to_string(i) + ".bmp"), std::ios::binary)
            << bmp;
    }
    // When "Continue" shows, the load is over and the briefing's bar full: filled to its right end, which like its left
    // end lies beside the Continue panel (bar and panel on the 1024 x 768 base screen).
    ASSERT_GE(shots.size(), 4u);
    const std::string briefing = Scratch.Read(std::string(kShots) + "/" + shots[3].filename().string());
    for (const int baseX : {144, 880})
        EXPECT_GT(TestSupport::BmpPixel(briefing, baseX * 800 / 1024, 672 * 600 / 768).B, 0x80) << baseX;
}

namespace {

// Every level of the campaign's table, by its file name in the levels folder.
const char* const kCampaignLevels[] = {"Vardane - Border Watch - Alpha.map",
                                       "Vardane - River Crossing - Alpha.map",
                                       "Vardane - Quarry Road - Alpha.map",
                                       "Vardane - Signal Hill - Alpha.map",
                                       "Vardane - Night Convoy - Alpha.map",
                                       "Vardane - Pine Ridge - Alpha.map",
                                       "Vardane - Dam Works - Alpha.map",
                                       "Vardane - Airfield - Alpha.map",
                                       "Vardane - Old Harbour - Alpha.map",
                                       "Vardane - Last Stand - Alpha.map",
                                       "Veved - Cold Start - Alpha.map",
                                       "Veved - Salt Flats - Alpha.map",
                                       "Veved - Iron Bridge - Alpha.map",
                                       "Veved - Marsh Line - Alpha.map",
                                       "Veved - Relay Station - Alpha.map",
                                       "Veved - Red Valley - Alpha.map",
                                       "Veved - Depot - Alpha.map",
                                       "Veved - High Pass - Alpha.map",
                                       "Veved - Capital Gate - Alpha.map",
                                       "Veved - Brevmark - Alpha.map",
                                       "Tutorial.map"};

} // namespace

namespace {

std::string Utf16Of(const std::string& text) {
    std::string out;
    for (char c : text)
        out += {c, '\0'};
    return out;
}

} // namespace

// A later mission saved while it plays (F6 in a run of its own) is loaded from the campaign page's load list in a
// new run and plays on: its view is drawn, the run ends with exit code 0 and nothing reaches the error log.
TEST_F(GameProgramTest, ASavedLaterMissionLoadsFromTheMenusAndPlaysOn) {
    UseAllTheData();
    constexpr const char* Level = "Veved - Red Valley - Alpha.map";
    const RunResult saving = Run({"--frames", "80", "--key", "60:64", "--level", Level});
    ASSERT_TRUE(saving.Exited) << saving.Output;
    ASSERT_EQ(saving.ExitCode, 0) << saving.Output;
    const std::string save = Savegame();
    ASSERT_FALSE(save.empty()) << "the quick save\n" << saving.Output;
    EXPECT_TRUE(save.find("Red Valley") != std::string::npos || save.find(Utf16Of("Red Valley")) != std::string::npos)
        << "the save names its level";
    fs::remove(Scratch.Path("user/vardane/errors.log"));

    DriveScript drive;
    drive.Press("main_menu", "CampaignID");
    drive.Await("campaign");
    drive.Press("campaign", "LoadID");
    drive.Await("load");
    drive.Press("load", "LoadID");
    drive.Await("continue");
    drive.Press("continue", "cancelID");
    drive.Await("ingame8");
    drive.F10();
    drive.EndAfter(300);
    const RunResult loading = Run(
        drive.Arguments, [](pid_t) {}, kLongPlay);
    ASSERT_TRUE(EndedCleanly(loading));
    const std::string bmp = Scratch.Read(kShot);
    ASSERT_GE(bmp.size(), 54u) << "the loaded mission's view\n" << loading.Output;
    EXPECT_GE(ColoursOf(bmp), 8u);
    fs::create_directories("frames");
    std::ofstream(fs::path("frames") / "game_later_mission_loaded.bmp", std::ios::binary) << bmp;
}

// A savegame refused once its head was read (cut in half, as a partial copy leaves it, or naming a level that no file
// holds), loaded from Campaign > Load or from the pause menu over a mission in play: the message shows over the
// dialog the load was asked from, and the player goes on from there: back to the main menu, or back into the
// mission, which plays on, drawn. No dead end on a briefing card or a grey screen.
TEST_F(GameProgramTest, ARefusedSavegameTakesThePlayerBackToWhereTheLoadWasAsked) {
    UseAllTheData();
    const RunResult saving = Run({"--frames", "12", "--key", "8:64", "--level", "ContentLevel.map"});
    ASSERT_EQ(saving.ExitCode, 0) << saving.Output;
    const std::string save = Savegame();
    ASSERT_GT(save.size(), 1564u) << "the quick save\n" << saving.Output;
    std::string missing = save;
    const std::string level = Utf16Of("Missing.map") + std::string(2, '\0');
    missing.replace(1040, level.size(), level);
    const struct {
        const char* What;
        std::string Bytes;
        bool InGame;
        const char* Said;
    } cases[] = {
        {"cut in half, from the campaign page", save.substr(0, save.size() / 2), false, "the file ends inside it"},
        {"naming no level file, from the campaign page", missing, false, "Missing.map\" cannot be opened"},
        {"cut in half, from the pause menu", save.substr(0, save.size() / 2), true, "the file ends inside it"},
        {"naming no level file, from the pause menu", missing, true, "Missing.map\" cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(Scratch.Path("user/vardane/Savegames"));
        fs::remove_all(Scratch.Path(kShots));
        fs::remove(Scratch.Path("user/vardane/errors.log"));
        Scratch.Write("user/vardane/Savegames/Refused.sav", c.Bytes);
        DriveScript drive;
        const std::string load = c.InGame ? "load_c" : "load";
        if (c.InGame) {
            drive.Arguments.insert(drive.Arguments.end(), {"--level", "ContentLevel.map"});
            drive.Await("ingame8");
            drive.Press("ingame8", "MenuID");
            drive.Await("escape", 50);
            drive.Press("escape", "loadID");
        } else {
            drive.Press("main_menu", "CampaignID");
            drive.Await("campaign");
            drive.Press("campaign", "LoadID");
        }
        drive.Await(load, 50);
        drive.Press(load, "LoadID");
        drive.Await("Message");
        drive.Press("Message", "CancelID");
        drive.Await(load, 50);
        drive.Press(load, "CancelID");
        if (c.InGame) {
            drive.Await("escape", 50);
            drive.Press("escape", "resumeID");
            drive.Await("ingame8", 50);
            drive.Idle(5);
            drive.F10();
        } else {
            drive.Await("main_menu", 50);
        }
        drive.EndAfter(5);
        const RunResult run = Run(drive.Arguments);
        ASSERT_TRUE(run.Exited) << run.Output;
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        const std::string errors = Scratch.Read("user/vardane/errors.log");
        EXPECT_NE(errors.find(c.Said), std::string::npos) << "the refusal's reason\n" << errors;
        if (!c.InGame)
            continue;
        const std::string bmp = Scratch.Read(kShot);
        ASSERT_GE(bmp.size(), 54u) << "the mission's view\n" << run.Output;
        const TestSupport::Colour ground = TestSupport::BmpPixel(bmp, 160, 100);
        EXPECT_GT(ground.G, ground.R + 40) << "the level's grass in the middle of the view";
    }
}

// Two real copies of the game share the profile store. Copy A's write of "Alpha" is held at its rename (a slow
// disk, a copy stopped there) while it holds the store's lock; copy B, the game program, makes "Bravo" in the
// profile dialog, is told it was not saved, and quits. The store refuses Bravo again at the quit: B says so on
// screen before it ends, until the player closes the message, and keeps the change beside the store. Once A's write
// has landed, the next start of B saves Bravo: no profile is lost.
TEST_F(GameProgramTest, AProfileChangeRefusedAtQuitIsToldOnScreenAndSavedAtTheNextStart) {
    UseAllTheData();
    const std::string store = Scratch.Path("config/vardane");
    fs::create_directories(store);
    HeldProfileWrite copyA(store, u"Alpha");
    ASSERT_TRUE(copyA.IsHeld()) << "copy A holds the store while its write waits at the rename";

    constexpr int32_t Backspace = 14;
    DriveScript drive;
    drive.Press("main_menu", "ProfileID");
    drive.Await("profile");
    drive.Press("profile", "EditID");
    for (int32_t i = 0; i < 10; ++i)
        drive.Key(Backspace);
    drive.Type("Bravo");
    drive.Press("profile", "NewID");
    drive.Await("Message");
    drive.Press("Message", "CancelID");
    drive.Await("profile", 50);
    // The quit, then the frames that the game still runs to say what it could not save.
    drive.EndAfter(1);
    drive.Skip(2);
    drive.Await("Message", 50);
    drive.Shot();
    drive.Press("Message", "CancelID");
    const RunResult quitting = Run(drive.Arguments);
    ASSERT_TRUE(quitting.Exited) << quitting.Output;
    EXPECT_EQ(quitting.ExitCode, 0) << quitting.Output;
    EXPECT_NE(quitting.Errors.find("kept in " + store + "/profiles.pending."), std::string::npos) << quitting.Output;
    EXPECT_GE(Scratch.Read(kShot).size(), 54u) << "the message on screen after the quit\n" << quitting.Output;
    // Every report, in the profile dialog, at the quit and as the game ends, names the one file that is left.
    const std::string keptIn = "kept in " + store + "/";
    std::vector<std::string> named;
    for (size_t at = quitting.Errors.find(keptIn); at != std::string::npos; at = quitting.Errors.find(keptIn, at + 1)) {
        const size_t name = at + keptIn.size();
        named.push_back(quitting.Errors.substr(name, quitting.Errors.find(' ', name) - name));
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(store))
        if (entry.path().filename().string().starts_with("profiles.pending."))
            left.push_back(entry.path().filename().string());
    ASSERT_EQ(left.size(), 1u) << quitting.Errors;
    EXPECT_GE(named.size(), 3u) << quitting.Errors;
    EXPECT_EQ(named, std::vector<std::string>(named.size(), left.front())) << quitting.Errors;
    EXPECT_EQ(quitting.Errors.find("for this run only"), std::string::npos) << quitting.Errors;

    ASSERT_TRUE(copyA.Finish()) << "copy A wrote Alpha";

    const RunResult nextStart = Run({"--skip-intro", "--frames", "5"});
    EXPECT_EQ(nextStart.ExitCode, 0) << nextStart.Output;
    Registry.emplace(store);
    const ZPlayerProfileManager profiles;
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < profiles.GetPlayersCount(); ++i)
        names.emplace_back(profiles.GetPlayerName(i));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"Bravo", u"Default"}));
    bool keptFileLeft = false;
    for (const auto& entry : fs::directory_iterator(store))
        keptFileLeft = keptFileLeft || entry.path().filename().string().starts_with("profiles.pending.");
    EXPECT_FALSE(keptFileLeft) << "saved at the next start, the kept file goes";
}

namespace {

// The program in a real X server: one Xvfb for the suite, on a display number of its own choosing. Without Xvfb
// the tests are skipped with the reason.
class GameInXServerTest : public GameProgramTest {
protected:
    static void SetUpTestSuite() {
        if (TestSupport::ProgramOnPath("Xvfb"))
            Server = new TestSupport::XServer;
    }
    static void TearDownTestSuite() {
        delete Server;
        Server = nullptr;
    }
    void SetUp() override {
        if (!Server)
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
        if (Server->Name().empty())
            GTEST_SKIP() << "no X server for the test: " << Server->Problem();
        GameProgramTest::SetUp();
        UseAllTheData();
        AskForWindow();
        XDisplay = Server->Name();
    }

    static TestSupport::XServer* Server;
};

TestSupport::XServer* GameInXServerTest::Server = nullptr;

// How long the program may take from a request to end to its exit: its shut-down takes well under a second on a
// quiet machine and up to one and a half on a loaded one (two under ThreadSanitizer, which sleeps a second at exit);
// a game that went on would run for minutes.
constexpr std::chrono::seconds kPromptEnd(5);

// Little-endian values of a level file.
uint32_t LevelU32(const std::string& level, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, level.data() + at, 4);
    return value;
}

float LevelFloat(const std::string& level, size_t at) {
    float value = 0;
    std::memcpy(&value, level.data() + at, 4);
    return value;
}

// Where a level file's environment part starts: after its terrain, path flags, textures and terrain decals and roads
// (version 23, as the game's data writes it).
size_t EnvironmentPartOf(const std::string& level) {
    const size_t width = LevelU32(level, 8), depth = LevelU32(level, 12);
    size_t at = 32 + width * depth * 4;
    const size_t cells = LevelU32(level, at);
    at += 4 + cells * cells * 8 + width * depth;
    at += 4 + size_t(LevelU32(level, at)) * 64;
    const uint32_t records = LevelU32(level, at);
    at += 4;
    for (uint32_t i = 0; i < records; ++i) {
        if (LevelU32(level, at) == 2) { // an aligned decal of 200 bytes and its mesh of 20 bytes a vertex
            const size_t columns = size_t(LevelFloat(level, at + 152) - LevelFloat(level, at + 140)) + 1;
            const size_t rows = size_t(LevelFloat(level, at + 160) - LevelFloat(level, at + 148)) + 1;
            at += 200 + columns * rows * 20;
        } else { // a road: its head, its points and its end
            at += 84 + size_t(LevelU32(level, at + 80)) * 12 + 4;
        }
    }
    return at;
}

// The colour the frame is cleared with, the level's fog colour.
uint32_t ClearColourOf(const std::string& level) {
    return LevelU32(level, EnvironmentPartOf(level) + 28) & 0xFFFFFFu;
}

// What a level file says of its water and of its first view: the terrain's heights, the playable rectangle, the start
// camera, the distance where the fog sets in, and each water body's middle, surface height and sides.
struct LevelWaterView {
    struct Body {
        float X, Surface, Z, Width, Length;
    };
    int32_t Width = 0, Depth = 0;
    std::vector<float> Heights;
    int32_t Playable[4] = {}; // left, top, right, bottom
    float Eye[3] = {}, LookAt[3] = {};
    float FogStart = 0.0f;
    std::vector<Body> Waters;

    // The terrain's height between its samples.
    float HeightAt(float x, float z) const {
        x = std::clamp(x, 0.0f, float(Width - 1) - 0.001f);
        z = std::clamp(z, 0.0f, float(Depth - 1) - 0.001f);
        const int32_t x0 = int32_t(x), z0 = int32_t(z);
        const float fx = x - float(x0), fz = z - float(z0);
        const auto at = [this](int32_t cx, int32_t cz) { return Heights[size_t(cz) * size_t(Width) + size_t(cx)]; };
        return (at(x0, z0) * (1 - fx) + at(x0 + 1, z0) * fx) * (1 - fz) +
               (at(x0, z0 + 1) * (1 - fx) + at(x0 + 1, z0 + 1) * fx) * fz;
    }
};

LevelWaterView WaterViewOf(const std::string& level) {
    LevelWaterView view;
    view.Width = int32_t(LevelU32(level, 8));
    view.Depth = int32_t(LevelU32(level, 12));
    for (size_t i = 0; i < 4; ++i)
        view.Playable[i] = int32_t(LevelU32(level, 16 + 4 * i));
    for (size_t i = 0; i < size_t(view.Width) * size_t(view.Depth); ++i)
        view.Heights.push_back(LevelFloat(level, 32 + 4 * i));
    size_t at = EnvironmentPartOf(level);
    for (int i = 0; i < 3; ++i) {
        view.Eye[i] = LevelFloat(level, at + 4 * size_t(i));
        view.LookAt[i] = LevelFloat(level, at + 12 + 4 * size_t(i));
    }
    // The game's camera puts the point it looks at onto the ground, the eye as high above it as the file says.
    const float rise = view.HeightAt(view.LookAt[0], view.LookAt[2]) - view.LookAt[1];
    view.Eye[1] += rise;
    view.LookAt[1] += rise;
    view.FogStart = LevelFloat(level, at + 32);
    at += 36;
    at += 4 + size_t(LevelU32(level, at)) * 48;  // sun keys
    at += 4 + size_t(LevelU32(level, at)) * 656; // objectives
    const uint32_t entities = LevelU32(level, at);
    at += 4;
    // An entity record of 108 bytes; a water body's holds ".Water." and is followed by its 564 bytes of water values.
    constexpr size_t Record = 108, WaterValues = 564;
    for (uint32_t i = 0; i < entities; ++i) {
        const bool water = level.compare(at, 8, std::string(".Water.\0", 8)) == 0;
        if (water)
            view.Waters.push_back({LevelFloat(level, at + 68), LevelFloat(level, at + 72), LevelFloat(level, at + 76),
                                   LevelFloat(level, at + Record), LevelFloat(level, at + Record + 4)});
        at += Record + (water ? WaterValues : 0);
    }
    return view;
}

// Points of a level's water that its first frame shows, as window points of the 1024 x 592 playfield: a grid every
// two units over each water body, kept where the water lies at least a unit and a half deep a unit and a half around
// (no shore), inside the border band that shades the playable rectangle's edge (ten units wide), where the camera sees
// it over the terrain, nearer than the fog's start and away from the playfield's edges. The start camera (its view of a
// quarter turn's field, looking from its place at its point as the render device sets it) is the level file's, put
// onto the ground.
std::vector<std::pair<int, int>> WaterInFirstView(const LevelWaterView& view) {
    constexpr float Field = 0.7853982f, Aspect = 1024.0f / 592.0f;
    const auto normalised = [](std::array<float, 3> v) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return std::array<float, 3>{v[0] / length, v[1] / length, v[2] / length};
    };
    const auto dot = [](const std::array<float, 3>& a, const std::array<float, 3>& b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    // The right-handed view: its back axis from the point looked at to the eye, its right axis across the world's up.
    const std::array<float, 3> back =
        normalised({view.Eye[0] - view.LookAt[0], view.Eye[1] - view.LookAt[1], view.Eye[2] - view.LookAt[2]});
    const std::array<float, 3> right = normalised({back[2], 0.0f, -back[0]});
    const std::array<float, 3> up = {back[1] * right[2] - back[2] * right[1], back[2] * right[0] - back[0] * right[2],
                                     back[0] * right[1] - back[1] * right[0]};
    const float scale = 1.0f / std::tan(Field / 2.0f);
    std::vector<std::pair<int, int>> points;
    for (const LevelWaterView::Body& w : view.Waters)
        for (float x = w.X - w.Width / 2.0f; x <= w.X + w.Width / 2.0f; x += 2.0f)
            for (float z = w.Z - w.Length / 2.0f; z <= w.Z + w.Length / 2.0f; z += 2.0f) {
                bool deep = true;
                for (const auto& [dx, dz] : {std::pair{0.0f, 0.0f}, std::pair{1.5f, 0.0f}, std::pair{-1.5f, 0.0f},
                                             std::pair{0.0f, 1.5f}, std::pair{0.0f, -1.5f}})
                    deep = deep && view.HeightAt(x + dx, z + dz) < w.Surface - 1.5f;
                constexpr float Band = 11.0f;
                const bool inside = x > float(view.Playable[0]) + Band && x < float(view.Playable[2]) - Band &&
                                    z > float(view.Playable[1]) + Band && z < float(view.Playable[3]) - Band;
                const std::array<float, 3> d = {x - view.Eye[0], w.Surface - view.Eye[1], z - view.Eye[2]};
                const float distance = std::sqrt(dot(d, d)), ahead = -dot(d, back);
                if (!deep || !inside || distance > view.FogStart || ahead < 1.0f)
                    continue;
                const int px = int((dot(d, right) * scale / Aspect / ahead + 1.0f) * 0.5f * 1024.0f);
                const int py = int((1.0f - dot(d, up) * scale / ahead) * 0.5f * 592.0f);
                bool seen = px >= 16 && px < 1008 && py >= 16 && py < 576;
                for (float t = 0.02f; seen && t < 0.98f; t += 0.02f)
                    seen = view.HeightAt(view.Eye[0] + d[0] * t, view.Eye[2] + d[2] * t) < view.Eye[1] + d[1] * t;
                if (seen)
                    points.emplace_back(px, py);
            }
    return points;
}

// A level of the table played as the game ships: the program in a window of a real X server, drawing through OpenGL,
// with the shipped start-up scripts and cfg.dat (every effect on) and all of the game's data.
class ShippedGameTest : public GameInXServerTest {
protected:
    void SetUp() override {
        GameInXServerTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* script : {"init.zls", "addpath.zls"})
            Scratch.Write(std::string("Data/Scripts/") + script,
                          Scratch.Read(std::string(GAME_DATA_DIR) + "/Scripts/" + script));
        Scratch.Write("Game/bin/cfg.dat", Scratch.Read(std::string(GAME_DATA_DIR) + "/../cfg.dat"));
    }
    // The level's first frames played with the step of 50 ms: the third with the in-game panel up, kept under frames/
    // as `name`.
    std::string FirstFrameOf(const char* level, const std::string& name) {
        fs::remove(Scratch.Path(kShot));
        DriveScript drive;
        drive.Arguments.insert(drive.Arguments.end(), {"--level", level, "--step", "50"});
        drive.Await("ingame8", 3000);
        drive.Skip(2);
        drive.Shot();
        drive.EndAfter(5);
        const RunResult run = Run(
            drive.Arguments, [](pid_t) {}, kLongPlay);
        EXPECT_TRUE(EndedCleanly(run));
        const std::string bmp = Scratch.Read(kShot);
        EXPECT_GE(bmp.size(), 54u) << run.Output;
        fs::create_directories("frames");
        std::ofstream(fs::path("frames") / name, std::ios::binary) << bmp;
        return bmp;
    }
};

class CampaignLevelTest : public ShippedGameTest, public ::testing::WithParamInterface<const char*> {};

// The tutorial played as shipped, as a player would, each lesson's objective met in the order its mission-script
// items give them: a recruit sent to the sand square; four to the firing line, whence they attack the dummies behind
// the fence until both fall, then the old store house with the panel's Attack and a click on it; three made group 1
// and sent to the dirt square; the engineer up the track, where he lifts the mine with the panel's Demine button; group
// 1 aboard the jeep, driven to the gravel pit and put down with Unload, which grants the air strike, whose button in
// the panel shows the strike aircraft's picture; the air strike chosen with that button and called on the old jeep, the
// lesson met and the tutorial won; with no line in the error log. Each step's screenshot is kept
// under frames/.
TEST_F(ShippedGameTest, TheTutorialIsPlayedToItsVictoryWithTheAirStrikeChosenInThePanel) {
    DriveScript drive;
    // Every frame steps 200 ms, and the air strike's timer with it, and the chances come from one seed: the drive plays
    // alike however busy the machine is. Only the frames kept are drawn.
    drive.Arguments.insert(drive.Arguments.end(),
                           {"--level", "Tutorial.map", "--step", "200", "--seed", "1", "--draw-shots-only"});
    drive.Await("ingame8");
    PlayTutorialLessons(drive);
    drive.F10();
    CallTutorialStrike(drive);
    drive.AwaitObjective("Call the air strike", 1500);
    drive.Await("victory", 300);
    drive.Shot();
    drive.EndAfter(2);
    const RunResult run = Run(
        drive.Arguments, [](pid_t) {}, kLongPlay);
    ASSERT_TRUE(EndedCleanly(run));
    const std::vector<std::string> shots = ShotsOf(Scratch);
    ASSERT_EQ(int32_t(shots.size()), drive.Shots) << run.Output;
    for (size_t i = 0; i < shots.size(); ++i)
        KeepShot(shots[i], "tutorial_" + std::to_string(i));
    // The air strike's button, first in the special options' row at (270, 112) of the panel, 40 x 30: the drone's
    // light shape on the picture's dark ground, where a button without the picture shows its own blue.
    constexpr int buttonLeft = 270, buttonTop = 592 + 112;
    EXPECT_GE(
        PixelsNear(shots[0], buttonLeft, buttonTop, buttonLeft + 40, buttonTop + 30, ColourOf(PanelArt::IconShape)), 60)
        << "the strike aircraft's picture on the air strike's button";
}

// River Crossing played as shipped, the water's reflection on, and again with it off: where the two first frames
// differ lies the river, and there the reflection shows the sky box's pale blue, as a player sees the sky in the
// water. Both frames are kept under frames/.
TEST_F(ShippedGameTest, TheRiverShowsTheSkyInItsReflection) {
    const char* level = "Vardane - River Crossing - Alpha.map";
    const std::string sky = FirstFrameOf(level, "water_reflecting.bmp");
    std::string settings = Scratch.Read("Game/bin/cfg.dat");
    ASSERT_EQ(settings.size(), 72u);
    ASSERT_EQ(TestSupport::Read32(settings, 36), 1u) << "the shipped cfg.dat has the water's reflection on";
    settings[36] = 0;
    Scratch.Write("Game/bin/cfg.dat", settings);
    const std::string still = FirstFrameOf(level, "water_still.bmp");
    ASSERT_GE(sky.size(), 54u);
    ASSERT_EQ(sky.size(), still.size());
    const int32_t width = int32_t(TestSupport::Read32(sky, 18)), height = int32_t(TestSupport::Read32(sky, 22));
    int64_t water = 0, skyR = 0, skyB = 0, stillR = 0, stillB = 0, skyLight = 0, stillLight = 0;
    for (int32_t y = 0; y < height * 592 / 768; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const TestSupport::Colour a = TestSupport::BmpPixel(sky, x, y), b = TestSupport::BmpPixel(still, x, y);
            if (std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) < 30)
                continue;
            ++water;
            skyR += a.R;
            skyB += a.B;
            skyLight += a.R + a.G + a.B;
            stillR += b.R;
            stillB += b.B;
            stillLight += b.R + b.G + b.B;
        }
    ASSERT_GT(water * 50, int64_t(width) * height) << "the river covers more than 2 % of the view";
    // Seen from above the water mirrors little (most of it shows the riverbed through it), but what it mirrors is
    // the sky box's pale blue: the river grows lighter and bluer than with its own colour alone.
    EXPECT_GT(skyLight, stillLight + 30 * water) << "the sky's light in the water";
    EXPECT_GT(skyB - skyR, stillB - stillR + 8 * water) << "the sky's blue in the water";
}

// A level of the table loads and plays 150 frames of 200 ms (half a minute of play, the same on any machine) and exits
// cleanly, with no line in the error log. Its first frames show the level's ground (the frame kept is the third with
// the in-game panel up): at most 2 % of its pixels have the clear colour (a void beyond the terrain) and none has a
// colour of the placeholder ground that a terrain block without a texture of its own shows. Where the first view
// shows the level's water (well inside its banks and the border band, nearer than the fog), nine in ten of those
// points are water-coloured (blue above red and green: not a white sheet, a grey patch or the ground) and all but
// fifteen in a hundred lie within 25 in brightness of their median (no plaid of light and dark, no blotches: the
// former bump map and effect left 44 to 78 in a hundred there), the others hidden by units or scenery or lit by the
// sun's glint. The frame is kept under frames/; the frames after it play without their drawing (no pixel of theirs is
// read).
TEST_P(CampaignLevelTest, LoadsAndPlaysHalfAMinuteWithoutErrors) {
    DriveScript drive;
    drive.Arguments.insert(drive.Arguments.end(), {"--level", GetParam(), "--step", "200", "--draw-shots-only"});
    drive.Await("ingame8", 3000);
    drive.Skip(2);
    drive.Shot();
    drive.EndAfter(150);
    const RunResult run = Run(
        drive.Arguments, [](pid_t) {}, kLongPlay);
    ASSERT_TRUE(EndedCleanly(run));
    const std::string bmp = Scratch.Read(kShot);
    ASSERT_GE(bmp.size(), 54u) << run.Output;
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    fs::create_directories("frames");
    std::string name = GetParam();
    std::replace(name.begin(), name.end(), ' ', '_');
    std::ofstream(fs::path("frames") / ("level_" + name + ".bmp"), std::ios::binary) << bmp;
    EXPECT_EQ(TestSupport::Read32(bmp, 18), 1024u) << "the shipped screen size";
    EXPECT_GE(ColoursOf(bmp), 8u) << "a first frame of more than a few flat colours";
    const uint32_t clear = ClearColourOf(Scratch.Read(std::string(GAME_DATA_DIR) + "/Levels/" + GetParam()));
    const int32_t width = int32_t(TestSupport::Read32(bmp, 18)), height = int32_t(TestSupport::Read32(bmp, 22));
    int64_t cleared = 0, placeholder = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const TestSupport::Colour pixel = TestSupport::BmpPixel(bmp, x, y);
            const uint32_t colour = uint32_t(pixel.R) << 16 | uint32_t(pixel.G) << 8 | pixel.B;
            cleared += colour == clear;
            placeholder += colour == 0x50A040u || colour == 0x488C3Cu;
        }
    EXPECT_LE(cleared * 50, int64_t(width) * height) << "pixels of the clear colour " << std::hex << clear;
    EXPECT_EQ(placeholder, 0) << "pixels of the placeholder ground";
    const std::vector<std::pair<int, int>> water =
        WaterInFirstView(WaterViewOf(Scratch.Read(std::string(GAME_DATA_DIR) + "/Levels/" + GetParam())));
    size_t watery = 0, even = 0;
    std::vector<int> light;
    for (const auto& [x, y] : water) {
        const TestSupport::Colour pixel = TestSupport::BmpPixel(bmp, x, y);
        watery += pixel.B > pixel.R + 30 && pixel.B > pixel.G + 10 ? 1 : 0;
        light.push_back(pixel.R + pixel.G + pixel.B);
    }
    std::nth_element(light.begin(), light.begin() + ptrdiff_t(light.size() / 2), light.end());
    for (const int l : light)
        even += std::abs(l - light[light.size() / 2]) <= 25 ? 1 : 0;
    EXPECT_GE(watery * 10, water.size() * 9) << watery << " of " << water.size() << " points of the water";
    EXPECT_GE(even * 100, water.size() * 85) << even << " of " << water.size() << " points of the water";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CampaignLevelTest, ::testing::ValuesIn(kCampaignLevels),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c && *c != '.'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// A level started by its file name (--level) and restarted from the escape menu loads again under a briefing: a level
// of the campaign's table under its own, a level of no row under the first mission's, as the main menu's test start
// shows it. The briefing is open under "Continue" with its loading bar full, and the error log holds no line (no
// briefing that cannot be opened). The frame is kept under frames/.
struct RestartCase {
    const char* Name;
    const char* Level;
    const char* Briefing;
};

class RestartTest : public GameProgramTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartTest, ARestartLoadsTheLevelAgainUnderItsBriefing) {
    const RestartCase& c = GetParam();
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({800, 600, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    UseAllTheData();
    constexpr int32_t Escape = 1;
    DriveScript drive;
    drive.Arguments.insert(drive.Arguments.end(), {"--level", c.Level, "--step", "50"});
    drive.Await("ingame8");
    drive.Key(Escape);
    drive.Await("escape", 50);
    drive.Press("escape", "restartID");
    drive.Await("continue");
    // The press ends the run with the failure's exit code unless the briefing's title is open to be pressed.
    drive.Press(c.Briefing, "TitleID");
    drive.Shot();
    drive.EndAfter(2);
    const RunResult run = Run(
        drive.Arguments, [](pid_t) {}, kLongPlay);
    ASSERT_TRUE(EndedCleanly(run));
    const std::string bmp = Scratch.Read(kShot);
    ASSERT_GE(bmp.size(), 54u) << run.Output;
    KeepShot(bmp, std::string("restart_") + c.Name);
    // The briefing's loading bar, full from end to end beside the Continue panel (on the 1024 x 768 base screen).
    for (const int baseX : {144, 880})
        EXPECT_GT(TestSupport::BmpPixel(bmp, baseX * 800 / 1024, 672 * 600 / 768).B, 0x80) << baseX;
}

INSTANTIATE_TEST_SUITE_P(
    LevelStartedByName, RestartTest,
    ::testing::Values(RestartCase{"QuarryRoad", "Vardane - Quarry Road - Alpha.map", "briefing_a03"},
                      RestartCase{"ContentLevel", "ContentLevel.map", "briefing_a01"}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.Name); });

// The drive's seed decides each level's chances as the level loads. Pine Ridge, under rain whose drops are drawn from
// the chances, is restarted from the escape menu after a first play of 8 or of 20 seconds, which drew on the chances
// for as long, and the restarted level's view is taken after half a minute of play: with one seed the two views are
// alike but for the few drops that outlive the restart, with another seed the rain falls elsewhere. A seed that
// changes nothing, or fills the chances at the first load only, has the restarted level's chances run on from where
// the first play left them. (A level started by --level differs from a restarted one in more than its chances: the
// ground's shading all over.) The frames are kept under frames/.
TEST_F(GameProgramTest, TheSeedDecidesEachLevelsChances) {
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({800, 600, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    UseAllTheData();
    constexpr int32_t Escape = 1;
    // The pointer is moved off the view by a click on the panel's empty right end; only the frame kept is drawn.
    const auto restartedView = [this](const char* seed, int32_t firstPlay, const std::string& name) {
        DriveScript drive;
        drive.Arguments.insert(drive.Arguments.end(), {"--level", "Vardane - Pine Ridge - Alpha.map", "--step", "200",
                                                       "--seed", seed, "--draw-shots-only"});
        drive.Await("ingame8", 3000);
        drive.Skip(firstPlay);
        drive.Key(Escape);
        drive.Await("escape", 50);
        drive.Press("escape", "restartID");
        drive.Await("continue", 3000);
        drive.Press("continue", "cancelID");
        drive.Await("ingame8", 3000);
        drive.Click("795:595");
        drive.Skip(150);
        drive.Shot();
        drive.EndAfter(2);
        fs::remove_all(Scratch.Path(kShots));
        const RunResult run = Run(
            drive.Arguments, [](pid_t) {}, kLongPlay);
        EXPECT_TRUE(EndedCleanly(run));
        const std::string bmp = Scratch.Read(kShot);
        EXPECT_GE(bmp.size(), 54u) << run.Output;
        KeepShot(bmp, "seed_" + name);
        return bmp;
    };
    const std::string shortFirst = restartedView("7", 40, "7_after_8_s");
    const std::string longFirst = restartedView("7", 100, "7_after_20_s");
    const std::string otherSeed = restartedView("8", 100, "8_after_20_s");
    ASSERT_GE(shortFirst.size(), 54u);
    ASSERT_EQ(longFirst.size(), shortFirst.size());
    ASSERT_EQ(otherSeed.size(), shortFirst.size());
    // The pixels of the 3-D view above the panel that differ between two frames.
    const auto differing = [](const std::string& a, const std::string& b) {
        int64_t count = 0;
        for (int32_t y = 0; y < 600 * 592 / 768; ++y)
            for (int32_t x = 0; x < 800; ++x) {
                const TestSupport::Colour p = TestSupport::BmpPixel(a, x, y), q = TestSupport::BmpPixel(b, x, y);
                count += p.R != q.R || p.G != q.G || p.B != q.B;
            }
        return count;
    };
    const int64_t seeds = differing(longFirst, otherSeed), firstPlays = differing(longFirst, shortFirst);
    EXPECT_GT(seeds, 200) << "seeds 7 and 8 let the rain fall alike";
    EXPECT_LT(firstPlays * 10, seeds) << "seed 7 after first plays of 8 and 20 s differ in " << firstPlays
                                      << " pixels, seeds 7 and 8 in " << seeds;
}

} // namespace

// In the main menu of a window on an X display, Ctrl+C, SIGTERM and the window manager's close request each end the
// game with exit code 0 promptly (within seconds); a game that went on would run its 100000
// frames.
TEST_F(GameInXServerTest, SignalsAndTheCloseRequestEndTheGameAtOnce) {
    const struct {
        const char* What;
        int Signal; // 0: the window manager's close request
    } requests[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"close request", 0}};
    for (const auto& request : requests) {
        SCOPED_TRACE(request.What);
        fs::remove(Scratch.Path(kShot));
        std::chrono::steady_clock::time_point sentAt{};
        const RunResult run = Run({"--skip-intro", "--frames", "100000", "--shot", "3"}, [&](pid_t child) {
            // The screenshot of frame 3 tells that the menu runs its frames.
            if (sentAt != std::chrono::steady_clock::time_point{} || !fs::exists(Scratch.Path(kShot)))
                return;
            if (request.Signal ? kill(child, request.Signal) == 0 : Server->RequestClose("Vardane"))
                sentAt = std::chrono::steady_clock::now();
        });
        const auto took = std::chrono::steady_clock::now() - sentAt;
        ASSERT_NE(sentAt, std::chrono::steady_clock::time_point{}) << run.Output;
        ASSERT_TRUE(run.Exited) << run.Output;
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_LT(took, kPromptEnd) << run.Output;
    }
}

// Clicks whose press and release fall within one frame press the menus' buttons: the campaign page opens and closes,
// and the Quit question's first button ends the game with exit code 0 long before its frames run out. The run, a
// normal start and end, writes nothing on the standard error but the notice that voice commands are off (the test's
// layout has no voice grammar, the machine no microphone).
TEST_F(GameInXServerTest, ClicksWithinOneFramePressButtons) {
    DriveScript drive;
    drive.Await("main_menu");
    drive.Press("main_menu", "CampaignID");
    drive.Await("campaign", 50);
    drive.Press("campaign", "cancelID");
    drive.Await("main_menu", 50);
    drive.Press("main_menu", "exitID");
    drive.Await("general", 50);
    drive.Press("general", "ctrl1ID");
    drive.Arguments.insert(drive.Arguments.end(), {"--frames", "100000"});
    const auto started = std::chrono::steady_clock::now();
    const RunResult run = Run(drive.Arguments);
    ASSERT_TRUE(run.Exited) << run.Output;
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60)) << run.Output;
    std::istringstream errors(run.Errors);
    for (std::string line; std::getline(errors, line);)
        EXPECT_TRUE(line.starts_with("Voice commands are off: ")) << line;
}

// In the menus the game's pointer stands on the system cursor where the window's events last put it. While another
// client holds the pointer grabbed, the pointer moved elsewhere and the game's window told it moved to where it was
// (as when the game takes its events late) stays where it was moved, in a window as full screen: neither the menus'
// frames nor the GUI's device cursor pull it back to where the game last saw it, as a pull between a player's move
// and click would make the click land where the pointer was before.
TEST_F(GameInXServerTest, TheMenusLeaveThePointerWhereItWasMoved) {
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "in a window");
        if (fullScreen) {
            AskForWindow(false);
            Scratch.Write("Game/bin/cfg.dat",
                          TestSupport::ConfigFile({1024, 768, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
        }
        fs::remove(Scratch.Path(kShot));
        std::optional<TestSupport::PointerControl> pointer;
        enum class Step { Menus, Seen, Unseen, Ended } step = Step::Menus;
        std::chrono::steady_clock::time_point since{};
        int x = -1, y = -1;
        const RunResult run = Run({"--skip-intro", "--frames", "100000", "--shot", "3"}, [&](pid_t child) {
            const auto now = std::chrono::steady_clock::now();
            if (step == Step::Menus && fs::exists(Scratch.Path(kShot))) {
                pointer.emplace(Server->Name());
                ASSERT_TRUE(pointer->MoveTo(100, 100));
                step = Step::Seen;
                since = now;
            } else if (step == Step::Seen && now - since > std::chrono::milliseconds(500)) {
                ASSERT_TRUE(pointer->Grab());
                ASSERT_TRUE(pointer->MoveTo(200, 150));
                ASSERT_TRUE(pointer->TellMoved("Vardane", 100, 100));
                step = Step::Unseen;
                since = now;
            } else if (step == Step::Unseen && now - since > std::chrono::seconds(1)) {
                ASSERT_TRUE(pointer->Where(x, y));
                kill(child, SIGTERM);
                step = Step::Ended;
            }
        });
        pointer.reset();
        ASSERT_EQ(step, Step::Ended) << run.Output;
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_EQ(x, 200);
        EXPECT_EQ(y, 150);
    }
}

// With vertical sync set in the display settings, idle in the main menu the game presents at most 60 frames a
// second, counted over 5 s: 300 frames between two screenshots take at least that long.
TEST_F(GameInXServerTest, IdleInTheMainMenuPresentsAtMostSixtyFramesASecond) {
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 0, 1, 0, 0, 1, 1, -1, 0, 0}));
    const RunResult run = Run({"--skip-intro", "--shot", "20", "--shot", "320", "--frames", "321"});
    ASSERT_TRUE(run.Exited) << run.Output;
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    const fs::path first = Scratch.Path(kShot);
    const fs::path last = Scratch.Path(std::string(kShots) + "/ZelkorShot     1.bmp");
    ASSERT_TRUE(fs::exists(first) && fs::exists(last)) << run.Output;
    const auto took = fs::last_write_time(last) - fs::last_write_time(first);
    EXPECT_GE(took, std::chrono::milliseconds(4950)) << "300 frames at no more than 60 a second";
}

namespace {

// The key that pauses the mission (DirectInput's Escape).
constexpr int32_t kEscapeKey = 1;
// A wait for the selection to be there: the selected units stand anywhere on the map, and there is at least one.
constexpr const char* kAnySelection = "256:256:100000";

// The processes whose program is the game of that folder (the program and any copy of it that it forked).
int ProcessesOf(const std::string& program) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(c); }))
            continue;
        std::error_code error;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
        if (!error && exe == fs::path(program))
            ++count;
    }
    return count;
}

} // namespace

// Escape pressed and released within one frame, as a quick tap at a low frame rate gives it, pauses the mission with
// the escape menu.
TEST_F(GameInXServerTest, AKeyTappedWithinOneFrameOpensThePauseMenu) {
    DriveScript drive;
    drive.Arguments.insert(drive.Arguments.end(), {"--level", "Vardane - Border Watch - Alpha.map", "--step", "50"});
    drive.Await("ingame8");
    drive.Tap(kEscapeKey);
    drive.Await("escape", 20);
    drive.EndAfter(2);
    const RunResult run = Run(
        drive.Arguments, [](pid_t) {}, kLongPlay);
    EXPECT_TRUE(EndedCleanly(run));
    EXPECT_EQ(run.Output.find("inside a scene"), std::string::npos) << run.Output;
}

// The squad boxed, the press of the box following the pointer's move to its corner within one frame, far from where
// the pointer stood before: the box starts where the press went down and selects the squad. Then the panel's Menu,
// Save with a name typed and Resume pressed with the mouse: no click on the menus reaches the world behind them, and
// the squad is still selected when the mission goes on.
TEST_F(GameInXServerTest, SavingFromThePauseMenuAndResumingKeepsTheSelection) {
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({800, 600, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    DriveScript drive;
    drive.Arguments.insert(drive.Arguments.end(), {"--level", "Vardane - Border Watch - Alpha.map", "--step", "50"});
    drive.Await("ingame8");
    drive.Click("760:200");             // empty ground away from the squad: a box from here would miss it
    drive.SwiftDrag("300:420:500:300"); // the squad's box
    drive.AwaitArrival(kAnySelection, 5);
    drive.Press("ingame8", "MenuID");
    drive.Await("escape", 50);
    drive.Press("escape", "saveID");
    drive.Await("save", 50);
    drive.Type("kept");
    drive.Press("save", "SaveID");
    drive.Await("escape", 50);
    drive.Press("escape", "resumeID");
    drive.Await("ingame8", 50);
    drive.Idle(10);
    drive.AwaitArrival(kAnySelection, 1);
    drive.EndAfter(12);
    const RunResult run = Run(
        drive.Arguments, [](pid_t) {}, kLongPlay);
    EXPECT_TRUE(EndedCleanly(run));
    EXPECT_FALSE(Savegame().empty()) << "the game was saved";
}

// A cfg.dat of full length whose screen size no display takes (a damaged file) starts the game all the same: the
// size gives way to the default 800 x 600, and one line in the error log names cfg.dat and the value.
TEST_F(GameInXServerTest, ACfgDatWithOutOfRangeValuesStartsWithTheDefaults) {
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({1697051218, 1, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    const RunResult run = Run({"--skip-intro", "--shot", "3", "--frames", "5"});
    ASSERT_TRUE(run.Exited) << run.Output;
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    const std::vector<std::string> lines = LoggedErrors(Scratch.Read("user/vardane/errors.log"));
    ASSERT_EQ(lines.size(), 2u) << run.Output;
    EXPECT_NE(lines[0].find("cfg.dat"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("1697051218"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("cfg.dat"), std::string::npos) << lines[1];
    const std::string bmp = Scratch.Read(kShot);
    ASSERT_GE(bmp.size(), 54u) << run.Output;
    EXPECT_EQ(TestSupport::Read32(bmp, 18), 800u);
    EXPECT_EQ(TestSupport::Read32(bmp, 22), 600u);
}

// A start-up that fails on a display (no render driver) shows its message box; once the box is closed the program
// exits with a non-zero code, and a request to terminate or a kill while the box waits ends the program as well: no
// process of it (nor the copy that shows the box) is left. An X server without the box's fonts shows no box, and the
// program exits non-zero at once.
TEST_F(GameInXServerTest, AFailedStartUpExitsNonZeroAndLeavesNoProcess) {
    fs::remove(Scratch.Path("Game/bin/Plugins/Vexel.zp"));
    const std::string program = Scratch.Path("Game/bin/game");
    constexpr const char* kBox = "Initialization Error !";
    const struct {
        const char* What;
        int Signal; // 0: the box's close request
    } endings[] = {{"the box closed", 0}, {"SIGTERM", SIGTERM}, {"SIGKILL", SIGKILL}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.What);
        const int before = ProcessesOf(program);
        bool shown = false;
        const RunResult run = Run(
            {"--skip-intro", "--frames", "3"},
            [&](pid_t child) {
                if (!Server->HasWindow(kBox))
                    return;
                shown = true;
                if (ending.Signal)
                    kill(child, ending.Signal);
                else
                    (void)Server->RequestClose(kBox);
            },
            std::chrono::seconds(60));
        EXPECT_NE(run.Output.find("Your graphics card does not support"), std::string::npos) << run.Output;
        if (shown && ending.Signal) {
            EXPECT_EQ(run.Signal, ending.Signal) << run.Output;
        } else {
            ASSERT_TRUE(run.Exited) << run.Output;
            EXPECT_EQ(run.ExitCode, 1) << run.Output;
        }
        for (int wait = 0; wait < 100 && ProcessesOf(program) != before; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(ProcessesOf(program), before) << "no process of the program is left";
        // The server drops a killed copy's window once it has seen its connection close; the next run must not take
        // this one's box for its own.
        for (int wait = 0; wait < 1500 && Server->HasWindow(kBox); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_FALSE(Server->HasWindow(kBox)) << "no box is left behind";
    }
}
