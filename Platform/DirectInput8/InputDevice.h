// The keyboard and mouse devices, fed by SDL input events as they arrive.
#pragma once

#include "Platform/DirectInput8/DirectInput8.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>

namespace DirectInput {

enum class DeviceKind { Keyboard, Mouse };

class InputDevice final : public IDirectInputDevice8W {
public:
    explicit InputDevice(DeviceKind kind);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetEventNotification(HANDLE event) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT Poll() override;
    HRESULT GetDeviceState(DWORD size, void* data) override;
    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override;
    HRESULT GetDeviceData(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags) override;

    // Takes one input event (called with the input lock held).
    void Feed(const SDL_Event& event);

private:
    ~InputDevice() override;
    // A foreground device counts as lost while its window is not the active one.
    bool InForeground() const;
    // Keeps one change for GetDeviceData while the device is acquired (called with the input lock held).
    void Buffer(DWORD offset, DWORD value, uint32_t time);

    DeviceKind kind_;
    ULONG references_ = 1;
    const DIDATAFORMAT* format_ = nullptr;
    HWND window_ = nullptr;
    DWORD level_ = 0;
    HANDLE event_ = nullptr;
    bool acquired_ = false;
    // Filled by Feed under the input lock.
    std::array<BYTE, 256> keys_{};
    std::array<BYTE, 8> buttons_{};
    LONG motionX_ = 0;
    LONG motionY_ = 0;
    LONG motionZ_ = 0;
    DWORD bufferSize_ = 0;
    std::deque<DIDEVICEOBJECTDATA> buffered_;
    bool overflowed_ = false;
};

} // namespace DirectInput
