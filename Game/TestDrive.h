// Command-line options that drive the program without a player, for tests and unattended runs:
//   --frames N   ends the main loop after N frames, as a quit would (exit code 0);
//   --level L    loads the level file L of the levels folder and plays it in place of the main menu (a level that
//                cannot be loaded fails the start-up);
//   --key F:K    presses the key of DirectInput number K at frame F and releases it at frame F + 1, through the
//                platform's synthetic input, so it reaches the game as typed keys do;
//   --click F:X:Y     moves the pointer to the window point (X, Y) at frame F, presses the left button at F + 2 and
//                     releases it at F + 4 (a frame between each, so that each event has been taken);
//   --rclick F:X:Y    the same with the right button;
//   --drag F:X:Y:X2:Y2  moves to (X, Y) at frame F, presses the left button at F + 2, moves to (X2, Y2) at F + 4
//                     and releases the button there at F + 8 (a selection box).
// Frames count from 1. Other arguments are left alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TestDrive {
public:
    // False for a malformed value of one of the options, with the reason in `error`.
    [[nodiscard]] bool Parse(const std::vector<std::string>& arguments, std::string& error);

    // The level to play at once; empty for the main menu.
    const std::string& LevelName() const { return Level; }

    // Sends the key presses and releases of the frame about to run.
    void BeforeFrame();
    // Counts the frame; after the last one asks the loop to end.
    void AfterFrame();

private:
    struct KeyPress {
        int64_t Frame;
        uint8_t Key;
    };

    // A pointer move to a window point, or button presses and releases where the pointer is.
    struct MouseStep {
        int64_t Frame;
        bool Move;
        int32_t X, Y;
        uint32_t Buttons;
    };
    [[nodiscard]] bool ParseMouse(const std::string& option, const std::string& value, std::string& error);

    std::string Level;
    int64_t FrameLimit = -1;
    int64_t Frame = 0;
    std::vector<KeyPress> Keys;
    std::vector<MouseStep> Mouse;
};
