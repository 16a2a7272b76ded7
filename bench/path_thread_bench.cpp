// The path thread and unit movement, side by side in one run, over the maps of the shared bench-maps folder (every
// size the path manager takes: up to 512 cells a side) and generated open maps of 128, 256 and 512 cells a side and
// random-obstacle and maze maps of 512 x 512; every map read is named, with the reason when it is not measured:
// - throughput: 500 units ordered across the map, filed 40 at a time as slots free up, until every unit has its
//   path (wall time), and the cells the searches expanded per path (the same on any machine); the same for a group
//   order of 500 units that stand together and are sent to the cells around one goal, with the lengths of some of its
//   paths over their optimum;
// - latency: 40 requests filed at once, from filing to the unit's path (mean and 99th percentile);
// - per request on the benchmark thread: mean time, misses (paths that end short of a reachable goal) and plain
//   fallbacks; length over the scenario's optimum of a search job's path before and after shortening;
// - the game thread: movement, avoidance and detours of 500 moving units per frame (mean and worst).
// Each map takes at most QualityScenarios of its scenarios (a seeded sample), and each measurement stops at its
// time budget; the table says how many paths each figure covers, so that a slow search still ends the run.
//
// Usage: path_thread_bench <maps folder> [text]: with a text, only the maps whose names hold it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "Platform/Win/Event.h"
#include "Zelkor/units/pathmanager/ZLevelPathThread.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/detours/NoviPathManager.h"
#include "Zelkor/units/pathmanager/RMPathFinder.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/paths/ZRoadMap.h"
#include "bench/maps/BenchMapFolder.h"
#include "bench/maps/BenchMapGenerators.h"

namespace {

using Clock = std::chrono::steady_clock;
// The largest side of a level's map.
constexpr int Side = ZPathManager::MAP;
constexpr int GroupSize = 500;
constexpr int LatencyRounds = 25;
constexpr int QualityScenarios = 200;
constexpr int MovementFrames = 200;
// Wall-time budgets of one map's measurements.
constexpr auto ThroughputBudget = std::chrono::seconds(20);
constexpr auto LatencyBudget = std::chrono::seconds(15);
constexpr auto QualityBudget = std::chrono::seconds(20);
constexpr float FrameStep = 0.033f;
constexpr uint32_t Side2 = 2;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A unit that notes when its path arrives and how long it is.
class BenchUnit : public ZMovableEntity {
public:
    BenchUnit(uint32_t index, float x, float z) : ZMovableEntity(ENTID_HUMAN) {
        SetObjID((index << 12) | (Side2 << 9) | 22u);
        SetFootprint(1.0f, 1.0f);
        SetPosition(ZVector3(x, 0.0f, z));
        SetMaxRotAngle(4.0f);
    }
    // The first straight leg while the rest is searched: the unit moves from here on.
    void HandOverFirstLeg(ZPath* path) override {
        ZMovableEntity::HandOverFirstLeg(path);
        Moves = Clock::now();
        Moving = true;
        Legged = true;
    }
    void HandOverPath(ZPath* path) override {
        if (KeepPoints)
            Points.assign(path ? path->GetPoints() : nullptr, path ? path->GetPoints() + path->GetCount() : nullptr);
        ZMovableEntity::HandOverPath(path);
        Arrival = Clock::now();
        if (!Moving)
            Moves = Arrival;
        Moving = true;
        {
            std::lock_guard<std::mutex> lock(*Lock);
            ++*Done;
        }
        Signal->notify_all();
    }

