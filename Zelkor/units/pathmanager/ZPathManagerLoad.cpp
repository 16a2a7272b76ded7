// Loading the grid path manager from a level's map, width preprocessing and the windowed local search.
#include "Zelkor/units/pathmanager/ZPathManager.h"

#include <algorithm>
#include <cstdlib>

#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/detours/ZLocalPathFinder.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/paths/ZRoadMap.h"

namespace {

// Scenery at least this strong blocks the wider ground units' region graph.
constexpr int32_t WideScenery = 5;
// Window margin around the bounding box of a local search, and the window's room.
constexpr int64_t WindowMargin = 16;
constexpr int64_t WindowRoom = ZLocalPathFinder::MAX_WINDOW_CELLS;
// Clearance of aircraft searches.
constexpr uint8_t AircraftClearance = 18;

// Search bytes of the windowed searches: no turning, straight shortcuts, heights shifted down by 4.
constexpr uint8_t LoadArcTolerance = 2;
constexpr uint8_t LoadSmoothing = 1;
constexpr uint8_t LoadCostShift = 4;

} // namespace

// Aircraft (width class 0) search with a clearance of 18. A ground mover gets 0 when `flag` is set
// or it is a human, and otherwise its width class, 1 or 2.
uint8_t ZPathManager::Clearance(const ZPathMover& mover, bool flag) {
    const int w = mover.WidthClass;
    return w == 0 ? AircraftClearance : (flag || mover.TypeCode == ENTID_HUMAN ? 0 : static_cast<uint8_t>(w));
}

int ZPathManager::SearchRoom(const ZPathMover& mover, bool flag) {
    // The local finder widens obstacles by one cell for a clearance of 0 or 1 and by half the clearance above.
    const uint8_t clearance = Clearance(mover, flag);
    // A clearance of 18 gives 9, a clearance of 2 gives 1, and a clearance of 0 or 1 gives 1.
    return clearance <= 1 ? 1 : clearance / 2;
}

// Fails without terrain or when its grids cannot be captured; otherwise everything is built from
// the fresh copy.
ZPMRV ZPathManager::LoadFromZMap(ZTerrain* terrain) {
    ZPathMapSource source;
    if (!terrain || !source.Capture(*terrain))
        return ZPM_FAILED;
    return LoadFromSource(source);
}

ZPMRV ZPathManager::LoadFromSource(const ZPathMapSource& source) {
    // Stays false until the cost map and obstacle bits exist at the new stride, so a failed load
    // leaves the manager unloaded and PreprocessWidth refusing.
    Loaded = false;
    Source = source;
    MapWidth = Source.Width;
    MapHeight = Source.Height;
    GroundView = ZPathGridView(Source.GroundGrid, &Source.Ground);
    AirView = ZPathGridView(Source.AirGrid, &Source.Air);
    for (ZPathFinderLandmarks& landmarks : Landmarks)
        landmarks.Clear();
    Rooms.Clear();
    // Every per-cell array covers the level's own square, so that a small level prepares in proportion to its size.
    const int stride = ZPathMapSource::StrideFor(MapWidth, MapHeight);
    const int cells = stride * stride;
    // The cost map is reallocated only when the stride changes or none exists. If the allocation
    // fails, Stride becomes 0, so the next load tries again.
    if (stride != Stride || !CostMap) {
        CostMap.reset(new (std::nothrow) uint8_t[static_cast<size_t>(cells)]);
        Stride = CostMap ? stride : 0;
    }
    SharedWays.SetSide(Stride);
    if (StaticObstacles.GetBitCount() != cells)
        StaticObstacles = ZBitArray(cells);
    // An empty or differently sized capture fails here, after the views, landmarks and rooms were
    // already reset.
    if (!CostMap || static_cast<int>(Source.Cost.size()) != cells || StaticObstacles.GetBitCount() != cells)
        return ZPM_FAILED;
    StaticObstacles.DisableAll();
    Loaded = true;

    // Aircraft: only the tallest scenery, no widening.
    const int32_t tallScenery = 5 * MapWidth - 5;
    // Copied while StaticObstacles is still all clear, so aircraft are blocked neither by the
    // ground's fixed obstacles nor by the cells outside the level.
    ClassObstacles[0] = StaticObstacles;
    for (int cell = 0; cell < cells; ++cell)
        if (Source.Air.IsScenery(cell) && Source.Air.Strength[static_cast<size_t>(cell)] >= tallScenery)
            ClassObstacles[0].Enable(cell);
    // Each PreprocessWidth call below overwrites this, so after a successful load it holds the
    // last ground class prepared.
    PreprocessedWidth = 10;
    if (RoadMaps[0])
        RoadMaps[0]->Build(nullptr, Stride, Stride, ClassObstacles[0]);

    // Ground: the cost of a cell is its height; the ground grid's fixed obstacles block every ground class.
    std::copy(Source.Cost.begin(), Source.Cost.end(), CostMap.get());
    // Cells of the stride square outside the level are blocked as well. With a 300 by 200 level in
    // a 384 stride, that is every cell with x at least 300 or z at least 200.
    for (int x = 0; x < Stride; ++x)
        for (int z = 0; z < Stride; ++z) {
            const int cell = x * Stride + z;
            if (x >= MapWidth || z >= MapHeight || Source.Ground.Fixed[static_cast<size_t>(cell)])
                StaticObstacles.Enable(cell);
        }
    for (int w = 1; w < WIDTH_CLASSES; ++w) {
        ClassObstacles[w] = StaticObstacles;
        // Class 1 is blocked by any scenery (strength 0 or more); wider classes are blocked only
        // by scenery of strength 5 or more.
        const int32_t least = w == 1 ? 0 : WideScenery;
        for (int cell = 0; cell < cells; ++cell)
            if (Source.Ground.IsScenery(cell) && Source.Ground.Strength[static_cast<size_t>(cell)] >= least)
                ClassObstacles[w].Enable(cell);
        (void)PreprocessWidth(static_cast<uint8_t>(w), 255, ClassObstacles[w]);
        if (RoadMaps[w])
            RoadMaps[w]->Build(nullptr, Stride, Stride, ClassObstacles[w]);
    }
    return ZPM_OK;
}

