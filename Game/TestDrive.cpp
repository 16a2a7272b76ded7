/*
 * Drives the game without a player. Parse turns the command line into key presses, typed and
 * composed text, mouse steps, screenshots, boundary checks and waits, each tied to a frame counted
 * from 1. BeforeFrame sends the next frame's input through SendInput and the input method.
 * AfterFrame advances the frame count, takes shots, runs checks, and starts or ends a wait. While
 * a wait runs the count stands still and no scheduled input goes out, so every later step comes
 * after the wait. Fail ends the drive through the quit message, and Step gives fixed game time
 * under --step.
 */
#include "Game/TestDrive.h"

#include "Game/ProgramState.h"

#include "Platform/Direct3D9/Device/FrameHold.h"
#include "Platform/DirectInput8/DirectInput8.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/User/Cursor.h"
#include "Platform/Win/User/Ime.h"
#include "Platform/Win/User/Messages.h"
#include "Platform/Win/User/SendInput.h"
#include "Platform/Win/User/Window.h"
#include "Platform/Win/WideString.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// A click on a unit or the ground comes after the scene has picked what lies under the pointer, which it does on
// every fourth update: the right click's order (attack, move, enter ...) follows that pick.
constexpr int64_t kHoverBeforeWorldClick = 2 + 4;

// How far a box drawn around units reaches beyond the points a metre above their feet, in pixels.
constexpr int32_t kBoxMargin = 24;

// How long a frame of a drive with a fixed step waits for the path thread's answers at most.
constexpr std::chrono::seconds kPathAnswerLimit{60};

// The steps a drive with a fixed step has taken, in milliseconds.
uint32_t DriveMilliseconds = 0;

// Accepts only a whole decimal integer within [minimum, maximum]. from_chars takes no '+' sign, no
// spaces and no trailing text, and reports an error for an empty or overflowing text. Example:
// with 1..500, "12" passes while "12ms" and "0" fail.
bool ParseNumber(const std::string& text, int64_t& value, int64_t minimum, int64_t maximum) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && value >= minimum && value <= maximum;
}

// A finite number: "nan" and "inf", which the conversion takes, name no point on the ground.
bool ParseFloat(const std::string& text, float& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && std::isfinite(value);
}

// The colon-separated fields of an option's value.
std::vector<std::string> Fields(const std::string& value) {
    // Splits at every colon and keeps empty fields: "7::x" gives {"7", "", "x"}, and a text
    // without colons gives itself alone, so no field can hold a colon.
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t colon = value.find(':'); colon != std::string::npos; colon = value.find(':', start)) {
        fields.push_back(value.substr(start, colon - start));
        start = colon + 1;
    }
    fields.push_back(value.substr(start));
    return fields;
}

// The fields of a mouse option: exactly `count` numbers, a frame from 1, then window coordinates.
bool ParseNumbers(const std::string& value, std::vector<int64_t>& numbers, size_t count) {
    // The first field is a frame of at least 1 and the rest are 0..65535; the count is checked
    // only after every field has parsed. Example: "10:100:200" with count 3 gives {10, 100, 200},
    // while "10:100" parses but fails the count.
    const std::vector<std::string> fields = Fields(value);
    numbers.assign(fields.size(), 0);
    for (size_t i = 0; i < fields.size(); ++i)
        if (!ParseNumber(fields[i], numbers[i], i == 0 ? 1 : 0, i == 0 ? INT64_MAX : 65535))
            return false;
    return numbers.size() == count;
}

void SendKey(uint8_t key, bool release) {
    // A DirectInput key code is the key's scan code in its low seven bits, with the high bit
    // marking an extended key. So DIK_SPACE (0x39) goes as scan code 0x39, and a code of 0x80 or
    // above also sets the extended flag. The release flag turns the same event into a key-up.
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = key & 0x7F;
    input.ki.dwFlags = KEYEVENTF_SCANCODE | (key & 0x80 ? KEYEVENTF_EXTENDEDKEY : 0) | (release ? KEYEVENTF_KEYUP : 0);
    SendInput(1, &input, sizeof input);
}

void SendText(const std::u16string& text) {
    // Each UTF-16 unit goes as a Unicode key event of its own, so a surrogate pair is sent as its
    // two halves in order.
    for (const char16_t unit : text) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = WORD(unit);
        input.ki.dwFlags = KEYEVENTF_UNICODE;
        SendInput(1, &input, sizeof input);
    }
}

// The longest composition an IME edit box reads, in UTF-16 units.
constexpr size_t kComposedUnits = 256;

