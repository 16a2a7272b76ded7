/*
 * Tests ZDynamicMap, the tile grid that records which entity's footprint covers each tile, by
 * stamping test entities with Push and checking the grid through the Owned and Rectangle helpers.
 * Entities come from MakeEntity, whose object IDs carry a side and an index so each test entity
 * owns distinct tiles. The tests cover stamping and clearing with Pop and Forget, axis-aligned and
 * rotated footprints (the rotated ones checked against an exact rectangle), IsObstacle's test mode
 * and counters, passability queries, water, a grid without storage, and a reader thread racing the
 * stamping thread. The scene tests go through the ZSceneManager singleton and end with
 * DeleteInstance before releasing their entities.
 */
#include "Zelkor/scene/world/ZDynamicMap.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <utility>

namespace {

// Packs the side at bit 9 and the index from bit 12 onto the entity class bits, so sides must stay
// below 8 to keep clear of the index. Example: side 1, index 5 adds 512 and 20480.
constexpr uint32_t MapEntityID(uint32_t side, uint32_t index) {
    return ZCLSID_ENTITY | (side << 9) | (index << 12);
}

// The default type 2 is the one the CantGoThere test calls "a dead unit of type 2"; callers pass
// ENTID_* values for other kinds.
std::unique_ptr<ZEntity> MakeEntity(uint32_t side, uint32_t index, ZVector3 position, ZVector3 direction, float width,
                                    float length, int32_t type = 2) {
    auto e = std::make_unique<ZEntity>(type);
    e->SetObjID(MapEntityID(side, index));
    e->SetPosition(position);
    e->SetOrientation(direction);
    e->SetFootprint(width, length);
    return e;
}

using Cells = std::set<std::pair<int, int>>;

// The tiles that belong to the entity.
Cells Owned(const ZDynamicMap& map, const ZEntity& e) {
    Cells cells;
    // Scans every tile, so the cost is width times height per call. It also checks that each owned
    // tile resolves back to this entity, making a stamp whose occupant lookup fails show up as a
    // test failure.
    for (int z = 0; z < map.GetHeight(); ++z)
        for (int x = 0; x < map.GetWidth(); ++x) {
            const ZDynamicMapTile& tile = map.GetTile(x, z);
            if (tile.Load() != 0 && ZDynamicMap::IsOwner(tile.Load(), e.GetObjID())) {
                EXPECT_EQ(map.GetOccupant(tile), &e);
                cells.insert({x, z});
            }
        }
    return cells;
}

// Bounds are inclusive on both axes: Rectangle(9, 11, 19, 21) holds 3 x 3 = 9 cells. If x0 > x1 or
// z0 > z1, the set is empty.
Cells Rectangle(int x0, int x1, int z0, int z1) {
    Cells cells;
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            cells.insert({x, z});
    return cells;
}

TEST(DynamicMapFootprint, OneTileEntityTakesItsTileUnlessAnotherHoldsIt) {
    ZDynamicMap map(128, 128);
    // Both centres floor into tile (10, 20), so they compete for the same tile.
    auto first = MakeEntity(1, 5, {10.7f, 0.0f, 20.2f}, {0, 0, 1}, 1.0f, 1.0f);
    auto second = MakeEntity(2, 6, {10.1f, 0.0f, 20.9f}, {0, 0, 1}, 1.0f, 1.0f);
    // The fixed obstacle is placed before either stamp, yet the first entity still takes the tile,
    // so the obstacle bit and the ownership share one tile word.
    map.PutStaticObstacle(10, 20);
    map.Push(first.get());
    EXPECT_EQ(Owned(map, *first), (Cells{{10, 20}}));
    map.Push(second.get());
    EXPECT_EQ(Owned(map, *first), (Cells{{10, 20}})) << "the second stamp is refused";
    EXPECT_TRUE(Owned(map, *second).empty());
    // The second entity owns nothing here, so its Pop must leave the first entity's tile alone.
    map.Pop(second.get(), {});
    EXPECT_EQ(Owned(map, *first).size(), 1u) << "clearing removes only one's own tiles";
    map.Pop(first.get(), {});
    EXPECT_EQ(map.GetTile(10, 20).Load(), ZTILE_FIXED_OBSTACLE) << "the static bit stays through stamp and clear";
    EXPECT_EQ(map.GetOccupant(10, 20), nullptr);
}

// A forgotten entity leaves no tile naming it, also where a stamp was left behind when it moved, while another
// entity's tiles and fixed obstacles stay.
TEST(DynamicMapFootprint, ForgottenEntityLeavesNoTile) {
    ZDynamicMap map(64, 64);
    auto gone = MakeEntity(1, 5, {40.5f, 0.0f, 40.5f}, {0, 0, 1}, 3.0f, 3.0f);
    auto other = MakeEntity(2, 6, {30.5f, 0.0f, 30.5f}, {0, 0, 1}, 1.0f, 1.0f);
    map.PutStaticObstacle(11, 21);
    // A 3 x 3 footprint around (40.5, 40.5); its size is kept so the re-stamp at the end can be
    // compared with it.
    map.Push(gone.get());
    const size_t stamp = Owned(map, *gone).size();
    gone->SetPosition({10.5f, 0.0f, 20.5f});
    // The move is not preceded by a Pop, so the old stamp stays and the entity owns tiles at both
    // places.
    map.Push(gone.get());
    map.Push(other.get());
    ASSERT_GT(Owned(map, *gone).size(), stamp) << "stamped at both places";
    map.Forget(gone.get());
    // Forgetting a null entity must be a no-op.
    map.Forget(nullptr);
    EXPECT_TRUE(Owned(map, *gone).empty());
    // This 3 x 3 block is the second stamp around (10.5, 20.5); it includes the fixed obstacle at
    // (11, 21), which must keep its bit.
    for (const auto& [x, z] : Rectangle(9, 11, 19, 21))
        EXPECT_EQ(map.GetOccupant(x, z), nullptr);
    EXPECT_EQ(map.GetTile(11, 21).Load(), ZTILE_FIXED_OBSTACLE);
    EXPECT_EQ(Owned(map, *other), (Cells{{30, 30}}));
    // An entity stamped later, even at the same address, takes a fresh slot.
    gone->SetPosition({40.5f, 0.0f, 40.5f});
    map.Push(gone.get());
    EXPECT_EQ(Owned(map, *gone).size(), stamp);
}

// Type is the large entity's type, Unit says whether ZEF_UNIT is set on it, Test says it is only
// passed to IsObstacle instead of being stamped, and Radius is the expected result.
struct RadiusCase {
    const char* Name;
    int32_t Type;
    bool Unit;
    bool Test;
    float Radius;
};

TEST(DynamicMapFootprint, LargestUnitRadiusGrowsOnlyWithStampedUnits) {
    // Each row stamps (or only tests) a 6 x 8 footprint (radius 5) on a grid that already holds a 2 x 2 unit.
    const RadiusCase cases[] = {
        {"a tank of a player", ENTID_TANK, true, false, 5.0f},
        {"a soldier of a player", ENTID_HUMAN, true, false, 5.0f},
        {"an aircraft of a player", ENTID_AIR, true, false, 5.0f},
        {"a bunker, which no unit avoids", ENTID_BUNKER, true, false, std::sqrt(2.0f)},
        {"scenery", ENTID_GENERAL, false, false, std::sqrt(2.0f)},
        {"a tank that is not a unit", ENTID_TANK, false, false, std::sqrt(2.0f)},
        {"a tank whose footprint is only tested", ENTID_TANK, true, true, std::sqrt(2.0f)},
    };
    for (const RadiusCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh grid for each row, so the radius starts at 0 before anything is stamped.
        ZDynamicMap map(64, 64);
        EXPECT_EQ(map.LargestUnitRadius(), 0.0f);
        auto small = MakeEntity(1, 1, {10.5f, 0.0f, 10.5f}, {0, 0, 1}, 2.0f, 2.0f, ENTID_CAR);
        small->FlagEnable(ZEF_UNIT);
        map.Push(small.get());
        // Half the diagonal of 6 x 8 is sqrt(3² + 4²) = 5. The 2 x 2 car gives sqrt(1 + 1) =
        // sqrt(2), which is what remains whenever the large entity does not count.
        auto large = MakeEntity(1, 2, {30.5f, 0.0f, 30.5f}, {0, 0, 1}, 6.0f, 8.0f, c.Type);
        if (c.Unit)
            large->FlagEnable(ZEF_UNIT);
        if (c.Test)
            (void)map.IsObstacle(large.get(), nullptr, nullptr);
        else
            map.Push(large.get());
        EXPECT_FLOAT_EQ(map.LargestUnitRadius(), c.Radius);
    }
}

struct AxisCase {
    const char* Name;
    ZVector3 Direction;
    float Width, Length;
    Cells Expected;
};

TEST(DynamicMapFootprint, AxisAlignedFootprints) {
    // With the centre in tile (50, 60), length 5 along x gives columns 47 to 53 (7 tiles) and
    // width 2 gives rows 59 to 61. The "-x" row points the other way with a slight z tilt and
    // expects the same cells.
    const AxisCase cases[] = {
        {"along +x", {1, 0, 0}, 2.0f, 5.0f, Rectangle(47, 53, 59, 61)},
        {"along -x", {-1, 0, 0.05f}, 2.0f, 5.0f, Rectangle(47, 53, 59, 61)},
        {"along z", {0, 0, 1}, 2.0f, 5.0f, Rectangle(49, 51, 57, 63)},
        {"one tile wide", {0, 0, -1}, 1.0f, 3.0f, Rectangle(50, 50, 58, 62)},
    };
    for (const AxisCase& c : cases) {
        ZDynamicMap map(128, 128);
        auto e = MakeEntity(1, 7, {50.6f, 0.0f, 60.3f}, c.Direction, c.Width, c.Length);
        map.Push(e.get());
        EXPECT_EQ(Owned(map, *e), c.Expected) << c.Name;
        // The same entity is popped after each row, so each row starts with no tiles owned by it.
        map.Pop(e.get(), {});
        EXPECT_TRUE(Owned(map, *e).empty()) << c.Name;
    }
}

TEST(DynamicMapFootprint, RotatedRectanglesMatchABruteForceRasteriser) {
    // A fixed seed keeps the 300 trials the same on every run.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> position(20.0f, 108.0f), angle(0.0f, 6.2831853f), size(1.5f, 14.0f);
    ZDynamicMap map(128, 128);
    int rotated = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const float a = angle(rng);
        const ZVector3 direction(std::cos(a), 0.0f, std::sin(a));
        // Directions close to an axis are skipped so that only clearly rotated rectangles are
        // checked. The final count makes sure most trials survive this filter.
        if (std::fabs(direction.x) > 0.99f || std::fabs(direction.z) > 0.99f)
            continue;
        ++rotated;
        const float width = size(rng), length = size(rng);
        // Each trial gets its own index. With sides up to 14, the half diagonal is at most about
        // 9.9, so centres between 20 and 108 keep the footprint inside the 128-tile grid.
        auto e = MakeEntity(3, 100 + trial, {position(rng), 0.0f, position(rng)}, direction, width, length);
        map.Push(e.get());
        const Cells covered = Owned(map, *e);

        // The exact rectangle the footprint stands for: a lattice point well inside must be covered, and nothing
        // may be covered far outside it. The margin allows for the corners' rounding (the fourth corner is made
        // from the other three and may be off by one and a half tiles on each axis) and the edges' rounding.
        const ZVector3 c = e->GetPosition();
        const ZVector3 side(-direction.z, 0.0f, direction.x);
        // Half extents widened by 0.375. For widths below 4.25, hw - 2.5 is negative, so no tile
        // is required to be covered across the narrow axis; only the outer bound is checked there.
        const float hw = (width + 0.75f) * 0.5f, hl = (length + 0.75f) * 0.5f;
        for (int z = 0; z < 128; ++z)
            for (int x = 0; x < 128; ++x) {
                // Lattice offset from the centre, projected onto the perpendicular (side) and the
                // heading (direction) to get distances across and along the rectangle.
                const ZVector3 d(float(x) - c.x, 0.0f, float(z) - c.z);
                const float across = std::fabs(d.Dot(side)), along = std::fabs(d.Dot(direction));
                const bool inside = across <= hw - 2.5f && along <= hl - 2.5f;
                const bool near = across <= hw + 2.5f && along <= hl + 2.5f;
                const bool isCovered = covered.count({x, z}) != 0;
                if (inside) {
                    ASSERT_TRUE(isCovered) << "trial " << trial << " misses " << x << ", " << z;
                }
                if (isCovered) {
                    ASSERT_TRUE(near) << "trial " << trial << " covers " << x << ", " << z;
                }
            }
        // The grid is reused across trials, so each footprint is cleared and checked gone before
        // the next trial.
        map.Pop(e.get(), {});
        ASSERT_TRUE(Owned(map, *e).empty());
    }
    EXPECT_GT(rotated, 250);
}

