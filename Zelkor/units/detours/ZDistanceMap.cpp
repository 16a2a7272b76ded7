/*
 * Builds and queries clearance maps over one level's movement grid. Every rebuild passes through a
 * sample: Sample reads the blocked flags of the rectangle widened by the reach, and Build(sample)
 * turns them into measures reading nothing else, so samples taken on the game thread can be built
 * on the worker thread. A reach of one cell takes a neighbour look-up, larger reaches a column
 * pass that relies on the measure splitting into an x and a z term. HoldsClearanceNow gives a
 * reach-one rebuild's answer for a single cell straight from the grid.
 */
#include "Zelkor/units/detours/ZDistanceMap.h"

#include <algorithm>

#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"

namespace {

constexpr int MapLimit = 512;
// Farther than any row of a column from a blocked cell.
constexpr int Far = 2 * MapLimit;

// The term of an offset of d cells: 0, 1, 9, 25 for d = 0, 1, 2, 3. A cell beside a blocked one
// thus measures 1 + 0 = 1, a diagonal neighbour 1 + 1 = 2, and one two cells away along x 9 + 0 =
// 9.
int Term(int d) {
    return d == 0 ? 0 : (2 * d - 1) * (2 * d - 1);
}

} // namespace

ZDistanceMap::ZDistanceMap(int width, int height, int32_t level)
    : Terrain(nullptr), Level(level), Width(std::clamp(width, 0, MapLimit)), Height(std::clamp(height, 0, MapLimit)) {
    // Values lie column by column: cell (x, z) is at x * Height + z. Every cell starts CLEAR until
    // a rebuild.
    Values.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), CLEAR);
}

ZDistanceMap::ZDistanceMap(const ZTerrain* terrain, int32_t level, int reach)
    : Terrain(terrain), Level(level), Reach(std::clamp(reach, 1, static_cast<int>(RADIUS))) {
    const ZDynamicMap* grid = terrain ? terrain->GetDynamicMap() : nullptr;
    if (grid) {
        Width = std::min(grid->GetWidth(), MapLimit);
        Height = std::min(grid->GetHeight(), MapLimit);
    }
    Values.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), CLEAR);
}

const ZDynamicMap* ZDistanceMap::Grid() const {
    if (!Terrain)
        return nullptr;
    return Level == 2 ? Terrain->GetAirDynamicMap() : Terrain->GetDynamicMap();
}

bool ZDistanceMap::IsBlocked(int x, int z, const ZEntity* entity) const {
    return BlockedOn(Grid(), x, z, entity);
}

bool ZDistanceMap::BlockedOn(const ZDynamicMap* grid, int x, int z, const ZEntity* entity) const {
    if (x < 0 || z < 0 || x >= Width || z >= Height)
        return true;
    if (!grid)
        return false;
    const ZDynamicMapTile& tile = grid->GetTile(x, z);
    const uint32_t word = tile.Load();
    if (Level == 0 && (word & ZTILE_FIXED_OBSTACLE))
        return true;
    if ((word & ZTILE_OCCUPANT) == 0)
        return false;
    return OccupantBlocks(grid->GetOccupant(tile), entity);
}

bool ZDistanceMap::HoldsClearanceNow(int x, int z, const ZEntity* entity, int clearance) const {
    if (x < 0 || z < 0 || x >= Width || z >= Height)
        return false;
    if (entity) {
        const ZVector3 at = entity->GetPosition();
        // The entity's own cell, found by truncating its position, counts as clear whatever lies
        // there, as Build forces it to CLEAR.
        if (static_cast<int>(at.x) == x && static_cast<int>(at.z) == z)
            return clearance <= CLEAR;
    }
    const ZDynamicMap* grid = Grid();
    // As in a rebuild, the cells beyond the map's edge around a cell of the map count as free. The measure is 0 on a
    // blocked cell, 1 beside one, 2 diagonally next to one, else R x R.
    auto blocked = [&](int bx, int bz) {
        return bx >= 0 && bz >= 0 && bx < Width && bz < Height && BlockedOn(grid, bx, bz, entity);
    };
    // A cell holds a clearance when its measure is at least that much. Example: clearance 3 with
    // only (x + 1, z + 1) blocked passes the centre and side tests and fails at the diagonals,
    // whose measure 2 is below 3.
    if (clearance <= 0)
        return true;
    if (blocked(x, z))
        return false;
    if (clearance <= 1)
        return true;
    if (blocked(x - 1, z) || blocked(x + 1, z) || blocked(x, z - 1) || blocked(x, z + 1))
        return false;
    if (clearance <= 2)
        return true;
    if (blocked(x - 1, z - 1) || blocked(x - 1, z + 1) || blocked(x + 1, z - 1) || blocked(x + 1, z + 1))
        return false;
    return clearance <= CLEAR;
}