// Where each character of the text ends, in UTF-16 units (a surrogate pair is one character).
std::vector<size_t> CharacterEnds(const std::u16string& text) {
    std::vector<size_t> ends;
    // Example: u"a" followed by one surrogate pair gives {1, 3}; a high surrogate as the last unit
    // has no partner and counts as one.
    for (size_t units = 0; units < text.size();) {
        units += text[units] >= 0xD800 && text[units] < 0xDC00 && units + 1 < text.size() ? 2 : 1;
        ends.push_back(units);
    }
    return ends;
}

// The input method of the window in front composes the text's first `units` units, or commits what it composed;
// false when the window's input method is off (or nothing is composed to commit).
bool StepComposition(const std::u16string& text, size_t units, bool commit) {
    // Works on the foreground window's input context, which is released on both paths; the
    // composition string's length is given in bytes, two per unit.
    const HWND window = GetForegroundWindow();
    const HIMC context = ImmGetContext(window);
    if (!context)
        return false;
    const BOOL stepped = commit ? ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0)
                                : ImmSetCompositionStringW(context, SCS_SETSTR, text.data(),
                                                           DWORD(units * sizeof(char16_t)), nullptr, 0);
    (void)ImmReleaseContext(window, context);
    return stepped != FALSE;
}

// Moves the pointer to the window point as a mouse does: the mouse's relative motion goes to the input, and the
// system cursor stands on the point.
void SendPointerTo(int32_t x, int32_t y) {
    // The relative motion is reckoned from the cursor's current client position: going from (100,
    // 100) to (130, 90) sends dx 30, dy -10. Without a foreground window the points are taken as
    // screen points. SetCursorPos then puts the cursor exactly on the target, whatever the motion
    // moved it by.
    const HWND window = GetForegroundWindow();
    POINT at{};
    GetCursorPos(&at);
    if (window)
        ScreenToClient(window, &at);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x - at.x;
    input.mi.dy = y - at.y;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof input);
    POINT target{x, y};
    if (window)
        ClientToScreen(window, &target);
    SetCursorPos(target.x, target.y);
}

void SendButtons(uint32_t flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

} // namespace

// The press and its release fall within one frame, as a quick player's click does at a low frame rate.
void TestDrive::Click(int64_t frame, bool right, int64_t hover) {
    // The hover is the number of frames between the caller's move and the click; both button
    // events go out in that frame, down before up, in the order pushed.
    Mouse.push_back({MouseStep::Buttons, frame + hover, 0, 0, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN});
    Mouse.push_back({MouseStep::Buttons, frame + hover, 0, 0, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP});
}

