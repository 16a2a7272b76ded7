#include "Components/Glimra/Framework/Framework.h"

namespace {

using F = FrameworkFields;

} // namespace

FrameworkState& GetFrameworkState() {
    static FrameworkState state;
    return state;
}

void FrameworkSetCallbackDeviceCreated(FrameworkDeviceCreatedCallback callback) {
    GetFrameworkState().Set(&F::onDeviceCreated, callback);
}

void FrameworkSetCallbackDeviceReset(FrameworkDeviceResetCallback callback) {
    GetFrameworkState().Set(&F::onDeviceReset, callback);
}

void FrameworkSetCallbackDeviceLost(FrameworkDeviceLostCallback callback) {
    GetFrameworkState().Set(&F::onDeviceLost, callback);
}

void FrameworkSetCallbackDeviceDestroyed(FrameworkDeviceDestroyedCallback callback) {
    GetFrameworkState().Set(&F::onDeviceDestroyed, callback);
}

void FrameworkSetCallbackFrameMove(FrameworkFrameMoveCallback callback) {
    GetFrameworkState().Set(&F::onFrameMove, callback);
}

void FrameworkSetCallbackFrameRender(FrameworkFrameRenderCallback callback) {
    GetFrameworkState().Set(&F::onFrameRender, callback);
}

void FrameworkSetCallbackKeyboard(FrameworkKeyboardCallback callback) {
    GetFrameworkState().Set(&F::onKeyboard, callback);
}

void FrameworkSetCallbackMouse(FrameworkMouseCallback callback) {
    GetFrameworkState().Set(&F::onMouse, callback);
}

void FrameworkSetCallbackMessage(FrameworkMessageCallback callback) {
    GetFrameworkState().Set(&F::onMessage, callback);
}

void FrameworkSetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen) {
    GetFrameworkState().Set(&F::showCursorWhenFullScreen, showCursorWhenFullScreen);
    GetFrameworkState().Set(&F::clipCursorWhenFullScreen, clipCursorWhenFullScreen);
}

IDirect3D9* FrameworkGetDirect3D() {
    return GetFrameworkState().Get(&F::direct3D);
}

IDirect3DDevice9* FrameworkGetDevice() {
    return GetFrameworkState().Get(&F::device);
}

D3DSURFACE_DESC FrameworkGetBackBufferSurfaceDesc() {
    return GetFrameworkState().Get(&F::backBufferDesc);
}

double FrameworkGetTime() {
    return GetFrameworkState().Get(&F::time);
}

std::optional<FrameworkDeviceSettings> FrameworkGetDeviceSettings() {
    return GetFrameworkState().Get(&F::currentSettings);
}

bool FrameworkIsRenderingPaused() {
    return GetFrameworkState().Get(&F::renderingPaused);
}

bool FrameworkIsTimePaused() {
    return GetFrameworkState().Get(&F::timePaused);
}

// Without settings the framework counts as windowed.
bool FrameworkIsWindowed() {
    const std::optional<FrameworkDeviceSettings> settings = GetFrameworkState().Get(&F::currentSettings);
    return !settings || settings->pp.Windowed != FALSE;
}
