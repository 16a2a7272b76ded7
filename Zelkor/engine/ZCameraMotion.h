// The camera motion that the keyboard's camera commands feed and the game frame applies: the pan is taken at once,
// orbit and zoom die away after the input stops.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

struct ZCameraMotion {
    // The camera's limits: the lowest height above the ground and the scale of the height factor.
    static constexpr float MinHeight = 4.0f;
    static constexpr float HeightScaleTop = 42.0f;
    static constexpr float HeightFactorScale = 0.75f;
    static constexpr float HeightFactorGain = 2.23f;

    // The factor by which a camera that high pans.
    static float HeightFactorAt(float height) {
        return ((height - MinHeight) * HeightFactorScale / (HeightScaleTop - MinHeight) + 0.01f) * HeightFactorGain;
    }

    ZVector3 Pan;
    ZVector3 Zoom;
    // Radians per second about the vertical axis through the look-at point.
    float OrbitSpeed = 0.0f;
    // Input received since the last frame.
    bool PanInput = false;
    bool OrbitInput = false;
    bool ZoomInput = false;
    float HeightFactor = HeightFactorAt(60.0f);
};
