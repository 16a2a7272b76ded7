// Command-line options that drive the program without a player, for tests and unattended runs:
//   --frames N   ends the main loop after N frames, as a quit would (exit code 0);
//   --level L    loads the level file L of the levels folder and plays it in place of the main menu (a level that
//                cannot be loaded fails the start-up);
//   --step MS    gives every frame a step of MS milliseconds (1 to 500), whatever time it took, runs the special
//                options' millisecond timer and the team keys' clock on the same count and has the level's path
//                thread answer the requests of each frame together before the next (a minute at most), so that a drive
//                plays alike on a quiet and on a busy machine (the game's step otherwise follows the wall clock);
//   --seed N     fills the game's table of chances from N (0 to 4294967295) as each level loads, in place of the
//                clock's second once, so that hits, misses and every other draw of a drive come out alike on every run,
//                and a level started from the menus plays as it does started by --level;
//   --draw-shots-only  draws a frame of play only where its screen is saved (a --shot's frame, a frame where F10
//                is pressed, whose screen the next frame saves) or where it starts a stretch of play (after the level's
//                load or the menus, so that what a level draws once, as the minimap's ground, is drawn): the other
//                frames run every step of the engine's render, but the drawing device leaves their drawing out
//                (Platform/Direct3D9/Device/FrameHold.h), most of a frame's time under a software renderer; for drives
//                that read the screen of their shots only;
//   --skip-intro holds the Space key down through the intro videos, so that each ends at once, as a player's key
//                press ends it;
//   --key F:K    presses the key of DirectInput number K at frame F and releases it on the next frame that runs,
//                through the platform's synthetic input, so it reaches the game as typed keys do;
//   --text F:T   types the characters of the text T (UTF-8, everything after the first colon) at frame F, as the
//                keyboard delivers typed text;
//   --compose F:T  has the input method of the window in front compose the text T (1 to 256 UTF-16 units), one
//                character more on each frame from F, and commit it on the frame after the last, as SDL reports an
//                input method's work; a window whose input method is off then ends the run as a failed wait does;
//   --click F:X:Y     moves the pointer to the window point (X, Y) at frame F, presses the left button at F + 2 and
//                     releases it at once, within that frame (a click shorter than a frame);
//   --rclick F:X:Y    the same with the right button;
//   --drag F:X:Y:X2:Y2  moves to (X, Y) at frame F, presses the left button at F + 2, moves to (X2, Y2) at F + 4
//                     and releases the button there at F + 8 (a selection box);
//   --swift-drag F:X:Y:X2:Y2  the same box drawn quickly: the press follows the move to (X, Y) within frame F,
//                     the move to (X2, Y2) comes at F + 2 and the release at F + 6;
//   --press F:D:C     clicks as --click does at the centre on screen of the control C of the open dialog D (names
//                     without case), found at frame F;
//   --click-unit F:U  moves the pointer onto the living unit of the script name U, where it shows on screen at
//                     frame F (a metre above its ground point), and clicks there once the scene has picked what lies
//                     under the pointer (it picks on every fourth frame), as a player's pointer rests on a unit
//                     before the click: the press comes at F + 2 + 4;
//   --rclick-unit F:U the same with the right button;
//   --click-ground F:X:Z   clicks as --click-unit does where the ground point (X, Z) shows on screen at frame F
//                     (a special option chosen in the panel is fired there);
//   --rclick-ground F:X:Z  the same with the right button;
//   --click-map F:X:Z   clicks as --click does where the ground point (X, Z) shows on the minimap at frame F (the
//                     view moves there);
//   --rclick-map F:X:Z  the same with the right button (the selection's order at that point);
//   --box-units F:U1,U2,...  draws a selection box as --drag does around the living units of those script names,
//                     where they show on screen at frame F, a little wider than they stand;
//   --shot F          saves the screen of frame F as the next screenshot once it is drawn, in any state (F10 saves
//                     only while playing);
//   --inside F        at frame F ends the run as a failed wait does when a living unit of the player's or another
//                     fighting side, in no vehicle, stands outside the level's playable rectangle, saying which;
//   --until-dialog F:D:LIMIT        after frame F runs frames until the topmost dialog is D;
//   --until-arrived F:X:Z:R:LIMIT   after frame F runs frames until at least one unit is selected and every
//                                   selected unit stands within R of the ground point (X, Z);
//   --until-destroyed F:U:LIMIT     after frame F runs frames until no unit of the script name U lives on the map;
//   --until-objective F:T:LIMIT     after frame F runs frames until the mission's objective titled T is met;
//   --until-shown F:U:LIMIT         after frame F runs frames until the living unit U shows on screen, drawn (not
//                                   hidden by the fog of war), at the same point on two frames running (where a
//                                   camera's flight to it has come to rest);
//   --no-loss F:FRAMES              after frame F runs FRAMES frames, ending the run as a failed wait does when one
//                                   of the units the player had at frame F no longer lives as the player's.
// Frames count from 1 and only while no wait runs: the steps of the frames after a wait come as many frames later
// as the wait took. A wait that does not end within LIMIT frames, or a control that is not open or a unit or ground
// point that is not on screen when it is to be clicked, ends the program with exit code 3 and a line on the standard
// error saying what did not happen.
// "--help" (or "-h") asks for the list of options; "/skipintro" is taken and changes nothing; any other argument is
// refused as unknown.
#pragma once