// A box drawn as --drag draws it, its corners found around the units when it starts.
bool TestDrive::ParseBox(const std::string& value, std::string& error) {
    // The names are read only after a frame of 1 or more has parsed, and reading stops at the
    // first empty name. The check that there is one more name than commas then rejects an empty
    // name anywhere, as in "30:a,,b" or "30:a,".
    const size_t colon = value.find(':');
    MouseStep start{MouseStep::MoveToBox};
    if (colon != std::string::npos && ParseNumber(value.substr(0, colon), start.Frame, 1, INT64_MAX)) {
        size_t from = colon + 1;
        for (size_t comma = value.find(',', from);; comma = value.find(',', from)) {
            const std::string name = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            if (name.empty())
                break;
            start.Units.push_back(Win::Utf8ToUtf16(name));
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
    }
    const size_t commas = size_t(std::count(value.begin(), value.end(), ','));
    if (start.Frame == 0 || start.Units.empty() || start.Units.size() != commas + 1) {
        error = "--box-units takes FRAME:UNIT,UNIT,... (a frame from 1, script names), not \"" + value + "\"";
        return false;
    }
    // Example: "30:a,b" moves to the box's first corner at frame 30, presses at 32, moves to the
    // far corner at 34 and releases at 38.
    const int64_t f = start.Frame;
    Mouse.push_back(std::move(start));
    Mouse.push_back({MouseStep::Buttons, f + 2, 0, 0, MOUSEEVENTF_LEFTDOWN});
    Mouse.push_back({MouseStep::MoveToBoxEnd, f + 4});
    Mouse.push_back({MouseStep::Buttons, f + 8, 0, 0, MOUSEEVENTF_LEFTUP});
    return true;
}

bool TestDrive::ParseMouse(const std::string& option, const std::string& value, std::string& error) {
    // --press moves to the control's centre at the given frame and clicks there after Click's
    // default hover.
    if (option == "--press") {
        const std::vector<std::string> fields = Fields(value);
        int64_t frame = 0;
        if (fields.size() != 3 || !ParseNumber(fields[0], frame, 1, INT64_MAX) || fields[1].empty() ||
            fields[2].empty()) {
            error = "--press takes FRAME:DIALOG:CONTROL (a frame from 1), not \"" + value + "\"";
            return false;
        }
        MouseStep move{MouseStep::MoveToControl, frame};
        move.Dialog = Win::Utf8ToUtf16(fields[1]);
        move.Control = Win::Utf8ToUtf16(fields[2]);
        Mouse.push_back(std::move(move));
        // A press belongs to the dialog whose control lies where it went down, and the dialog takes it there.
        Click(frame, false);
        return true;
    }
    if (option == "--click-unit" || option == "--rclick-unit") {
        const size_t colon = value.find(':');
        int64_t frame = 0;
        if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), frame, 1, INT64_MAX) ||
            colon + 1 == value.size()) {
            error = option + " takes FRAME:UNIT (a frame from 1), not \"" + value + "\"";
            return false;
        }
        MouseStep move{MouseStep::MoveToUnit, frame};
        move.Unit = Win::Utf8ToUtf16(value.substr(colon + 1));
        // Moved on the unit once more before the click: the world's hover takes the pointer to be over a dialog as
        // the GUI library found it for the message before the last one, so a pointer that has just left the panel
        // would still be over it for the pick that the click's order follows. It moves by a pixel, since a display
        // sends no motion for a pointer put where it stands.
        Mouse.push_back(move);
        move.Frame = frame + 1;
        move.NudgeX = 1;
        Mouse.push_back(std::move(move));
        // Example: "10:tank" moves onto the unit at frame 10, a pixel to the right at 11, and
        // clicks at 16.
        Click(frame, option == "--rclick-unit", kHoverBeforeWorldClick);
        return true;
    }
    if (option == "--click-ground" || option == "--rclick-ground" || option == "--click-map" ||
        option == "--rclick-map") {
        const std::vector<std::string> fields = Fields(value);
        const bool ground = option == "--click-ground" || option == "--rclick-ground";
        // Ground steps get the same pixel nudge and six-frame hover as a unit click. A minimap
        // click takes Click's default hover and no nudge.
        MouseStep move{ground ? MouseStep::MoveToGround : MouseStep::MoveToMap};
        if (fields.size() != 3 || !ParseNumber(fields[0], move.Frame, 1, INT64_MAX) ||
            !ParseFloat(fields[1], move.GroundX) || !ParseFloat(fields[2], move.GroundZ)) {
            error = option + " takes FRAME:X:Z (a frame from 1, a ground point), not \"" + value + "\"";
            return false;
        }
        Mouse.push_back(move);
        if (move.What == MouseStep::MoveToMap) {
            Click(move.Frame, option == "--rclick-map");
            return true;
        }
        // The copy moves one frame on, so the click is reckoned from Frame - 1, the first move's
        // frame: "10:5:-3" clicks at 16.
        ++move.Frame;
        move.NudgeX = 1;
        Mouse.push_back(move);
        Click(move.Frame - 1, option == "--rclick-ground", kHoverBeforeWorldClick);
        return true;
    }
    if (option == "--box-units")
        return ParseBox(value, error);
    const bool swift = option == "--swift-drag";
    const bool drag = option == "--drag" || swift;
    std::vector<int64_t> n;
    if (!ParseNumbers(value, n, drag ? 5 : 3)) {
        error = option + (drag ? " takes FRAME:X:Y:X2:Y2" : " takes FRAME:X:Y") +
                " (a frame from 1, window points 0..65535), not \"" + value + "\"";
        return false;
    }
    // Example: --drag "5:10:20:300:400" moves to (10, 20) at 5, presses at 7, moves to (300, 400)
    // at 9 and releases at 13; --swift-drag presses at 5 and releases at 11. The int32_t casts
    // hold, since ParseNumbers keeps the points within 0..65535.
    const int64_t f = n[0];
    Mouse.push_back({MouseStep::Move, f, int32_t(n[1]), int32_t(n[2])});
    if (drag) {
        // A swift drag's press comes in the frame of its move, after it; a plain one's two frames later.
        const int64_t press = swift ? f : f + 2;
        Mouse.push_back({MouseStep::Buttons, press, 0, 0, MOUSEEVENTF_LEFTDOWN});
        Mouse.push_back({MouseStep::Move, press + 2, int32_t(n[3]), int32_t(n[4])});
        Mouse.push_back({MouseStep::Buttons, press + 6, 0, 0, MOUSEEVENTF_LEFTUP});
        return true;
    }
    Click(f, option == "--rclick");
    return true;
}

