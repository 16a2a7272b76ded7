#include "tests/RenderEngine/Plugins/Geometry/host_view.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShaderManager.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include "Platform/Direct3D9/D3D9.h"

#include "tests/support/EngineHostFrame.h"

#include <cstdio>
#include <cstring>

namespace {

D3DXMATRIX ViewProjection;

ZMatrix4 ToEngine(const D3DXMATRIX& m) {
    ZMatrix4 out;
    std::memcpy(out.m, &m, sizeof out.m);
    return out;
}

void DrawAll(const std::function<void()>& draw) {
    draw();
    ZShaderManager::GetInstance().ResetFirstRender();
}

} // namespace

void SetHostSun(const HostView& view, float ambient, float diffuse) {
    if (!Global || !Global->Sun)
        return;
    Global->Sun->SetDirection(-ZVector3(view.SunDirection.x, view.SunDirection.y, view.SunDirection.z));
    Global->Sun->SetAmbient(ZColorRGB(ambient, ambient, ambient));
    Global->Sun->SetDiffuse(ZColorRGB(diffuse, diffuse, diffuse));
    // The player's side sees the whole map, so that the fog of war leaves the models as they are.
    if (ZTerrain* map = ZSceneManager::GetInstance().GetMap()) {
        ZFogOfWar::SetClipRect(ZRect(0, 0, int32_t(map->GetWidth()), int32_t(map->GetDepth())));
        map->GetFOW()->DrawCircle(int32_t(map->GetWidth() / 2), int32_t(map->GetDepth() / 2),
                                  int32_t(map->GetWidth() + map->GetDepth()), ZFogOfWar::SeenNow, ZFogOfWar::SeenNow);
        map->UpdateFogAndMiniMap();
    }
    Zelkor::PrepareFrameShading();
}

void SetHostView(const HostView& host) {
    D3DXMATRIX view, projection, lightView, lightProjection, light, biased;
    D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &host.Eye, &host.At, &up);
    D3DXMatrixPerspectiveFovLH(&projection, host.FieldOfView, float(HostWidth) / float(HostHeight), host.Near,
                               host.Far);
    D3DXMatrixMultiply(&ViewProjection, &view, &projection);
    ZRenderDriver::ViewMatrix = ToEngine(view);
    ZRenderDriver::ProjectionMatrix = ToEngine(projection);
    ZRenderDriver::ProjectionView = ToEngine(ViewProjection);

    D3DXVECTOR3 lightEye = host.At - host.SunDirection * host.SunDistance;
    D3DXMatrixLookAtLH(&lightView, &lightEye, &host.At, &up);
    D3DXMatrixOrthoLH(&lightProjection, host.ShadowExtent, host.ShadowExtent, 1.0f, host.SunDistance * 2.5f);
    D3DXMatrixMultiply(&light, &lightView, &lightProjection);
    // The driver's bias takes the light's clip space to the shadow map's texture space.
    D3DXMATRIX bias;
    std::memcpy(&bias, ZRenderDriver::ShadowBiasMat.m, sizeof bias);
    D3DXMatrixMultiply(&biased, &light, &bias);
    ZRenderDriver::ShadowProjectionView = ToEngine(light);
    ZRenderDriver::ShadowBiasProjectionView = ToEngine(biased);
}

void PrintHostProbe(const char* name, const D3DXVECTOR3& world) {
    D3DXVECTOR3 clip;
    D3DXVec3TransformCoord(&clip, &world, &ViewProjection);
    std::printf("probe %s %d %d\n", name, int((clip.x + 1.0f) * 0.5f * HostWidth),
                int((1.0f - clip.y) * 0.5f * HostHeight));
}

void DrawHostScene(HWND window, const HostView& view, const std::function<void()>& draw) {
    TestSupport::DrawHostFrame(window, [&view, &draw] {
        ZRenderDriver* driver = Global->RenderDriver;
        SetHostView(view);
        for (int pass = 0; pass < 2; ++pass) {
            driver->SetShadowMapRenderTarget();
            ZRenderDevice::Device->BeginScene();
            ZRenderDevice::ShadowMappingInProgress = 1;
            DrawAll(draw);
            ZRenderDevice::ShadowMappingInProgress = 0;
            ZRenderDevice::Device->EndScene();
            driver->RestoreRenderTarget();
        }
        driver->RenderBegin(nullptr);
        driver->Clear(true, ZColorRGB(0.0f, 0.0f, 1.0f));
        DrawAll(draw);
        driver->RenderEnd();
    });
}
