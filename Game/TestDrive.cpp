#include "Game/TestDrive.h"

#include "Platform/Win/User/Messages.h"
#include "Platform/Win/User/SendInput.h"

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

} // namespace

bool TestDrive::Parse(const std::vector<std::string>& arguments, std::string& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option != "--frames" && option != "--key" && option != "--level")
            continue;
        if (i + 1 == arguments.size()) {
            error = option + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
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
}

void TestDrive::AfterFrame() {
    ++Frame;
    if (Frame == FrameLimit)
        PostQuitMessage(0);
}
