#include "RenderEngine/Plugins/Rendering/DirectX9/ZVexel.h"

#include "RenderEngine/Plugins/Rendering/DirectX9/VexelCom.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"

#include "Platform/D3DX9/D3DX9Math.h"

#include <cstring>
#include <new>

namespace {

struct TargetPair {
    D3DFORMAT Colour;
    D3DFORMAT Depth;
};

constexpr D3DFORMAT kShadowColourFormats[] = {D3DFMT_R16F,          D3DFMT_G16R16,   D3DFMT_R32F,
                                              D3DFMT_A16B16G16R16,  D3DFMT_G16R16F,  D3DFMT_A16B16G16R16F,
                                              D3DFMT_A32B32G32R32F, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
constexpr D3DFORMAT kShadowDepthFormats[] = {D3DFMT_D16,          D3DFMT_D24S8,   D3DFMT_D24X8,
                                             D3DFMT_D15S1,        D3DFMT_D32,     D3DFMT_D24FS8,
                                             D3DFMT_D16_LOCKABLE, D3DFMT_D24X4S4, D3DFMT_D32F_LOCKABLE};

bool IsFixedPointShadowFormat(D3DFORMAT format) {
    return format == D3DFMT_G16R16 || format == D3DFMT_A16B16G16R16 || format == D3DFMT_X8R8G8B8 ||
           format == D3DFMT_A8R8G8B8;
}

} // namespace

// The shadow-map flag is set only when both members of the pair were made, so that a failed creation never
// reports shadows as supported.
void ZVexel::CreateShadowMaps(D3DFORMAT adapterFormat) {
    const UINT size = UINT(ZelkorGetShadowMapSize());
    const float offset = 0.5f / float(size) + 0.5f;
    for (ZTexture*& texture : ShadowTexture) {
        texture = new (std::nothrow) ZTexture;
        if (texture) {
            texture->SetWidth(size);
            texture->SetHeight(size);
        }
    }
    bool made = false;
    float depthOffset = 1.0f;
    float depthScale = 1.0f;
    if (SUCCEEDED(Direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                              D3DRTYPE_TEXTURE, D3DFMT_D24S8))) {
        ZRenderDriver::ShaderVersion = Supports20 ? u"20nv" : u"11nv";
        made = true;
        for (int i = 0; i < 2; ++i) {
            made = made &&
                   SUCCEEDED(Device->CreateTexture(size, size, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_DEFAULT,
                                                   &ShadowDepth[i], nullptr)) &&
                   SUCCEEDED(Device->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                                   D3DPOOL_DEFAULT, &ShadowColour[i], nullptr)) &&
                   SUCCEEDED(ShadowDepth[i]->GetSurfaceLevel(0, &ShadowDepthSurface[i])) &&
                   SUCCEEDED(ShadowColour[i]->GetSurfaceLevel(0, &ShadowColourSurface[i]));
            if (ShadowTexture[i])
                ShadowTexture[i]->SetCustomData(ShadowDepth[i]);
        }
        DepthTextures = true;
        // Depth textures hold depths in the shadow viewport's range, 0.1 to 1.
        depthScale = 0.9f;
        depthOffset = 0.1f - 0.001f;
    } else {
        TargetPair pair{D3DFMT_UNKNOWN, D3DFMT_UNKNOWN};
        for (D3DFORMAT colour : kShadowColourFormats) {
            if (FAILED(Direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, adapterFormat,
                                                   D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, colour)))
                continue;
            for (D3DFORMAT depth : kShadowDepthFormats)
                if (SUCCEEDED(Direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, adapterFormat,
                                                          D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth)) &&
                    SUCCEEDED(Direct3D->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, adapterFormat,
                                                               colour, depth))) {
                    pair = {colour, depth};
                    break;
                }
            if (pair.Colour != D3DFMT_UNKNOWN)
                break;
        }
        ZRenderDriver::ZBias = -0.0032f;
        if (pair.Colour != D3DFMT_UNKNOWN) {
            made = true;
            for (int i = 0; i < 2; ++i) {
                made = made &&
                       SUCCEEDED(Device->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, pair.Colour,
                                                       D3DPOOL_DEFAULT, &ShadowColour[i], nullptr)) &&
                       SUCCEEDED(Device->CreateDepthStencilSurface(size, size, pair.Depth, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                                   &ShadowDepthSurface[i], nullptr)) &&
                       SUCCEEDED(ShadowColour[i]->GetSurfaceLevel(0, &ShadowColourSurface[i]));
                if (ShadowTexture[i])
                    ShadowTexture[i]->SetCustomData(ShadowColour[i]);
            }
            if (IsFixedPointShadowFormat(pair.Colour))
                ZRenderDriver::ZBias = -1.0f / float(size);
        }
    }

    // Stored as Direct3D reads it, row by row.
    const float bias[16] = {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, depthScale, 0, offset, offset, depthOffset, 1.0f};
    ZRenderDriver::ShadowBiasMat = ZMatrix4(bias);
    ZRenderDevice::ShadowMap = ShadowTexture[0];
    SupportsShadowMap = made && ShadowTexture[0] && ShadowTexture[1] ? 1 : 0;
    if (!SupportsShadowMap)
        return;
    SaveRenderTarget();
    Device->SetRenderTarget(0, ShadowColourSurface[0]);
    Device->SetDepthStencilSurface(ShadowDepthSurface[0]);
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    RestoreRenderTarget();
}

