// The map's frame: the minimap's refresh, then through the "Terrain" effect the visible patches slot by slot and the
// blend cells over them, each blend cell's texture faded in through its terrain type's mask, and the grid lines.
#include "Zelkor/level/map/ZMap.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/render/ZFrameShading.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/level/map/ZMapFile.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZMiniMap.h"

#include <algorithm>

namespace {

// Multiplying a tile coordinate by this gives the patch column or row that contains it.
constexpr float PatchScale = 1.0f / float(ZMap::PatchTiles);
// The minimap is refreshed on frames 0, 4, 8 and so on.
constexpr uint32_t MiniMapPeriod = 4;
// The "Terrain" effect's techniques of the map: the ground textures, then the blend cells over them.
constexpr uint32_t GroundTechnique = 1;
constexpr uint32_t BlendTechnique = 2;

// The patches are drawn from both sides, wrapping their textures.
void SetStates(IDirect3DDevice9* d3d) {
    // Alpha blending and alpha testing are off for the ground, which is drawn opaque.
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

// The depth function and depth writes are reset here as well, although SetStates does not set
// them.
void RestoreStates(IDirect3DDevice9* d3d) {
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

// Runs every pass of the shader's technique around `draw`.
template <class Draw> void ForEachPass(ZRenderDevice* device, ZShader& shader, uint32_t technique, Draw draw) {
    void* effect = shader.GetHandle();
    device->SetEffectTechnique(effect, shader.GetTechnique(technique));
    // BeginEffect gives the number of passes; with zero, nothing is drawn, but EndEffect still
    // runs.
    const uint32_t passes = device->BeginEffect(effect);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        device->BeginEffectPass(effect, pass);
        draw();
        device->EndEffectPass(effect);
    }
    device->EndEffect(effect);
}

} // namespace

void ZMap::SetVisibleBox(const ZCamera& camera) {
    // The visible box is clamped to tiles 0 to 511, the largest map's range.
    constexpr float LastTile = float(ZMAP_MAX_SIDE - 1);
    ZVector2 low, high;
    camera.GetBBox(low, high);
    // The camera box's second coordinate is the map's z.
    FrustumMin = {std::clamp(low.x, 0.0f, LastTile), 0.0f, std::clamp(low.y, 0.0f, LastTile)};
    FrustumMax = {std::clamp(high.x, 0.0f, LastTile), 0.0f, std::clamp(high.y, 0.0f, LastTile)};
}

// Drawn through the "Terrain" material's effect, lit by the sun with the shadow map; without that effect (its
// shader missing from the data) only the grid lines are drawn.
int32_t ZMap::Render(ZRenderDevice* device, ZMatrix4*) {
    // Nothing is drawn during the shadow-map pass; the result is 0 in every case.
    if (!device || ZRenderDevice::ShadowMappingInProgress == 1)
        return 0;
    // The counter is tested before it is incremented, so the very first frame refreshes the
    // minimap.
    if (FrameCounter % MiniMapPeriod == 0 && MiniMap)
        MiniMap->UpdateMiniMap(FrameCounter);
    ++FrameCounter;
    ZShader* shader = Material ? Material->GetShader() : nullptr;
    // The patches need both a patch grid and a loaded effect; the grid lines are drawn
    // independently of either.
    if (PatchColumns > 0 && PatchRows > 0 && shader && shader->GetHandle())
        RenderPatches(device, *shader);
    if (GridLines != EGL_NONE)
        RenderGridLines(device);
    return 0;
}

void ZMap::RenderPatches(ZRenderDevice* device, ZShader& shader) {
    // Clamped so that a box reaching past the map still gives valid patch indices. The loops below
    // include both c1 and r1.
    const int32_t c0 = std::clamp(int32_t(FrustumMin.x * PatchScale), 0, PatchColumns - 1);
    const int32_t c1 = std::clamp(int32_t(FrustumMax.x * PatchScale), 0, PatchColumns - 1);
    const int32_t r0 = std::clamp(int32_t(FrustumMin.z * PatchScale), 0, PatchRows - 1);
    const int32_t r1 = std::clamp(int32_t(FrustumMax.z * PatchScale), 0, PatchRows - 1);
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (d3d)
        SetStates(d3d);
    device->SetActiveEffect(shader.GetHandle());
    // The sun and shadow shading is set on the effect before any pass begins.
    ZApplyGroundShading(shader);
    void* diffuse = shader.GetShaderHandle(ZSH_DIFFUSETEXTURE);
    void* mask = shader.GetShaderHandle(ZSH_ALPHATEXTURE);
    ForEachPass(device, shader, GroundTechnique, [&] {
        // Each slot's texture is set once and then every visible patch using it is drawn, so the
        // texture changes once per slot rather than once per patch.
        for (int32_t slot = 0; slot < TextureSlots; ++slot) {
            if (!Textures[size_t(slot)])
                continue;
            device->SetEffectTexture(diffuse, Textures[size_t(slot)]);
            device->CommitChanges(shader.GetHandle());
            for (int32_t column = c0; column <= c1; ++column)
                for (int32_t row = r0; row <= r1; ++row) {
                    const int32_t key = Key(slot, column, row);
                    // All slots share one vertex buffer per patch, at column x MaxPatches + row;
                    // each slot, column and row key has its own index buffer and range.
                    void* vertices = PatchBuffers[size_t(column * MaxPatches + row)];
                    const ZMapRange& range = IndexRanges[size_t(key)];
                    if (!vertices || !IndexBuffers[size_t(key)] || range.Empty())
                        continue;
                    // Triangles are indices divided by 3; for example, a range of 0 to 600 draws
                    // 200 triangles.
                    device->RenderIndexedVB(ZPT_TRIANGLELIST, vertices, sizeof(ZVERTEXMAP), IndexBuffers[size_t(key)],
                                            0, 0, 0, PatchVertices, uint32_t(range.End - range.First) / 3,
                                            VertexFormat);
                }
        }
    });
    ForEachPass(device, shader, BlendTechnique, [&] {
        for (int32_t slot = 0; slot < TextureSlots; ++slot) {
            // Blend cells are drawn after the ground, over it. The mask belongs to the slot's
            // terrain type: with eight textures per type, slot 19 uses mask 2.
            if (!Textures[size_t(slot)] || !BlendBuffers[size_t(slot)])
                continue;
            device->SetEffectTexture(diffuse, Textures[size_t(slot)]);
            device->SetEffectTexture(mask, AlphaTextures[size_t(slot / TexturesPerType)]);
            device->CommitChanges(shader.GetHandle());
            for (int32_t column = c0; column <= c1; ++column)
                for (int32_t row = r0; row <= r1; ++row) {
                    // Blend ranges are vertex ranges in the slot's blend buffer, drawn without
                    // indices.
                    const ZMapRange& range = BlendRanges[size_t(Key(slot, column, row))];
                    if (range.Empty())
                        continue;
                    device->RenderVB(ZPT_TRIANGLELIST, BlendBuffers[size_t(slot)], sizeof(ZVERTEXMAPBLEND),
                                     uint32_t(range.First), uint32_t(range.End - range.First) / 3, BlendVertexFormat);
                }
        }
    });
    // States are restored only when they were set, that is, when the Direct3D device existed.
    if (d3d)
        RestoreStates(d3d);
}