    std::vector<ZTerrainPoint> Points;
    // Whether the unit keeps a copy of its path's points: only the units whose paths are measured do, so that the
    // copies (long on a maze) do not weigh on the path thread that hands the paths over.
    bool KeepPoints = true;
    Clock::time_point Filed, Moves, Arrival;
    bool Moving = false;
    // Whether it walked a first leg (else it stood until its whole path came).
    bool Legged = false;
    std::mutex* Lock = nullptr;
    std::condition_variable* Signal = nullptr;
    int* Done = nullptr;
};

struct Level {
    explicit Level(const BenchMap& map)
        : Ground(std::make_unique<ZDynamicMap>(map.Width, map.Height)),
          Air(std::make_unique<ZDynamicMap>(map.Width, map.Height)), Map(map) {
        for (int x = 0; x < map.Width; ++x)
            for (int z = 0; z < map.Height; ++z)
                if (!map.IsFree(x, z))
                    (void)Ground->PutStaticObstacle(x, z);
        (void)Source.Capture(map.Width, map.Height, nullptr, Ground.get(), Air.get());
    }
    std::unique_ptr<ZDynamicMap> Ground, Air;
    ZPathMapSource Source;
    const BenchMap& Map;
};

// Units filed and awaited through the real path thread.
struct Waiter {
    std::mutex Lock;
    std::condition_variable Signal;
    int Done = 0;

    std::vector<std::unique_ptr<BenchUnit>> Make(const std::vector<BenchScenario>& scenarios) {
        std::vector<std::unique_ptr<BenchUnit>> units;
        for (size_t i = 0; i < scenarios.size(); ++i) {
            units.push_back(std::make_unique<BenchUnit>(static_cast<uint32_t>(i + 1), scenarios[i].StartX + 0.5f,
                                                        scenarios[i].StartZ + 0.5f));
            units.back()->Lock = &Lock;
            units.back()->Signal = &Signal;
            units.back()->Done = &Done;
        }
        return units;
    }
    // The paths that arrived by the deadline.
    int WaitFor(int count, Clock::time_point deadline) {
        std::unique_lock<std::mutex> lock(Lock);
        (void)Signal.wait_until(lock, deadline, [&] { return Done >= count; });
        return Done;
    }
};

bool StartThread(ZLevelPathThread& thread, ZPathManager* manager, const ZPathMapSource& source) {
    return thread.Start(
        [manager, &source](HANDLE stop) {
            (void)manager->LoadFromSource(source);
            while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0)
                (void)manager->Update(5000);
        },
        [manager] { manager->Interrupt(); });
}

bool File(BenchUnit& unit, const BenchScenario& s) {
    unit.Filed = Clock::now();
    return unit.FindPath({s.StartX + 0.5f, 0.0f, s.StartZ + 0.5f}, {s.GoalX + 0.5f, 0.0f, s.GoalZ + 0.5f}, true);
}

// The free cells of the columns x0 .. x1 (within the map).
std::vector<ZPoint> FreeCells(const BenchMap& map, int x0, int x1) {
    std::vector<ZPoint> cells;
    for (int x = std::max(x0, 0); x <= std::min(x1, map.Width - 1); ++x)
        for (int z = 0; z < map.Height; ++z)
            if (map.IsFree(x, z))
                cells.push_back(ZPoint{x, z});
    return cells;
}

// Scenarios whose starts lie in the left quarter and goals in the right one: a group ordered across the map. Empty
// when either strip has no free cell.
std::vector<BenchScenario> GroupMove(const BenchMap& map, std::mt19937& rng) {
    const int strip = map.Width / 4;
    const std::vector<ZPoint> starts = FreeCells(map, 8, strip);
    const std::vector<ZPoint> goals = FreeCells(map, map.Width - strip, map.Width - 9);
    std::vector<BenchScenario> out;
    if (starts.empty() || goals.empty())
        return out;
    std::uniform_int_distribution<size_t> start(0, starts.size() - 1), goal(0, goals.size() - 1);
    while (static_cast<int>(out.size()) < GroupSize) {
        const ZPoint& a = starts[start(rng)];
        const ZPoint& b = goals[goal(rng)];
        BenchScenario s;
        s.StartX = a.x;
        s.StartZ = a.z;
        s.GoalX = b.x;
        s.GoalZ = b.z;
        out.push_back(s);
    }
    return out;
}

