// The path manager's search jobs: a job's shortened path keeps the room from blockers that its search kept, on
// every segment between cell centres (as units follow it), keeps its ends and is never longer than the path it
// was made from. A vehicle going close to a patient it repairs keeps its room as any vehicle does.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Zelkor/units/pathmanager/RMPathFinder.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "Zelkor/units/paths/ZRoadMap.h"
#include "tests/Zelkor/units/paths/path_world.h"

namespace {

// Whether a unit walking from a's centre to b's centre stays `room` cells clear of every blocked cell.
bool KeepsRoom(const PathWorld& world, const ZTerrainPoint& a, const ZTerrainPoint& b, int room) {
    const int steps = 16 * std::max({std::abs(b.x - a.x), std::abs(b.z - a.z), 1});
    for (int s = 0; s <= steps; ++s) {
        const double t = static_cast<double>(s) / steps;
        const int x = static_cast<int>(std::floor(a.x + 0.5 + (b.x - a.x) * t));
        const int z = static_cast<int>(std::floor(a.z + 0.5 + (b.z - a.z) * t));
        for (int i = -room; i <= room; ++i)
            for (int j = -room; j <= room; ++j)
                if (world.Blocked(x + i, z + j))
                    return false;
    }
    return true;
}

std::vector<ZTerrainPoint> Points(ZPath& path) {
    return {path.GetPoints(), path.GetPoints() + path.GetCount()};
}

struct Case {
    const char* Name;
    int32_t TypeCode;
    float Width;
    std::vector<std::array<int, 4>> Walls; // x0, z0, x1, z1 inclusive
    ZPoint From, To;
    int Room;        // that the job's search keeps
    bool GoingClose; // a soldier walking up to what he enters, a truck driving up to what it repairs
};

TEST(SearchJobShortening, ShortenedPathsKeepTheSearchsRoomAndAreNeverLonger) {
    const Case cases[] = {
        // A human follows the way as its region graph sees it, beside blockers ...
        {"human among pillars",
         ENTID_HUMAN,
         1.0f,
         {{60, 60, 61, 61}, {90, 80, 91, 81}, {120, 110, 121, 111}},
         ZPoint{40, 40},
         ZPoint{160, 140},
         0,
         false},
        // ... and through doors one cell wide.
        {"human through doors",
         ENTID_HUMAN,
         1.0f,
         {{100, 0, 100, 199}, {100, 201, 100, 511}, {140, 0, 140, 259}, {140, 261, 140, 511}},
         ZPoint{60, 100},
         ZPoint{200, 400},
         0,
         false},
        // A vehicle keeps a cell from blockers, and none where that closes a gap its region graph passes.
        {"car around a wall", ENTID_CAR, 2.0f, {{200, 0, 203, 440}}, ZPoint{20, 40}, ZPoint{480, 450}, 1, false},
        {"repair truck going close to its patient",
         ENTID_CAR,
         2.0f,
         {{200, 0, 203, 440}},
         ZPoint{20, 40},
         ZPoint{480, 450},
         1,
         true},
        {"car through a gap of one cell",
         ENTID_CAR,
         1.0f,
         {{100, 0, 100, 199}, {100, 201, 100, 511}},
         ZPoint{60, 100},
         ZPoint{200, 400},
         0,
         false},
        {"car along a winding way",
         ENTID_CAR,
         1.0f,
         {{40, 0, 41, 200}, {80, 20, 81, 511}, {120, 0, 121, 300}},
         ZPoint{20, 20},
         ZPoint{160, 30},
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PathWorld world;
        for (const auto& w : c.Walls)
            world.Wall(w[0], w[1], w[2], w[3]);
        ZPathManager* manager = ZPathManager::Get();
        ASSERT_NE(manager, nullptr);
        world.Load(*manager);
        RecordingUnit unit(c.TypeCode, UnitId(1), static_cast<float>(c.From.x) + 0.5f,
                           static_cast<float>(c.From.z) + 0.5f, c.Width);
        unit.SetGoingClose(c.GoingClose);
        const ZPathMover mover = ZPathMover::Of(&unit);
        ZRoadMap* graph = manager->GetRoadMap(mover.WidthClass);
        ZPath request(ZPathManager::PATH_ROOM);
        request.Clear();
        request.SetInUse(true);
        request.SetEntity(&unit);
        ZPoint goal = c.To;
        ASSERT_EQ(graph->Search(c.From, goal, request.GetCorridorList()), ZRM_FOUND);
        RMPathFinder job(manager);
        job.Setup(mover, c.From, goal, &request, graph);
        while (job.Step() == 0)
            (void)job.Result.Merge(request, 0);
        const std::vector<ZTerrainPoint> raw = Points(job.Result);
        ASSERT_GE(raw.size(), 3u);
        ASSERT_EQ(raw.back().x, c.To.x);
        ASSERT_EQ(raw.back().z, c.To.z);
        EXPECT_EQ(job.GetRoom(), c.Room);

        job.Shorten(job.Result);
        const std::vector<ZTerrainPoint> shortened = Points(job.Result);
        ASSERT_GE(shortened.size(), 2u);
        EXPECT_EQ(shortened.front(), raw.front());
        EXPECT_EQ(shortened.back(), raw.back());
        EXPECT_LE(PathWorld::Length(shortened), PathWorld::Length(raw) + 1e-9);
        for (size_t i = 1; i < shortened.size(); ++i)
            EXPECT_TRUE(KeepsRoom(world, shortened[i - 1], shortened[i], c.Room))
                << "segment " << i << " from (" << shortened[i - 1].x << ", " << shortened[i - 1].z << ") to ("
                << shortened[i].x << ", " << shortened[i].z << ")";
        ZPathManager::DeleteInstance();
    }
}

} // namespace
