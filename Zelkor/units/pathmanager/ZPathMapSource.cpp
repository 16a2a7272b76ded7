/*
 * Copies a level's terrain heights and its ground and aircraft grids into flat per-cell arrays
 * indexed x * Stride + z, in a square whose side StrideFor derives from the level's capped sides.
 * The terrain Capture first runs the grid Capture without heights, then fills the costs from the
 * terrain and marks ground outside the playable area as fixed. CaptureLayer records, for each
 * grid, its fixed tiles and the general entities standing on it as scenery.
 */
#include "Zelkor/units/pathmanager/ZPathMapSource.h"

#include <algorithm>

#include "Zelkor/core/global/ZPlayableArea.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"

namespace {

constexpr float HighestCost = 250.0f;

// Every array is reset to the whole square before the null check, so without a grid the layer has
// no fixed cells and no scenery.
void CaptureLayer(const ZDynamicMap* grid, int width, int height, int stride, ZPathSceneryLayer& layer) {
    const size_t cells = static_cast<size_t>(stride) * static_cast<size_t>(stride);
    layer.Stride = stride;
    layer.Occupant.assign(cells, 0);
    layer.Strength.assign(cells, -1);
    layer.Fixed.assign(cells, 0);
    if (!grid)
        return;
    // Only the overlap of the level and the grid is read.
    const int w = std::min(width, grid->GetWidth());
    const int h = std::min(height, grid->GetHeight());
    for (int x = 0; x < w; ++x)
        for (int z = 0; z < h; ++z) {
            const size_t cell = static_cast<size_t>(x) * static_cast<size_t>(stride) + static_cast<size_t>(z);
            const uint32_t word = grid->GetTileInfo(x, z);
            layer.Fixed[cell] = (word & ZTILE_FIXED_OBSTACLE) != 0;
            if ((word & ZTILE_OCCUPANT) == 0)
                continue;
            const ZEntity* occupant = grid->GetOccupant(x, z);
            if (occupant && occupant->GetEntityID() == ENTID_GENERAL) {
                layer.Occupant[cell] = word & ZTILE_OCCUPANT;
                // Negative strengths are raised to 0 so such scenery still counts, since IsScenery
                // tests for 0 or more.
                layer.Strength[cell] = std::max(occupant->GetStrength(), 0);
            }
        }
}

} // namespace

int ZPathMapSource::StrideFor(int width, int height) {
    // For example, 300 by 200 gives side 300 and stride 384, 0 by 0 gives 128, and 600 gives 512.
    const int side = std::clamp(std::max(width, height), 1, MAP);
    return (side + SIDE_STEP - 1) / SIDE_STEP * SIDE_STEP;
}

bool ZPathMapSource::Capture(const ZTerrain& terrain) {
    const int width = static_cast<int>(terrain.GetWidth());
    const int height = static_cast<int>(terrain.GetDepth());
    if (!Capture(width, height, nullptr, terrain.GetDynamicMap(), terrain.GetAirDynamicMap()))
        return false;
    for (int x = 0; x < Width; ++x)
        for (int z = 0; z < Height; ++z)
            Cost[static_cast<size_t>(x) * static_cast<size_t>(Stride) + static_cast<size_t>(z)] =
                static_cast<uint8_t>(std::clamp(terrain.GetHeight(x, z), 0.0f, HighestCost));
    // The ground beyond the level's playable rectangle is no place to go: no ground path leads there or along it.
    for (int x = 0; x < Width; ++x)
        for (int z = 0; z < Height; ++z)
            if (!ZPlayableArea::HoldsCell(x, z))
                Ground.Fixed[static_cast<size_t>(x) * static_cast<size_t>(Stride) + static_cast<size_t>(z)] = 1;
    return true;
}

bool ZPathMapSource::Capture(int width, int height, const float* heights, const ZDynamicMap* ground,
                             const ZDynamicMap* air) {
    if (!ground || !air || width < 1 || height < 1)
        return false;
    Width = std::min(width, MAP);
    Height = std::min(height, MAP);
    Stride = StrideFor(Width, Height);
    Cost.assign(static_cast<size_t>(Stride) * static_cast<size_t>(Stride), 0);
    if (heights)
        for (int x = 0; x < Width; ++x)
            for (int z = 0; z < Height; ++z)
                Cost[static_cast<size_t>(x) * static_cast<size_t>(Stride) + static_cast<size_t>(z)] =
                    static_cast<uint8_t>(std::clamp(
                        heights[static_cast<size_t>(z) * static_cast<size_t>(width) + static_cast<size_t>(x)], 0.0f,
                        HighestCost));
    CaptureLayer(ground, Width, Height, Stride, Ground);
    CaptureLayer(air, Width, Height, Stride, Air);
    GroundGrid = ground;
    AirGrid = air;
    return true;
}
