/*
 * Keeps up to 128 found paths as chains of cells, each with running lengths, per-region runs and a
 * per-cell pass count, and picks the kept way a new request can ride. Add walks each path segment
 * into cells, records lengths and region runs, then marks the cells. SetSide sizes the count
 * square, and ways added while Side is 0 mark nothing; Clear unmarks every way before forgetting
 * them. Find tries the start's and goal's own regions, then their linked regions, through FindIn,
 * which merges the ordered cells near start and goal.
 */
#include "Zelkor/units/pathmanager/ZPathSharedWays.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/paths/ZPathSegment.h"
#include "Zelkor/units/paths/ZRoadMap.h"

// Straight steps cost 1 and diagonal ones about 1.414, so from (0,0) to (3,1) the distance is
// 3.414.
float ZPathOctile(ZPoint a, ZPoint b) {
    const int dx = std::abs(a.x - b.x);
    const int dz = std::abs(a.z - b.z);
    return static_cast<float>(std::max(dx, dz)) + 0.41421356f * static_cast<float>(std::min(dx, dz));
}

// Indices past the end are ignored, and `from` at or after `to` gives 0.
float ZPathChainLength(const std::vector<ZPoint>& cells, size_t from, size_t to) {
    float length = 0.0f;
    for (size_t k = from + 1; k <= to && k < cells.size(); ++k)
        length += ZPathOctile(cells[k - 1], cells[k]);
    return length;
}

namespace {

// Appends the cells after `a` that the walk between the centres of a and b steps on, up to b.
void WalkSegment(ZPoint a, ZPoint b, std::vector<ZPoint>& cells) {
    (void)ZPathSegmentWalk(
        a, b,
        [&](int x, int z) {
            // Every touched cell is kept, and the walk never stops early.
            cells.push_back(ZPoint{x, z});
            return true;
        },
        [](int, int, int, int) { return true; });
}

} // namespace

void ZPathAppendTurn(std::vector<ZPoint>& cells, ZPoint cell) {
    if (!cells.empty() && cells.back() == cell)
        return;
    const size_t n = cells.size();
    if (n >= 2) {
        const ZPoint a = cells[n - 2];
        const ZPoint b = cells[n - 1];
        const int64_t dx1 = b.x - a.x, dz1 = b.z - a.z;
        const int64_t dx2 = cell.x - b.x, dz2 = cell.z - b.z;
        // The same heading on: the middle cell is no turn.
        if (dx1 * dz2 == dz1 * dx2 && dx1 * dx2 + dz1 * dz2 > 0) {
            cells.back() = cell;
            return;
        }
    }
    cells.push_back(cell);
}

uint32_t ZPathSharedWays::RegionOf(const ZRoadMap& graph, ZPoint cell) {
    if (!graph.Inside(cell.x, cell.z))
        return NO_REGION;
    const uint16_t region = graph.GetRegionValue(cell.x, cell.z);
    if (region >= ZRoadMap::UNASSIGNED)
        return NO_REGION;
    // The block sits in the high 16 bits and the region in the low 16, so equal values mean the
    // same region of the same block. Cells outside the graph or unassigned give NO_REGION.
    return static_cast<uint32_t>(graph.BlockOf(cell.x, cell.z)) << 16 | region;
}

void ZPathSharedWays::Add(const Kind& kind, const ZRoadMap& graph, const ZPath& path) {
    if (path.GetCount() < 2)
        return;
    // Once all the room is taken, the new way takes the oldest one's place and storage.
    Way* slot = nullptr;
    // Ring replacement: Oldest advances only once the vector is full, cycling from 0 to 127.
    if (Ways.size() < ROOM) {
        slot = &Ways.emplace_back();
    } else {
        slot = &Ways[Oldest];
        Oldest = (Oldest + 1) % ROOM;
    }
    Way& way = *slot;
    // Removes the replaced way's marks before its cells are overwritten; for a new way this only
    // sizes Bits.
    Mark(way, -1);
    way.Of = kind;
    way.Cells.clear();
    way.Points.clear();
    way.Lengths.clear();
    way.Runs.clear();
    way.Cells.push_back(ZPoint{path.GetPoint(0).x, path.GetPoint(0).z});
    way.Points.push_back(0);
    // Points[i] is the index in Cells of the path's point i, so the first is 0 and they ascend.
    for (int i = 1; i < path.GetCount(); ++i) {
        WalkSegment(way.Cells.back(), ZPoint{path.GetPoint(i).x, path.GetPoint(i).z}, way.Cells);
        way.Points.push_back(static_cast<uint32_t>(way.Cells.size() - 1));
    }
    way.Lengths.push_back(0.0f);
    for (size_t k = 1; k < way.Cells.size(); ++k)
        way.Lengths.push_back(way.Lengths.back() + ZPathOctile(way.Cells[k - 1], way.Cells[k]));
    for (size_t k = 0; k < way.Cells.size(); ++k) {
        const uint32_t region = RegionOf(graph, way.Cells[k]);
        if (region == NO_REGION)
            continue;
        // Consecutive cells in one region join one run, and a way that leaves a region and returns
        // gets a second run there.
        if (!way.Runs.empty() && way.Runs.back().Region == region && way.Runs.back().Last + 1 == k)
            way.Runs.back().Last = static_cast<uint32_t>(k);
        else
            way.Runs.push_back(Run{region, static_cast<uint32_t>(k), static_cast<uint32_t>(k)});
    }
    // The sort is stable, so runs of one region stay in order along the way, which RunsIn and
    // CellsNear rely on.
    std::stable_sort(way.Runs.begin(), way.Runs.end(), [](const Run& a, const Run& b) { return a.Region < b.Region; });
    Mark(way, 1);
}

