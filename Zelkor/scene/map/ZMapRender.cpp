// The map's frame: the minimap's refresh, then the visible patches slot by slot and the blend cells over them,
// each blend cell's texture faded in through its terrain type's mask on the second stage, and the grid lines.
#include "Zelkor/scene/map/ZMap.h"

#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/world/ZMiniMap.h"

#include <algorithm>

namespace {

constexpr float PatchScale = 1.0f / float(ZMap::PatchTiles);
constexpr uint32_t MiniMapPeriod = 4;

} // namespace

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
    if (GridLines != EGL_NONE)
        RenderGridLines(device);
    return 0;
}
