// Drawing the terrain: the visible 64 x 64-cell quarters of each block, with one indexed draw per block and pass
// whose index range the block-range table picks from the six shared index buffers.
#include "Zelkor/scene/world/ZTerrain.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZFrameShading.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZDynamicLights.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrainDebugOverlays.h"

namespace {

// Indices and triangles of one quarter of a block in an index buffer.
constexpr uint32_t QuarterIndices = ZTerrain::IndexCount / 4;
constexpr uint32_t QuarterTriangles = ZTerrain::BlockTriangles / 4;
// Height-information cells per quarter side, and quarters per side of the 512 x 512 sample space.
constexpr int32_t CellsPerQuarter = 4;
constexpr int32_t QuartersPerSide = ZTERRAIN_INFO_CELLS / CellsPerQuarter;
// The fog of war's update runs one of its steps a frame, the minimap's one of its.
constexpr uint32_t FogSteps = 4;
constexpr uint32_t MiniMapSteps = 8;

} // namespace

const ZTerrain::BlockRange ZTerrain::BlockRanges[16] = {
    {4, 0, 0}, {3, 1, 2}, {3, 0, 4}, {2, 2, 1}, {3, 0, 5}, {2, 2, 0}, {3, 0, 4}, {1, 0, 4},
    {3, 0, 3}, {3, 1, 2}, {2, 0, 0}, {1, 3, 5}, {2, 0, 1}, {1, 2, 3}, {1, 0, 3}, {0, 0, 0},
};

uint32_t ZTerrain::FrameCounter = 0;

void ZTerrain::UpdateHiddenQuarters(ZRenderDevice* device) {
    ZCamera* camera = Global ? Global->Camera : nullptr;
    if (camera && (camera->GetPosition() != LastCameraPosition || camera->GetLookAt() != LastLookAt)) {
        camera->CalcFrustumPlanes(device);
        CollectVisibleTiles(*camera);
    }
    bool visible[QuartersPerSide][QuartersPerSide] = {};
    for (int32_t qx = 0; qx < QuartersPerSide; ++qx)
        for (int32_t qz = 0; qz < QuartersPerSide; ++qz) {
            bool& quarter = visible[qx][qz];
            // The tree covers the whole sample space; a terrain narrower than it has no quarters beyond its sides.
            const int32_t side = CellsPerQuarter * ZTERRAIN_INFO_CELL_SIZE;
            if (qx * side >= int32_t(Width) || qz * side >= int32_t(Depth))
                continue;
            quarter = !camera || !Quadtree;
            for (int32_t cz = 0; cz < CellsPerQuarter && !quarter; ++cz)
                for (int32_t cx = 0; cx < CellsPerQuarter && !quarter; ++cx)
                    quarter = Quadtree->GetVisibility(qx * CellsPerQuarter + cx, qz * CellsPerQuarter + cz) !=
                              ZTerrainQuadtree::NotVisible;
        }
    for (uint32_t b = 0; b < BlockCount; ++b) {
        const int32_t qx = int32_t(b / BlocksPerSide) * 2;
        const int32_t qz = int32_t(b % BlocksPerSide) * 2;
        uint32_t hidden = 0;
        for (int32_t bit = 0; bit < 4; ++bit)
            if (!visible[qx + bit % 2][qz + bit / 2])
                hidden |= 1u << bit;
        HiddenQuarters[b] = hidden;
    }
}

// The ground's frame values, with the terrain's own fog of war over its size.
void ZTerrain::SetFrameParameters(ZShader* shader) const {
    ZApplyGroundShading(*shader);
    const float width = Width ? 1.0f / float(Width) : 0.0f;
    const float depth = Depth ? 1.0f / float(Depth) : 0.0f;
    ZTexture* fog = FogOfWar ? FogOfWar->GetTexture() : nullptr;
    shader->SetValue(ZSH_FOGOFWAR, fog ? fog->GetCustomData() : nullptr, 0);
    shader->SetValue(ZSH_FOW_WIDTH, &width, sizeof width);
    shader->SetValue(ZSH_FOW_DEPTH, &depth, sizeof depth);
    if (Global && Global->Camera) {
        const ZVector3 eye = Global->Camera->GetPosition();
        shader->SetValue(ZSH_CAMERAPOSITION, &eye, sizeof eye);
    }
}

