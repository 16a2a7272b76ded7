#include "Game/TestDrive.h"

#include "Platform/Win/User/Cursor.h"
#include "Platform/Win/User/Messages.h"
#include "Platform/Win/User/SendInput.h"
#include "Platform/Win/User/Window.h"

#include <charconv>

namespace {

bool ParseNumber(const std::string& text, int64_t& value, int64_t minimum, int64_t maximum) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && value >= minimum && value <= maximum;
}

void SendKey(uint8_t key, bool release) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = key & 0x7F;
    input.ki.dwFlags = KEYEVENTF_SCANCODE | (key & 0x80 ? KEYEVENTF_EXTENDEDKEY : 0) | (release ? KEYEVENTF_KEYUP : 0);
    SendInput(1, &input, sizeof input);
}

// Moves the pointer to the window point by the relative move that the synthetic input takes.
void SendPointerTo(int32_t x, int32_t y) {
    POINT at{};
    GetCursorPos(&at);
    if (const HWND window = GetForegroundWindow())
        ScreenToClient(window, &at);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x - at.x;
    input.mi.dy = y - at.y;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof input);
}

void SendButtons(uint32_t flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// The colon-separated numbers of an option's value: exactly `count`, a frame from 1, then window coordinates.
bool ParseNumbers(const std::string& value, std::vector<int64_t>& numbers, size_t count) {
    numbers.clear();
    size_t start = 0;
    for (;;) {
        const size_t colon = value.find(':', start);
        int64_t number = 0;
        if (!ParseNumber(value.substr(start, colon == std::string::npos ? std::string::npos : colon - start), number,
                         numbers.empty() ? 1 : 0, numbers.empty() ? INT64_MAX : 65535))
            return false;
        numbers.push_back(number);
        if (colon == std::string::npos)
            return numbers.size() == count;
        start = colon + 1;
    }
}

} // namespace

bool TestDrive::ParseMouse(const std::string& option, const std::string& value, std::string& error) {
    const bool drag = option == "--drag";
    std::vector<int64_t> n;
    if (!ParseNumbers(value, n, drag ? 5 : 3)) {
        error = option + (drag ? " takes FRAME:X:Y:X2:Y2" : " takes FRAME:X:Y") +
                " (a frame from 1, window points 0..65535), not \"" + value + "\"";
        return false;
    }
    const int64_t f = n[0];
    const int32_t x = int32_t(n[1]), y = int32_t(n[2]);
    if (drag) {
        Mouse.push_back({f, true, x, y, 0});
        Mouse.push_back({f + 2, false, 0, 0, MOUSEEVENTF_LEFTDOWN});
        Mouse.push_back({f + 4, true, int32_t(n[3]), int32_t(n[4]), 0});
        Mouse.push_back({f + 8, false, 0, 0, MOUSEEVENTF_LEFTUP});
        return true;
    }
    const bool right = option == "--rclick";
    Mouse.push_back({f, true, x, y, 0});
    Mouse.push_back({f + 2, false, 0, 0, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN});
    Mouse.push_back({f + 4, false, 0, 0, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP});
    return true;
}

bool TestDrive::Parse(const std::vector<std::string>& arguments, std::string& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        const bool mouse = option == "--click" || option == "--rclick" || option == "--drag";
        if (option != "--frames" && option != "--key" && option != "--level" && !mouse)
            continue;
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
        if (option == "--level") {
            Level = value;
            continue;
        }
        if (option == "--frames") {
            if (!ParseNumber(value, FrameLimit, 1, INT64_MAX)) {
                error = "--frames takes a number of frames above 0, not \"" + value + "\"";
                return false;
            }
            continue;
        }
        const size_t colon = value.find(':');
        int64_t frame = 0, key = 0;
        if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), frame, 1, INT64_MAX) ||
            !ParseNumber(value.substr(colon + 1), key, 1, 255)) {
            error = "--key takes FRAME:KEY (a frame from 1, a DirectInput key number 1..255), not \"" + value + "\"";
            return false;
        }
        Keys.push_back({frame, uint8_t(key)});
    }
    return true;
}

void TestDrive::BeforeFrame() {
    const int64_t frame = Frame + 1;
    for (const KeyPress& press : Keys) {
        if (press.Frame == frame)
            SendKey(press.Key, false);
        else if (press.Frame + 1 == frame)
            SendKey(press.Key, true);
    }
    for (const MouseStep& step : Mouse) {
        if (step.Frame != frame)
            continue;
        if (step.Move)
            SendPointerTo(step.X, step.Y);
        else
            SendButtons(step.Buttons);
    }
}

void TestDrive::AfterFrame() {
    ++Frame;
    if (Frame == FrameLimit)
        PostQuitMessage(0);
}
