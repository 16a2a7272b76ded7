/*
 * Checks the DirectInput8 layer against SDL events: the fixture creates a DirectInput object and a
 * keyboard and a mouse bound to a TestWindow, and the tests push SDL key, mouse and window events,
 * then read them back through GetDeviceState or GetDeviceData. The keyboard is set up for the
 * foreground and the mouse for the background, which is why only the keyboard is lost when focus
 * goes. Devices need a data format and a cooperative level before Acquire, and several calls must
 * be refused while a device is acquired. Most tests end by draining the window's events.
 */
#include "Platform/DirectInput8/DirectInput8.h"
#include "Platform/Win/Event.h"
#include "Platform/Win/Handle.h"
#include "tests/Platform/Win/window_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

class DirectInputTest : public ::testing::Test {
protected:
    // Sets the data format and cooperative level for both devices before any test acquires them;
    // the calls that follow in each test depend on this order.
    void SetUp() override {
        void* object = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &object, nullptr), DI_OK);
        input = static_cast<IDirectInput8W*>(object);
        ASSERT_EQ(input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
        ASSERT_EQ(input->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
        ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        ASSERT_EQ(
            keyboard->SetCooperativeLevel(window.handle(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY),
            DI_OK);
        ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse), DI_OK);
        ASSERT_EQ(mouse->SetCooperativeLevel(window.handle(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND | DISCL_NOWINKEY),
                  DI_OK);
    }

    void TearDown() override {
        keyboard->Release();
        mouse->Release();
        input->Release();
    }

    // Sends a focus change for this window's SDL id and drains it, so the devices see it before
    // the test's next call.
    void Focus(Uint8 change) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window.sdlId();
        event.window.event = change;
        Push(event);
        window.Drain();
    }

    TestWindow window;
    IDirectInput8W* input = nullptr;
    IDirectInputDevice8W* keyboard = nullptr;
    IDirectInputDevice8W* mouse = nullptr;
};

// Only the relative motion is set; every other field stays zero.
SDL_Event MouseMotion(int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

// Reading before Acquire fails. After it, the 256 bytes are indexed by DIK scan code, with 0x80
// for a key held down and 0 otherwise.
TEST_F(DirectInputTest, KeyboardStateByScanCode) {
    std::array<BYTE, 256> keys{};
    EXPECT_EQ(keyboard->GetDeviceState(256, keys.data()), DIERR_NOTACQUIRED);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_ESCAPE, true));
    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_RCTRL, true));
    // The read already shows the events pushed just before it.
    ASSERT_EQ(keyboard->GetDeviceState(256, keys.data()), DI_OK);
    EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
    EXPECT_EQ(keys[DIK_RCONTROL], 0x80);
    EXPECT_EQ(keys[DIK_TAB], 0);
    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_ESCAPE, false));
    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_RCTRL, false));
    ASSERT_EQ(keyboard->GetDeviceState(256, keys.data()), DI_OK);
    EXPECT_EQ(keys[DIK_ESCAPE], 0);
    // The keyboard state must be exactly 256 bytes; 255 is refused.
    EXPECT_EQ(keyboard->GetDeviceState(255, keys.data()), DIERR_INVALIDPARAM);
    window.Drain();
}

TEST_F(DirectInputTest, MouseReportsMotionSinceTheLastReadWheelAndButtons) {
    // An auto-reset event: polled with a zero timeout, it shows that the pushed input signalled
    // it.
    HANDLE changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_EQ(mouse->SetEventNotification(changed), DI_OK);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    Push(MouseMotion(5, -3));
    Push(MouseMotion(5, -3));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    Push(wheel);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_RIGHT;
    Push(press);
    EXPECT_EQ(WaitForSingleObject(changed, 0), WAIT_OBJECT_0);

    DIMOUSESTATE state{};
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    // Motion adds up since the last read: two moves of (5, -3) give (10, -6). One wheel notch down
    // reads as -120.
    EXPECT_EQ(state.lX, 10);
    EXPECT_EQ(state.lY, -6);
    EXPECT_EQ(state.lZ, -120);
    EXPECT_EQ(state.rgbButtons[0], 0);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    // The second read gives zero motion and wheel, because both were reported already, while a
    // held button still reads as 0x80.
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lZ, 0);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    // Releasing the right button keeps it from being held in later tests.
    press.type = SDL_MOUSEBUTTONUP;
    Push(press);
    window.Drain();
    CloseHandle(changed);
}

// After focus is lost, the foreground keyboard reports lost input and cannot be acquired again
// until focus returns; the background mouse keeps reading.
TEST_F(DirectInputTest, ForegroundKeyboardIsLostWithTheFocus) {
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    Focus(SDL_WINDOWEVENT_FOCUS_LOST);
    std::array<BYTE, 256> keys{};
    EXPECT_EQ(keyboard->GetDeviceState(256, keys.data()), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    DIMOUSESTATE state{};
    EXPECT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK) << "the background mouse keeps reading";
    Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(256, keys.data()), DI_OK);
}