TEST(DynamicMapFootprint, TestModeCountsObstaclesAndOtherEntities) {
    ZDynamicMap map(128, 128);
    // The mover covers 28 ... 32 on both axes; it tests the square 37 ... 41 around (39, 39).
    auto mover = MakeEntity(1, 1, {30.0f, 0.0f, 30.0f}, {0, 0, 1}, 3.0f, 3.0f);
    // The 2 x 1 enemy covers three tiles of the tested square, which is where the unit count of 3
    // comes from.
    auto enemy = MakeEntity(2, 2, {40.0f, 0.0f, 40.0f}, {0, 0, 1}, 2.0f, 1.0f);
    enemy->SetStrength(5);
    map.Push(mover.get());
    map.Push(enemy.get());
    map.PutStaticObstacle(38, 38);
    // Counters start at -1 so a call that never writes them would fail the checks.
    int32_t obstacles = -1, units = -1;
    bool free = true;
    ZEntity* met[32] = {};
    ZVector3 centre(39.0f, 0.0f, 39.0f);
    const float w = 3.0f, l = 3.0f;
    // The return value is 1 in the cases where another entity is met and 0 in the cases with only
    // obstacles or the mover's own tiles, as the later calls show.
    EXPECT_EQ(map.IsObstacle(centre, {0, 0, 1}, 1, w, l, &obstacles, &units, &free, mover.get(), met), 1);
    EXPECT_EQ(obstacles, 1);
    EXPECT_EQ(units, 3) << "counted per tile";
    EXPECT_FALSE(free);
    EXPECT_EQ(met[0], enemy.get()) << "listed once";
    EXPECT_EQ(met[1], nullptr);
    ZVector3 home(30.0f, 0.0f, 30.0f);
    EXPECT_EQ(map.IsObstacle(home, {0, 0, 1}, 1, w, l, &obstacles, &units, &free, mover.get(), met), 0);
    EXPECT_TRUE(free) << "its own footprint";

    // Past the grid's storage every tile is an obstacle.
    ZVector3 edge(127.0f, 0.0f, 64.0f);
    EXPECT_EQ(map.IsObstacle(edge, {0, 0, 1}, 1, w, l, &obstacles, &units, &free, nullptr, nullptr), 0);
    EXPECT_EQ(obstacles, 10) << "columns 128 and 129 of five rows";
    EXPECT_FALSE(free);

    // A unit that lets others through while it does not block.
    map.Pop(enemy.get(), {});
    // The flag is set between Pop and Push, so the new stamp is made with it.
    enemy->SetStateFlags(ZES_LETS_THROUGH);
    map.Push(enemy.get());
    ZVector3 around(40.0f, 0.0f, 42.0f);
    // Rows 40 to 44 overlap the enemy, so it is still counted, but free stays true.
    EXPECT_EQ(map.IsObstacle(around, {0, 0, 1}, 9, w, l, &obstacles, &units, &free, mover.get(), met), 1);
    EXPECT_EQ(units, 3);
    EXPECT_TRUE(free);
    around = ZVector3(40.0f, 0.0f, 40.0f);
    // The one-tile test hands back the occupant.
    const float one = 1.0f;
    ZEntity* occupant = nullptr;
    EXPECT_EQ(map.IsObstacle(around, {0, 0, 1}, 9, one, one, &obstacles, &units, &free, mover.get(), &occupant), 1);
    EXPECT_EQ(occupant, enemy.get());
    EXPECT_TRUE(free);
}