void ZTerrain::UpdateFogAndMiniMap() {
    if (FogOfWar)
        for (uint32_t step = 0; step < FogSteps; ++step)
            FogOfWar->UpdateFOW(nullptr, step);
    if (MiniMap)
        for (uint32_t step = 0; step < MiniMapSteps; ++step)
            MiniMap->UpdateMiniMap(step);
}

int32_t ZTerrain::Render(ZRenderDevice* device, ZMatrix4*) {
    if (ZRenderDevice::ShadowMappingInProgress)
        return 1;
    if (MiniMap)
        MiniMap->UpdateMiniMap(FrameCounter % MiniMapSteps);
    if (FogOfWar)
        FogOfWar->UpdateFOW(device, FrameCounter % FogSteps);
    ++FrameCounter;
    UploadGeometry(false);
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (d3d) {
        d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        d3d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        d3d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        d3d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    }
    ZShader* shader = Material ? Material->GetShader() : nullptr;
    if (device && shader && shader->GetHandle()) {
        void* effect = shader->GetHandle();
        device->SetActiveEffect(effect);
        SetFrameParameters(shader);
        device->SetEffectTechnique(effect, shader->GetTechnique(0));
        UpdateHiddenQuarters(device);
        const uint32_t passes = device->BeginEffect(effect);
        for (uint32_t pass = 0; pass < passes; ++pass) {
            device->BeginEffectPass(effect, pass);
            for (uint32_t b = 0; b < Blocks.size(); ++b)
                DrawBlock(device, shader, b);
            device->EndEffectPass(effect);
        }
        device->EndEffect(effect);
    }
    if (const ZCamera* camera = Global ? Global->Camera : nullptr) {
        ZVector2 low, high;
        camera->GetBBox(low, high);
        ZRenderTerrainDebugOverlays(*this, ZVector3(low.x, 0.0f, low.y), ZVector3(high.x, 0.0f, high.y));
    }
    if (d3d)
        d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    return 0;
}

void ZTerrain::DrawBlock(ZRenderDevice* device, ZShader* shader, uint32_t index) {
    const ZTerrainBlock& block = Blocks[index];
    const BlockRange& range = BlockRanges[HiddenQuarters[index]];
    void* indices = IndexBuffers[range.Buffer];
    if (range.Quarters == 0 || !block.VertexBuffer || !indices)
        return;
    device->SetEffectTexture(shader->GetShaderHandle(ZSH_DIFFUSETEXTURE), block.Texture);
    // The explosions nearest the block's centre light it.
    if (ZelkorRenderDynamicLights()) {
        const float half = float(BlockCells / 2);
        ZSetClosestLights(*shader, ZVector3(float(index / BlocksPerSide * BlockCells) + half, 0.0f,
                                            float(index % BlocksPerSide * BlockCells) + half));
    }
    device->CommitChanges(shader->GetHandle());
    device->RenderIndexedVB(ZPT_TRIANGLELIST, block.VertexBuffer, sizeof(ZTerrainVertex), indices, 0, 0,
                            range.FirstQuarter * QuarterIndices, BlockVertexCount, range.Quarters * QuarterTriangles,
                            VertexFormat);
}

int32_t ZTerrain::RenderForMinimap(ZRenderDevice* device, ZMatrix4*) {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!d3d || !device)
        return 0;
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d3d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    d3d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    d3d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d3d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d3d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    for (const ZTerrainBlock& block : Blocks) {
        if (!block.VertexBuffer || !IndexBuffers[0])
            continue;
        d3d->SetTexture(0,
                        block.Texture ? static_cast<IDirect3DBaseTexture9*>(block.Texture->GetCustomData()) : nullptr);
        device->RenderIndexedVB(ZPT_TRIANGLELIST, block.VertexBuffer, sizeof(ZTerrainVertex), IndexBuffers[0], 0, 0, 0,
                                BlockVertexCount, BlockTriangles, VertexFormat);
    }
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    return 0;
}