void ZVexel::CreateWaterAndMinimapTargets() {
    if (SUCCEEDED(Device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X1R5G5B5, D3DPOOL_DEFAULT,
                                        &ReflectionTexture, nullptr)))
        ReflectionTexture->GetSurfaceLevel(0, &ReflectionSurface);
    Reflection = ReflectionTexture;
    Device->CreateDepthStencilSurface(256, 256, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE, &WaterDepthSurface, nullptr);
    if (SUCCEEDED(Device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X1R5G5B5, D3DPOOL_DEFAULT,
                                        &RefractionTexture, nullptr)))
        RefractionTexture->GetSurfaceLevel(0, &RefractionSurface);
    Refraction = RefractionTexture;
    if (SUCCEEDED(Device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X1R5G5B5, D3DPOOL_DEFAULT,
                                        &MinimapTexture, nullptr)))
        MinimapTexture->GetSurfaceLevel(0, &MinimapSurface);
    Device->CreateDepthStencilSurface(256, 256, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE, &MinimapDepthSurface,
                                      nullptr);
}

void ZVexel::SaveRenderTarget() {
    ReleaseCom(SavedTarget);
    ReleaseCom(SavedDepth);
    Device->GetRenderTarget(0, &SavedTarget);
    Device->GetDepthStencilSurface(&SavedDepth);
    Device->GetViewport(&SavedViewport);
}

void ZVexel::ClearTarget(D3DCOLOR colour) {
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
}

int32_t ZVexel::SetShadowMapRenderTarget() {
    if (!Device || !SupportsShadowMap)
        return 0;
    SaveRenderTarget();
    // Draws into one member of the pair while the scene samples the other, drawn by the previous pass.
    const int drawn = ShadowPassCount++ % 2 == 0 ? 1 : 0;
    Device->SetRenderTarget(0, ShadowColourSurface[drawn]);
    Device->SetDepthStencilSurface(ShadowDepthSurface[drawn]);
    const UINT size = UINT(ZelkorGetShadowMapSize());
    const D3DVIEWPORT9 viewport{0, 0, size, size, 0.1f, 1.0f};
    Device->SetViewport(&viewport);
    ZRenderDevice::ShadowMap = ShadowTexture[1 - drawn];
    ClearTarget(0xFFFFFFFF);
    return 0;
}

int32_t ZVexel::SetRefractionMapRenderTarget() {
    if (!Device)
        return 0;
    SaveRenderTarget();
    Device->SetRenderTarget(0, RefractionSurface);
    Device->SetDepthStencilSurface(WaterDepthSurface);
    const D3DVIEWPORT9 viewport{0, 0, 256, 256, 0.1f, 1.0f};
    Device->SetViewport(&viewport);
    // The plane through the water level facing up, carried by the inverse transpose of the reflection about that
    // plane followed by the view.
    const float h = ZRenderDriver::WaterHeight;
    D3DXMATRIX view;
    std::memcpy(view.m, ZRenderDriver::ViewMatrix.m, sizeof view.m);
    const D3DXMATRIX reflect(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 2 * h, 0, 1);
    D3DXMATRIX transform = reflect * view;
    D3DXMatrixInverse(&transform, nullptr, &transform);
    D3DXMatrixTranspose(&transform, &transform);
    D3DXPLANE plane(0.0f, 1.0f, 0.0f, -h);
    D3DXPlaneTransform(&plane, &plane, &transform);
    const float coefficients[4] = {plane.a, plane.b, plane.c, plane.d};
    Device->SetClipPlane(0, coefficients);
    Device->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
    ClearTarget(0x00FFFFFF);
    return 0;
}

int32_t ZVexel::SetReflectionMapRenderTarget(float) {
    if (!Device)
        return 0;
    SaveRenderTarget();
    Device->SetRenderTarget(0, ReflectionSurface);
    Device->SetDepthStencilSurface(WaterDepthSurface);
    const D3DVIEWPORT9 viewport{0, 0, 256, 256, 0.1f, 1.0f};
    Device->SetViewport(&viewport);
    ClearTarget(0x00FFFFFF);
    return 0;
}

int32_t ZVexel::SetMinimapTerainRenderTarget() {
    if (!Device)
        return 0;
    SaveRenderTarget();
    Device->SetRenderTarget(0, MinimapSurface);
    Device->SetDepthStencilSurface(MinimapDepthSurface);
    return Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF7F7F7F, 1.0f, 0);
}

// Nothing to give back when no switch saved the window's target.
int32_t ZVexel::RestoreRenderTarget() {
    if (!Device || !SavedTarget)
        return 0;
    Device->SetViewport(&SavedViewport);
    Device->SetRenderTarget(0, SavedTarget);
    Device->SetDepthStencilSurface(SavedDepth);
    ReleaseCom(SavedTarget);
    ReleaseCom(SavedDepth);
    if (DepthTextures)
        Device->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    return 0;
}