TestDrive::Wait::Kind TestDrive::WaitKind(const std::string& option) {
    // Called only for the wait options that Parse picked out, so the last case stands for
    // --until-shown. The kind also indexes ParseWait's forms, whose order follows Wait::Kind.
    if (option == "--until-dialog")
        return Wait::Dialog;
    if (option == "--until-arrived")
        return Wait::Arrived;
    if (option == "--until-destroyed")
        return Wait::Destroyed;
    if (option == "--no-loss")
        return Wait::NoLoss;
    return option == "--until-objective" ? Wait::Objective : Wait::Shown;
}

bool TestDrive::ParseWait(const std::string& option, const std::string& value, std::string& error) {
    const std::vector<std::string> fields = Fields(value);
    // Named waits take FRAME:NAME:LIMIT, --until-arrived takes five fields and --no-loss two. The
    // last field is always the limit, which for --no-loss is the number of frames in which every
    // unit must be kept. Example: --no-loss "40:100" gives Frame 40 and Limit 100.
    Wait wait{WaitKind(option)};
    const bool named = wait.What != Wait::Arrived && wait.What != Wait::NoLoss;
    const size_t count = named ? 3u : wait.What == Wait::Arrived ? 5u : 2u;
    bool valid = fields.size() == count && ParseNumber(fields[0], wait.Frame, 1, INT64_MAX) &&
                 ParseNumber(fields.back(), wait.Limit, 1, INT64_MAX);
    if (valid && named) {
        wait.Name = Win::Utf8ToUtf16(fields[1]);
        valid = !wait.Name.empty();
    } else if (valid && wait.What == Wait::Arrived) {
        valid = ParseFloat(fields[1], wait.X) && ParseFloat(fields[2], wait.Z) && ParseFloat(fields[3], wait.Radius) &&
                wait.Radius > 0.0f;
    }
    if (!valid) {
        const char* const forms[] = {" takes FRAME:DIALOG:LIMIT", " takes FRAME:X:Z:RADIUS:LIMIT (a radius above 0)",
                                     " takes FRAME:UNIT:LIMIT",   " takes FRAME:TITLE:LIMIT",
                                     " takes FRAME:UNIT:LIMIT",   " takes FRAME:FRAMES"};
        error = option + forms[wait.What] + " (a frame and a frame limit from 1), not \"" + value + "\"";
        return false;
    }
    Waits.push_back(std::move(wait));
    return true;
}