#include "Game/TestDriveChecks.h"

#include <cstdint>
#include <string>
#include <vector>

class TestDrive {
public:
    // Exit code of a run whose awaited condition or pressed control did not come.
    static constexpr int kFailedExitCode = 3;

    // False for an unknown option or a malformed value of one, with the reason in `error`.
    [[nodiscard]] bool Parse(const std::vector<std::string>& arguments, std::string& error);
    // "--help" or "-h" was among the arguments.
    bool IsHelpAsked() const { return HelpAsked; }
    // The list of options that "--help" prints.
    static const char* Usage();

    // The level to play at once; empty for the main menu.
    const std::string& LevelName() const { return Level; }

    // The step of the frame about to run from the measured one: the fixed step when one is asked for.
    float Step(float measured);
    bool HasFixedStep() const { return FixedStep > 0; }
    // The seed of the game's table of chances asked for; -1 when the clock seeds it.
    int64_t ChanceSeed() const { return Seed; }
    // The millisecond timer of a drive with a fixed step: the fixed steps taken so far.
    static uint32_t Milliseconds();

    // Around the intro videos: holds and then releases the skipping key when asked to.
    void BeforeIntro();
    void AfterIntro();
    // Holds or draws the frame about to run and sends its input.
    void BeforeFrame();
    // Counts the frame, saves its screenshot, runs the waits; after the last frame asks the loop to end.
    void AfterFrame();

private:
    struct KeyPress {
        int64_t Frame;
        uint8_t Key;
        bool Tap; // released before the same frame as it was pressed
    };

    struct TypedText {
        int64_t Frame;
        std::u16string Text;
    };

    // A pointer move to a window point, to a dialog's control or to a unit, or button presses and releases where the
    // pointer is.
    struct MouseStep {
        enum Kind {
            Move,
            MoveToControl,
            MoveToUnit,
            MoveToGround,
            MoveToMap,
            MoveToBox,
            MoveToBoxEnd,
            Buttons
        } What = Move;
        int64_t Frame = 0;
        int32_t X = 0, Y = 0;
        uint32_t ButtonFlags = 0;
        float GroundX = 0.0f, GroundZ = 0.0f;
        std::u16string Dialog{}, Control{}, Unit{};
        std::vector<std::u16string> Units{};
        // Pixels to the right of a control, unit or ground point that the pointer goes to.
        int32_t NudgeX = 0;
    };

    struct Wait {
        enum Kind { Dialog, Arrived, Destroyed, Objective, Shown, NoLoss } What = Dialog;
        int64_t Frame = 0;
        int64_t Limit = 0;
        std::u16string Name{};
        float X = 0.0f, Z = 0.0f, Radius = 0.0f;
    };

    [[nodiscard]] bool ParseMouse(const std::string& option, const std::string& value, std::string& error);
    [[nodiscard]] bool ParseBox(const std::string& value, std::string& error);
    // Moves the pointer for a step that goes to a control, a unit, a ground or minimap point or a box's corner; false
    // when that is not on screen, the run failed.
    [[nodiscard]] bool MovePointer(const MouseStep& step, int64_t frame);
    // The kind of wait a wait option names.
    static Wait::Kind WaitKind(const std::string& option);
    [[nodiscard]] bool ParseWait(const std::string& option, const std::string& value, std::string& error);
    // Presses and releases a button `hover` frames after the pointer's move of `frame`.
    void Click(int64_t frame, bool right, int64_t hover = 2);
    bool Holds(const Wait& wait);
    // With --draw-shots-only, whether the frame about to run is drawn or held.
    void HoldOrDrawFrame();
    // What did not happen when the wait ran out.
    static std::string Missed(const Wait& wait);
    // Ends the run with the failure's exit code, saying what did not happen.
    void Fail(const std::string& what);

    std::string Level;
    bool SkipIntro = false;
    bool DrawShotsOnly = false;
    // The game played on the last frame that ran (--draw-shots-only draws the first frame of play after another
    // state).
    bool PlayedLastFrame = false;
    bool HelpAsked = false;
    int64_t FrameLimit = -1;
    int64_t FixedStep = 0;
    int64_t Seed = -1;
    int64_t Frame = 0;
    std::vector<KeyPress> Keys;
    std::vector<uint8_t> KeysToRelease;
    std::vector<TypedText> Texts;
    std::vector<TypedText> Compositions;
    std::vector<MouseStep> Mouse;
    std::vector<int64_t> Shots;
    std::vector<int64_t> InsideChecks;
    std::vector<Wait> Waits;
    const Wait* Waiting = nullptr;
    int64_t WaitedFrames = 0;
    // Where the unit a wait looks for showed on screen on the last frame; x -1 when it did not.
    int32_t ShownX = -1, ShownY = -1;
    // The far corner of the box being drawn around units.
    int32_t BoxEndX = 0, BoxEndY = 0;
    // The player's units when a wait for no losses began.
    std::vector<Game::ForceMember> Force;
    bool Failed = false;
};
