// The engine's keyboard and mouse, read once per frame through DirectInput: the current and previous 256-byte
// key states and mouse states, and the questions the game asks of them.
#pragma once

#include "Platform/DirectInput8/DirectInput8.h"

#include <cstdint>

class ZInput {
public:
    static constexpr int KeyCount = 256;
    static constexpr int ButtonCount = 4;
    // Each device's changes buffered between two updates.
    static constexpr DWORD ChangeBufferSize = 64;

    // Called when a device had been lost and was acquired again.
    using LostDeviceCallback = void (*)();

    // Takes over one reference of each device (either may be null) and of the DirectInput object.
    ZInput(IDirectInput8W* input, IDirectInputDevice8W* keyboard, IDirectInputDevice8W* mouse, HANDLE mouseEvent);
    // Unacquires and releases the devices.
    ~ZInput();
    ZInput(const ZInput&) = delete;
    ZInput& operator=(const ZInput&) = delete;

    // Opens the system keyboard (non-exclusive, foreground, no Windows key) and mouse (non-exclusive, background,
    // no Windows key, with a change event) on the window and acquires both; null when that fails.
    static ZInput* Create(HINSTANCE instance, HWND window);

    // Keeps the current states as the previous ones and reads the devices again. A lost device is acquired again
    // and read once more; when the keyboard cannot be read the mouse is not read either. A key or button pressed and
    // released between two updates, which the device's state does not show, reads as down for this update and up on
    // the next: a key tap or click however short, as the devices' buffered changes tell it.
    void Update();
    void SetLostDeviceCallback(LostDeviceCallback callback) { OnLostDevice = callback; }

    // Keys are DirectInput scan codes 0..255; any other number is never down.
    bool IsKey(int32_t key) const;
    // Released in this update: the key's byte is 0 now and was not before.
    bool IsKeyUp(int32_t key) const;
    bool IsAnyKeyDown() const;
    // Modifier bits in the low 16 bits (left/right shift 1/2, control 4/8, alt 0x10/0x20), the highest other key
    // down in the high 16 bits.
    uint32_t GetKeyPressed() const;

    // Buttons 0..3; any other number is never down and never changes.
    bool IsMouse(int32_t button) const;
    bool IsMButtonChanged(int32_t button) const;
    int32_t GetMouseX() const { return Mouse.lX; }
    int32_t GetMouseY() const { return Mouse.lY; }
    int32_t GetMouseZ() const { return Mouse.lZ; }
    // The part of the last update's motion that came before the button's first press in it, as the mouse's changes
    // tell it: where the press happened, from where the pointer stood before that motion. (0, 0) when the update
    // holds no press of the button (nor for a press that an earlier update's changes held back).
    void GetMotionBeforePress(int32_t button, int32_t& dx, int32_t& dy) const;

private:
    // Reads one device's state, acquiring it again once when it was lost.
    bool Read(IDirectInputDevice8W* device, DWORD size, void* data);
    // Reads the mouse's buffered changes: its short clicks, and the motion before each button's first press.
    void ReadMouseChanges();

    IDirectInput8W* Input;
    IDirectInputDevice8W* Keyboard;
    IDirectInputDevice8W* MouseDevice;
    HANDLE MouseEvent;
    BYTE Keys[KeyCount] = {};
    BYTE PreviousKeys[KeyCount] = {};
    DIMOUSESTATE Mouse = {};
    DIMOUSESTATE PreviousMouse = {};
    // A key's or button's press to show on the next update, behind the release that this update shows.
    bool KeyPending[KeyCount] = {};
    bool ClickPending[ButtonCount] = {};
    // Per button, the motion (x, y) of the last update before its first press in it.
    int32_t MotionBeforePress[ButtonCount][2] = {};
    LostDeviceCallback OnLostDevice = nullptr;
};

extern "C" {
// Creates the engine's input; false when that fails.
bool ZelkorInputInit(HINSTANCE instance, HWND window);
void ZelkorInputDestroy();
void ZelkorInputUpdate();
// Without input every question answers false or 0.
bool ZelkorInputIsKey(int32_t key);
bool ZelkorInputIsKeyUp(int32_t key);
bool ZelkorInputIsAnyKeyDown();
uint32_t ZelkorInputGetKeyPressed();
bool ZelkorInputIsMouse(int32_t button);
bool ZelkorInputIsMButtonChanged(int32_t button);
int32_t ZelkorInputGetMouseX();
int32_t ZelkorInputGetMouseY();
int32_t ZelkorInputGetMouseZ();
// Without input (0, 0).
void ZelkorInputGetMotionBeforePress(int32_t button, int32_t* dx, int32_t* dy);
bool ZelkorInputIsWheel();
bool ZelkorInputIsWheelUp();
bool ZelkorInputIsWheelDown();
}