TEST(DynamicMapQueries, CantGoThere) {
    ZDynamicMap map(128, 128);
    auto scenery = MakeEntity(0, 3, {40.0f, 0, 40.0f}, {0, 0, 1}, 1.0f, 1.0f, ENTID_GENERAL);
    scenery->SetStrength(10);
    auto unit = MakeEntity(2, 4, {50.0f, 0, 50.0f}, {0, 0, 1}, 1.0f, 1.0f);
    unit->SetStrength(3);
    auto searching = MakeEntity(2, 5, {60.0f, 0, 60.0f}, {0, 0, 1}, 1.0f, 1.0f);
    searching->SetStrength(3);
    auto weak = MakeEntity(2, 6, {70.0f, 0, 70.0f}, {0, 0, 1}, 1.0f, 1.0f);
    weak->SetStrength(0);
    for (ZEntity* e : {scenery.get(), unit.get(), searching.get(), weak.get()})
        map.Push(e);
    // The flag is set after the stamp, so the query reads it from the occupant at query time.
    searching->SetStateFlags(ZES_SEARCHING_PATH);
    map.PutStaticObstacle(20, 20);
    // This ID belongs to no stamped entity, so no tile counts as the mover's own.
    const uint32_t me = MapEntityID(1, 9);
    struct Case {
        int X, Z;
        uint32_t Mover;
        int32_t Strength;
        bool Blocked;
    } cases[] = {
        {10, 10, me, 1, false},                  // empty
        {20, 20, me, 1, true},                   // static obstacle
        {40, 40, me, 1, true},                   // scenery stronger than the mover
        {40, 40, me, 10, false},                 // as strong: breaks through
        {40, 40, scenery->GetObjID(), 1, false}, // its own tile
        {50, 50, me, 100, true},                 // another unit
        {50, 50, unit->GetObjID(), 1, false},    // its own tile
        {60, 60, me, 1, false},                  // the occupant is searching a path
        {70, 70, me, 1, false},                  // strength below 1, another side, mover not harmless
        {70, 70, me, 0, true},                   // a mover of strength 0 does not pass
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.CantGoThereNoCheck(c.X, c.Z, c.Mover, c.Strength), c.Blocked) << c.X << ", " << c.Strength;
    // Only the dead flag changes here; the stamp stays as it is.
    unit->SetDead(true);
    EXPECT_TRUE(map.CantGoThereNoCheck(50, 50, me, 1)) << "a dead unit of type 2 still blocks";
    unit->SetEntityID(ENTID_HUMAN);
    EXPECT_FALSE(map.CantGoThereNoCheck(50, 50, me, 1)) << "a dead human does not";

    // Without the map-rectangle check, column 0 and column 128 are refused and column 1 is
    // allowed, so the grid's outermost columns and anything beyond them block.
    EXPECT_TRUE(map.CantGoThere(0, 10, me, 1, false));
    EXPECT_FALSE(map.CantGoThere(1, 10, me, 1, false));
    EXPECT_TRUE(map.CantGoThere(128, 10, me, 1, false));
    // ZGlobal::MapRect is global state shared with other tests, so it is saved here and restored
    // below.
    const ZRect saved = ZGlobal::MapRect;
    ZGlobal::MapRect = ZRect(5, 5, 100, 100);
    EXPECT_TRUE(map.CantGoThere(5, 10, me, 1, true)) << "the rectangle's own border is refused";
    EXPECT_FALSE(map.CantGoThere(6, 10, me, 1, true));
    EXPECT_TRUE(map.CantGoThere(10, 100, me, 1, true));
    ZGlobal::MapRect = ZRect(0, 0, 512, 512);
    EXPECT_TRUE(map.CantGoThere(300, 10, me, 1, true)) << "a map rectangle larger than the grid";
    ZGlobal::MapRect = saved;

    // Outside the grid a tile counts as breakable, while a unit's tile does not.
    EXPECT_TRUE(map.BreakableObstacle(40, 40));
    EXPECT_FALSE(map.BreakableObstacle(50, 50));
    EXPECT_TRUE(map.BreakableObstacle(-1, 0));
    ZEntity* found = nullptr;
    EXPECT_TRUE(map.GetObstacle(50, 50, &found));
    EXPECT_EQ(found, unit.get());
    EXPECT_FALSE(map.GetObstacle(40, 40, &found)) << "the neutral side's player bits are 0";
    EXPECT_EQ(map.GetObjectStrength(40, 40), 10);
    EXPECT_EQ(map.GetObjectStrength(-5, 40), 0);
    // Static obstacles, units and out-of-grid tiles answer true, while the scenery tile answers
    // false.
    EXPECT_TRUE(map.IsEnabled(20, 20));
    EXPECT_TRUE(map.IsEnabled(50, 50));
    EXPECT_FALSE(map.IsEnabled(40, 40));
    EXPECT_TRUE(map.IsEnabled(128, 0));
    EXPECT_FALSE(map.PutStaticObstacle(-1, 3));
    EXPECT_EQ(&map.GetTile(500, 3), &map.GetTile(-1, 0)) << "one empty tile answers outside the grid";
}

