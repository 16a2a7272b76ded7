// The game program run as a player runs it, in a scratch copy of its layout, and the test-drive options that play it.
#pragma once

#include "tests/support/CaseRegistry.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A ThreadSanitizer build of the program runs several times slower and pauses a second at every exit (to see the
// races of threads still running then): its limits on how long a run takes are wider.
#if defined(__SANITIZE_THREAD__)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

struct RunResult {
    bool Exited = false;
    int ExitCode = -1;
    int Signal = 0;     // the signal that ended the program, if one did
    std::string Output; // standard output and error together
    std::string Errors; // standard error alone
};

// The lines of an error log between its head and its end (the log's title, its open and close times and the rules
// around its lines), as text whatever the log's encoding.
std::vector<std::string> LoggedErrors(const std::string& log);

// The game's layout in a scratch folder: the program with its engine library, cfg.dat and Plugins folder two folders
// below the engine's root, which holds the game's data (without the intro videos, so the intro passes at once) and
// search paths of its own. The user's configuration and data folders lie in the scratch folder too, the data folder
// named "user": a folder "data" beside "Data" would be the one that the dialogs' path "data\gui\dxgui" finds, as the
// exact name comes before a name that differs only in case. Logs and screenshots go to the data folder.
class GameProgramTest : public ::testing::Test {
protected:
    void SetUp() override;

    // The run ended by itself with exit code 0 and left no line in the error log.
    ::testing::AssertionResult EndedCleanly(const RunResult& run);

    // Runs the program in its folder, calling `whileRunning` with its process id as it runs; a run that has not ended
    // within `limit` is killed and reported.
    RunResult Run(
        const std::vector<std::string>& arguments, const std::function<void(pid_t)>& whileRunning = [](pid_t) {},
        std::chrono::seconds limit = std::chrono::minutes(2));

    // The rest of the game's data as `make run` has it: the menus' dialogs, the effects, the sounds and the intro
    // videos, with the search paths of the game's own start-up script.
    void UseAllTheData();

    // The game's registry value that asks for a window in place of full screen, or for full screen.
    void AskForWindow(bool window = true);

    // The bytes of a savegame in the player's savegame folder (the last one listed); empty when there is none.
    std::string Savegame();

    ScratchFolder Scratch;
    // The program's registry store, read by this process too: the case's own while it runs.
    std::optional<CaseRegistry> Registry;
    std::string XDisplay; // the X server the program runs in; empty: the test's own video driver
};

constexpr const char* kShots = "user/vardane/Screenshots";
constexpr const char* kShot = "user/vardane/Screenshots/ZelkorShot     0.bmp";

// Runs that play hundreds of frames of a level with the whole of the data, which under the sanitizers on a busy
// machine take minutes (up to four and a half under ThreadSanitizer).
constexpr std::chrono::seconds kLongPlay = std::chrono::minutes(kUnderThreadSanitizer ? 12 : 6);

// A whole mission played through: up to two thousand frames, which on two busy cores under the sanitizers take
// several times the minutes they take alone. The frame limits of the drive's waits decide the outcome; this only
// ends a program that hangs.
constexpr std::chrono::seconds kMissionPlay = std::chrono::minutes(kUnderThreadSanitizer ? 40 : 20);

// The key that makes the next right click an attack (DirectInput's A).
constexpr int32_t kAttackKey = 30;