// The free cells nearest `centre` (ring by ring, the larger of the two distances), at most `count`.
std::vector<ZPoint> FreeCellsAround(const BenchMap& map, ZPoint centre, int count) {
    std::vector<ZPoint> cells;
    for (int ring = 0; static_cast<int>(cells.size()) < count && ring < std::max(map.Width, map.Height); ++ring)
        for (int x = centre.x - ring; x <= centre.x + ring; ++x)
            for (int z = centre.z - ring; z <= centre.z + ring; ++z)
                if (std::max(std::abs(x - centre.x), std::abs(z - centre.z)) == ring &&
                    static_cast<int>(cells.size()) < count && x >= 0 && z >= 0 && x < map.Width && z < map.Height &&
                    map.IsFree(x, z))
                    cells.push_back(ZPoint{x, z});
    return cells;
}

// A group order as a player gives one: the units stand together around the middle of the left quarter and each is sent
// to one of the free cells around the middle of the right quarter. Empty when the map has too few free cells.
std::vector<BenchScenario> GroupOrder(const BenchMap& map) {
    const std::vector<ZPoint> starts = FreeCellsAround(map, ZPoint{map.Width / 8, map.Height / 2}, GroupSize);
    const std::vector<ZPoint> goals =
        FreeCellsAround(map, ZPoint{map.Width - map.Width / 8, map.Height / 2}, GroupSize);
    std::vector<BenchScenario> out;
    if (static_cast<int>(starts.size()) < GroupSize || static_cast<int>(goals.size()) < GroupSize)
        return out;
    for (int i = 0; i < GroupSize; ++i) {
        BenchScenario s;
        s.StartX = starts[static_cast<size_t>(i)].x;
        s.StartZ = starts[static_cast<size_t>(i)].z;
        s.GoalX = goals[static_cast<size_t>(i)].x;
        s.GoalZ = goals[static_cast<size_t>(i)].z;
        out.push_back(s);
    }
    return out;
}

// Wall time until every unit has its path; `attached` is less than GroupSize when the budget ran out first, `nodes`
// the cells the searches expanded per path.
// Waits until the idle thread has loaded the level and measured its landmarks, as it does between a level's start
// and the player's first order; answers the time that took.
double WaitUntilPrepared(const ZPathManager& manager, Clock::time_point deadline) {
    const Clock::time_point t0 = Clock::now();
    while (!manager.IsPrepared() && Clock::now() < deadline)
        std::this_thread::yield();
    return Ms(Clock::now() - t0);
}

// A group move on a level whose path data is prepared.
struct GroupMoveTimes {
    // From the order until every unit has its whole path (-1: no group move on this map).
    double Paths = -1;
    // Until every unit that got a path had something to walk (a first leg or its path).
    double Moving = 0;
    // The time the thread took to prepare the level after it started.
    double Ready = 0;
    // Cells the searches expanded per path.
    double Nodes = 0;
    // Units whose paths arrived (less than the group when the budget ran out first).
    int Attached = 0;
    // Units that walked no first leg: their whole path was their first answer.
    int NoLeg = 0;
    // Units whose request joined a way another unit's search found.
    int Joined = 0;
    // Whole paths of a sample of the units over the optimum (any-angle over octile), the mean and the largest.
    double MeanOverOptimal = 0, WorstOverOptimal = 0;
};

// Units of the group whose paths are measured against the optimum.
constexpr int QualitySample = 10;

double PointsLength(const std::vector<ZTerrainPoint>& points) {
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x - points[i - 1].x, points[i].z - points[i - 1].z);
    return length;
}