TEST(DynamicMapQueries, AreTilesEmpty) {
    ZDynamicMap map(128, 128);
    // A span of 127 from column 0 passes while 128 fails, and a zero count passes.
    EXPECT_TRUE(map.AreTilesEmpty(0, 0, 127, 1, false));
    EXPECT_FALSE(map.AreTilesEmpty(0, 0, 128, 1, false));
    EXPECT_TRUE(map.AreTilesEmpty(5, 5, 3, 0, false));
    EXPECT_FALSE(map.AreTilesEmpty(-1, 5, 3, 3, false));
    auto unit = MakeEntity(1, 2, {11.0f, 0, 11.0f}, {0, 0, 1}, 1.0f, 1.0f);
    map.Push(unit.get());
    EXPECT_FALSE(map.AreTilesEmpty(10, 10, 3, 3, false));
    // The last flag makes entity tiles count as empty, but it does not ignore the static obstacle
    // added next.
    EXPECT_TRUE(map.AreTilesEmpty(10, 10, 3, 3, true));
    map.PutStaticObstacle(12, 12);
    EXPECT_FALSE(map.AreTilesEmpty(10, 10, 3, 3, true));
}

TEST(DynamicMapQueries, WaterMarksOnlyTilesBelowItsSurface) {
    // Columns below 50 lie at height 0 and the rest at 5, so water at height 2 sits above only the
    // western part.
    ZTerrain terrain(128, 128);
    for (int x = 0; x < 128; ++x)
        for (int z = 0; z < 128; ++z)
            terrain.ModifyTerrain(x, z, x < 50 ? 0.0f : 5.0f);
    ZDynamicMap& map = *terrain.GetDynamicMap();
    auto water = MakeEntity(0, 8, {50.0f, 2.0f, 50.0f}, {0, 0, 1}, 10.0f, 10.0f, ENTID_WATER);
    map.Push(water.get());
    const Cells wet = Owned(map, *water);
    ASSERT_FALSE(wet.empty());
    for (const auto& [x, z] : wet)
        EXPECT_LT(x, 50);
    // The 10 x 10 water at (50, 50) spans rows 45 to 55, but it keeps only columns 45 to 49, the
    // tiles below its surface.
    EXPECT_EQ(wet, Rectangle(45, 49, 45, 55));
}

