// The map's frame: the minimap's refresh, then the visible patches slot by slot and the blend cells over them,
// each blend cell's texture faded in through its terrain type's mask on the second stage, and the grid lines.
#include "Zelkor/level/map/ZMap.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/level/map/ZMapFile.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZMiniMap.h"

#include <algorithm>

namespace {

constexpr float PatchScale = 1.0f / float(ZMap::PatchTiles);
constexpr uint32_t MiniMapPeriod = 4;

// The map in world space under the driver's camera; the ground's own texture, unlit and opaque.
void SetBaseStates(IDirect3DDevice9* d3d) {
    const ZMatrix4 identity;
    d3d->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(identity.m));
    d3d->SetTransform(D3DTS_VIEW, reinterpret_cast<const D3DMATRIX*>(ZRenderDriver::ViewMatrix.m));
    d3d->SetTransform(D3DTS_PROJECTION, reinterpret_cast<const D3DMATRIX*>(ZRenderDriver::ProjectionMatrix.m));
    d3d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    for (DWORD stage = 0; stage < 2; ++stage) {
        d3d->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        d3d->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        d3d->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        d3d->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    }
}

// The blend cells: the texture's colour through the mask's alpha (second texture pair), laid over the ground.
void SetBlendStates(IDirect3DDevice9* d3d) {
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d3d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    d3d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    d3d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}

void RestoreStates(IDirect3DDevice9* d3d) {
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

} // namespace

void ZMap::SetVisibleBox(const ZCamera& camera) {
    constexpr float LastTile = float(ZMAP_MAX_SIDE - 1);
    ZVector2 low, high;
    camera.GetBBox(low, high);
    FrustumMin = {std::clamp(low.x, 0.0f, LastTile), 0.0f, std::clamp(low.y, 0.0f, LastTile)};
    FrustumMax = {std::clamp(high.x, 0.0f, LastTile), 0.0f, std::clamp(high.y, 0.0f, LastTile)};
}

int32_t ZMap::Render(ZRenderDevice* device, ZMatrix4*) {
    if (!device || ZRenderDevice::ShadowMappingInProgress == 1)
        return 0;
    if (FrameCounter % MiniMapPeriod == 0 && MiniMap)
        MiniMap->UpdateMiniMap(FrameCounter);
    ++FrameCounter;
    if (PatchColumns == 0 || PatchRows == 0)
        return 0;
    const int32_t c0 = std::clamp(int32_t(FrustumMin.x * PatchScale), 0, PatchColumns - 1);
    const int32_t c1 = std::clamp(int32_t(FrustumMax.x * PatchScale), 0, PatchColumns - 1);
    const int32_t r0 = std::clamp(int32_t(FrustumMin.z * PatchScale), 0, PatchRows - 1);
    const int32_t r1 = std::clamp(int32_t(FrustumMax.z * PatchScale), 0, PatchRows - 1);
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (d3d)
        SetBaseStates(d3d);
    for (int32_t slot = 0; slot < TextureSlots; ++slot) {
        if (!Textures[size_t(slot)])
            continue;
        device->BindTexture(0, Textures[size_t(slot)]);
        for (int32_t column = c0; column <= c1; ++column)
            for (int32_t row = r0; row <= r1; ++row) {
                const int32_t key = Key(slot, column, row);
                void* vertices = PatchBuffers[size_t(column * MaxPatches + row)];
                const ZMapRange& range = IndexRanges[size_t(key)];
                if (!vertices || !IndexBuffers[size_t(key)] || range.Empty())
                    continue;
                device->RenderIndexedVB(ZPT_TRIANGLELIST, vertices, sizeof(ZVERTEXMAP), IndexBuffers[size_t(key)], 0, 0,
                                        0, PatchVertices, uint32_t(range.End - range.First) / 3, VertexFormat);
            }
    }
    if (d3d)
        SetBlendStates(d3d);
    for (int32_t slot = 0; slot < TextureSlots; ++slot) {
        if (!Textures[size_t(slot)] || !BlendBuffers[size_t(slot)])
            continue;
        device->BindTexture(0, Textures[size_t(slot)]);
        device->BindTexture(1, AlphaTextures[size_t(slot / TexturesPerType)]);
        for (int32_t column = c0; column <= c1; ++column)
            for (int32_t row = r0; row <= r1; ++row) {
                const ZMapRange& range = BlendRanges[size_t(Key(slot, column, row))];
                if (range.Empty())
                    continue;
                device->RenderVB(ZPT_TRIANGLELIST, BlendBuffers[size_t(slot)], sizeof(ZVERTEXMAPBLEND),
                                 uint32_t(range.First), uint32_t(range.End - range.First) / 3, BlendVertexFormat);
            }
        device->BindTexture(1, nullptr);
    }
    if (d3d)
        RestoreStates(d3d);
    if (GridLines != EGL_NONE)
        RenderGridLines(device);
    return 0;
}