SDL_Event MouseButton(Uint8 button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    return event;
}

// Builds a DIPROPDWORD for the whole device (DIPH_DEVICE, object 0) and returns true only on
// DI_OK.
bool SetBufferSize(IDirectInputDevice8W* device, DWORD size) {
    DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, size};
    return device->SetProperty(DIPROP_BUFFERSIZE, &property.diph) == DI_OK;
}

// The buffer keeps every change in order, also a press and release that the state, read afterwards, no longer
// shows; peeking leaves them, a full buffer loses the newest changes and says so once.
TEST_F(DirectInputTest, BufferedDataKeepEveryChangeInOrder) {
    DWORD count = 4;
    DIDEVICEOBJECTDATA changes[4]{};
    // With no buffer size set, buffered reads are refused.
    EXPECT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), changes, &count, 0), DIERR_NOTBUFFERED);
    ASSERT_TRUE(SetBufferSize(mouse, 4));
    ASSERT_TRUE(SetBufferSize(keyboard, 4));
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    // The buffer size cannot change while the device is acquired.
    EXPECT_FALSE(SetBufferSize(mouse, 8)) << "not while acquired";
    // The mouse gets five changes for its 4 slots: left down, left up, x +3 and right down fill
    // the buffer, so right up is lost. The Escape press goes to the keyboard's own buffer.
    Push(MouseButton(SDL_BUTTON_LEFT, true));
    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_ESCAPE, true));
    Push(MouseButton(SDL_BUTTON_LEFT, false));
    Push(MouseMotion(3, 0));
    Push(MouseButton(SDL_BUTTON_RIGHT, true));
    Push(MouseButton(SDL_BUTTON_RIGHT, false));

    DIMOUSESTATE state{};
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.rgbButtons[0], 0);
    count = 4;
    // Peeking returns the 4 oldest changes and reports the overflow, but leaves them in the
    // buffer.
    ASSERT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), changes, &count, DIGDD_PEEK), DI_BUFFEROVERFLOW);
    ASSERT_EQ(count, 4u);
    // Button 0 is the left button and DIMOFS_BUTTON0 + 1 the right.
    const std::pair<DWORD, DWORD> expected[] = {
        {DIMOFS_BUTTON0, 0x80}, {DIMOFS_BUTTON0, 0}, {DIMOFS_X, 3}, {DIMOFS_BUTTON0 + 1, 0x80}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(changes[i].dwOfs, expected[i].first) << i;
        EXPECT_EQ(changes[i].dwData, expected[i].second) << i;
    }
    EXPECT_LT(changes[0].dwSequence, changes[1].dwSequence);
    count = 3;
    ASSERT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), changes, &count, 0), DI_BUFFEROVERFLOW);
    EXPECT_EQ(count, 3u);
    count = 4;
    ASSERT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), changes, &count, 0), DI_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(changes[0].dwOfs, DIMOFS_BUTTON0 + 1);
    count = 4;
    ASSERT_EQ(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), changes, &count, 0), DI_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(changes[0].dwOfs, DWORD(DIK_ESCAPE));
    EXPECT_EQ(changes[0].dwData, 0x80u);

    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_ESCAPE, false));
    // With a null array and a count of INFINITE, the read removes everything pending and returns
    // how much there was, so the read that follows finds nothing.
    count = INFINITE;
    ASSERT_EQ(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &count, 0), DI_OK);
    EXPECT_EQ(count, 1u);
    count = 4;
    ASSERT_EQ(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), changes, &count, 0), DI_OK);
    EXPECT_EQ(count, 0u);
    window.Drain();
}

// The lines below check each refusal: an unknown device GUID, which also leaves the out pointer
// null; a keyboard data format on the mouse; exclusive and non-exclusive set together; a null
// window; a format change while acquired; the older version 0x0700; and a GUID that is not an
// interface, which leaves `object` null.
TEST_F(DirectInputTest, RefusesWrongSetUp) {
    IDirectInputDevice8W* device = nullptr;
    const GUID joystick = {1, 2, 3, {4}};
    EXPECT_EQ(input->CreateDevice(joystick, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(mouse->SetDataFormat(&c_dfDIKeyboard), DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->SetCooperativeLevel(window.handle(), DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DIERR_INVALIDPARAM);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_EQ(mouse->SetDataFormat(&c_dfDIMouse2), DIERR_ACQUIRED);
    void* object = nullptr;
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8W, &object, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, GUID_SysMouse, &object, nullptr), DIERR_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
}

} // namespace
