#include "Zelkor/core/input/ZInput.h"

#include "Platform/Win/Event.h"
#include "Platform/Win/Handle.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

namespace {

constexpr DWORD KeyboardCooperation = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY;
constexpr DWORD MouseCooperation = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND | DISCL_NOWINKEY;

constexpr bool IsDown(BYTE state) {
    return (state & 0x80) != 0;
}

bool IsKeyNumber(int32_t key) {
    return key >= 0 && key < ZInput::KeyCount;
}

bool IsButtonNumber(int32_t button) {
    return button >= 0 && button < ZInput::ButtonCount;
}

// The modifier keys and the bits they set in the low half of GetKeyPressed.
struct Modifier {
    int Key;
    uint32_t Bit;
};
constexpr Modifier Modifiers[] = {
    {DIK_LSHIFT, 0x1},   {DIK_RSHIFT, 0x2}, {DIK_LCONTROL, 0x4},
    {DIK_RCONTROL, 0x8}, {DIK_LMENU, 0x10}, {DIK_RMENU, 0x20},
};

ZInput* Input = nullptr;

// Hands every buffered change of the device to `take`, oldest first, emptying its buffer.
template <class Take> void TakeBufferedChanges(IDirectInputDevice8W* device, Take&& take) {
    DIDEVICEOBJECTDATA changes[ZInput::ChangeBufferSize];
    DWORD taken = ZInput::ChangeBufferSize;
    while (SUCCEEDED(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), changes, &taken, 0)) && taken > 0) {
        for (DWORD i = 0; i < taken; ++i)
            take(changes[i]);
        if (taken < ZInput::ChangeBufferSize)
            break;
        taken = ZInput::ChangeBufferSize;
    }
}

// Shows the presses that the state missed: `count` controls of one byte each in `now` (`before` the last update's),
// `presses` of each among the buffered changes.
void KeepShortPresses(const int* presses, BYTE* now, const BYTE* before, bool* pending, int count) {
    for (int control = 0; control < count; ++control) {
        const int pressed = presses[control] + (pending[control] ? 1 : 0);
        pending[control] = false;
        if (IsDown(now[control]) || pressed == 0)
            continue;
        // Released now, pressed since the last update: down for this update unless the last one showed it down,
        // whose release this update shows first. One more press waits for the next updates.
        if (IsDown(before[control])) {
            pending[control] = true;
        } else {
            now[control] = 0x80;
            pending[control] = pressed > 1;
        }
    }
}

} // namespace

ZInput::ZInput(IDirectInput8W* input, IDirectInputDevice8W* keyboard, IDirectInputDevice8W* mouse, HANDLE mouseEvent)
    : Input(input), Keyboard(keyboard), MouseDevice(mouse), MouseEvent(mouseEvent) {}

ZInput::~ZInput() {
    for (IDirectInputDevice8W* device : {Keyboard, MouseDevice}) {
        if (device) {
            device->Unacquire();
            device->Release();
        }
    }
    if (Input)
        Input->Release();
    if (MouseEvent)
        CloseHandle(MouseEvent);
}

ZInput* ZInput::Create(HINSTANCE instance, HWND window) {
    IDirectInput8W* input = nullptr;
    if (FAILED(DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8W, reinterpret_cast<void**>(&input),
                                  nullptr)))
        return nullptr;
    IDirectInputDevice8W* keyboard = nullptr;
    IDirectInputDevice8W* mouse = nullptr;
    if (FAILED(input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr)))
        keyboard = nullptr;
    if (FAILED(input->CreateDevice(GUID_SysMouse, &mouse, nullptr)))
        mouse = nullptr;
    HANDLE mouseEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // From here the input object owns everything, also when the set-up fails.
    auto created = std::make_unique<ZInput>(input, keyboard, mouse, mouseEvent);
    if (!keyboard || !mouse || !mouseEvent)
        return nullptr;
    DIPROPDWORD bufferSize{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, ChangeBufferSize};
    if (FAILED(keyboard->SetDataFormat(&c_dfDIKeyboard)) ||
        FAILED(keyboard->SetCooperativeLevel(window, KeyboardCooperation)) ||
        FAILED(keyboard->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph)) ||
        FAILED(mouse->SetDataFormat(&c_dfDIMouse)) || FAILED(mouse->SetCooperativeLevel(window, MouseCooperation)) ||
        FAILED(mouse->SetEventNotification(mouseEvent)) ||
        FAILED(mouse->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph)))
        return nullptr;
    keyboard->Acquire();
    mouse->Acquire();
    return created.release();
}

bool ZInput::Read(IDirectInputDevice8W* device, DWORD size, void* data) {
    if (!device)
        return false;
    HRESULT result = device->GetDeviceState(size, data);
    if (result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED) {
        device->Acquire();
        result = device->GetDeviceState(size, data);
        if (OnLostDevice)
            OnLostDevice();
    }
    return SUCCEEDED(result);
}

