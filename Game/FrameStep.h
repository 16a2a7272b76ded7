// Smoothing of the frame's step: one long frame (a level load, a window drag) never gives a step above 0.5 s, and
// each step leans three quarters on the one before.
#pragma once

class FrameStep {
public:
    // The smoothed step of this frame from the measured one, in seconds.
    float Smooth(float measured);
    float Kept() const { return KeptStep; }

private:
    float KeptStep = 0.0f;
};
