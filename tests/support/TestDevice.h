// A hidden window to draw on, the present parameters the tests start from, and Direct3D over the recording backend.
#pragma once

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Direct3D9/Device/RecordingBackend.h"
#include "Platform/Win/User/Window.h"

namespace TestSupport {

// A hidden pop-up window of the given size at the top-left corner, of a class whose procedure does the default.
HWND CreateHiddenWindow(int width, int height);

// A windowed device on `window`: one X8R8G8B8 back buffer of the given size, discarded on present, a D24S8 depth
// buffer, presented without waiting.
D3DPRESENT_PARAMETERS WindowedParameters(UINT width, UINT height, HWND window);

// Direct3D whose devices draw into a recording backend. `recorder` is set to each device's backend whenever the
// Direct3D object makes a device, so it must outlive that object.
IDirect3D9* CreateRecordingDirect3D(D3D9::RecordingBackend*& recorder);

// A device of that Direct3D with no window and no depth buffer; null when it cannot be made.
IDirect3DDevice9* CreateRecordingDevice(IDirect3D9* d3d, UINT width, UINT height);

} // namespace TestSupport