TEST(DynamicMapQueries, GridWithoutStorageAnswersFromTheEmptyTile) {
    // Width 0 gives no storage, so every query falls back to the shared empty tile.
    ZDynamicMap map(0, 64);
    EXPECT_FALSE(map.HasStorage());
    EXPECT_EQ(map.GetTile(0, 0).Load(), 0u);
    EXPECT_EQ(map.GetObjectStrength(0, 0), 0);
    EXPECT_TRUE(map.IsEnabled(0, 0));
    EXPECT_FALSE(map.AreTilesEmpty(0, 0, 1, 1, false));
    auto unit = MakeEntity(1, 2, {3.0f, 0, 3.0f}, {0, 0, 1}, 4.0f, 4.0f);
    // Pushing onto a grid without storage must not fail. The test then shows every tile of the
    // footprint counted as an obstacle.
    map.Push(unit.get());
    int32_t obstacles = 0;
    EXPECT_EQ(map.IsObstacle(unit.get(), &obstacles, nullptr), 0);
    EXPECT_GT(obstacles, 0);
}

TEST(DynamicMapThreads, PathThreadReadsTileWordsWhileTheGameThreadStamps) {
    ZDynamicMap map(128, 128);
    // A rotated 6 x 12 footprint around (64, 64) lies within the reader's window of 50 to 79 on
    // both axes.
    auto tank = MakeEntity(1, 9, {64.0f, 0.0f, 64.0f}, {0.6f, 0.0f, 0.8f}, 6.0f, 12.0f);
    const uint32_t tag = ZDynamicMap::MakeTag(*tank);
    std::atomic<int> passes{0};
    std::atomic<bool> stop{false};
    // A plain bool is enough because only the reader writes it, and join orders that write before
    // the check below.
    bool torn = false;
    // The path thread's view: tile words only, each either empty or the tank's tag, never a mixture.
    std::thread reader([&] {
        while (!stop.load()) {
            for (int z = 50; z < 80; ++z)
                for (int x = 50; x < 80; ++x) {
                    const uint32_t word = map.GetTileInfo(x, z);
                    torn |= word != 0 && word != tag;
                }
            ++passes;
        }
    });
    int stamps = 0;
    // Runs until the reader has made at least 20 passes and the game thread has made at least 20
    // stamp-and-clear cycles, so the two really overlap.
    while (passes.load() < 20 || stamps < 20) {
        map.Push(tank.get());
        map.Pop(tank.get(), {});
        ++stamps;
    }
    stop = true;
    reader.join();
    EXPECT_FALSE(torn);
    // The loop always ends with a Pop, so no tile may name the tank afterwards.
    EXPECT_TRUE(Owned(map, *tank).empty());
}

