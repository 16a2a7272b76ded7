// The detour finder's search: A* over a window of the map, where a cell may be entered when both clearance maps
// (scenery and units) give it at least the mover's clearance. Ends at the goal or, when the goal cannot be
// reached, at the reached cell nearest it; the path keeps only the cells where the line of sight breaks.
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

    struct Node {
        float f = 0.0f;
        float g = 0.0f;
        float h = 0.0f;
        uint8_t Closed = 0;
        ZFTileIndex Parent{-1, -1};
    };

    // An entry of the open set: a cell with its f and the order in which it was put in.
    struct OpenEntry {
        float f = 0.0f;
        uint32_t Order = 0;
        ZFTileIndex Cell;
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
    // Every cell met stepping from a's centre to b's holds at least `clearance` in both maps.
    static bool Visible(ZFTileIndex a, ZFTileIndex b, const ZDistanceMap& scenery, const ZDistanceMap& units,
                        int clearance);
    // The clearance of a mover of that width: the width truncated, 6 from 9 on.
    static int ClearanceOf(float width);

private:
    // The record of a cell of the current window.
    Node& At(int x, int z) {
        return Nodes[static_cast<size_t>(x - WindowX0) * static_cast<size_t>(WindowDepth) +
                     static_cast<size_t>(z - WindowZ0)];
    }

    std::vector<Node> Nodes;
    int WindowX0 = 0;
    int WindowZ0 = 0;
    int WindowDepth = GRID;
    // The open set, a heap kept between searches so that its room is allocated once.
    std::vector<OpenEntry> Open;
};
