/*
 * Owns decals in a vector whose order is their priority, and files plain pointers to them in a
 * square grid of CellsPerSide x CellsPerSide cells, each CellSize units wide, by their rectangles.
 * Add files a decal and Delete unfiles it before releasing it; after a decal's rectangle changes,
 * Refile puts it in the right cells again. Render asks GetVisible for the decals in the cells
 * under the quadtree's tiles, using each decal's priority as its index into Flags. Visibility is
 * therefore right only while priorities match positions, which SetPriorities keeps.
 */
#include "Zelkor/scene/decals/ZTerrainDecalSet.h"

#include "Zelkor/scene/decals/ZTerrainDecal.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <algorithm>

namespace {

int32_t CellOf(int32_t coordinate) {
    // Coordinates beyond either edge are clamped to the border cell, so every rectangle lands in
    // some cell.
    return std::clamp(coordinate / ZTerrainDecalSet::CellSize, 0, ZTerrainDecalSet::CellsPerSide - 1);
}

} // namespace

ZTerrainDecalSet::ZTerrainDecalSet() : Cells(CellsPerSide * CellsPerSide) {}

ZTerrainDecalSet::~ZTerrainDecalSet() {
    // Decals take themselves out of the cells as they go: the cells go first.
    Cells.clear();
    Decals.clear();
}

void ZTerrainDecalSet::Add(std::unique_ptr<ZBaseDecal> decal, bool renumber) {
    if (!decal)
        return;
    // Filing uses the decal's rectangle right away; without renumbering, its priority may not yet
    // equal its index, which GetVisible relies on.
    ZBaseDecal* filed = Decals.emplace_back(std::move(decal)).get();
    UpdateDecal(filed, true, true);
    if (renumber)
        SetPriorities();
}

bool ZTerrainDecalSet::Delete(uint32_t index, bool renumber) {
    if (index >= Decals.size())
        return false;
    // The cells are emptied of the pointer before the owner erases the decal, so no cell keeps a
    // pointer to a freed decal.
    UpdateDecal(Decals[index].get(), false, true);
    Decals.erase(Decals.begin() + index);
    if (renumber)
        SetPriorities();
    return true;
}

ZBaseDecal* ZTerrainDecalSet::Get(uint32_t index) const {
    return index < Decals.size() ? Decals[index].get() : nullptr;
}

void ZTerrainDecalSet::Move(const ZBaseDecal* decal, bool towardsEnd, bool allTheWay) {
    const auto found = std::find_if(Decals.begin(), Decals.end(), [decal](const auto& d) { return d.get() == decal; });
    if (found == Decals.end())
        return;
    // With allTheWay, rotate moves the decal to the end or the start and keeps the others' order;
    // otherwise it swaps with one neighbour. Priorities are set again even when nothing moved.
    if (towardsEnd && found + 1 != Decals.end()) {
        if (allTheWay)
            std::rotate(found, found + 1, Decals.end());
        else
            std::iter_swap(found, found + 1);
    } else if (!towardsEnd && found != Decals.begin()) {
        if (allTheWay)
            std::rotate(Decals.begin(), found, found + 1);
        else
            std::iter_swap(found, found - 1);
    }
    SetPriorities();
}

void ZTerrainDecalSet::SetPriorities() {
    for (size_t i = 0; i < Decals.size(); ++i)
        Decals[i]->SetPriority(static_cast<int32_t>(i));
}

void ZTerrainDecalSet::UpdateDecal(ZBaseDecal* decal, bool add, bool remove) {
    if (!decal)
        return;
    if (remove)
        for (std::vector<ZBaseDecal*>& cell : Cells)
            if (const auto found = std::find(cell.begin(), cell.end(), decal); found != cell.end())
                cell.erase(found);
    if (!add)
        return;
    const ZRect rect = decal->GetRect();
    // The cell bounds are inclusive, so a rectangle touching a cell's edge is filed in that cell
    // too.
    for (int32_t cz = CellOf(rect.top); cz <= CellOf(rect.bottom); ++cz)
        for (int32_t cx = CellOf(rect.left); cx <= CellOf(rect.right); ++cx)
            Cells[static_cast<size_t>(cz * CellsPerSide + cx)].push_back(decal);
}

void ZTerrainDecalSet::Refile(ZBaseDecal* decal) {
    // Only decals this set owns are filed again.
    if (std::any_of(Decals.begin(), Decals.end(), [decal](const auto& d) { return d.get() == decal; }))
        UpdateDecal(decal, true, true);
}

void ZTerrainDecalSet::ClearDistribution() {
    // Swapping with an empty vector also frees each cell's storage; the decals stay owned but lie
    // in no cell until they are filed again.
    for (std::vector<ZBaseDecal*>& cell : Cells)
        std::vector<ZBaseDecal*>().swap(cell);
}

const std::vector<ZBaseDecal*>& ZTerrainDecalSet::GetCell(int32_t cx, int32_t cz) const {
    // Out-of-range cells are clamped to the border cell instead of failing.
    cx = std::clamp(cx, 0, CellsPerSide - 1);
    cz = std::clamp(cz, 0, CellsPerSide - 1);
    return Cells[static_cast<size_t>(cz * CellsPerSide + cx)];
}

std::vector<ZBaseDecal*> ZTerrainDecalSet::GetVisible(const std::vector<ZTerrainQuadtree::TILE_DATA>& tiles) {
    // One flag per decal, so a decal filed in many cells is still listed once.
    Flags.assign(Decals.size(), 0);
    const ZTerrainQuadtree::TILE_DATA* last = nullptr;
    for (const ZTerrainQuadtree::TILE_DATA& tile : tiles) {
        // A box that marked k tiles left k records with its rectangle one after the other.
        if (last && last->x0 == tile.x0 && last->z0 == tile.z0 && last->x1 == tile.x1 && last->z1 == tile.z1)
            continue;
        last = &tile;
        // The end cell is exclusive: a tile from 0 to CellSize gives cells 0 up to 1, so cell 0
        // only.
        const int32_t cx0 = std::max(tile.x0 / CellSize, 0), cx1 = std::min(tile.x1 / CellSize, CellsPerSide);
        const int32_t cz0 = std::max(tile.z0 / CellSize, 0), cz1 = std::min(tile.z1 / CellSize, CellsPerSide);
        for (int32_t cz = cz0; cz < cz1; ++cz)
            for (int32_t cx = cx0; cx < cx1; ++cx)
                for (const ZBaseDecal* decal : Cells[static_cast<size_t>(cz * CellsPerSide + cx)]) {
                    const int32_t priority = decal->GetPriority();
                    if (priority >= 0 && static_cast<size_t>(priority) < Flags.size())
                        Flags[static_cast<size_t>(priority)] = 1;
                }
    }
    std::vector<ZBaseDecal*> visible;
    // The result follows the set's order, so decals draw in their priority order.
    for (size_t i = 0; i < Decals.size(); ++i)
        if (Flags[i])
            visible.push_back(Decals[i].get());
    return visible;
}

void ZTerrainDecalSet::Render(ZRenderDevice* device, const std::vector<ZTerrainQuadtree::TILE_DATA>& tiles) {
    const std::vector<ZBaseDecal*> visible = GetVisible(tiles);
    for (ZBaseDecal* decal : visible)
        decal->Render(device);
    // The editing outline of a selected decal goes over every decal.
    for (ZBaseDecal* decal : visible)
        if (auto* terrainDecal = dynamic_cast<ZTerrainDecal*>(decal))
            terrainDecal->RenderSelection(device);
}