TEST(DynamicMapScene, PopulateStampsGroundAndAirUnitsOnTheirGrids) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (uint32_t side : {1u, 2u}) {
        // The test drops its own reference right after adding each player to the scene.
        auto* player = new ZPlayer(side == 1 ? ZPK_HUMAN : ZPK_AI, side);
        player->SetObjID(ZCLSID_PLAYER | (side << 12));
        scene.AddObject(player);
        player->Release();
    }
    ZTerrain* terrain = scene.GetMap();
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain, scene.GetMap()) << "made once";
    // Sets the unit flag when asked, hands the entity to the scene, and gives up the unique_ptr,
    // so the raw pointer is released at the end.
    auto add = [&scene](std::unique_ptr<ZEntity> e, bool unit) {
        if (unit)
            e->FlagEnable(ZEF_UNIT);
        scene.AddObject(e.get());
        return e.release();
    };
    ZEntity* tank = add(MakeEntity(1, 1, {20.0f, 0, 20.0f}, {0, 0, 1}, 1.0f, 1.0f), true);
    ZEntity* helicopter = add(MakeEntity(2, 2, {40.0f, 0, 40.0f}, {0, 0, 1}, 1.0f, 1.0f, ENTID_AIR), true);
    auto passenger = MakeEntity(1, 3, {30.0f, 0, 30.0f}, {0, 0, 1}, 1.0f, 1.0f, ENTID_HUMAN);
    // The human is marked as inside another entity, so Populate skips it on both grids.
    passenger->SetEntered(true, false);
    ZEntity* rider = add(std::move(passenger), true);
    // Scenery with a bounding box 50 units tall.
    struct Tower : ZEntity {
        // The bounding box reaches height 50; the air grid takes this scenery, while a scenery
        // bush of the usual size stays off it.
        Tower() : ZEntity(ENTID_GENERAL) { BoundVolume = &Box; }
        ZBoundAABB Box{ZVector3(59, 0, 59), ZVector3(61, 50, 61)};
    };
    auto tall = std::make_unique<Tower>();
    tall->SetObjID(MapEntityID(0, 4));
    tall->SetPosition({60.0f, 0, 60.0f});
    tall->SetOrientation({0, 0, 1});
    tall->SetFootprint(1.0f, 1.0f);
    ZEntity* tower = add(std::move(tall), true);
    ZEntity* bush = add(MakeEntity(0, 5, {70.0f, 0, 70.0f}, {0, 0, 1}, 1.0f, 1.0f, ENTID_GENERAL), false);

    ZDynamicMap& ground = *terrain->GetDynamicMap();
    ZDynamicMap& air = *terrain->GetAirDynamicMap();
    EXPECT_EQ(ground.GetOccupant(60, 60), tower) << "scenery with the unit flag is stamped as it is added";
    EXPECT_EQ(ground.GetOccupant(20, 20), nullptr);
    // The ground grid stamps units without the air type plus scenery. The air grid stamps the
    // helicopter and the tall tower.
    ground.Populate(scene, false);
    air.Populate(scene, true);
    EXPECT_EQ(ground.GetOccupant(20, 20), tank);
    EXPECT_EQ(ground.GetOccupant(40, 40), nullptr);
    EXPECT_EQ(ground.GetOccupant(30, 30), nullptr) << "a human inside another entity";
    EXPECT_EQ(ground.GetOccupant(70, 70), bush);
    EXPECT_EQ(air.GetOccupant(40, 40), helicopter);
    EXPECT_EQ(air.GetOccupant(20, 20), nullptr);
    EXPECT_EQ(air.GetOccupant(60, 60), tower) << "taller than 40 units";
    EXPECT_EQ(air.GetOccupant(70, 70), nullptr);
    // A tile word holds the tag that MakeTag builds, not the object ID.
    EXPECT_EQ(ground.GetTile(20, 20).Load(), ZDynamicMap::MakeTag(*tank));
    EXPECT_EQ(ZDynamicMap::MakeTag(*tank), (1u << 20) | 1u);
    // The scene is torn down first, so each entity's final Release must bring its count to 0.
    ZSceneManager::DeleteInstance();
    for (ZEntity* e : {tank, helicopter, rider, tower, bush})
        EXPECT_EQ(e->Release(), 0u);
}

