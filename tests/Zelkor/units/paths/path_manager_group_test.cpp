// Group orders: units that share a start area and a goal area share one search of the way between them, and their
// paths come out as short as when each unit searched its own.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "tests/Zelkor/units/paths/path_world.h"

namespace {

// The `count` free cells nearest `centre`: ring by ring (the larger of the two distances), each ring in x then z order.
std::vector<ZTerrainPoint> FreeCellsAround(const PathWorld& world, ZTerrainPoint centre, int count) {
    std::vector<ZTerrainPoint> cells;
    for (int ring = 0; static_cast<int>(cells.size()) < count && ring < world.Size; ++ring)
        for (int x = centre.x - ring; x <= centre.x + ring; ++x)
            for (int z = centre.z - ring; z <= centre.z + ring; ++z) {
                const bool onRing = std::max(std::abs(x - centre.x), std::abs(z - centre.z)) == ring;
                if (onRing && static_cast<int>(cells.size()) < count && x >= 0 && z >= 0 && x < world.Size &&
                    z < world.Size && !world.Blocked(x, z))
                    cells.push_back(MapCell(x, z));
            }
    return cells;
}

// The path runs from the start to the goal over free cells only.
void ExpectFreeFromTo(const PathWorld& world, const std::vector<ZTerrainPoint>& path, const ZTerrainPoint& start,
                      const ZTerrainPoint& goal, const char* name, size_t unit) {
    ASSERT_GE(path.size(), 2u) << name << " unit " << unit;
    EXPECT_EQ(path.front(), start) << name << " unit " << unit;
    EXPECT_EQ(path.back(), goal) << name << " unit " << unit;
    for (size_t k = 1; k < path.size(); ++k)
        EXPECT_TRUE(world.SegmentFree(path[k - 1], path[k])) << name << " unit " << unit << " segment " << k;
}

struct Outcome {
    std::vector<std::vector<ZTerrainPoint>> Paths;
    uint64_t Expanded = 0;
    uint32_t Joined = 0;
};

class PathManagerGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = ZPathManager::Get();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override { ZPathManager::DeleteInstance(); }

    // The units of the order from `starts` to `goals`: filed all at once as one group order (`together`), or one at a
    // time, each served to its end before the next is filed.
    Outcome Order(int32_t typeCode, const std::vector<ZTerrainPoint>& starts, const std::vector<ZTerrainPoint>& goals,
                  bool together) {
        Outcome out;
        const uint64_t expanded = manager->GetExpandedNodes();
        const uint32_t joined = manager->GetJoinCount();
        std::vector<std::unique_ptr<RecordingUnit>> units;
        for (size_t i = 0; i < starts.size(); ++i) {
            units.push_back(std::make_unique<RecordingUnit>(typeCode, UnitId(static_cast<uint32_t>(++ids)),
                                                            starts[i].x + 0.5f, starts[i].z + 0.5f));
            EXPECT_EQ(manager->FindPath(starts[i], goals[i], units.back().get()), ZPM_OK);
            if (!together)
                RunPathPasses(*manager);
        }
        RunPathPasses(*manager);
        for (const auto& unit : units) {
            const auto received = unit->Received();
            out.Paths.push_back(received.size() == 1 ? received[0] : std::vector<ZTerrainPoint>{});
        }
        out.Expanded = manager->GetExpandedNodes() - expanded;
        out.Joined = manager->GetJoinCount() - joined;
        return out;
    }

    ZPathManager* manager = nullptr;
    int ids = 0;
};