GroupMoveTimes Throughput(const Level& level, const std::vector<BenchScenario>& scenarios) {
    GroupMoveTimes out;
    ZPathManager* manager = ZPathManager::Get();
    const uint64_t expandedBefore = manager->GetExpandedNodes();
    const uint32_t joinsBefore = manager->GetJoinCount();
    ZLevelPathThread thread;
    Waiter waiter;
    auto units = waiter.Make(scenarios);
    for (auto& unit : units)
        unit->KeepPoints = false;
    for (int i = 0; i < QualitySample; ++i)
        if (!units.empty())
            units[static_cast<size_t>(i) * units.size() / QualitySample]->KeepPoints = true;
    if (scenarios.empty() || !StartThread(thread, manager, level.Source))
        return out;
    out.Ready = WaitUntilPrepared(*manager, Clock::now() + ThroughputBudget);
    const Clock::time_point t0 = Clock::now();
    const Clock::time_point deadline = t0 + ThroughputBudget;
    size_t next = 0;
    while (next < units.size() && Clock::now() < deadline) {
        if (File(*units[next], scenarios[next]))
            ++next;
        else
            std::this_thread::yield();
    }
    out.Attached = waiter.WaitFor(static_cast<int>(units.size()), deadline);
    out.Paths = Ms(Clock::now() - t0);
    thread.Stop();
    for (const auto& unit : units) {
        if (unit->Moving)
            out.Moving = std::max(out.Moving, Ms(unit->Moves - t0));
        if (unit->Moving && !unit->Legged)
            ++out.NoLeg;
    }
    out.Joined = static_cast<int>(manager->GetJoinCount() - joinsBefore);
    int measured = 0;
    for (int i = 0; i < QualitySample && out.Attached == static_cast<int>(units.size()); ++i) {
        const size_t k = static_cast<size_t>(i) * units.size() / QualitySample;
        const BenchScenario& s = scenarios[k];
        const double optimal = OptimalLength(level.Map, s.StartX, s.StartZ, s.GoalX, s.GoalZ);
        if (optimal <= 0 || units[k]->Points.empty())
            continue;
        const double ratio = PointsLength(units[k]->Points) / optimal;
        out.MeanOverOptimal += ratio;
        out.WorstOverOptimal = std::max(out.WorstOverOptimal, ratio);
        ++measured;
    }
    if (measured)
        out.MeanOverOptimal /= measured;
    out.Nodes = out.Attached ? static_cast<double>(manager->GetExpandedNodes() - expandedBefore) / out.Attached : 0;
    manager->ResetForLevel();
    return out;
}

// Rounds of 40 requests until LatencyRounds or the budget; `requests` counts those measured.
struct Latencies {
    double MoveMean = 0, MoveP99 = 0, PathP99 = 0;
    int Requests = 0;
};

double P99(std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[std::min(times.size() - 1, times.size() * 99 / 100)];
}

// Rounds of 40 requests until LatencyRounds or the budget: from filing until the unit moves (its first leg or its
// path) and until it has its whole path.
Latencies Latency(const Level& level, const std::vector<BenchScenario>& pool, std::mt19937& rng) {
    Latencies out;
    ZPathManager* manager = ZPathManager::Get();
    ZLevelPathThread thread;
    if (!StartThread(thread, manager, level.Source))
        return out;
    (void)WaitUntilPrepared(*manager, Clock::now() + LatencyBudget);
    std::vector<double> times, moves;
    const Clock::time_point deadline = Clock::now() + LatencyBudget;
    for (int round = 0; round < LatencyRounds && Clock::now() < deadline; ++round) {
        std::vector<BenchScenario> batch;
        std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
        for (int i = 0; i < ZPathManager::SLOTS; ++i)
            batch.push_back(pool[pick(rng)]);
        Waiter waiter;
        auto units = waiter.Make(batch);
        // A unit may refuse a request (a goal too near where it already heads): only filed ones are awaited.
        std::vector<BenchUnit*> filed;
        for (size_t i = 0; i < units.size(); ++i)
            if (File(*units[i], batch[i]))
                filed.push_back(units[i].get());
        if (waiter.WaitFor(static_cast<int>(filed.size()), deadline + LatencyBudget) < static_cast<int>(filed.size()))
            break;
        for (const BenchUnit* unit : filed) {
            times.push_back(Ms(unit->Arrival - unit->Filed));
            moves.push_back(Ms(unit->Moves - unit->Filed));
        }
    }
    thread.Stop();
    manager->ResetForLevel();
    out.Requests = static_cast<int>(times.size());
    double sum = 0;
    for (double t : moves)
        sum += t;
    out.MoveMean = moves.empty() ? 0 : sum / static_cast<double>(moves.size());
    out.MoveP99 = P99(moves);
    out.PathP99 = P99(times);
    return out;
}