bool ZDistanceMap::OccupantBlocks(const ZEntity* occupant, const ZEntity* entity) const {
    if (!occupant)
        return false;
    const int32_t type = occupant->GetEntityID();
    // Level 0 counts occupants of the two types below; level 1 the three ground types and any
    // other level aircraft, in both cases except the routed entity.
    switch (Level) {
    case 0:
        return type == ENTID_GENERAL || type == ENTID_BUNKER;
    case 1:
        return occupant != entity && (type == ENTID_HUMAN || type == ENTID_CAR || type == ENTID_TANK);
    default:
        return occupant != entity && type == ENTID_AIR;
    }
}

void ZDistanceMap::Build(int x0, int z0, int x1, int z1, const ZEntity* entity) {
    // Game-thread rebuilds go through the same sample as the worker's, into the member Scratch
    // reused between calls.
    Sample(x0, z0, x1, z1, entity, Scratch);
    Build(Scratch);
}

void ZDistanceMap::Sample(int x0, int z0, int x1, int z1, const ZEntity* entity, ZClearanceSample& out) const {
    out.Blocked.clear();
    // x1 below x0 marks the sample empty, which Build rejects; this is what an empty map leaves.
    out.x1 = out.x0 - 1;
    out.OwnX = out.OwnZ = -1;
    if (Width == 0 || Height == 0)
        return;
    out.x0 = std::clamp(x0, 0, Width - 1);
    out.x1 = std::clamp(x1, 0, Width - 1);
    out.z0 = std::clamp(z0, 0, Height - 1);
    out.z1 = std::clamp(z1, 0, Height - 1);
    out.Reach = Reach;
    // Example: a rectangle over columns 10..12 with reach 5 reads columns 5..17, clipped to 0 and
    // Width - 1 at the edges.
    out.bx0 = std::max(0, out.x0 - Reach);
    out.bx1 = std::min(Width - 1, out.x1 + Reach);
    out.bz0 = std::max(0, out.z0 - Reach);
    out.bz1 = std::min(Height - 1, out.z1 + Reach);
    out.Blocked.resize(static_cast<size_t>(out.bx1 - out.bx0 + 1) * static_cast<size_t>(out.bz1 - out.bz0 + 1));
    const ZDynamicMap* grid = Grid();
    // The fast path reads tiles straight from the rows, so it is taken only when the grid has
    // storage and holds the whole widened rectangle; otherwise each cell goes through BlockedOn.
    if (grid && grid->HasStorage() && out.bx1 < grid->GetWidth() && out.bz1 < grid->GetHeight()) {
        // The grid's tiles lie row by row along x: the rectangle is read in that order. The tiles of one unit
        // name the same occupant slot one after the other, so the last slot's answer is kept.
        const size_t depth = static_cast<size_t>(out.bz1 - out.bz0 + 1);
        const int columns = out.bx1 - out.bx0 + 1;
        uint32_t lastSlot = 0;
        bool lastBlocks = false;
        bool known = false;
        for (int bz = out.bz0; bz <= out.bz1; ++bz) {
            const ZDynamicMapTile* row = &grid->GetTile(out.bx0, bz);
            uint8_t* blocked = &out.Blocked[static_cast<size_t>(bz - out.bz0)];
            for (int i = 0; i < columns; ++i) {
                const uint32_t word = row[i].Load();
                bool blocks = false;
                if (Level == 0 && (word & ZTILE_FIXED_OBSTACLE)) {
                    blocks = true;
                } else if (word & ZTILE_OCCUPANT) {
                    if (!known || row[i].Slot != lastSlot) {
                        lastSlot = row[i].Slot;
                        lastBlocks = OccupantBlocks(grid->GetOccupant(row[i]), entity);
                        known = true;
                    }
                    blocks = lastBlocks;
                }
                blocked[static_cast<size_t>(i) * depth] = blocks ? 1 : 0;
            }
        }
    } else {
        size_t i = 0;
        for (int bx = out.bx0; bx <= out.bx1; ++bx)
            for (int bz = out.bz0; bz <= out.bz1; ++bz)
                out.Blocked[i++] = BlockedOn(grid, bx, bz, entity) ? 1 : 0;
    }
    if (entity) {
        const ZVector3 at = entity->GetPosition();
        out.OwnX = static_cast<int>(at.x);
        out.OwnZ = static_cast<int>(at.z);
    }
}

