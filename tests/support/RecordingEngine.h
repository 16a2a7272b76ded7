// The engine's central object with its render driver on a hidden window: on the recording backend of the
// Direct3D 9 layer, so the engine's drawing is checked call by call without a GPU, or on OpenGL.
#pragma once

#include "Platform/Direct3D9/Device/RecordingBackend.h"
#include "Platform/Win/User/Window.h"

#include <cstdint>

class ZVexel;

namespace TestSupport {

class RecordingEngine {
public:
    enum class Backend { Recording, OpenGl };

    // The driver is initialised windowed, or full screen (which makes the "Game" viewport on its own), with
    // shadows on. The configuration goes back to its defaults with the engine.
    RecordingEngine(uint32_t width, uint32_t height, bool fullScreen = false, Backend backend = Backend::Recording);
    // Releases the central object (and with it the driver), then the window.
    ~RecordingEngine();
    RecordingEngine(const RecordingEngine&) = delete;
    RecordingEngine& operator=(const RecordingEngine&) = delete;

    bool Ready() const { return Initialised; }
    HWND Window = nullptr;
    // Null on OpenGL.
    D3D9::RecordingBackend* Recorder = nullptr;
    ZVexel* Driver = nullptr;

private:
    bool Initialised = false;
};

} // namespace TestSupport
