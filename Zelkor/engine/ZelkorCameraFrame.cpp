// The camera motion that a game frame applies: the pan at once, orbit and zoom dying away at the rate 15 per
// second after their input stops; the camera never comes closer than 17 units to its look-at point.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/scene/world/ZCamera.h"

#include <cmath>

namespace {

constexpr float Decay = 15.0f;
constexpr float OrbitStop = 0.2145f;
constexpr float ZoomStopSquared = 0.01f;
constexpr float NearestLookAt = 17.0f;

} // namespace

void Zelkor::ApplyCameraMotion(ZCamera& camera, float dt) {
    if (!Motion.OrbitInput && Motion.OrbitSpeed != 0.0f) {
        Motion.OrbitSpeed *= std::exp(-Decay * dt);
        if (std::abs(Motion.OrbitSpeed) < OrbitStop)
            Motion.OrbitSpeed = 0.0f;
    }
    if (!Motion.ZoomInput) {
        Motion.Zoom *= std::exp(-Decay * dt);
        if (Motion.Zoom.LengthSquared() < ZoomStopSquared)
            Motion.Zoom = ZVector3();
    }
    Motion.OrbitInput = Motion.PanInput = Motion.ZoomInput = false;
    if (Motion.Pan.Length() > 0.0f && !ShowSelectionBoxFlag) {
        camera.Translate(Motion.Pan, true, true);
        Motion.Pan = ZVector3();
    }
    if (Motion.Zoom.Length() > 0.0f)
        camera.Zoom(Motion.Zoom);
    Motion.HeightFactor = ZCameraMotion::HeightFactorAt(camera.GetHeight());
    const ZVector3 lookAt = camera.GetLookAt();
    const ZVector3 away = camera.GetPosition() - lookAt;
    if (away.LengthSquared() < NearestLookAt * NearestLookAt)
        camera.SetPosition(lookAt + away.Normalized() * NearestLookAt);
    if (Motion.OrbitSpeed != 0.0f)
        camera.Rotate(0.0f, dt * Motion.OrbitSpeed, 0.0f, true);
}
