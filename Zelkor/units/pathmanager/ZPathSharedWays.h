// The whole ways that the search jobs found while the path thread was busy, kept for the requests that follow: a
// request whose start lies in a region that one of them passes, and whose goal lies in a region that it passes later,
// walks that way between the two regions instead of searching the map again (the units of a group order share their
// start area and goal). A way is kept for the movers that see the same blocked cells as the one it was found for, as
// its points (already shortened) and the cells it passes in order, each with the way's length up to it; per region of
// the width class's region graph, the runs of cells that lie in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Zelkor/units/paths/ZPoint.h"

class ZPath;
class ZRoadMap;

class ZPathSharedWays {
public:
    // Ways kept at most; a new one replaces the oldest.
    static constexpr size_t ROOM = 128;
    // Cells (octile) at most between a request's start or goal and where it meets a way.
    static constexpr int REACH = 48;
    static constexpr size_t NOWHERE = static_cast<size_t>(-1);
    // How much longer than the shortest way a way through a kept one may be before shortening.
    static constexpr float TOLERANCE = 1.03f;

    // The movers that may share a way: the same width class and grid, the same room kept from blockers and the same
    // strength see the same blocked cells.
    struct Kind {
        uint8_t WidthClass = 0;
        bool Aircraft = false;
        int Room = 0;
        int32_t Strength = 0;

        bool operator==(const Kind&) const = default;
    };

    // Where a request meets a kept way: it joins the way at cell `From` and leaves it at cell `To` (From <= To).
    // The estimate of the whole way through it: `In` and `Out` the octile distances from the start to the join cell
    // and from the leave cell to the goal.
    struct Join {
        size_t Way = 0;
        size_t From = 0;
        size_t To = 0;
        float In = 0.0f;
        float Out = 0.0f;
    };

    // Where a kept way passes a cell: the way and the cell's index on it.
    struct Place {
        size_t Way = 0;
        size_t Index = 0;
    };

    // The side of the square of cells that the ways may pass (cell index x * side + z); forgets every way.
    void SetSide(int side);
    // Keeps the way of `path` for movers of that kind; `graph` gives the regions of its cells. Each segment of the path
    // passes the cells that a straight walk between the cells' centres touches (as a line of sight tests them).
    void Add(const Kind& kind, const ZRoadMap& graph, const ZPath& path);
    // The kept way of that kind that passes the start's region or one linked to it, and after that the goal's region or
    // one linked to it, with the shortest estimate of the whole way (octile to the way, along it, octile from it);
    // false when none does.
    [[nodiscard]] bool Find(const Kind& kind, const ZRoadMap& graph, ZPoint start, ZPoint goal, Join& join);
    ZPoint CellAt(const Join& join, size_t index) const { return Ways[join.Way].Cells[index]; }
    // The length of the join's way from its join cell to its leave cell.
    float Along(const Join& join) const { return Ways[join.Way].Lengths[join.To] - Ways[join.Way].Lengths[join.From]; }
    // The index of `cell` on the join's way between the indices `from` and `to` (both included); NOWHERE when the
    // way does not pass it there.
    size_t IndexOf(const Join& join, const ZRoadMap& graph, ZPoint cell, size_t from, size_t to) const;
    // The cell indices of the way's own points that lie strictly between the join's two cells, in order.
    void PointsBetween(const Join& join, std::vector<size_t>& indices) const;
    // Whether any kept way passes the cell.
    bool Passes(ZPoint cell) const;
    // Whether that kept way passes the cell.
    bool WayPasses(size_t way, ZPoint cell) const;
    // The number of cells a kept way passes.
    size_t CellCount(size_t way) const { return Ways[way].Cells.size(); }
    // The kept ways of that kind that pass the cell, each with the cell's first index on it.
    void PlacesAt(const Kind& kind, const ZRoadMap& graph, ZPoint cell, std::vector<Place>& places) const;
    // The length of a way from its first cell to its cell `index`.
    float LengthAt(size_t way, size_t index) const { return Ways[way].Lengths[index]; }
    size_t GetCount() const { return Ways.size(); }
    void Clear();

private:
    static constexpr uint32_t NO_REGION = 0xFFFFFFFFu;

    // Cells First .. Last (inclusive) of a way that lie in one region.
    struct Run {
        uint32_t Region;
        uint32_t First;
        uint32_t Last;
    };

    struct Way {
        Kind Of;
        std::vector<ZPoint> Cells;
        // Length of the way from its first cell, in cells (a diagonal step counts the square root of 2).
        std::vector<float> Lengths;
        // The cell index of each of the way's points, ascending.
        std::vector<uint32_t> Points;
        // Sorted by region, then by position along the way.
        std::vector<Run> Runs;
        // One bit per cell of the square: whether the way passes it.
        std::vector<uint64_t> Bits;
    };

    static uint32_t RegionOf(const ZRoadMap& graph, ZPoint cell);
    // Find over the cells of StartRegions and GoalRegions.
    bool FindIn(const Kind& kind, ZPoint start, ZPoint goal, Join& join);
    // The cell's region and the regions its links lead to; empty for a cell in no region.
    static void RegionsAround(const ZRoadMap& graph, ZPoint cell, std::vector<uint32_t>& regions);
    // The cells of the way in those regions within REACH of `cell`, in order along the way.
    void CellsNear(const Way& way, const std::vector<uint32_t>& regions, ZPoint cell, std::vector<uint32_t>& out) const;
    // The runs of the way in that region, in order along the way.
    static std::pair<const Run*, const Run*> RunsIn(const Way& way, uint32_t region);

    // Adds `delta` to the count of ways passing each of the way's cells.
    void Mark(Way& way, int delta);

    std::vector<Way> Ways;
    // Per cell of the square, how many kept ways pass it.
    std::vector<uint16_t> Marks;
    int Side = 0;
    std::vector<uint32_t> StartRegions, GoalRegions, InCells, OutCells;
    // Where the next way goes once all the room is taken.
    size_t Oldest = 0;
};

// Appends `cell` unless it equals the last cell; a last cell that lies on the straight line on from the one before it
// to `cell`, heading the same way, is replaced by `cell`.
void ZPathAppendTurn(std::vector<ZPoint>& cells, ZPoint cell);
// The length of the chain of cells from index `from` to `to`, in cells (a diagonal step counts the square root of 2).
float ZPathChainLength(const std::vector<ZPoint>& cells, size_t from, size_t to);
// The octile distance between two cells.
float ZPathOctile(ZPoint a, ZPoint b);