bool TestDrive::Parse(const std::vector<std::string>& arguments, std::string& error) {
    // Options are read in order, and each one that takes a value consumes the next argument, so a
    // value that looks like an option is still a value. Repeating --frames, --level, --step or
    // --seed keeps the last one, while input, shots, checks and waits accumulate.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--skip-intro") {
            SkipIntro = true;
            continue;
        }
        if (option == "--draw-shots-only") {
            DrawShotsOnly = true;
            continue;
        }
        // The original's intro switch, taken and ignored: the intro always plays.
        if (option == "/skipintro")
            continue;
        if (option == "--help" || option == "-h") {
            HelpAsked = true;
            continue;
        }
        const bool mouse = option == "--click" || option == "--rclick" || option == "--drag" ||
                           option == "--swift-drag" || option == "--press" || option == "--click-unit" ||
                           option == "--rclick-unit" || option == "--click-ground" || option == "--rclick-ground" ||
                           option == "--click-map" || option == "--rclick-map" || option == "--box-units";
        const bool wait = option == "--until-dialog" || option == "--until-arrived" || option == "--until-destroyed" ||
                          option == "--until-objective" || option == "--until-shown" || option == "--no-loss";
        if (option != "--frames" && option != "--key" && option != "--tap" && option != "--level" &&
            option != "--text" && option != "--compose" && option != "--shot" && option != "--inside" &&
            option != "--step" && option != "--seed" && !mouse && !wait) {
            error = "unknown option \"" + option + "\" (game --help lists the options)";
            return false;
        }
        if (i + 1 == arguments.size()) {
            error = option + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
        if (mouse) {
            if (!ParseMouse(option, value, error))
                return false;
            continue;
        }
        if (wait) {
            if (!ParseWait(option, value, error))
                return false;
            continue;
        }
        if (option == "--level") {
            // A name inside the levels folder, as a savegame's level name must be: no "..", no absolute path.
            if (!Win::IsSafeDataName(value)) {
                error = "--level takes the name of a level file in the levels folder, not \"" + value + "\"";
                return false;
            }
            Level = value;
            continue;
        }
        if (option == "--step") {
            if (!ParseNumber(value, FixedStep, 1, 500)) {
                error = "--step takes a number of milliseconds from 1 to 500, not \"" + value + "\"";
                return false;
            }
            continue;
        }
        if (option == "--seed") {
            if (!ParseNumber(value, Seed, 0, UINT32_MAX)) {
                error = "--seed takes a number from 0 to 4294967295, not \"" + value + "\"";
                return false;
            }
            continue;
        }
        if (option == "--frames" || option == "--shot" || option == "--inside") {
            int64_t number = 0;
            if (!ParseNumber(value, number, 1, INT64_MAX)) {
                error = option + " takes a number of frames above 0, not \"" + value + "\"";
                return false;
            }
            if (option == "--frames")
                FrameLimit = number;
            else if (option == "--shot")
                Shots.push_back(number);
            else
                InsideChecks.push_back(number);
            continue;
        }
        // Only --text, --compose, --key and --tap reach this point. Each splits at the first
        // colon, so the text of --text and --compose may itself hold colons, and the text of
        // --text may be empty.
        const size_t colon = value.find(':');
        int64_t frame = 0;
        if (option == "--text") {
            if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), frame, 1, INT64_MAX)) {
                error = "--text takes FRAME:TEXT (a frame from 1), not \"" + value + "\"";
                return false;
            }
            Texts.push_back({frame, Win::Utf8ToUtf16(value.substr(colon + 1))});
            continue;
        }
        if (option == "--compose") {
            // The text is converted before the checks only when there is a colon, and its length
            // is counted in UTF-16 units against kComposedUnits.
            const std::u16string text = colon == std::string::npos ? u"" : Win::Utf8ToUtf16(value.substr(colon + 1));
            if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), frame, 1, INT64_MAX) ||
                text.empty() || text.size() > kComposedUnits) {
                error = "--compose takes FRAME:TEXT (a frame from 1, a text of 1 to " + std::to_string(kComposedUnits) +
                        " UTF-16 units), not \"" + value + "\"";
                return false;
            }
            Compositions.push_back({frame, text});
            continue;
        }
        int64_t key = 0;
        // --key and --tap end here: a frame from 1 and a key number from 1 to 255, which fits the
        // uint8_t stored along with whether to release it in the same frame.
        if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), frame, 1, INT64_MAX) ||
            !ParseNumber(value.substr(colon + 1), key, 1, 255)) {
            error =
                option + " takes FRAME:KEY (a frame from 1, a DirectInput key number 1..255), not \"" + value + "\"";
            return false;
        }
        Keys.push_back({frame, uint8_t(key), option == "--tap"});
    }
    return true;
}

const char* TestDrive::Usage() {
    return "Usage: game [OPTION]...\n"
           "Vardane, a real-time tactics game. Without options it shows the intro and the main menu.\n"
           "\n"
           "  -h, --help              print these options and exit\n"
           "  --level FILE            play the level FILE of the levels folder in place of the main menu\n"
           "  --skip-intro            end each intro video at once\n"
           "\n"
           "Options that drive the game without a player (frames count from 1):\n"
           "  --frames N              end the game after N frames (exit code 0)\n"
           "  --step MS               give every frame a step of MS milliseconds (1..500), whatever it took\n"
           "  --seed N                draw the game's chances from the seed N (0..4294967295), not the clock\n"
           "  --draw-shots-only       draw a frame of play only where its screen is saved (--shot, F10) or it\n"
           "                          starts a stretch of play; the others run without their drawing\n"
           "  --key F:K               press the key of DirectInput number K (1..255) at frame F\n"
           "  --tap F:K               press and release that key before frame F, within the one frame\n"
           "  --text F:TEXT           type TEXT at frame F\n"
           "  --compose F:TEXT        compose TEXT with the input method, a character a frame from frame F, and\n"
           "                          commit it on the frame after\n"
           "  --click F:X:Y           click the left button at the window point (X, Y) two frames after F\n"
           "  --rclick F:X:Y          the same with the right button\n"
           "  --drag F:X:Y:X2:Y2      draw a selection box from (X, Y) to (X2, Y2)\n"
           "  --swift-drag F:X:Y:X2:Y2  the same, pressing in the frame of the move to (X, Y)\n"
           "  --press F:DIALOG:CONTROL  click the control CONTROL of the open dialog DIALOG\n"
           "  --click-unit F:UNIT     click the unit of the script name UNIT where it shows on screen\n"
           "  --rclick-unit F:UNIT    the same with the right button\n"
           "  --click-ground F:X:Z    click where the ground point (X, Z) shows on screen\n"
           "  --rclick-ground F:X:Z   the same with the right button\n"
           "  --click-map F:X:Z       click where the ground point (X, Z) shows on the minimap\n"
           "  --rclick-map F:X:Z      the same with the right button\n"
           "  --box-units F:U1,U2,... draw a selection box around the units named U1, U2 ...\n"
           "  --shot F                save a screenshot of frame F\n"
           "  --inside F              at frame F, end the game with exit code 3 when a unit stands outside the\n"
           "                          map's playable rectangle\n"
           "  --until-dialog F:DIALOG:LIMIT  after frame F, run frames until DIALOG is on top\n"
           "  --until-arrived F:X:Z:R:LIMIT  after frame F, run frames until the selected units stand within R of\n"
           "                          the ground point (X, Z)\n"
           "  --until-destroyed F:UNIT:LIMIT  after frame F, run frames until no unit named UNIT lives\n"
           "  --until-objective F:TITLE:LIMIT  after frame F, run frames until the objective TITLE is met\n"
           "  --until-shown F:UNIT:LIMIT  after frame F, run frames until UNIT stands still on screen, drawn\n"
           "  --no-loss F:FRAMES      after frame F, run FRAMES frames in which the player loses no unit\n"
           "A wait that does not end within LIMIT frames ends the game with exit code 3; a malformed or unknown\n"
           "option ends it at once with exit code 2.\n";
}

