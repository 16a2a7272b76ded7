// The box's frustum tests against the camera: its side planes, and in the game the scene's draw distance.
#include "Zelkor/core/nodes/ZBoundVolume.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZCamera.h"

TFI ZBoundAABB::ABBInFrustumTest(const ZCamera& camera) {
    BoxCorners(CurrentMin, CurrentMax, Corners);
    return OBBInFrustumTest(camera);
}

TFI ZBoundAABB::OBBInFrustumTest(const ZCamera& camera) const {
    const ZPlane sides[4] = {camera.GetFrustumPlane(ZCamera::CFP_LEFT), camera.GetFrustumPlane(ZCamera::CFP_RIGHT),
                             camera.GetFrustumPlane(ZCamera::CFP_TOP), camera.GetFrustumPlane(ZCamera::CFP_BOTTOM)};
    const float reach =
        ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME ? ZSceneManager::GetInstance().GetDrawDistanceSq() : -1.0f;
    return OBBInFrustumTest(camera.GetPosition(), sides, reach);
}
