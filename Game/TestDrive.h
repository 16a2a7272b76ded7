// Command-line options that drive the program without a player, for tests and unattended runs:
//   --frames N   ends the main loop after N frames, as a quit would (exit code 0);
//   --playing    starts playing the scene as it stands (empty, as no level is loaded) in place of the main menu;
//   --key F:K    presses the key of DirectInput number K at frame F and releases it at frame F + 1, through the
//                platform's synthetic input, so it reaches the game as typed keys do.
// Frames count from 1. Other arguments are left alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TestDrive {
public:
    // False for a malformed value of one of the options, with the reason in `error`.
    [[nodiscard]] bool Parse(const std::vector<std::string>& arguments, std::string& error);

    bool StartsPlaying() const { return Playing; }

    // Sends the key presses and releases of the frame about to run.
    void BeforeFrame();
    // Counts the frame; after the last one asks the loop to end.
    void AfterFrame();

private:
    struct KeyPress {
        int64_t Frame;
        uint8_t Key;
    };

    bool Playing = false;
    int64_t FrameLimit = -1;
    int64_t Frame = 0;
    std::vector<KeyPress> Keys;
};