float TestDrive::Step(float measured) {
    // Without --step the frame takes its measured time and the drive's clock stands still.
    if (FixedStep == 0)
        return measured;
    // The path thread answers in wall time: a frame of fixed game time waits for the answers to the requests filed
    // before it, so that a unit's path comes as many frames after its request on a busy machine as on a quiet one.
    if (!Game::PathsAnswered(kPathAnswerLimit))
        std::fprintf(stderr, "game: test drive: the path thread has not answered within %lld s; the frame goes on\n",
                     static_cast<long long>(kPathAnswerLimit.count()));
    // Example: --step 20 makes every frame 0.02 s, and the clock reads 20, 40, 60 ms after the
    // first three frames.
    DriveMilliseconds += uint32_t(FixedStep);
    return float(FixedStep) * 0.001f;
}

// Counts only the fixed steps given by Step, so it reads 0 without --step.
uint32_t TestDrive::Milliseconds() {
    return DriveMilliseconds;
}

void TestDrive::BeforeIntro() {
    // Space goes down before the intro and comes up after it, so it is held through the whole
    // intro.
    if (SkipIntro)
        SendKey(DIK_SPACE, false);
}

void TestDrive::AfterIntro() {
    if (SkipIntro)
        SendKey(DIK_SPACE, true);
}

void TestDrive::HoldOrDrawFrame() {
    // Draws a frame when play is not running or has just begun; otherwise it draws only when the
    // frame to come saves a shot or presses F10. During a wait or after a failure the schedule is
    // not consulted, as no input goes out then. Example: with Frame at 9 and --shot 10, the next
    // frame is drawn.
    if (!DrawShotsOnly)
        return;
    const bool playing = ZelkorGetGameState() == ZGS_PLAYING;
    bool drawn = !playing || !PlayedLastFrame;
    // Remembering this frame's state means the first frame of each stretch of play is drawn.
    PlayedLastFrame = playing;
    if (!Waiting && !Failed) {
        const int64_t frame = Frame + 1;
        drawn = drawn || std::find(Shots.begin(), Shots.end(), frame) != Shots.end();
        for (const KeyPress& press : Keys)
            drawn = drawn || (press.Frame == frame && press.Key == DIK_F10);
    }
    D3D9::SetFrameHold(drawn ? D3D9::FrameHold::Drawn : D3D9::FrameHold::Held);
}

