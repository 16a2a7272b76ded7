// The engine's own video playback: one video at a time, drawn into the game's window by the windowless Video
// Mixing Renderer 9 with its sound on the audio renderer. The caller polls ZelkorVideoIsPlaying each frame,
// repaints on WM_PAINT and stops the video when it no longer plays.
#pragma once

#include "Platform/Win/WinTypes.h"

extern "C" {
// Builds the graph for the file and starts it; 0, or the failing result (0x80004005 for Windows Media files,
// which are not played). A failure leaves what was made until the next play or stop.
int32_t ZelkorVideoPlay(HWND window, const char16_t* fileName);
// Draws the current frame into the window.
void ZelkorVideoOnPaint();
// False once any key is down (as the engine's input last read it), the video has ended, or none is playing;
// waits at most 23 ms for the end.
bool ZelkorVideoIsPlaying();
// Stops and releases the video, repaints the window and reads the keyboard twice, so that the key that ended
// the video does not reach the game as a new press. Returns 0.
int32_t ZelkorVideoStop();
}