// The test-drive options of a run, each step on the frames after the last one's: a click takes five frames (nine on
// a unit or the ground), a key two, a wait holds the frames until what it waits for has come.
class DriveScript {
public:
    void Press(const std::string& dialog, const std::string& control) { Add("--press", dialog + ":" + control, 5); }
    void Await(const std::string& dialog, int32_t limit = 300) {
        Add("--until-dialog", dialog + ":" + std::to_string(limit), 1);
    }
    void AwaitArrival(const std::string& pointAndRadius, int32_t limit) {
        Add("--until-arrived", pointAndRadius + ":" + std::to_string(limit), 1);
    }
    void AwaitDestroyed(const std::string& unit, int32_t limit) {
        Add("--until-destroyed", unit + ":" + std::to_string(limit), 1);
    }
    void AwaitObjective(const std::string& title, int32_t limit) {
        Add("--until-objective", title + ":" + std::to_string(limit), 1);
    }
    void AwaitShown(const std::string& unit, int32_t limit) {
        Add("--until-shown", unit + ":" + std::to_string(limit), 1);
    }
    void Key(int32_t key) { Add("--key", std::to_string(key), 2); }
    // A key pressed and released within one frame.
    void Tap(int32_t key) { Add("--tap", std::to_string(key), 2); }
    // The next step comes that many frames later.
    void Idle(int32_t frames) { Frame += frames; }
    // Two keys pressed together, the modifier first.
    void Chord(int32_t modifier, int32_t key) {
        Arguments.insert(Arguments.end(), {"--key", std::to_string(Frame) + ":" + std::to_string(modifier)});
        Key(key);
    }
    void Type(const std::string& text) { Add("--text", text, 4); }
    // Composed with the input method a character a frame, then committed on the frame after.
    void Compose(const std::string& text, int32_t characters) { Add("--compose", text, characters + 3); }
    void Drag(const std::string& box) { Add("--drag", box, 10); }
    // The same box with its press in the frame of the move to its first corner.
    void SwiftDrag(const std::string& box) { Add("--swift-drag", box, 8); }
    void Click(const std::string& point) { Add("--click", point, 5); }
    void RightClick(const std::string& point) { Add("--rclick", point, 5); }
    // Clicks on the world rest on their point until the scene has picked what lies there.
    void ClickUnit(const std::string& unit) { Add("--click-unit", unit, 9); }
    void RightClickUnit(const std::string& unit) { Add("--rclick-unit", unit, 9); }
    void ClickGround(const std::string& point) { Add("--click-ground", point, 9); }
    void RightClickGround(const std::string& point) { Add("--rclick-ground", point, 9); }
    // Clicks where the ground point shows on the minimap: the left button moves the view there, the right one gives
    // the selection its order there.
    void ClickMap(float x, float z) { Add("--click-map", Point(x, z), 5); }
    void RightClickMap(float x, float z) { Add("--rclick-map", Point(x, z), 5); }
    // A selection box drawn around the units of those script names, comma-separated.
    void BoxUnits(const std::string& units) { Add("--box-units", units, 10); }
    // The next frames pass, and the run fails when the player loses a unit in them.
    void NoLosses(int32_t frames) { Add("--no-loss", std::to_string(frames), 1); }
    // A screenshot of the menus (the engine's own, as F10 saves only while playing).
    void Shot() {
        Arguments.insert(Arguments.end(), {"--shot", std::to_string(Frame)});
        ++Frame;
        ++Shots;
    }
    // The run fails when a unit of the player's or the enemy's side stands outside the map's playable rectangle on the
    // next frame.
    void Inside() {
        Arguments.insert(Arguments.end(), {"--inside", std::to_string(Frame)});
        ++Frame;
    }
    // F10 while playing.
    void F10() {
        Key(68);
        ++Shots;
    }

    // Lets `frames` frames pass before the next step.
    void Skip(int32_t frames) { Frame += frames; }
    // Ends the run `frames` frames after the last step.
    void EndAfter(int32_t frames) { Arguments.insert(Arguments.end(), {"--frames", std::to_string(Frame + frames)}); }

    std::vector<std::string> Arguments{"--skip-intro"};
    int32_t Shots = 0;

private:
    static std::string Point(float x, float z) { return std::to_string(x) + ":" + std::to_string(z); }
    void Add(const char* option, const std::string& value, int32_t frames) {
        Arguments.insert(Arguments.end(), {option, std::to_string(Frame) + ":" + value});
        Frame += frames;
    }
    int64_t Frame = 2;
};

// A screenshot that is not blank: the pixels of a coarse grid over it are not all of one or two colours.
size_t ColoursOf(const std::string& bmp);
// The screenshots of a run in the order they were taken.
std::vector<std::string> ShotsOf(ScratchFolder& scratch);
// Keeps a screenshot under frames/ in the test's working folder as `name`.bmp.
void KeepShot(const std::string& bmp, const std::string& name);
