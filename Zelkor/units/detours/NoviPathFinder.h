// The detour finder's search: A* over a window of the map, where a cell may be entered when both clearance maps
// (scenery and units) give it at least the mover's clearance, and a diagonal step when both cells beside it may be.
// Ends at the goal or, when the goal cannot be reached, at the reached cell nearest it; the path keeps only the cells
// where the line of sight breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Zelkor/scene/ZTerrainPoint.h"

class ZDistanceMap;
class ZMovableEntity;
class ZPath;

// A cell as two 16-bit coordinates.
struct ZFTileIndex {
    int16_t x = 0;
    int16_t z = 0;
    bool operator==(const ZFTileIndex&) const = default;
};

class NoviPathFinder {
public:
    static constexpr int GRID = 512;

    // The record of a cell of the current window; Parent is the record index of the cell it was reached from, Stamp
    // the search that set the record up, Unfit whether the mover may not enter the cell (outside the window or short
    // of its clearance).
    struct Node {
        float g = 0.0f;
        float h = 0.0f;
        int32_t Parent = -1;
        uint32_t Stamp = 0;
        uint8_t Closed = 0;
        uint8_t Unfit = 0;
    };

    // An entry of the open set: the cell's record index under its key, f's bits above the order in which it was
    // put in (f is never negative, so its bits order as the value does).
    struct OpenEntry {
        uint64_t Key = 0;
        uint32_t Index = 0;
    };

    NoviPathFinder();

    // The search from `from` to `to` inside the window corner1..corner2 with the level-0 map `scenery` and the
    // level-1 map `units` (rebuilt over the window first); appends the path to `path`. False when the buffer is
    // missing or the start lies outside the window.
    bool PathFind(const ZTerrainPoint& from, const ZTerrainPoint& to, ZMovableEntity* entity, ZDistanceMap& scenery,
                  ZDistanceMap& units, bool rebuildScenery, const ZTerrainPoint& corner1, const ZTerrainPoint& corner2,
                  ZPath* path);
    // The search alone, over maps already built for the window, for a mover of that clearance whose path starts
    // with the cell `first` (where it stands). Reads nothing but the maps.
    bool Search(const ZTerrainPoint& from, const ZTerrainPoint& to, int clearance, ZFTileIndex first,
                const ZDistanceMap& scenery, const ZDistanceMap& units, const ZTerrainPoint& corner1,
                const ZTerrainPoint& corner2, ZPath* path);
    // Every cell that the line from a's centre to b's meets holds at least `clearance` in both maps, both cells beside
    // a corner point it passes through included; true when a and b are the same cell.
    static bool Visible(ZFTileIndex a, ZFTileIndex b, const ZDistanceMap& scenery, const ZDistanceMap& units,
                        int clearance);
    // The clearance of a mover of that width: the width truncated, 6 from 9 on.
    static int ClearanceOf(float width);

private:
    // Record indices: the window with a ring of cells around it, column by column along z.
    int IndexOf(int x, int z) const { return (x - WindowX0) * WindowDepth + (z - WindowZ0); }
    ZFTileIndex CellOf(int index) const {
        return ZFTileIndex{static_cast<int16_t>(index / WindowDepth + WindowX0),
                           static_cast<int16_t>(index % WindowDepth + WindowZ0)};
    }

    std::vector<Node> Nodes;
    int WindowX0 = 0;
    int WindowZ0 = 0;
    int WindowDepth = GRID;
    uint32_t Stamp = 0;
    // The open set, a heap kept between searches so that its room is allocated once; so is the found chain.
    std::vector<OpenEntry> Open;
    std::vector<ZFTileIndex> Chain;
};