// Taking an entity out of the scene, or a unit out of its player, clears its footprint from the ground grid; the
// tiles of others stay.
TEST(DynamicMapScene, RemovedEntitiesLeaveNoFootprint) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    auto* player = new ZPlayer(ZPK_HUMAN, 1);
    player->SetObjID(ZCLSID_PLAYER | (1u << 12));
    scene.AddObject(player);
    player->Release();
    ZTerrain* terrain = scene.GetMap();
    ASSERT_NE(terrain, nullptr);
    auto add = [&scene](std::unique_ptr<ZEntity> e) {
        e->FlagEnable(ZEF_UNIT);
        scene.AddObject(e.get());
        return e.release();
    };
    ZEntity* tank = add(MakeEntity(1, 1, {20.0f, 0, 20.0f}, {0, 0, 1}, 1.0f, 1.0f));
    ZEntity* jeep = add(MakeEntity(1, 2, {30.0f, 0, 30.0f}, {0, 0, 1}, 1.0f, 1.0f));
    ZEntity* bunker = add(MakeEntity(0, 3, {40.0f, 0, 40.0f}, {0, 0, 1}, 1.0f, 1.0f, ENTID_GENERAL));
    ZDynamicMap& ground = *terrain->GetDynamicMap();
    ground.Populate(scene, false);
    ASSERT_EQ(ground.GetOccupant(20, 20), tank);
    ASSERT_EQ(ground.GetOccupant(30, 30), jeep);
    ASSERT_EQ(ground.GetOccupant(40, 40), bunker);

    // Removing through the scene clears the bunker's tile word to 0.
    scene.RemoveEntity(bunker);
    EXPECT_EQ(ground.GetOccupant(40, 40), nullptr);
    EXPECT_EQ(ground.GetTile(40, 40).Load(), 0u);
    // Removing the tank through its player clears its tile too, while the jeep of the same player
    // keeps its tile.
    EXPECT_TRUE(scene.GetPlayer(0)->RemoveEntity(tank));
    EXPECT_EQ(ground.GetOccupant(20, 20), nullptr);
    EXPECT_EQ(ground.GetOccupant(30, 30), jeep);
    ZSceneManager::DeleteInstance();
    for (ZEntity* e : {tank, jeep, bunker})
        EXPECT_EQ(e->Release(), 0u);
}

} // namespace
