// Where a mover's first leg heads while its whole path is searched. A small A* runs from the start over the static
// obstacles of the mover's width class inside a square around the start, estimating the rest of the way by the larger
// of the octile distance and the landmarks' bound to the goal. The first cell on the square's edge (or the goal) that
// it takes from its open list is where the shortest way most likely leaves the square, so a leg toward it follows
// the way the whole path will take, also out of a dead end whose straight line to the goal runs into a wall. When the
// start's area lies wholly inside the square, or the goal inside it is blocked, the aim is the reached cell nearest
// the goal.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Zelkor/units/paths/ZPoint.h"

class ZBitArray;
class ZPathFinderLandmarks;

class ZPathLegAim {
public:
    // Cells from the start to the square's edge along either axis.
    static constexpr int REACH = 24;

    // `obstacles` covers a square of `stride` cells a side (index x * stride + z, set = blocked) of which the first
    // width x height cells are the map; `landmarks` (may be null) are measured over the same obstacles. The start is
    // always left, whatever its own cell holds. False when the start lies off the map or no cell but the start is
    // reached.
    [[nodiscard]] bool Find(const ZBitArray& obstacles, int stride, int width, int height,
                            const ZPathFinderLandmarks* landmarks, ZPoint start, ZPoint goal, ZPoint& aim);
    // Whether the last search found the start's area wholly inside the square, without the goal: no way leads
    // farther than its cells (units only close ways more).
    bool IsEnclosed() const { return Enclosed; }
    // The cells of the last search's way from its start to `aim` (a cell it reached), in order; empty for any other.
    void WayTo(ZPoint aim, std::vector<ZPoint>& cells) const;

private:
    static constexpr uint32_t UNVISITED = 0xFFFFFFFFu;
    static constexpr uint8_t NO_PARENT = 8;

    // Cost from the start per cell of the square (UNVISITED where none is known), whether it was expanded, and the
    // open list: a heap ordered by the estimated whole cost, then by the larger cost so far.
    std::vector<uint32_t> Cost;
    std::vector<uint8_t> Closed;
    // The direction of the step into each reached cell (NO_PARENT for the start).
    std::vector<uint8_t> Parent;
    // The last search's square (first corner and side along z) and start.
    int X0 = 0, Z0 = 0, X1 = -1, Z1 = -1;
    ZPoint Start;
    bool Enclosed = false;
    std::vector<std::pair<uint64_t, int>> Open;
};