void ZDistanceMap::Build(const ZClearanceSample& sample) {
    // A sample that is empty, reaches past this map or whose flags do not match its widened
    // rectangle leaves the map unchanged.
    const int x0 = sample.x0, z0 = sample.z0, x1 = sample.x1, z1 = sample.z1;
    if (x1 < x0 || x1 >= Width || z1 >= Height ||
        sample.Blocked.size() !=
            static_cast<size_t>(sample.bx1 - sample.bx0 + 1) * static_cast<size_t>(sample.bz1 - sample.bz0 + 1))
        return;
    if (std::clamp(sample.Reach, 0, static_cast<int>(RADIUS)) == 1) {
        BuildWithinOneCell(sample);
        return;
    }
    // The measure splits into a term along x and one along z, so the nearest blocked cell is found per column
    // first: for each column of the widened rectangle and each row of the rectangle, the z term of the nearest
    // blocked cell within the reach of the row, or None.
    const int bx0 = sample.bx0, bx1 = sample.bx1, bz0 = sample.bz0, bz1 = sample.bz1;
    const int reach = std::clamp(sample.Reach, 0, static_cast<int>(RADIUS));
    const int rows = z1 - z0 + 1;
    ColumnTerms.assign(static_cast<size_t>(bx1 - bx0 + 1) * static_cast<size_t>(rows), None);
    ColumnAny.assign(static_cast<size_t>(bx1 - bx0 + 1), 0);
    const size_t depth = static_cast<size_t>(bz1 - bz0 + 1);
    NearestRows.resize(depth);
    // For a fixed column the x term is the same for every row and the z term grows with distance,
    // so the nearest blocked row of each column gives that column's smallest measure.
    for (int bx = bx0; bx <= bx1; ++bx) {
        const uint8_t* column = &sample.Blocked[static_cast<size_t>(bx - bx0) * depth];
        if (std::find(column, column + depth, 1) == column + depth)
            continue;
        // The rows to the nearest blocked cell of the column, looking down, then up.
        int last = -Far;
        // last starts Far rows before the column, so a row with no blocked cell above it gets a
        // distance beyond any reach; next plays the same part below.
        for (size_t i = 0; i < depth; ++i) {
            if (column[i])
                last = static_cast<int>(i);
            NearestRows[i] = static_cast<int>(i) - last;
        }
        int next = static_cast<int>(depth) + Far;
        for (size_t i = depth; i-- > 0;) {
            if (column[i])
                next = static_cast<int>(i);
            NearestRows[i] = std::min(NearestRows[i], next - static_cast<int>(i));
        }
        int16_t* terms = &ColumnTerms[static_cast<size_t>(bx - bx0) * static_cast<size_t>(rows)];
        for (int z = z0; z <= z1; ++z) {
            const int d = NearestRows[static_cast<size_t>(z - bz0)];
            if (d <= reach) {
                terms[z - z0] = static_cast<int16_t>(Term(d));
                ColumnAny[static_cast<size_t>(bx - bx0)] = 1;
            }
        }
    }
    for (int x = x0; x <= x1; ++x) {
        int16_t* values = &Values[static_cast<size_t>(x) * Height + z0];
        std::fill(values, values + rows, None);
        // Only columns within the reach of x are looked at; a column with no term within reach in
        // any row of the rectangle is skipped.
        for (int bx = std::max(bx0, x - reach); bx <= std::min(bx1, x + reach); ++bx) {
            if (!ColumnAny[static_cast<size_t>(bx - bx0)])
                continue;
            const int16_t* terms = &ColumnTerms[static_cast<size_t>(bx - bx0) * static_cast<size_t>(rows)];
            const auto across = static_cast<int16_t>(Term(std::abs(x - bx)));
            for (int z = 0; z < rows; ++z)
                values[z] = std::min(values[z], static_cast<int16_t>(across + terms[z]));
        }
        for (int z = 0; z < rows; ++z)
            if (values[z] >= None)
                values[z] = CLEAR;
    }
    // The entity's cell is cleared last, even when it is blocked or lies outside the rebuilt
    // rectangle.
    if (sample.OwnX >= 0 && sample.OwnZ >= 0 && sample.OwnX < Width && sample.OwnZ < Height)
        Values[static_cast<size_t>(sample.OwnX) * Height + sample.OwnZ] = CLEAR;
}

