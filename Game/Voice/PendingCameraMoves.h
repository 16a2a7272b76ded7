// The three camera moves that voice commands start and the playing frame repeats until something ends them: a
// pan and a zoom, each with the letter of its camera move, and a rotation with its amount. Starting one clears
// the other two.
#pragma once

#include <cstdint>

struct PendingCameraMoves {
    struct Move {
        bool Active = false;
        char Letter = 0;
        float Amount = 0.0f;
    };
    // The engine's camera command by letter and amount; nonzero ends the move that gave it.
    using CameraMoveCall = int32_t (*)(uint16_t direction, float amount);

    void StartPan(char letter);
    void StartZoom(char letter);
    void StartRotation(float amount);
    void Clear();
    // One frame of the moves that are set: the pan with its letter and the camera speed, the rotation as "f" with
    // its amount, the zoom with its letter and a hundredth of the camera speed.
    void Repeat(float cameraSpeed, CameraMoveCall move);

    Move Pan;
    Move Zoom;
    Move Rotation;
};
