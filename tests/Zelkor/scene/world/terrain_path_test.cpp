// The grid path finder over the movement grid of a terrain: the ridges that RegenerateObstacles marks and the
// units stamped onto the grid are what the search walks around.
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/paths/ZPathFinder.h"

#include "tests/Zelkor/units/paths/grid_map.h"
#include "tests/Zelkor/units/paths/path_finder_reference.h"

#include <gtest/gtest.h>

namespace {

// A 128 x 128 plain crossed by a ridge along x = 64 with one pass at z = 90 ... 99.
void BuildRidge(ZTerrain& terrain) {
    // The ridge peaks at height 8 on x = 64 and falls 2 per step to 0 at x = 60 and x = 68. Rows
    // 90 ... 99 stay flat, leaving the pass. RegenerateObstacles must follow the height edits so
    // the grid marks the ridge, as the assertions on (64, 40) and (64, 94) confirm.
    for (int z = 0; z < 128; ++z)
        for (int x = 60; x <= 68; ++x)
            if (z < 90 || z > 99)
                terrain.ModifyTerrain(x, z, 8.0f - 2.0f * float(std::abs(x - 64)));
    terrain.RegenerateObstacles();
}

// The same obstacles as a plain bit map, for the reference search.
GridMap ObstaclesOf(const ZDynamicMap& grid) {
    GridMap map(grid.GetWidth(), grid.GetHeight());
    for (int x = 0; x < grid.GetWidth(); ++x)
        for (int z = 0; z < grid.GetHeight(); ++z)
            if (ZMovementGrid::IsTileOccupied(grid.GetTileInfo(x, z)))
                map.Block(x, z);
    return map;
}

// The finder is initialised with the reference map's cost and bits, and the terrain grid serves as
// its dynamic obstacles. A result other than PF_FOUND from FindPathInit is returned at once, such
// as an unreachable goal. Otherwise the search runs in steps of 5000 until it stops reporting
// PF_NOT_FINISHED.
ePathFindRV SearchTerrain(ZPathFinder& finder, const ZDynamicMap& grid, const GridMap& bits, ZPoint from, ZPoint to,
                          ZPath& path) {
    finder.SetDynamicObstaclesMap(&grid);
    EXPECT_EQ(finder.Init(grid.GetWidth(), grid.GetHeight(), bits.Cost.data(), &bits.Bits), PF_FOUND);
    ePathFindRV r = finder.FindPathInit(from, -1, to, -1, 0, 0, 2, 0, 4, &path, Astar);
    if (r != PF_FOUND)
        return r;
    do
        r = finder.FindPathUpdate(5000);
    while (r == PF_NOT_FINISHED);
    return r;
}

TEST(TerrainPath, FinderCrossesTheRidgeThroughItsPassAsTheReferenceDoes) {
    ZTerrain terrain(128, 128);
    BuildRidge(terrain);
    const ZDynamicMap& grid = *terrain.GetDynamicMap();
    ASSERT_TRUE(ZMovementGrid::IsTileOccupied(grid.GetTileInfo(64, 40)));
    ASSERT_FALSE(ZMovementGrid::IsTileOccupied(grid.GetTileInfo(64, 94)));

    const GridMap bits = ObstaclesOf(grid);
    ZPathFinder finder;
    ZPath path(512);
    const ZPoint from{20, 30}, to{110, 30};
    ASSERT_EQ(SearchTerrain(finder, grid, bits, from, to, path), PF_FOUND);
    // The reference A* reports success as 0, and its path must match the finder's point for point.
    const ReferenceResult reference = ReferenceAstar(bits, from, to, false);
    ASSERT_EQ(reference.Result, 0);
    EXPECT_EQ(PathPoints(path), reference.Points);
    bool throughPass = false;
    for (const ZPoint& p : PathPoints(path))
        throughPass |= p.z >= 90 && p.z <= 99 && p.x >= 58 && p.x <= 70;
    EXPECT_TRUE(throughPass);
}

TEST(TerrainPath, UnitStampedInThePassClosesIt) {
    ZTerrain terrain(128, 128);
    BuildRidge(terrain);
    ZDynamicMap& grid = *terrain.GetDynamicMap();
    // Placed at (64, 94.5) facing +x with a 12 x 6 footprint, the unit sits in the pass. Push
    // stamps it onto the grid, and ObstaclesOf runs afterwards so the bit map includes it.
    ZEntity tank(2);
    tank.SetObjID(ZCLSID_ENTITY | (2u << 9) | (40u << 12));
    tank.SetPosition({64.0f, 0.0f, 94.5f});
    tank.SetOrientation({1.0f, 0.0f, 0.0f});
    tank.SetFootprint(12.0f, 6.0f);
    grid.Push(&tank);

    const GridMap bits = ObstaclesOf(grid);
    ZPathFinder finder;
    ZPath path(512);
    EXPECT_EQ(SearchTerrain(finder, grid, bits, {20, 30}, {110, 30}, path), PF_NO_PATH);
    grid.Pop(&tank, {});
    // After Pop the bit map is rebuilt from the grid, so the freed pass is open again for both
    // maps.
    EXPECT_EQ(SearchTerrain(finder, grid, ObstaclesOf(grid), {20, 30}, {110, 30}, path), PF_FOUND);
}

} // namespace
