#include "Platform/DirectInput8/InputDevice.h"

#include "Platform/Win/Event.h"
#include "Platform/DirectInput8/InputFeed.h"
#include "Platform/Win/User/KeyCodes.h"
#include "Platform/Win/User/Window.h"

#include <algorithm>
#include <cstring>

namespace DirectInput {
namespace {

int ButtonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

// One order for the changes of every device, as the sequence numbers of buffered data give it.
DWORD nextSequence = 1;

} // namespace

InputDevice::InputDevice(DeviceKind kind) : kind_(kind) {
    WatchInput();
    std::lock_guard lock(InputLock());
    Attach(this);
}

InputDevice::~InputDevice() {
    std::lock_guard lock(InputLock());
    Detach(this);
}

ULONG InputDevice::AddRef() {
    return ++references_;
}

ULONG InputDevice::Release() {
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT InputDevice::SetDataFormat(const DIDATAFORMAT* format) {
    if (acquired_)
        return DIERR_ACQUIRED;
    const bool fits =
        kind_ == DeviceKind::Keyboard ? format == &c_dfDIKeyboard : (format == &c_dfDIMouse || format == &c_dfDIMouse2);
    if (!fits)
        return DIERR_INVALIDPARAM;
    format_ = format;
    return DI_OK;
}

HRESULT InputDevice::SetCooperativeLevel(HWND window, DWORD flags) {
    if (acquired_)
        return DIERR_ACQUIRED;
    const bool oneSharing = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
    const bool onePlace = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
    if (!oneSharing || !onePlace || !IsWindow(window))
        return DIERR_INVALIDPARAM;
    window_ = window;
    level_ = flags;
    return DI_OK;
}

HRESULT InputDevice::SetEventNotification(HANDLE event) {
    if (acquired_)
        return DIERR_ACQUIRED;
    std::lock_guard lock(InputLock());
    event_ = event;
    return DI_OK;
}

bool InputDevice::InForeground() const {
    return !(level_ & DISCL_FOREGROUND) || GetForegroundWindow() == window_;
}

HRESULT InputDevice::Acquire() {
    if (!format_)
        return DIERR_INVALIDPARAM;
    if (!InForeground())
        return DIERR_OTHERAPPHASPRIO;
    if (acquired_)
        return DI_NOEFFECT;
    std::lock_guard lock(InputLock());
    acquired_ = true;
    motionX_ = motionY_ = motionZ_ = 0;
    buffered_.clear();
    overflowed_ = false;
    return DI_OK;
}

HRESULT InputDevice::Unacquire() {
    if (!acquired_)
        return DI_NOEFFECT;
    std::lock_guard lock(InputLock());
    acquired_ = false;
    return DI_OK;
}

HRESULT InputDevice::Poll() {
    return acquired_ ? DI_NOEFFECT : DIERR_NOTACQUIRED;
}

HRESULT InputDevice::GetDeviceState(DWORD size, void* data) {
    if (!data || !format_ || size != format_->dwDataSize)
        return DIERR_INVALIDPARAM;
    if (!acquired_)
        return DIERR_NOTACQUIRED;
    if (!InForeground()) {
        Unacquire();
        return DIERR_INPUTLOST;
    }
    std::lock_guard lock(InputLock());
    if (kind_ == DeviceKind::Keyboard) {
        std::memcpy(data, keys_.data(), keys_.size());
        return DI_OK;
    }
    const LONG motion[3] = {motionX_, motionY_, motionZ_};
    std::memcpy(data, motion, sizeof(motion));
    std::memcpy(static_cast<BYTE*>(data) + sizeof(motion), buttons_.data(), size - sizeof(motion));
    motionX_ = motionY_ = motionZ_ = 0;
    return DI_OK;
}

HRESULT InputDevice::SetProperty(REFGUID property, const DIPROPHEADER* header) {
    if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER))
        return DIERR_INVALIDPARAM;
    if (!(property == DIPROP_BUFFERSIZE) || header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE)
        return DIERR_INVALIDPARAM;
    if (acquired_)
        return DIERR_ACQUIRED;
    std::lock_guard lock(InputLock());
    bufferSize_ = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    buffered_.clear();
    return DI_OK;
}

HRESULT InputDevice::GetDeviceData(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags) {
    if (!count || objectSize != sizeof(DIDEVICEOBJECTDATA) || (flags & ~DIGDD_PEEK))
        return DIERR_INVALIDPARAM;
    if (bufferSize_ == 0)
        return DIERR_NOTBUFFERED;
    if (!acquired_)
        return DIERR_NOTACQUIRED;
    if (!InForeground()) {
        Unacquire();
        return DIERR_INPUTLOST;
    }
    std::lock_guard lock(InputLock());
    const size_t taken = std::min<size_t>(*count, buffered_.size());
    if (data)
        std::copy_n(buffered_.begin(), taken, data);
    if (!(flags & DIGDD_PEEK))
        buffered_.erase(buffered_.begin(), buffered_.begin() + std::ptrdiff_t(taken));
    *count = DWORD(taken);
    const bool overflowed = overflowed_;
    if (!(flags & DIGDD_PEEK))
        overflowed_ = false;
    return overflowed ? DI_BUFFEROVERFLOW : DI_OK;
}

void InputDevice::Buffer(DWORD offset, DWORD value, uint32_t time) {
    if (!acquired_ || bufferSize_ == 0)
        return;
    if (buffered_.size() >= bufferSize_) {
        overflowed_ = true;
        return;
    }
    buffered_.push_back(DIDEVICEOBJECTDATA{offset, value, time, nextSequence++, 0});
}

void InputDevice::Feed(const SDL_Event& event) {
    bool changed = false;
    if (kind_ == DeviceKind::Keyboard) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            const uint8_t code = Win::KeyCodesOf(event.key.keysym.scancode).scanCode;
            const BYTE state = event.type == SDL_KEYDOWN ? 0x80 : 0;
            if (code && keys_[code] != state) {
                keys_[code] = state;
                Buffer(code, state, event.key.timestamp);
                changed = true;
            }
        }
    } else if (event.type == SDL_MOUSEMOTION) {
        motionX_ += event.motion.xrel;
        motionY_ += event.motion.yrel;
        if (event.motion.xrel)
            Buffer(DIMOFS_X, DWORD(event.motion.xrel), event.motion.timestamp);
        if (event.motion.yrel)
            Buffer(DIMOFS_Y, DWORD(event.motion.yrel), event.motion.timestamp);
        changed = true;
    } else if (event.type == SDL_MOUSEWHEEL) {
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        motionZ_ += notches * 120;
        if (notches)
            Buffer(DIMOFS_Z, DWORD(notches * 120), event.wheel.timestamp);
        changed = notches != 0;
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        const int index = ButtonIndex(event.button.button);
        if (index >= 0) {
            buttons_[index] = event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
            Buffer(DIMOFS_BUTTON0 + DWORD(index), buttons_[index], event.button.timestamp);
            changed = true;
        }
    }
    if (changed && acquired_ && event_)
        SetEvent(event_);
}

} // namespace DirectInput