// Only width 2 changes the bits: every blocked cell blocks the 3 by 3 square around it, and a
// one-cell border inside the level's rectangle is blocked. Width 1 and any other width return at
// once, and the second argument is unused.
ZPMRV ZPathManager::PreprocessWidth(uint8_t width, uint8_t, ZBitArray& bits) {
    if (!Loaded)
        return ZPM_NOT_LOADED;
    PreprocessedWidth = width;
    if (width != 1 && width != 2)
        return ZPM_OK;
    const int r = width - 1;
    if (r == 0)
        return ZPM_OK;
    if (bits.GetBitCount() != Stride * Stride)
        return ZPM_FAILED;
    // The widening reads a copy, so cells blocked by this pass do not spread further and each
    // obstacle grows by exactly r cells.
    const ZBitArray original = bits;
    for (int x = 0; x < Stride; ++x)
        for (int z = 0; z < Stride; ++z) {
            if (!original.IsEnabled(x * Stride + z))
                continue;
            for (int i = std::max(0, x - r); i <= std::min(Stride - 1, x + r); ++i)
                for (int j = std::max(0, z - r); j <= std::min(Stride - 1, z + r); ++j)
                    bits.Enable(i * Stride + j);
        }
    // The border follows the edge of the level, not of the stride square, whose outer cells are
    // already blocked.
    const int right = std::min(MapWidth, Stride);
    const int bottom = std::min(MapHeight, Stride);
    for (int x = 0; x < right; ++x)
        for (int z = 0; z < bottom; ++z)
            if (x < r || z < r || x >= right - r || z >= bottom - r)
                bits.Enable(x * Stride + z);
    return ZPM_OK;
}

// Builds and measures every landmark of the class in one call, returning only when they are
// complete. Null only when building cannot begin; widthClass indexes the arrays directly.
const ZPathFinderLandmarks* ZPathManager::GetLandmarks(int widthClass) {
    ZPathFinderLandmarks& landmarks = Landmarks[widthClass];
    if (!landmarks.IsBuilt() && !landmarks.Begin(ClassObstacles[widthClass], MapWidth, MapHeight, Stride))
        return nullptr;
    while (!landmarks.IsComplete())
        landmarks.MeasureNext();
    return &landmarks;
}

