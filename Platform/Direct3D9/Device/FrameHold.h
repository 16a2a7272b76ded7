// Frames drawn only where they are looked at. A drive that reads the screen of a few frames only (a test's
// screenshots) holds the others: the devices take every call as ever and the OpenGL backend does all of its work but
// the drawing itself (its clears, draws, copies and presents), which is most of a frame's time under a software
// renderer. While frames are held, drawn ones included, a present swaps no images: the back buffer keeps the last
// frame drawn, which a screenshot taken after it reads.
#pragma once

namespace D3D9 {

enum class FrameHold {
    Off,   // every frame is drawn and presented (the default)
    Held,  // the frame's drawing is left out
    Drawn, // the frame is drawn, in a run whose other frames are held
};

// For the frames from now on, process-wide (the main loop sets it before each frame).
void SetFrameHold(FrameHold hold);
FrameHold CurrentFrameHold();

} // namespace D3D9
