// The keyboard's camera commands on the working viewport's camera. In the game the moving commands feed the
// camera motion that the next frames apply; in the editor, where frames apply none, they move the camera at once.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/scene/world/ZCamera.h"

#include <algorithm>

namespace {

constexpr float OrbitLimit = 4.29f;
constexpr double SlowOrbit = 0.429f;

ZVector3 Horizontal(const ZVector3& v) {
    return ZVector3(v.x, 0.0f, v.z);
}

} // namespace

int32_t Zelkor::CameraMove(uint16_t direction, float amount) {
    ZCamera* camera = WorkingCamera();
    if (!camera)
        return 0;
    const bool editor = ZGlobal::EditorMode;
    const float step = ZelkorGameGetFrameStep();
    const ZVector3 forward = (camera->GetLookAt() - camera->GetPosition()).Normalized();
    const auto side = [&forward] {
        ZVector3 r = forward.Cross(ZVector3(0.0f, 1.0f, 0.0f));
        r.Normalize();
        return r;
    };
    // W, S, A and D: the pan of one frame has the length of the height factor; amount and step give its direction.
    const auto pan = [&](const ZVector3& delta) {
        Motion.PanInput = true;
        if (editor) {
            camera->Translate(Horizontal(delta).Normalized(), true, true);
            return;
        }
        Motion.Pan += Horizontal(delta);
        Motion.Pan.Normalize();
        Motion.Pan *= Motion.HeightFactor;
    };
    const auto orbit = [&]() {
        Motion.OrbitInput = true;
        float push = amount * 4.0f;
        if (std::abs(double(Motion.OrbitSpeed)) < SlowOrbit)
            push = amount * 8.0f;
        Motion.OrbitSpeed = std::clamp(Motion.OrbitSpeed + push, -OrbitLimit, OrbitLimit);
        return push;
    };
    const auto zoom = [&](float factor, float sign) {
        Motion.ZoomInput = true;
        const float height = camera->GetHeight();
        const float z = height > 20.0f ? amount * height * factor : amount;
        Motion.Zoom = forward * (sign * z);
        if (editor)
            camera->Zoom(Motion.Zoom);
    };

    switch (direction) {
    case 'W':
    case 'w':
        pan(forward * (amount * step));
        break;
    case 'S':
    case 's':
        pan(-(forward * (amount * step)));
        break;
    case 'A':
    case 'a':
        pan(side() * (amount * step));
        break;
    case 'D':
    case 'd':
        pan(-(side() * (amount * step)));
        break;
    case 'F':
    case 'f':
        orbit();
        break;
    case 'H':
    case 'h': {
        const float push = orbit();
        if (editor)
            camera->Rotate(0.0f, push, 0.0f, true);
        break;
    }
    case 'E':
    case 'e':
        camera->Rotate(0.0f, amount, 0.0f, true);
        break;
    case 'Q':
    case 'q':
        camera->Rotate(0.0f, amount, 0.0f, false);
        break;
    case 'T':
    case 't':
        zoom(0.04f, 1.0f);
        break;
    case 'G':
    case 'g':
        zoom(0.05f, -1.0f);
        break;
    case 'X':
    case 'Y':
    case 'x':
    case 'y':
        camera->Tilt(amount);
        break;
    default:
        break;
    }
    return 0;
}
