#include "Zelkor/scene/render/ZViewCulling.h"

#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/core/nodes/ZNode.h"
#include "Zelkor/scene/world/ZCamera.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float ViewMapSize = 512.0f;

} // namespace

ZViewCulling::ZViewCulling(const ZCamera& camera)
    : Camera(camera), ReachSquared(camera.GetClipFar() * camera.GetClipFar()) {}

bool ZViewCulling::Sees(const ZNode& node) const {
    const auto* box = dynamic_cast<const ZBoundAABB*>(node.GetBoundingVolume());
    const ZPlane sides[4] = {Camera.GetFrustumPlane(ZCamera::CFP_LEFT), Camera.GetFrustumPlane(ZCamera::CFP_RIGHT),
                             Camera.GetFrustumPlane(ZCamera::CFP_TOP), Camera.GetFrustumPlane(ZCamera::CFP_BOTTOM)};
    return box && box->BoxInFrustumTest(Camera.GetPosition(), sides, ReachSquared) != TFI_OUTSIDE;
}

// Everything in view lies within the reach of the eye: the square around it, clamped like the trees clamp the boxes
// they file (nodes beyond the map's edge sit in its edge cells).
ZRect ZViewCulling::GroundRect() const {
    const ZVector3 eye = Camera.GetPosition();
    const float reach = std::sqrt(ReachSquared);
    const auto clamp = [](float v) { return int32_t(std::clamp(v, 0.0f, ViewMapSize)); };
    return ZRect(clamp(std::floor(eye.x - reach)), clamp(std::floor(eye.z - reach)), clamp(std::ceil(eye.x + reach)),
                 clamp(std::ceil(eye.z + reach)));
}