// Does one measuring step per call so the work can be spread over idle time, and returns true
// while a step was done.
bool ZPathManager::MeasureIdleLandmark() {
    if (!Loaded)
        return false;
    // The narrow ground units first: they are the most, and their searches the longest.
    for (int w : {1, 2, 0}) {
        ZPathFinderLandmarks& landmarks = Landmarks[w];
        if (landmarks.IsComplete())
            continue;
        if (!landmarks.IsBuilt() && !landmarks.Begin(ClassObstacles[w], MapWidth, MapHeight, Stride))
            continue;
        landmarks.MeasureNext();
        return true;
    }
    // Reached once no class has a step left, including a class whose landmarks could not begin.
    // The release store publishes the measured landmarks to threads that acquire Prepared.
    Prepared.store(true, std::memory_order_release);
    return false;
}

// Returns false for a class out of range, a missing road map, a cell outside the square, or a road
// map built for another stride. Otherwise it is true where the road map's region value is above
// UNASSIGNED.
bool ZPathManager::InWideObstacles(int x, int z, int widthClass) const {
    if (widthClass < 0 || widthClass >= WIDTH_CLASSES || !RoadMaps[widthClass] || !InSquare(x, z) ||
        RoadMaps[widthClass]->GetSide() != Stride)
        return false;
    return RoadMaps[widthClass]->GetRegionValue(x, z) > ZRoadMap::UNASSIGNED;
}

ZPMRV ZPathManager::FindLocalPath(const ZTerrainPoint& from, const ZTerrainPoint& to, const ZPathMover& mover,
                                  ZPath** out, bool flag, bool exact) {
    *out = nullptr;
    if (!LocalFinder || !CostMap)
        return ZPM_FAILED;
    const int w = mover.WidthClass;
    const int64_t dx = std::abs(to.x - from.x);
    const int64_t dz = std::abs(to.z - from.z);
    // The window's area with the full margin: from (0,0) to (10,20) it is 43 by 53, or 2279 cells.
    // Any move needing a larger window fails at once.
    const int64_t atMargin = (dx + 2 * WindowMargin + 1) * (dz + 2 * WindowMargin + 1);
    if (atMargin > WindowRoom)
        return ZPM_FAILED;
    int64_t margin = WindowMargin;
    // Exactly at the limit, the margin shrinks by one cell.
    if (atMargin == WindowRoom)
        margin = WindowMargin - 1;
    ZPath* path = GetFreePath();
    if (!path)
        return ZPM_FAILED;
    path->SetOwner(this);
    path->SetEntity(mover.Entity);
    path->SetInUse(true);

    ZTerrainPoint corner1;
    // Corners are clamped to the level, so near an edge the window is smaller than the margin
    // asks.
    corner1.x = std::max<int32_t>(0, std::min(from.x, to.x) - static_cast<int32_t>(margin));
    corner1.z = std::max<int32_t>(0, std::min(from.z, to.z) - static_cast<int32_t>(margin));
    ZTerrainPoint corner2;
    corner2.x = std::min<int32_t>(MapWidth - 1, std::max(from.x, to.x) + static_cast<int32_t>(margin));
    corner2.z = std::min<int32_t>(MapHeight - 1, std::max(from.z, to.z) + static_cast<int32_t>(margin));

    // Class 0 searches the air grid; every other class searches the ground grid.
    ZPathGridView& view = w == 0 ? AirView : GroundView;
    if (!view.IsValid()) {
        ReleasePath(path);
        return ZPM_FAILED;
    }
    view.SetMover(mover.ObjectId);
    const uint8_t clearance = Clearance(mover, flag);
    const ePathFindRV r = LocalFinder->FindSmallPath(RoadMaps[w].get(), mover.Strength, clearance, corner1, corner2,
                                                     from, to, LoadArcTolerance, LoadSmoothing, LoadCostShift,
                                                     CostMap.get(), &view, path, exact, Stride);
    // Every failure after GetFreePath hands the path back to the pool before returning.
    if (r != PF_FOUND) {
        ReleasePath(path);
        return ZPM_FAILED;
    }
    // The finder empties the path it writes, which frees it: it stays the caller's.
    path->SetInUse(true);
    path->SetEntity(mover.Entity);
    path->SetManagerWord(0);
    // A path of no points, or of one point repeated, moves nowhere. It is released and *out stays
    // null, yet the call still returns ZPM_OK, so callers must check *out.
    const bool empty = path->GetCount() == 0 || (path->GetCount() == 2 && path->GetPoint(0) == path->GetPoint(1));
    if (empty)
        ReleasePath(path);
    else
        *out = path;
    return ZPM_OK;
}
