// The terrain decals and roads of a level, owned in their drawing order, and their distribution over the
// 32 x 32 cells of 16 x 16 map units. A decal's priority is meant to be its index in the order; priorities
// come from level files, so one outside the order marks nothing when the visible decals are chosen.
#pragma once

#include "Zelkor/scene/decals/ZBaseDecal.h"
#include "Zelkor/scene/world/ZTerrainQuadtree.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZRenderDevice;

class ZTerrainDecalSet {
public:
    static constexpr int32_t CellSize = 16;
    static constexpr int32_t CellsPerSide = 32;

    ZTerrainDecalSet();
    ~ZTerrainDecalSet();
    ZTerrainDecalSet(const ZTerrainDecalSet&) = delete;
    ZTerrainDecalSet& operator=(const ZTerrainDecalSet&) = delete;

    // Appends the decal and files it in the cells under its rectangle; renumbers the priorities when asked.
    void Add(std::unique_ptr<ZBaseDecal> decal, bool renumber);
    // Takes the decal at `index` out of the cells and deletes it; false for an index past the end.
    [[nodiscard]] bool Delete(uint32_t index, bool renumber);
    // Null for an index past the end.
    ZBaseDecal* Get(uint32_t index) const;
    uint32_t Count() const { return static_cast<uint32_t>(Decals.size()); }
    // One place, or all the way, towards the end or the front; then every priority := its index. A decal not in
    // the set is left alone.
    void Move(const ZBaseDecal* decal, bool towardsEnd, bool allTheWay);
    void SetPriorities();
    // Takes the decal's first entry out of every cell (remove), then files it in every cell its rectangle
    // touches (add), cells clamped to the grid.
    void UpdateDecal(ZBaseDecal* decal, bool add, bool remove);
    // Files a decal of the set again after its rectangle changed; a decal outside the set is not filed.
    void Refile(ZBaseDecal* decal);
    // Empties every cell.
    void ClearDistribution();
    const std::vector<ZBaseDecal*>& GetCell(int32_t cx, int32_t cz) const;

    // The decals filed in the cells under the visible tiles' rectangles (cells x0 / 16 up to, not including,
    // x1 / 16, the same along z), each once, in their order.
    std::vector<ZBaseDecal*> GetVisible(const std::vector<ZTerrainQuadtree::TILE_DATA>& tiles);
    // Draws the decals that GetVisible picks, in their order.
    void Render(ZRenderDevice* device, const std::vector<ZTerrainQuadtree::TILE_DATA>& tiles);

private:
    std::vector<std::unique_ptr<ZBaseDecal>> Decals;
    std::vector<std::vector<ZBaseDecal*>> Cells;
    std::vector<uint8_t> Flags;
};