double EuclideanLength(const ZPath& path) {
    double length = 0;
    for (int i = 1; i < path.GetCount(); ++i)
        length += std::hypot(path.GetPoint(i).x - path.GetPoint(i - 1).x, path.GetPoint(i).z - path.GetPoint(i - 1).z);
    return length;
}

struct Quality {
    double MeanMs = 0, Before = 0, After = 0, Whole = 0;
    int Paths = 0, Misses = 0, Fallbacks = 0, Compared = 0, Reached = 0;
};

// Each scenario through the whole request on this thread, and again through a search job alone (its search and,
// when that misses, the plain search) to see the length before and after shortening; until the budget runs out.
Quality MeasureQuality(const Level& level, const std::vector<BenchScenario>& scenarios) {
    Quality q;
    ZPathManager* manager = ZPathManager::Get();
    (void)manager->LoadFromSource(level.Source);
    std::mutex lock;
    std::condition_variable signal;
    int done = 0;
    double total = 0;
    int compared = 0;
    const Clock::time_point deadline = Clock::now() + QualityBudget;
    for (size_t i = 0; i < scenarios.size() && Clock::now() < deadline; ++i) {
        const BenchScenario& s = scenarios[i];
        BenchUnit unit(static_cast<uint32_t>(i + 1), s.StartX + 0.5f, s.StartZ + 0.5f);
        unit.Lock = &lock;
        unit.Signal = &signal;
        unit.Done = &done;
        const uint32_t fallbacks = manager->GetFallbackCount();
        const Clock::time_point t0 = Clock::now();
        if (!File(unit, s))
            continue;
        while (manager->GetSlot(0).Pending.load() || manager->GetRunningCount() > 0)
            (void)manager->Update(5000);
        total += Ms(Clock::now() - t0);
        ++q.Paths;
        q.Fallbacks += static_cast<int>(manager->GetFallbackCount() - fallbacks);
        const bool reached = !unit.Points.empty() && unit.Points.back().x == s.GoalX && unit.Points.back().z == s.GoalZ;
        q.Misses += reached ? 0 : 1;
        if (reached) {
            ZPath handed(static_cast<int>(unit.Points.size()));
            handed.Clear();
            for (const ZTerrainPoint& p : unit.Points)
                handed.AddPoint(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.z));
            q.Whole += EuclideanLength(handed) / s.Optimal;
            ++q.Reached;
        }

        // A search job alone.
        RMPathFinder job(manager);
        ZPath request(ZPathManager::PATH_ROOM);
        request.Clear();
        request.SetInUse(true);
        const ZPathMover mover = ZPathMover::Of(&unit);
        request.SetEntity(&unit);
        ZPoint goal{s.GoalX, s.GoalZ};
        const ZROADMAPRV r =
            manager->GetRoadMap(mover.WidthClass)->Search(ZPoint{s.StartX, s.StartZ}, goal, request.GetCorridorList());
        if (r != ZRM_FOUND)
            continue;
        job.Setup(mover, ZPoint{s.StartX, s.StartZ}, goal, &request, manager->GetRoadMap(mover.WidthClass));
        while (job.Step() == 0)
            (void)job.Result.Merge(request, 0);
        auto reaches = [&] {
            const int n = job.Result.GetCount();
            return n > 0 && job.Result.GetPoint(n - 1).x == s.GoalX && job.Result.GetPoint(n - 1).z == s.GoalZ;
        };
        if (!reaches() && !job.FallBack())
            continue;
        const double before = EuclideanLength(job.Result);
        job.Shorten(job.Result);
        q.Before += before / s.Optimal;
        q.After += EuclideanLength(job.Result) / s.Optimal;
        ++compared;
    }
    manager->ResetForLevel();
    q.MeanMs = q.Paths ? total / q.Paths : 0;
    if (q.Reached)
        q.Whole /= q.Reached;
    q.Compared = compared;
    if (compared) {
        q.Before /= compared;
        q.After /= compared;
    }
    return q;
}

