// The render device's views: the camera's view and projection published for the shaders, the water's view with
// an oblique near plane, and the light's view of the shadow pass.
#include "RenderEngine/Plugins/Rendering/DirectX9/ZRenderDevice_DX9.h"

#include "RenderEngine/Plugins/Rendering/DirectX9/VexelMatrices.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/render/ZViewport.h"
#include "Zelkor/scene/world/ZCamera.h"

#include <cmath>

namespace {

// Ground corners of the view farther from the near ones than this are pulled in, so the shadow map stays sharp.
constexpr float ShadowReach = 80.0f;
constexpr float LightDistance = 150.0f;
constexpr float LightDepth = 300.0f;

// Toward the sun; without one, the sun's default direction.
ZVector3 SunDirection() {
    if (Global && Global->Sun)
        return Global->Sun->GetDirection().Normalized();
    return ZVector3(-0.43f, 0.88f, 0.21f).Normalized();
}

float Sign(float v) {
    return float((v > 0.0f) - (v < 0.0f));
}

ZVector2 PullIn(const ZVector2& from, const ZVector2& to) {
    const ZVector2 d = to - from;
    const float length = d.Length();
    return length > ShadowReach ? from + d * (ShadowReach / length) : to;
}

// The products the shaders read, after the view or the projection changed.
void PublishProducts() {
    ZRenderDriver::ProjectionView.Mul(ZRenderDriver::ProjectionMatrix, ZRenderDriver::ViewMatrix);
    ZRenderDriver::ShadowProjectionView.Mul(ZRenderDriver::ShadowProjectionMatrix, ZRenderDriver::ShadowViewMatrix);
    ZRenderDriver::ShadowBiasProjectionView.Mul(ZRenderDriver::ShadowBiasMat, ZRenderDriver::ShadowProjectionView);
}

} // namespace

int32_t ZRenderDevice_DX9::SetTransformations(ZViewport* viewport) {
    if (!viewport)
        return E_FAIL;
    SetViewport(0, 0, viewport->GetWidth(), viewport->GetHeight());
    return SetViewTransform(Global ? Global->Camera : nullptr);
}

void ZRenderDevice_DX9::PublishCameraView(const ZCamera& camera, D3DXMATRIX& view, D3DXMATRIX& projection) {
    view = CameraView(camera);
    projection = CameraProjection(camera, ZGlobal::CurrentAspectC);
    Publish(ZRenderDriver::ViewMatrix, view);
    Publish(ZRenderDriver::ProjectionMatrix, projection);
    ZRenderDriver::ViewIT = ZRenderDriver::ViewMatrix.Inverted();
}

void ZRenderDevice_DX9::ApplyCameraView(const D3DXMATRIX& view, const D3DXMATRIX& projection) {
    Device3D->SetTransform(D3DTS_VIEW, &view);
    Device3D->SetTransform(D3DTS_PROJECTION, &projection);
    PublishProducts();
}

int32_t ZRenderDevice_DX9::SetViewTransform(ZCamera* camera) {
    if (!camera)
        return E_FAIL;
    D3DXMATRIX view, projection;
    PublishCameraView(*camera, view, projection);
    ApplyCameraView(view, projection);
    return 0;
}

// The world plane goes into view space and replaces the projection's depth column, so that it becomes the near
// clip plane: the water's reflection draws nothing below the surface.
int32_t ZRenderDevice_DX9::SetViewTransformCustomNear(ZCamera* camera, const D3DXPLANE& plane) {
    if (!camera)
        return E_FAIL;
    D3DXMATRIX view, projection;
    PublishCameraView(*camera, view, projection);
    D3DXMATRIX inverseTranspose;
    const D3DXMATRIX viewIT = ToD3DX(ZRenderDriver::ViewIT);
    D3DXMatrixTranspose(&inverseTranspose, &viewIT);
    D3DXPLANE p;
    D3DXPlaneTransform(&p, &plane, &inverseTranspose);
    D3DXMATRIX& m = projection;
    const float s = 1.0f / ((Sign(p.a) - m._31) / m._11 * p.a + (Sign(p.b) - m._32) / m._22 * p.b + p.c +
                            (1.0f - m._33) / m._43 * p.d);
    m._13 = p.a * s;
    m._23 = p.b * s;
    m._33 = p.c * s;
    m._43 = p.d * s;
    Publish(ZRenderDriver::ProjectionMatrix, projection);
    ApplyCameraView(view, projection);
    return 0;
}

// The shadow map the scene samples is the one drawn in the previous pass: its matrices become the shadow matrices
// before the light's view of this pass is made. The light looks along the sun at the middle of the view's ground
// footprint (its far side pulled in), through a box that holds the footprint.
int32_t ZRenderDevice_DX9::SetLightViewTransform() {
    ZCamera* camera = Global ? Global->Camera : nullptr;
    if (!camera)
        return E_FAIL;
    ZRenderDriver::ShadowViewMatrix = ZRenderDriver::ViewMatrixOld;
    ZRenderDriver::ShadowProjectionMatrix = ZRenderDriver::ProjectionMatrixOld;
    ZRenderDriver::ShadowProjectionView.Mul(ZRenderDriver::ShadowProjectionMatrix, ZRenderDriver::ShadowViewMatrix);
    ZRenderDriver::ShadowBiasProjectionView.Mul(ZRenderDriver::ShadowBiasMat, ZRenderDriver::ShadowProjectionView);

    const ZVector2 n1 = camera->GetProjPoint(2), n2 = camera->GetProjPoint(3);
    const ZVector2 f1 = PullIn(n1, camera->GetProjPoint(0)), f2 = PullIn(n2, camera->GetProjPoint(1));
    const ZVector2 e = f2 - f1;
    ZVector2 n = n2 - n1;
    n.Normalize();
    const ZVector2 k0 = n1 + n * (f1 - n1).Dot(n);
    const ZVector2 g = f1 - k0;
    const ZVector2 centre = (k0 + f2) * 0.5f;
    const ZVector3 at(centre.x, 0.0f, centre.y);
    const ZVector3 s = SunDirection();
    const ZVector3 eye = at + s * LightDistance;
    const ZVector3 k = (camera->GetLookAt() - camera->GetPosition()).Normalized();
    const ZVector3 up = ZVector3(k.x, (-s.z * k.z - k.x * s.x) / s.y, k.z).Normalized();

    const D3DXVECTOR3 eyeD(eye.x, eye.y, eye.z), atD(at.x, at.y, at.z), upD(up.x, up.y, up.z);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtRH(&view, &eyeD, &atD, &upD);
    const float margin = (k.y + 1.0f) * 100.0f;
    D3DXMatrixOrthoRH(&projection, e.Length() + margin, g.Length() + margin, 0.0f, LightDepth);
    Publish(ZRenderDriver::ViewMatrix, view);
    Publish(ZRenderDriver::ProjectionMatrix, projection);
    ZRenderDriver::ProjectionView.Mul(ZRenderDriver::ProjectionMatrix, ZRenderDriver::ViewMatrix);
    ZRenderDriver::ViewMatrixOld = ZRenderDriver::ViewMatrix;
    ZRenderDriver::ProjectionMatrixOld = ZRenderDriver::ProjectionMatrix;
    return 0;
}
