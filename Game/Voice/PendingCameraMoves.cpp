#include "Game/Voice/PendingCameraMoves.h"

void PendingCameraMoves::StartPan(char letter) {
    Clear();
    Pan = {true, letter, 0.0f};
}

void PendingCameraMoves::StartZoom(char letter) {
    Clear();
    Zoom = {true, letter, 0.0f};
}

void PendingCameraMoves::StartRotation(float amount) {
    Clear();
    Rotation = {true, 0, amount};
}

void PendingCameraMoves::Clear() {
    Pan = Zoom = Rotation = Move();
}

void PendingCameraMoves::Repeat(float cameraSpeed, CameraMoveCall move) {
    const auto run = [move](Move& pending, char letter, float amount) {
        if (pending.Active && move(uint16_t(letter), amount) != 0)
            pending = Move();
    };
    run(Pan, Pan.Letter, cameraSpeed);
    run(Rotation, 'f', Rotation.Amount);
    run(Zoom, Zoom.Letter, cameraSpeed * 0.01f);
}