void TestDrive::BeforeFrame() {
    HoldOrDrawFrame();
    // A key pressed on the last frame that ran is released on this one, also while a wait runs.
    for (const uint8_t key : KeysToRelease)
        SendKey(key, true);
    KeysToRelease.clear();
    // Nothing scheduled goes out while a wait runs or after a failure. Because Frame did not move,
    // the scheduled frame comes once the wait ends.
    if (Waiting || Failed)
        return;
    // Frame counts the frames that ran outside waits, so Frame + 1 is the frame about to run.
    const int64_t frame = Frame + 1;
    for (const KeyPress& press : Keys)
        if (press.Frame == frame) {
            SendKey(press.Key, false);
            // A tap's release goes in the same frame; a plain key's release is queued for the next
            // BeforeFrame.
            if (press.Tap)
                SendKey(press.Key, true);
            else
                KeysToRelease.push_back(press.Key);
        }
    for (const TypedText& text : Texts)
        if (text.Frame == frame)
            SendText(text.Text);
    // A composition takes one character more on each frame from its first, and is committed on the frame after.
    for (const TypedText& composition : Compositions) {
        // Example: a text of two single-unit characters from frame 5 composes one unit at 5 and
        // two at 6, then commits at 7, where the step equals the count.
        const std::vector<size_t> ends = CharacterEnds(composition.Text);
        const int64_t step = frame - composition.Frame;
        if (step < 0 || step > int64_t(ends.size()))
            continue;
        const bool commit = step == int64_t(ends.size());
        // A failure ends the frame here, so that frame's mouse steps are not sent.
        if (!StepComposition(composition.Text, commit ? 0 : ends[size_t(step)], commit)) {
            Fail("the input method did not compose \"" + Win::Utf16ToUtf8(composition.Text) + "\" at frame " +
                 std::to_string(frame));
            return;
        }
    }
    // Steps go out in the order they were pushed, so a move queued before a press of the same
    // frame comes first. A pointer move that fails has already called Fail and ends the frame.
    for (const MouseStep& step : Mouse) {
        if (step.Frame != frame)
            continue;
        if (step.What == MouseStep::Buttons) {
            SendButtons(step.ButtonFlags);
            continue;
        }
        if (!MovePointer(step, frame))
            return;
    }
}

bool TestDrive::MovePointer(const MouseStep& step, int64_t frame) {
    // Plain moves keep the parsed window point. The other kinds find their point on screen now, so
    // they follow where the camera and the units stand in this frame.
    int32_t x = step.X, y = step.Y;
    const std::string at = " at frame " + std::to_string(frame);
    switch (step.What) {
    case MouseStep::MoveToControl:
        if (!Game::ControlCentre(step.Dialog, step.Control, x, y)) {
            Fail("no control \"" + Win::Utf16ToUtf8(step.Control) + "\" of an open dialog \"" +
                 Win::Utf16ToUtf8(step.Dialog) + "\" to press" + at);
            return false;
        }
        break;
    case MouseStep::MoveToUnit:
        if (!Game::UnitOnScreen(step.Unit, x, y)) {
            Fail("no living unit \"" + Win::Utf16ToUtf8(step.Unit) + "\" on screen to click" + at);
            return false;
        }
        break;
    case MouseStep::MoveToGround:
        if (!Game::GroundOnScreen(step.GroundX, step.GroundZ, x, y)) {
            Fail("the ground point is not on screen to click" + at);
            return false;
        }
        break;
    case MouseStep::MoveToMap:
        if (!Game::MiniMapOnScreen(step.GroundX, step.GroundZ, x, y)) {
            Fail("the ground point is not on the minimap to click" + at);
            return false;
        }
        break;
    case MouseStep::MoveToBox: {
        int32_t right = 0, bottom = 0;
        if (!Game::UnitsOnScreen(step.Units, x, y, right, bottom)) {
            Fail("the units to box are not all on screen" + at);
            return false;
        }
        // The box takes in the units' whole figures, and stays above the panel.
        x -= kBoxMargin;
        y -= kBoxMargin;
        // Example: units within (200, 150)-(260, 210) start the box at (176, 126) and end it at
        // (284, 234), with the bottom held at PlayfieldBottom - 1 at most. The far corner is kept
        // for the MoveToBoxEnd step four frames later.
        BoxEndX = right + kBoxMargin;
        BoxEndY = std::min(bottom + kBoxMargin, Game::PlayfieldBottom - 1);
        break;
    }
    case MouseStep::MoveToBoxEnd:
        x = BoxEndX;
        y = BoxEndY;
        break;
    default:
        break;
    }
    // Negative points are raised to 0 before the nudge is added, so a nudged point is at least 1.
    SendPointerTo(std::max(x, 0) + step.NudgeX, std::max(y, 0));
    return true;
}

