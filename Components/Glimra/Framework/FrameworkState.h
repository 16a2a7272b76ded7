// The framework's one process-wide state block: the adopted Direct3D object, device and window, the current device
// settings, frame time and statistics, pause counts, flags of the start-up steps and the callback slots.
//
// Every field is read and written through Get and Set, which hold the framework lock for the one access while the
// block is thread-safe (from creation until a device is adopted; afterwards only for a multithreaded device).
#pragma once

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Win/User/WinUserTypes.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

// The settings of one device: where it runs, how it was created and how it presents.
struct FrameworkDeviceSettings {
    UINT AdapterOrdinal = 0;
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    D3DFORMAT AdapterFormat = D3DFMT_UNKNOWN;
    DWORD BehaviorFlags = 0;
    D3DPRESENT_PARAMETERS pp{};
};

// Callback slots the GUI fills.
using FrameworkDeviceCreatedCallback = HRESULT (*)(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
using FrameworkDeviceResetCallback = HRESULT (*)(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
using FrameworkDeviceLostCallback = void (*)();
using FrameworkDeviceDestroyedCallback = void (*)();
using FrameworkFrameMoveCallback = void (*)(IDirect3DDevice9* device, double time, float elapsedTime);
using FrameworkFrameRenderCallback = void (*)(IDirect3DDevice9* device, double time, float elapsedTime);
using FrameworkKeyboardCallback = void (*)(UINT virtualKey, bool keyDown, bool altDown);
using FrameworkMouseCallback = void (*)(bool left, bool right, bool middle, bool extra1, bool extra2, int wheelDelta,
                                        int x, int y);
using FrameworkMessageCallback = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             bool* noFurtherProcessing);

struct FrameworkFields {
    IDirect3D9* direct3D = nullptr;
    // True when the framework created the Direct3D object itself and so holds a reference on it.
    bool ownsDirect3D = false;
    // The adopted device; the framework holds one reference.
    IDirect3DDevice9* device = nullptr;
    std::optional<FrameworkDeviceSettings> currentSettings;
    D3DSURFACE_DESC backBufferDesc{};
    D3DCAPS9 caps{};

    HWND focusWindow = nullptr;
    HWND deviceFullScreenWindow = nullptr;
    HWND deviceWindowedWindow = nullptr;
    HMONITOR adapterMonitor = nullptr;

    double time = 0.0;
    float elapsedTime = 0.0f;

    DWORD windowedStyle = 0;
    RECT windowedClientRect{};
    RECT fullScreenClientRect{};
    RECT windowedWindowRect{};

    double lastStatsUpdateTime = 0.0;
    DWORD framesSinceStats = 0;
    float frameRate = 0.0f;
    int32_t frameNumber = 0;

    bool shortcutKeysAllowedWhenFullScreen = false;
    bool shortcutKeysAllowedWhenWindowed = true;
    bool shortcutKeysAllowedNow = false;

    bool showMessageBoxOnError = true;
    bool clipCursorWhenFullScreen = false;
    bool showCursorWhenFullScreen = false;
    bool constantFrameTime = false;
    float timePerFrame = 0.0f;
    bool autoChangeAdapter = true;
    bool windowCreatedWithDefaultPosition = false;
    int32_t exitCode = 0;

    bool initialized = false;
    bool windowAdopted = false;
    bool deviceAdopted = false;
    bool initCalled = false;
    bool windowAdoptionCalled = false;
    bool deviceAdoptionCalled = false;
    bool deviceObjectsCreated = false;
    bool deviceObjectsReset = false;
    bool insideDeviceCallback = false;
    bool active = true;
    bool timePaused = false;
    bool renderingPaused = false;
    int32_t pauseRenderingCount = 0;
    int32_t pauseTimeCount = 0;
    bool deviceLost = false;
    bool minimized = false;
    bool maximized = false;
    bool ignoreSizeChange = false;
    bool notifyOnMouseMove = false;

    FrameworkDeviceCreatedCallback onDeviceCreated = nullptr;
    FrameworkDeviceResetCallback onDeviceReset = nullptr;
    FrameworkDeviceLostCallback onDeviceLost = nullptr;
    FrameworkDeviceDestroyedCallback onDeviceDestroyed = nullptr;
    FrameworkFrameMoveCallback onFrameMove = nullptr;
    FrameworkFrameRenderCallback onFrameRender = nullptr;
    FrameworkKeyboardCallback onKeyboard = nullptr;
    FrameworkMouseCallback onMouse = nullptr;
    FrameworkMessageCallback onMessage = nullptr;

    // Down state per virtual-key code, and of the left, middle, right, first and second extra mouse buttons.
    std::array<bool, 256> keys{};
    std::array<bool, 5> mouseButtons{};

    // Format of the frame-rate line (a %.02f for the rate), the line itself, the device line and the focus window's
    // title; each at most 255 units.
    std::u16string staticFrameStats;
    std::u16string frameStats;
    std::u16string deviceStats;
    std::u16string windowTitle;
};

class FrameworkState {
public:
    FrameworkState() = default;
    FrameworkState(const FrameworkState&) = delete;
    FrameworkState& operator=(const FrameworkState&) = delete;

    template <typename T> T Get(T FrameworkFields::*field) const {
        Guard guard(*this);
        return fields_.*field;
    }

    template <typename T, typename V> void Set(T FrameworkFields::*field, V&& value) {
        Guard guard(*this);
        fields_.*field = std::forward<V>(value);
    }

    void SetThreadSafe(bool threadSafe) { threadSafe_ = threadSafe; }
    bool IsThreadSafe() const { return threadSafe_; }

private:
    // Holds the lock for one access when the block is thread-safe.
    class Guard {
    public:
        explicit Guard(const FrameworkState& state) : lock_(state.lock_, std::defer_lock) {
            if (state.threadSafe_)
                lock_.lock();
        }

    private:
        std::unique_lock<std::mutex> lock_;
    };

    mutable std::mutex lock_;
    std::atomic<bool> threadSafe_{true};
    FrameworkFields fields_;
};

// The state block, created on first use and destroyed at process exit.
FrameworkState& GetFrameworkState();
