// The GUI library's application framework. It adopts the Direct3D object, the device and the window that the
// program made, hands device events to the callback slots, runs the per-frame time step and filters window
// messages. It never presents a frame except to repaint while rendering is paused.
#pragma once

#include "Components/Glimra/Framework/FrameworkState.h"

// The framework's result codes.
constexpr HRESULT FRAMEWORK_ERR_NODIRECT3D = static_cast<HRESULT>(0x80040901u);
constexpr HRESULT FRAMEWORK_ERR_NOCOMPATIBLEDEVICES = static_cast<HRESULT>(0x80040902u);
constexpr HRESULT FRAMEWORK_ERR_MEDIANOTFOUND = static_cast<HRESULT>(0x80040903u);
constexpr HRESULT FRAMEWORK_ERR_NONZEROREFCOUNT = static_cast<HRESULT>(0x80040904u);
constexpr HRESULT FRAMEWORK_ERR_CREATINGDEVICE = static_cast<HRESULT>(0x80040905u);
constexpr HRESULT FRAMEWORK_ERR_RESETTINGDEVICE = static_cast<HRESULT>(0x80040906u);
constexpr HRESULT FRAMEWORK_ERR_CREATINGDEVICEOBJECTS = static_cast<HRESULT>(0x80040907u);
constexpr HRESULT FRAMEWORK_ERR_RESETTINGDEVICEOBJECTS = static_cast<HRESULT>(0x80040908u);
constexpr HRESULT FRAMEWORK_ERR_INCORRECTVERSION = static_cast<HRESULT>(0x80040909u);
constexpr HRESULT FRAMEWORK_ERR_SWITCHEDTOREF = static_cast<HRESULT>(0x80041001u);

// Start-up, in this order. The Direct3D object carries no reference of the framework's own.
HRESULT FrameworkSetDirect3D(IDirect3D9* direct3D);
HRESULT FrameworkInit(bool showMessageBoxOnError);
HRESULT FrameworkAdoptWindow(HWND focusWindow, HWND deviceFullScreenWindow, HWND deviceWindowedWindow);
HRESULT FrameworkAdoptDevice(IDirect3DDevice9* device);

// Makes the settings current: resets the device when only its presentation changes, else adopts `deviceToAdopt`
// or, without one, creates a device of the framework's own.
[[nodiscard]] HRESULT FrameworkChangeDevice(const FrameworkDeviceSettings& newSettings, IDirect3DDevice9* deviceToAdopt,
                                            bool clipWindowChanged);
// Device-lost and device-destroyed to everyone, drops the framework's device reference.
void FrameworkCleanupEnvironment(bool releaseSettings);
// Device-lost, Reset with the current presentation parameters, device-reset.
[[nodiscard]] HRESULT FrameworkResetEnvironment();
// After a new device: refreshes the state from it and runs the device-created and device-reset slots.
[[nodiscard]] HRESULT FrameworkCreateEnvironment();

// The per-frame step: time, frame statistics, the frame-move and frame-render slots. Neither begins a scene nor
// presents.
void FrameworkRenderStep();
// Counts a frame; once more than a second of absolute time has passed since the last update, recomputes the frame
// rate and the frame statistics line.
void FrameworkUpdateFrameStats(double absoluteTime);
// The framework's message procedure; it never does default processing.
LRESULT FrameworkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Each argument nests: true adds a pause, false takes one away (never below none).
void FrameworkPause(bool pauseTime, bool pauseRendering);
// Records the exit code of a failure, logs its message and, when allowed, shows it in a message box.
HRESULT FrameworkReportError(HRESULT result);
// After a failed device change: closes the device window, cleans up and forgets the Direct3D object.
void FrameworkShutdown();

void FrameworkSetCallbackDeviceCreated(FrameworkDeviceCreatedCallback callback);
void FrameworkSetCallbackDeviceReset(FrameworkDeviceResetCallback callback);
void FrameworkSetCallbackDeviceLost(FrameworkDeviceLostCallback callback);
void FrameworkSetCallbackDeviceDestroyed(FrameworkDeviceDestroyedCallback callback);
void FrameworkSetCallbackFrameMove(FrameworkFrameMoveCallback callback);
void FrameworkSetCallbackFrameRender(FrameworkFrameRenderCallback callback);
void FrameworkSetCallbackKeyboard(FrameworkKeyboardCallback callback);
void FrameworkSetCallbackMouse(FrameworkMouseCallback callback);
void FrameworkSetCallbackMessage(FrameworkMessageCallback callback);
void FrameworkSetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen);

IDirect3D9* FrameworkGetDirect3D();
IDirect3DDevice9* FrameworkGetDevice();
D3DSURFACE_DESC FrameworkGetBackBufferSurfaceDesc();
double FrameworkGetTime();
std::optional<FrameworkDeviceSettings> FrameworkGetDeviceSettings();
bool FrameworkIsRenderingPaused();
bool FrameworkIsTimePaused();
bool FrameworkIsWindowed();