// 500 units walking across an open scene in crossing lanes: the game thread's cost per frame.
void Movement(double& mean, double& worst) {
    ZClassFarm::GetInstance().Init();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (uint32_t side : {1u, 2u, 3u}) {
        auto* player = new ZPlayer(side == 2 ? ZPK_HUMAN : side == 3 ? ZPK_AI : ZPK_NEUTRAL, side);
        player->SetObjID((side << 12) | (side << 9) | ZCLSID_PLAYER);
        scene.AddObject(player);
        player->Release();
        scene.SetPlayerNumber(side == 2 ? ZPK_HUMAN : side == 3 ? ZPK_AI : ZPK_NEUTRAL, side);
    }
    ZTerrain* terrain = scene.GetMap();
    NoviPathManager::GetInstance().LoadFromZMap(terrain);
    std::vector<BenchUnit*> units;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> lane(60.0f, 450.0f);
    for (int i = 0; i < GroupSize; ++i) {
        const bool across = i % 2 == 0;
        const float a = lane(rng);
        const float from = across ? 40.0f : 470.0f;
        auto* unit = new BenchUnit(static_cast<uint32_t>(i + 1), across ? from : a, across ? a : from);
        unit->FlagEnable(ZEF_UNIT);
        scene.AddObject(unit);
        unit->InitialSetPO(unit->GetPosition(), across ? ZVector3(1, 0, 0) : ZVector3(0, 0, -1));
        ZPath path(2);
        path.Clear();
        const ZVector3 p = unit->GetPosition();
        path.AddPoint(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.z));
        path.AddPoint(static_cast<uint32_t>(across ? 470.0f : a), static_cast<uint32_t>(across ? a : 40.0f));
        unit->ZMovableEntity::AttachPath(&path);
        units.push_back(unit);
        unit->Release();
    }
    std::vector<double> frames;
    for (int f = 0; f < MovementFrames; ++f) {
        const Clock::time_point t0 = Clock::now();
        for (BenchUnit* unit : units)
            unit->Update(FrameStep, static_cast<ZMatrix4*>(nullptr));
        frames.push_back(Ms(Clock::now() - t0));
    }
    double sum = 0;
    worst = 0;
    for (double t : frames) {
        sum += t;
        worst = std::max(worst, t);
    }
    mean = sum / static_cast<double>(frames.size());
    NoviPathManager::DeleteInstance();
    ZSceneManager::DeleteInstance();
    ZClassFarm::DeleteInstance();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <maps folder> [text]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> problems;
    std::vector<BenchMapSet> sets = ReadBenchMapFolder(argv[1], Side, problems);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s\n", problem.c_str());
    std::mt19937 rng(20261213);
    for (BenchMap map : {EmptyMap("generated-open-128", 128), EmptyMap("generated-open-256", 256),
                         EmptyMap("generated-open"), RandomMap(0.25, rng), MazeMap(rng)}) {
        BenchMapSet set;
        set.Scenarios = RandomScenarios(map, QualityScenarios, rng);
        set.Map = std::move(map);
        sets.push_back(std::move(set));
    }
    std::printf(
        "Up to %d scenarios a map (seeded sample); budgets: 500 paths %llds, latency %llds, per request and quality "
        "%llds.\n'ready': the path thread's loading and landmark measuring after the level starts; the group move and "
        "the latencies are timed from the orders, once it is done.\n'500 move': until every unit of the 500-unit order "
        "walks (its first straight leg or its path), 'no leg' its units whose first answer was their whole path (no "
        "first leg: a goal one windowed "
        "search reached, or a start walled in); '500 paths': until every unit has its whole path, 'joined' its units "
        "that joined a way another unit's search found.\n'order': a group order of 500 units standing together, each "
        "sent to a free cell around one goal, until every unit has its whole path, with its 'joined' units; 'order' "
        "and 'worst' x opt: the whole paths of 10 of its units over their optimum (mean, largest).\n'40 move', "
        "'40 p99', 'path p99': 40 requests at once, from filing until the unit walks (mean, 99th percentile) and until "
        "it has its whole path (99th percentile).\n'attached' < 500 and the counts say where a budget cut a "
        "measurement short.\nLengths are any-angle (Euclidean) over the scenario's octile optimum: 'before' and "
        "'after' a search job's path before and after shortening; 'whole' the whole path a request hands its unit, "
        "first leg included.\n\n",
        QualityScenarios, static_cast<long long>(ThroughputBudget.count()),
        static_cast<long long>(LatencyBudget.count()), static_cast<long long>(QualityBudget.count()));
    const char* header =
        "%-22s %8s %9s %8s %10s %8s %7s %8s %9s %9s %9s %6s %9s %6s %7s %7s %7s %7s %7s %6s %9s %7s %7s %7s\n";
    std::printf(header, "map", "ready", "500 move", "no leg", "500 paths", "attached", "joined", "nodes", "40 move",
                "40 p99", "path p99", "timed", "req mean", "paths", "misses", "plain", "before", "after", "whole",
                "shown", "order", "joined", "order", "worst");
    std::printf(header, "", "ms", "ms", "", "ms", "", "", "a path", "ms", "ms", "ms", "", "ms", "", "", "", "x opt",
                "x opt", "x opt", "", "ms", "", "x opt", "x opt");
    for (const BenchMapSet& set : sets) {
        if (argc > 2 && set.Map.Name.find(argv[2]) == std::string::npos)
            continue;
        if (set.Map.Width > Side || set.Map.Height > Side) {
            std::printf("%-22s skipped: %d x %d cells, more than the %d a side a level has\n", set.Map.Name.c_str(),
                        set.Map.Width, set.Map.Height, Side);
            continue;
        }
        if (set.Scenarios.empty()) {
            std::printf("%-22s skipped: no usable scenario\n", set.Map.Name.c_str());
            continue;
        }
        const Level level(set.Map);
        std::vector<BenchScenario> sample = set.Scenarios;
        std::shuffle(sample.begin(), sample.end(), rng);
        if (sample.size() > static_cast<size_t>(QualityScenarios))
            sample.resize(QualityScenarios);
        const GroupMoveTimes group = Throughput(level, GroupMove(level.Map, rng));
        if (group.Paths < 0)
            std::printf("%-22s no group move: no free cell in its start or goal strip\n", set.Map.Name.c_str());
        const GroupMoveTimes order = Throughput(level, GroupOrder(level.Map));
        if (order.Paths < 0)
            std::printf("%-22s no group order: fewer than %d free cells around its start or goal\n",
                        set.Map.Name.c_str(), GroupSize);
        const Latencies l = Latency(level, sample, rng);
        const Quality q = MeasureQuality(level, sample);
        std::printf("%-22s %8.1f %9.1f %8d %10.1f %8d %7d %8.0f %9.2f %9.2f %9.2f %6d %9.3f %6d %7d %7d %7.3f %7.3f "
                    "%7.3f %6d %9.1f %7d %7.3f %7.3f\n",
                    set.Map.Name.c_str(), group.Ready, group.Moving, group.NoLeg, group.Paths, group.Attached,
                    group.Joined, group.Nodes, l.MoveMean, l.MoveP99, l.PathP99, l.Requests, q.MeanMs, q.Paths,
                    q.Misses, q.Fallbacks, q.Before, q.After, q.Whole, q.Compared, order.Paths, order.Joined,
                    order.MeanOverOptimal, order.WorstOverOptimal);
        std::fflush(stdout);
    }
    ZPathManager::DeleteInstance();
    double frameMean = 0, frameWorst = 0;
    Movement(frameMean, frameWorst);
    std::printf("\n500 units moving on the game thread: %.2f ms a frame on average, %.2f ms at worst\n", frameMean,
                frameWorst);
    return 0;
}