void ZDistanceMap::BuildWithinOneCell(const ZClearanceSample& sample) {
    // The sample's blocked flags are copied into a rectangle with a free ring of cells around the built one, so that
    // every cell has its eight neighbours at fixed offsets.
    const int columns = sample.x1 - sample.x0 + 3;
    const int rows = sample.z1 - sample.z0 + 1;
    const size_t depth = static_cast<size_t>(rows) + 2;
    Around.assign(static_cast<size_t>(columns) * depth, 0);
    const size_t sampleDepth = static_cast<size_t>(sample.bz1 - sample.bz0 + 1);
    // Only flags within one cell of the rectangle are copied; ring cells that the sample lacks,
    // beyond the map's edge, stay free.
    const int bz0 = std::max(sample.bz0, sample.z0 - 1);
    const int bz1 = std::min(sample.bz1, sample.z1 + 1);
    for (int bx = std::max(sample.bx0, sample.x0 - 1); bx <= std::min(sample.bx1, sample.x1 + 1); ++bx) {
        const uint8_t* from = &sample.Blocked[static_cast<size_t>(bx - sample.bx0) * sampleDepth];
        uint8_t* to = &Around[static_cast<size_t>(bx - sample.x0 + 1) * depth];
        for (int bz = bz0; bz <= bz1; ++bz)
            to[bz - sample.z0 + 1] = from[bz - sample.bz0];
    }
    // The measure is 0 on a blocked cell, 1 beside one, 2 diagonally next to one, else R x R.
    for (int x = sample.x0; x <= sample.x1; ++x) {
        // left, centre and right are columns x - 1, x and x + 1 of Around, and index i is row z0 +
        // i - 1.
        const uint8_t* left = &Around[static_cast<size_t>(x - sample.x0) * depth];
        const uint8_t* centre = left + depth;
        const uint8_t* right = centre + depth;
        int16_t* values = &Values[static_cast<size_t>(x) * Height + sample.z0];
        for (int i = 1; i <= rows; ++i) {
            const bool beside = (left[i] | right[i] | centre[i - 1] | centre[i + 1]) != 0;
            const bool diagonal = (left[i - 1] | left[i + 1] | right[i - 1] | right[i + 1]) != 0;
            values[i - 1] = centre[i] ? int16_t{0} : beside ? int16_t{1} : diagonal ? int16_t{2} : CLEAR;
        }
    }
    if (sample.OwnX >= 0 && sample.OwnZ >= 0 && sample.OwnX < Width && sample.OwnZ < Height)
        Values[static_cast<size_t>(sample.OwnX) * Height + sample.OwnZ] = CLEAR;
}