void ZPathSharedWays::SetSide(int side) {
    // Clear runs first, while Side and Marks still describe the old square that its unmarking
    // indexes.
    Clear();
    Side = side;
    Marks.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
}

void ZPathSharedWays::Mark(Way& way, int delta) {
    way.Bits.resize((Marks.size() + 63) / 64);
    for (const ZPoint& cell : way.Cells)
        if (cell.x >= 0 && cell.z >= 0 && cell.x < Side && cell.z < Side) {
            const size_t i = static_cast<size_t>(cell.x) * static_cast<size_t>(Side) + static_cast<size_t>(cell.z);
            Marks[i] = static_cast<uint16_t>(Marks[i] + delta);
            if (delta > 0)
                way.Bits[i / 64] |= uint64_t{1} << (i % 64);
            else
                way.Bits[i / 64] &= ~(uint64_t{1} << (i % 64));
        }
}

bool ZPathSharedWays::WayPasses(size_t way, ZPoint cell) const {
    if (cell.x < 0 || cell.z < 0 || cell.x >= Side || cell.z >= Side)
        return false;
    const size_t i = static_cast<size_t>(cell.x) * static_cast<size_t>(Side) + static_cast<size_t>(cell.z);
    const std::vector<uint64_t>& bits = Ways[way].Bits;
    // Guards against a bit array sized for a smaller square.
    return i / 64 < bits.size() && (bits[i / 64] >> (i % 64) & 1u) != 0;
}

bool ZPathSharedWays::Passes(ZPoint cell) const {
    return cell.x >= 0 && cell.z >= 0 && cell.x < Side && cell.z < Side &&
           Marks[static_cast<size_t>(cell.x) * static_cast<size_t>(Side) + static_cast<size_t>(cell.z)] != 0;
}

void ZPathSharedWays::PlacesAt(const Kind& kind, const ZRoadMap& graph, ZPoint cell, std::vector<Place>& places) const {
    places.clear();
    // The shared count rejects cells no way passes before any way is searched.
    if (!Passes(cell))
        return;
    const uint32_t region = RegionOf(graph, cell);
    for (size_t w = 0; w < Ways.size(); ++w) {
        const Way& way = Ways[w];
        if (!(way.Of == kind) || !WayPasses(w, cell))
            continue;
        size_t found = NOWHERE;
        // Only the runs in the cell's region are searched, and the first match, the lowest index
        // on the way, is kept. A cell in no region finds none.
        const auto [first, end] = RunsIn(way, region);
        for (const Run* run = first; run != end && found == NOWHERE; ++run)
            for (uint32_t k = run->First; k <= run->Last; ++k)
                if (way.Cells[k] == cell) {
                    found = k;
                    break;
                }
        if (found != NOWHERE)
            places.push_back(Place{w, found});
    }
}

std::pair<const ZPathSharedWays::Run*, const ZPathSharedWays::Run*> ZPathSharedWays::RunsIn(const Way& way,
                                                                                            uint32_t region) {
    // Runs are sorted by region, so equal_range yields that region's runs in order along the way.
    const auto range = std::equal_range(way.Runs.begin(), way.Runs.end(), Run{region, 0, 0},
                                        [](const Run& a, const Run& b) { return a.Region < b.Region; });
    return {way.Runs.data() + (range.first - way.Runs.begin()), way.Runs.data() + (range.second - way.Runs.begin())};
}

void ZPathSharedWays::RegionsAround(const ZRoadMap& graph, ZPoint cell, std::vector<uint32_t>& regions) {
    regions.clear();
    const uint32_t own = RegionOf(graph, cell);
    if (own == NO_REGION)
        return;
    regions.push_back(own);
    // Links of the cell's block are kept only when they start from the cell's own region, which
    // the low 16 bits give without the block.
    for (const ZRoadMap::Link& link : graph.GetBlock(graph.BlockOf(cell.x, cell.z)).Links) {
        const uint32_t other = static_cast<uint32_t>(link.OtherBlock) << 16 | static_cast<uint32_t>(link.OtherRegion);
        if (static_cast<uint32_t>(link.Region) == (own & 0xFFFFu) &&
            std::find(regions.begin(), regions.end(), other) == regions.end())
            regions.push_back(other);
    }
}