void ZInput::Update() {
    std::copy(std::begin(Keys), std::end(Keys), std::begin(PreviousKeys));
    PreviousMouse = Mouse;
    Mouse = DIMOUSESTATE{};
    for (auto& motion : MotionBeforePress)
        motion[0] = motion[1] = 0;
    if (!Read(Keyboard, sizeof Keys, Keys))
        return;
    std::array<int, KeyCount> presses{};
    TakeBufferedChanges(Keyboard, [&presses](const DIDEVICEOBJECTDATA& change) {
        if (change.dwOfs < DWORD(KeyCount) && IsDown(BYTE(change.dwData)))
            ++presses[change.dwOfs];
    });
    KeepShortPresses(presses.data(), Keys, PreviousKeys, KeyPending, KeyCount);
    if (Read(MouseDevice, sizeof Mouse, &Mouse))
        ReadMouseChanges();
}

void ZInput::ReadMouseChanges() {
    std::array<int, ButtonCount> presses{};
    int32_t motion[2] = {0, 0};
    TakeBufferedChanges(MouseDevice, [&](const DIDEVICEOBJECTDATA& change) {
        if (change.dwOfs == DIMOFS_X || change.dwOfs == DIMOFS_Y) {
            motion[change.dwOfs == DIMOFS_X ? 0 : 1] += int32_t(change.dwData);
            return;
        }
        const DWORD button = change.dwOfs - DIMOFS_BUTTON0;
        if (change.dwOfs < DIMOFS_BUTTON0 || button >= DWORD(ButtonCount) || !IsDown(BYTE(change.dwData)))
            return;
        if (presses[button]++ == 0) {
            MotionBeforePress[button][0] = motion[0];
            MotionBeforePress[button][1] = motion[1];
        }
    });
    KeepShortPresses(presses.data(), Mouse.rgbButtons, PreviousMouse.rgbButtons, ClickPending, ButtonCount);
}

bool ZInput::IsKey(int32_t key) const {
    return IsKeyNumber(key) && IsDown(Keys[key]);
}

bool ZInput::IsKeyUp(int32_t key) const {
    return IsKeyNumber(key) && Keys[key] == 0 && PreviousKeys[key] != 0;
}

bool ZInput::IsAnyKeyDown() const {
    for (BYTE key : Keys)
        if (IsDown(key))
            return true;
    return false;
}

uint32_t ZInput::GetKeyPressed() const {
    uint32_t modifiers = 0;
    uint32_t other = 0;
    for (int key = 0; key < KeyCount; ++key) {
        if (Keys[key] == 0)
            continue;
        bool isModifier = false;
        for (const Modifier& modifier : Modifiers) {
            if (modifier.Key == key) {
                modifiers |= modifier.Bit;
                isModifier = true;
            }
        }
        if (!isModifier)
            other = static_cast<uint32_t>(key);
    }
    return (other << 16) | modifiers;
}

bool ZInput::IsMouse(int32_t button) const {
    return IsButtonNumber(button) && IsDown(Mouse.rgbButtons[button]);
}

bool ZInput::IsMButtonChanged(int32_t button) const {
    return IsButtonNumber(button) && IsDown(Mouse.rgbButtons[button]) != IsDown(PreviousMouse.rgbButtons[button]);
}

void ZInput::GetMotionBeforePress(int32_t button, int32_t& dx, int32_t& dy) const {
    dx = IsButtonNumber(button) ? MotionBeforePress[button][0] : 0;
    dy = IsButtonNumber(button) ? MotionBeforePress[button][1] : 0;
}

bool ZelkorInputInit(HINSTANCE instance, HWND window) {
    ZInput* created = ZInput::Create(instance, window);
    if (!created)
        return false;
    delete Input;
    Input = created;
    return true;
}

void ZelkorInputDestroy() {
    delete Input;
    Input = nullptr;
}

void ZelkorInputUpdate() {
    if (Input)
        Input->Update();
}

bool ZelkorInputIsKey(int32_t key) {
    return Input && Input->IsKey(key);
}

bool ZelkorInputIsKeyUp(int32_t key) {
    return Input && Input->IsKeyUp(key);
}

bool ZelkorInputIsAnyKeyDown() {
    return Input && Input->IsAnyKeyDown();
}

uint32_t ZelkorInputGetKeyPressed() {
    return Input ? Input->GetKeyPressed() : 0;
}

bool ZelkorInputIsMouse(int32_t button) {
    return Input && Input->IsMouse(button);
}

bool ZelkorInputIsMButtonChanged(int32_t button) {
    return Input && Input->IsMButtonChanged(button);
}

int32_t ZelkorInputGetMouseX() {
    return Input ? Input->GetMouseX() : 0;
}

int32_t ZelkorInputGetMouseY() {
    return Input ? Input->GetMouseY() : 0;
}

int32_t ZelkorInputGetMouseZ() {
    return Input ? Input->GetMouseZ() : 0;
}

void ZelkorInputGetMotionBeforePress(int32_t button, int32_t* dx, int32_t* dy) {
    int32_t x = 0, y = 0;
    if (Input)
        Input->GetMotionBeforePress(button, x, y);
    if (dx)
        *dx = x;
    if (dy)
        *dy = y;
}

bool ZelkorInputIsWheel() {
    return ZelkorInputGetMouseZ() != 0;
}

bool ZelkorInputIsWheelUp() {
    return ZelkorInputGetMouseZ() > 0;
}

bool ZelkorInputIsWheelDown() {
    return ZelkorInputGetMouseZ() < 0;
}