bool TestDrive::Holds(const Wait& wait) {
    switch (wait.What) {
    case Wait::Dialog:
        // Both names are case-folded, so "Main" matches a dialog named "main".
        return Win::FoldCase(Game::TopDialogName()) == Win::FoldCase(wait.Name);
    case Wait::Arrived:
        return Game::SelectionWithin(wait.X, wait.Z, wait.Radius);
    case Wait::Destroyed:
        return Game::NoLivingUnitNamed(wait.Name);
    case Wait::Objective:
        return Game::ObjectiveAccomplished(wait.Name);
    case Wait::NoLoss:
        // Example: with Limit 100 the wait holds on its hundredth frame, when WaitedFrames has
        // reached 99; a loss before then fails in AfterFrame first.
        return WaitedFrames + 1 >= wait.Limit;
    case Wait::Shown: {
        // The unit is at rest when it shows at the same point as at the previous call. A unit not
        // shown stores -1, so it cannot hold on that call or the next.
        int32_t x = -1, y = -1;
        if (!Game::UnitShownOnScreen(wait.Name, x, y))
            x = -1;
        const bool still = x >= 0 && x == ShownX && y == ShownY;
        ShownX = x;
        ShownY = y;
        return still;
    }
    }
    return false;
}

std::string TestDrive::Missed(const Wait& wait) {
    // Gives the reason a wait failed, for the line that Fail prints; the dialog case names the
    // topmost dialog as it stands when the limit runs out.
    const std::string name = Win::Utf16ToUtf8(wait.Name);
    switch (wait.What) {
    case Wait::Dialog:
        return "the dialog \"" + name + "\" did not come on top (the topmost is \"" +
               Win::Utf16ToUtf8(Game::TopDialogName()) + "\")";
    case Wait::Arrived:
        return "the selected units did not arrive";
    case Wait::Destroyed:
        return "the unit \"" + name + "\" was not destroyed";
    case Wait::Objective:
        return "the objective \"" + name + "\" was not met";
    case Wait::Shown:
        return "the unit \"" + name + "\" did not come to rest on screen";
    case Wait::NoLoss:
        return "the player's units were not all kept";
    }
    return "";
}

void TestDrive::AfterFrame() {
    if (Failed)
        return;
    // During a wait the frame count stands still: each frame either ends the wait, counts one more
    // waited frame, or fails at the limit. For --no-loss, a lost member of the force taken at the
    // wait's start fails before anything else.
    if (Waiting) {
        if (Waiting->What == Wait::NoLoss) {
            if (const Game::ForceMember* lost = Game::FirstLostUnit(Force)) {
                Fail("the player's unit \"" + Win::Utf16ToUtf8(lost->Name) + "\" was lost " +
                     std::to_string(WaitedFrames + 1) + " frames after frame " + std::to_string(Frame));
                return;
            }
        }
        if (Holds(*Waiting)) {
            // Clearing Waiting lets the next BeforeFrame send the input scheduled for Frame + 1.
            Waiting = nullptr;
        } else if (++WaitedFrames >= Waiting->Limit) {
            Fail(Missed(*Waiting) + " within " + std::to_string(Waiting->Limit) + " frames after frame " +
                 std::to_string(Frame));
        }
        return;
    }
    // A frame's shots and inside checks come before the frame limit, so the last frame is still
    // saved and checked before the quit with code 0.
    ++Frame;
    for (const int64_t shot : Shots)
        if (shot == Frame)
            ZelkorEngineScreenShot();
    for (const int64_t check : InsideChecks)
        if (check == Frame)
            if (const std::string outside = Game::FirstUnitOutside(); !outside.empty()) {
                Fail("the unit " + outside + " stands outside the playable rectangle at frame " +
                     std::to_string(Frame));
                return;
            }
    // A wait scheduled for the limit frame never starts, because the quit comes first.
    if (Frame == FrameLimit) {
        PostQuitMessage(0);
        return;
    }
    // A wait starts only when its condition does not already hold; --no-loss always starts. The
    // first such wait of the frame starts, and the frame's other waits are passed over, since
    // Frame moves on after it. Waiting points into Waits, which must therefore stay unchanged
    // while a wait runs.
    for (const Wait& wait : Waits)
        if (wait.Frame == Frame && (wait.What == Wait::NoLoss || !Holds(wait))) {
            Waiting = &wait;
            WaitedFrames = 0;
            ShownX = ShownY = -1;
            // The living units at the start form the force that every later frame of the wait is
            // checked against.
            if (wait.What == Wait::NoLoss)
                Force = Game::PlayersLivingUnits();
            return;
        }
}

void TestDrive::Fail(const std::string& what) {
    // Failed stops all later input and checks, though keys queued for release are still let go in
    // the next BeforeFrame; the quit message carries kFailedExitCode.
    std::fprintf(stderr, "game: test drive: %s\n", what.c_str());
    Failed = true;
    PostQuitMessage(kFailedExitCode);
}