void ZPathSharedWays::CellsNear(const Way& way, const std::vector<uint32_t>& regions, ZPoint cell,
                                std::vector<uint32_t>& out) const {
    out.clear();
    for (const uint32_t region : regions) {
        const auto [first, end] = RunsIn(way, region);
        for (const Run* run = first; run != end; ++run)
            for (uint32_t k = run->First; k <= run->Last; ++k)
                if (ZPathOctile(cell, way.Cells[k]) <= REACH)
                    out.push_back(k);
    }
    // Sorting by index puts the cells of all the regions in order along the way, as FindIn's merge
    // needs.
    std::sort(out.begin(), out.end());
}

bool ZPathSharedWays::Find(const Kind& kind, const ZRoadMap& graph, ZPoint start, ZPoint goal, Join& join) {
    RegionsAround(graph, start, StartRegions);
    RegionsAround(graph, goal, GoalRegions);
    if (StartRegions.empty() || GoalRegions.empty())
        return false;
    // Copied before the members are cut down to their own region, so the wider lists can be
    // restored.
    const std::vector<uint32_t> around[2] = {StartRegions, GoalRegions};
    // The start's and the goal's own regions first: the windowed ways into and out of the way stay inside them.
    StartRegions.resize(1);
    GoalRegions.resize(1);
    if (FindIn(kind, start, goal, join))
        return true;
    StartRegions = around[0];
    GoalRegions = around[1];
    return FindIn(kind, start, goal, join);
}

bool ZPathSharedWays::FindIn(const Kind& kind, ZPoint start, ZPoint goal, Join& join) {
    constexpr float none = std::numeric_limits<float>::max();
    float best = none;
    for (size_t w = 0; w < Ways.size(); ++w) {
        const Way& way = Ways[w];
        if (!(way.Of == kind))
            continue;
        CellsNear(way, StartRegions, start, InCells);
        if (InCells.empty())
            continue;
        CellsNear(way, GoalRegions, goal, OutCells);
        // Along the way: the best cell to join it so far (the estimate to it less the way's length up to it), and at
        // each cell near the goal after it the whole estimate through both.
        float bestIn = none;
        size_t from = 0;
        size_t next = 0;
        for (const uint32_t k : OutCells) {
            // Only in-cells at or before k are admitted, so From never exceeds To.
            for (; next < InCells.size() && InCells[next] <= k; ++next) {
                const uint32_t i = InCells[next];
                // Storing the octile distance less the length lets one best in-cell serve every
                // later out-cell. Joining at length 10, 5 away, costs -5; leaving at length 40, 3
                // from the goal, makes the whole 38, which is 5 + 30 + 3.
                const float cost = ZPathOctile(start, way.Cells[i]) - way.Lengths[i];
                if (cost < bestIn) {
                    bestIn = cost;
                    from = i;
                }
            }
            // No in-cell lies before this out-cell yet, and riding the way backwards is not
            // allowed.
            if (bestIn == none)
                continue;
            const float leave = ZPathOctile(way.Cells[k], goal);
            const float whole = bestIn + way.Lengths[k] + leave;
            if (whole < best) {
                best = whole;
                join = Join{w, from, k, ZPathOctile(start, way.Cells[from]), leave};
            }
        }
    }
    // Best stays at the float maximum only when no way gave an in and out pair.
    return best != none;
}

size_t ZPathSharedWays::IndexOf(const Join& join, const ZRoadMap& graph, ZPoint cell, size_t from, size_t to) const {
    const Way& way = Ways[join.Way];
    // Searches only the runs in the cell's region, clipped to from through to.
    const auto [first, end] = RunsIn(way, RegionOf(graph, cell));
    for (const Run* run = first; run != end; ++run)
        for (size_t k = std::max<size_t>(run->First, from); k <= std::min<size_t>(run->Last, to); ++k)
            if (way.Cells[k] == cell)
                return k;
    return NOWHERE;
}

void ZPathSharedWays::PointsBetween(const Join& join, std::vector<size_t>& indices) const {
    indices.clear();
    const std::vector<uint32_t>& points = Ways[join.Way].Points;
    // upper_bound skips points at or before From, and the loop stops before To.
    for (auto p = std::upper_bound(points.begin(), points.end(), join.From); p != points.end() && *p < join.To; ++p)
        indices.push_back(*p);
}

void ZPathSharedWays::Clear() {
    // Unmarking every way brings Marks back to all zero without refilling it.
    for (Way& way : Ways)
        Mark(way, -1);
    Ways.clear();
    Oldest = 0;
}