TEST_F(PathManagerGroupTest, AGroupOrderSearchesItsWayOnceAndItsPathsAreAsShortAsSearchedOneByOne) {
    struct Case {
        const char* Name;
        int32_t TypeCode;
        int Size;
        ZTerrainPoint From, To;
    };
    const Case cases[] = {
        // Infantry on one winding way through a maze of corridors one cell wide.
        {"maze", ENTID_HUMAN, 256, MapCell(21, 101), MapCell(233, 151)},
        // Cars on open ground with walls whose gaps turn the way twice.
        {"walls", ENTID_CAR, PathWorld::SIZE, MapCell(40, 60), MapCell(470, 460)},
    };
    for (const Case& c : cases) {
        PathWorld world(c.Size);
        if (c.Size == PathWorld::SIZE) {
            world.Wall(200, 0, 203, 440);
            world.Wall(330, 60, 333, 511);
        } else {
            BuildMaze(world, c.Size, 11);
        }
        world.Load(*manager);
        const std::vector<ZTerrainPoint> starts = FreeCellsAround(world, c.From, ZPathManager::SLOTS);
        const std::vector<ZTerrainPoint> goals = FreeCellsAround(world, c.To, ZPathManager::SLOTS);
        ASSERT_EQ(starts.size(), goals.size()) << c.Name;

        const Outcome alone = Order(c.TypeCode, starts, goals, false);
        const Outcome group = Order(c.TypeCode, starts, goals, true);
        EXPECT_EQ(alone.Joined, 0u) << c.Name << ": a request served to its end leaves no way for the next to join";
        // The first unit searches; nearly every other joins its way or the way of a unit that joined before it (one
        // whose windowed ways do not reach the way searches for itself).
        EXPECT_GE(group.Joined + 3, starts.size()) << c.Name;
        EXPECT_LT(group.Expanded * 10, alone.Expanded) << c.Name;
        double aloneLength = 0, groupLength = 0;
        for (size_t i = 0; i < starts.size(); ++i) {
            const auto& path = group.Paths[i];
            ExpectFreeFromTo(world, path, starts[i], goals[i], c.Name, i);
            ASSERT_GE(alone.Paths[i].size(), 2u) << c.Name << " unit " << i;
            aloneLength += PathWorld::Length(alone.Paths[i]);
            groupLength += PathWorld::Length(path);
            EXPECT_LE(PathWorld::Length(path), 1.05 * PathWorld::Length(alone.Paths[i])) << c.Name << " unit " << i;
        }
        EXPECT_LE(groupLength, 1.01 * aloneLength) << c.Name;
        // Within the tolerance of the shortest way, measured for the first, a middle and the last unit.
        for (const size_t i : {size_t{0}, starts.size() / 2, starts.size() - 1}) {
            const double optimal = world.OptimalLength(starts[i].x, starts[i].z, goals[i].x, goals[i].z);
            EXPECT_LE(PathWorld::Length(group.Paths[i]), 1.05 * optimal) << c.Name << " unit " << i;
        }
        manager->ResetForLevel();
    }
}

// Units scattered over one side of a maze of corridors one cell wide, sent to goals scattered over the other side:
// they seldom start near one another's ways, but once a few ways are kept most units sit in pockets off them and take
// a kept way's trunk between their pockets' exits, or one kept way and then another that it meets. A maze with some of
// its walls knocked out has loops: there the pockets' exits bound the way less well, and a way through them is taken
// only where no other can be much shorter.
TEST_F(PathManagerGroupTest, ScatteredUnitsInAMazeTakeTheTrunkBetweenTheirPocketsAndStayNearTheShortestWay) {
    struct Case {
        const char* Name;
        uint32_t Seed;
        int Openings;
        uint32_t MinJoined;
    };
    const Case cases[] = {
        {"perfect maze", 11, 0, 30},
        // Here the windowed search into one unit's goal smooths its way diagonally between two wall cells: that way is
        // not joined.
        {"perfect maze with a corner on a windowed way", 5, 0, 30},
        {"maze with loops", 11, 120, 12},
    };
    constexpr int size = 256;
    for (const Case& c : cases) {
        PathWorld maze(size);
        BuildMaze(maze, size, c.Seed);
        std::mt19937 rng(17);
        std::uniform_int_distribution<int> wallCell(2, size - 3);
        std::vector<char> opened(static_cast<size_t>(size) * size, 0);
        for (int count = 0; count < c.Openings;) {
            const int x = wallCell(rng), z = wallCell(rng);
            // A wall cell between two corridor cells in a line.
            if (maze.Blocked(x, z) && !opened[static_cast<size_t>(x * size + z)] &&
                ((!maze.Blocked(x - 1, z) && !maze.Blocked(x + 1, z)) ||
                 (!maze.Blocked(x, z - 1) && !maze.Blocked(x, z + 1)))) {
                opened[static_cast<size_t>(x * size + z)] = 1;
                ++count;
            }
        }
        PathWorld world(size);
        for (int x = 0; x < size; ++x)
            for (int z = 0; z < size; ++z)
                if (maze.Blocked(x, z) && !opened[static_cast<size_t>(x * size + z)])
                    world.Wall(x, z, x, z);
        world.Load(*manager);
        std::vector<ZTerrainPoint> starts, goals;
        std::uniform_int_distribution<int> left(4, size / 4), right(size - size / 4, size - 5), across(4, size - 5);
        while (static_cast<int>(starts.size()) < ZPathManager::SLOTS) {
            const ZTerrainPoint from = MapCell(left(rng), across(rng));
            const ZTerrainPoint to = MapCell(right(rng), across(rng));
            if (world.Blocked(from.x, from.z) || world.Blocked(to.x, to.z))
                continue;
            starts.push_back(from);
            goals.push_back(to);
        }
        const Outcome group = Order(ENTID_HUMAN, starts, goals, true);
        EXPECT_GE(group.Joined, c.MinJoined) << c.Name;
        for (size_t i = 0; i < starts.size(); ++i) {
            const auto& path = group.Paths[i];
            ExpectFreeFromTo(world, path, starts[i], goals[i], c.Name, i);
            const double optimal = world.OptimalLength(starts[i].x, starts[i].z, goals[i].x, goals[i].z);
            EXPECT_LE(PathWorld::Length(path), 1.05 * optimal) << c.Name << " unit " << i;
        }
        manager->ResetForLevel();
    }
}

} // namespace
