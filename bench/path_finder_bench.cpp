// Grid path-finding benchmark over maps and scenarios in the Moving AI format, plus generated open,
// random-obstacle and maze maps of 512 x 512. Per map and search kind it prints the set-up time, paths and
// node expansions per second, mean and 99th-percentile time per path, found length over optimal length,
// misses, and the first 10 searches after set-up beside the same 10 searched again at the end (with the
// page faults they took); then the same figures per bucket of scenarios.
//
// Usage: path_finder_bench <maps folder> [most scenarios per bucket]
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/units/paths/ZPathFinder.h"
#include "bench/maps/BenchMapFolder.h"
#include "bench/maps/BenchMapGenerators.h"
#include "bench/maps/BenchPathScore.h"

namespace {

constexpr int GENERATED_SCENARIOS = 300;
constexpr int DEFAULT_PER_BUCKET = 10;
constexpr size_t FIRST_SEARCHES = 10;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Page faults the process has taken so far that needed no disk.
long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The finder's view of a map: obstacle bits and a flat cost map.
struct FinderMap {
    explicit FinderMap(const BenchMap& map)
        : Bits(map.Width * map.Height), Cost(static_cast<size_t>(map.Width) * map.Height, 0) {
        for (size_t i = 0; i < map.Blocked.size(); ++i)
            if (map.Blocked[i])
                Bits.Enable(static_cast<int>(i));
    }
    ZBitArray Bits;
    std::vector<uint8_t> Cost;
};

// One search kind over one map's scenarios: a figure per scenario.
struct KindRun {
    const char* Label = "";
    bool Ready = false;
    double SetupSeconds = 0;
    std::vector<double> Seconds;
    std::vector<uint64_t> Expansions;
    std::vector<char> Missed;
    std::vector<double> OverOptimal;
    std::vector<double> Again; // the first searches repeated at the end
    long FirstFaults = 0, AgainFaults = 0;
};

struct Figures {
    size_t Paths = 0;
    double PathsPerSecond = 0, ExpansionsPerSecond = 0, MeanUs = 0, P99Us = 0;
    double OverOptimal = 0; // mean over the paths found
    int Found = 0, Missed = 0;
};

// Length over optimal, or a dash when no path was found.
std::string LengthText(const Figures& f) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.4f", f.OverOptimal);
    return f.Found ? text : "-";
}

Figures Summarise(const KindRun& run, const std::vector<size_t>& indices) {
    Figures f;
    std::vector<double> times;
    double total = 0, ratioSum = 0;
    uint64_t expansions = 0;
    for (size_t i : indices) {
        times.push_back(run.Seconds[i]);
        total += run.Seconds[i];
        expansions += run.Expansions[i];
        if (run.Missed[i]) {
            ++f.Missed;
        } else {
            ++f.Found;
            ratioSum += run.OverOptimal[i];
        }
    }
    f.Paths = times.size();
    if (times.empty())
        return f;
    std::sort(times.begin(), times.end());
    f.P99Us = 1e6 * times[std::min(times.size() - 1, times.size() * 99 / 100)];
    f.MeanUs = 1e6 * total / static_cast<double>(times.size());
    if (total > 0) {
        f.PathsPerSecond = static_cast<double>(times.size()) / total;
        f.ExpansionsPerSecond = static_cast<double>(expansions) / total;
    }
    f.OverOptimal = f.Found ? ratioSum / f.Found : 0.0;
    return f;
}

std::vector<BenchCell> Corners(const ZPath& path) {
    std::vector<BenchCell> corners;
    for (int i = 0; i < path.GetCount(); ++i)
        corners.push_back(BenchCell{path.GetPoint(i).x, path.GetPoint(i).z});
    return corners;
}

// Times every search from the finder's set-up on, so that a search that pays for set-up work shows.
KindRun Run(const BenchMap& map, const std::vector<BenchScenario>& scenarios, ePathFindingAlg algorithm,
            const char* label) {
    KindRun run;
    run.Label = label;
    const FinderMap grid(map);
    ZPathFinder finder;
    ZPath path(1 << 17);
    const Clock::time_point setup = Clock::now();
    if (finder.Init(map.Width, map.Height, grid.Cost.data(), &grid.Bits) != PF_FOUND) {
        std::printf("%s %s: cannot initialise the finder\n", map.Name.c_str(), label);
        return run;
    }
    run.SetupSeconds = SecondsSince(setup);
    run.Ready = true;
    struct Timed {
        ePathFindRV Result;
        double Seconds;
        long Faults;
    };
    auto search = [&](const BenchScenario& s) {
        const long faultsBefore = PageFaults();
        const Clock::time_point t0 = Clock::now();
        ePathFindRV r = finder.FindPathInit(ZPoint{s.StartX, s.StartZ}, -1, ZPoint{s.GoalX, s.GoalZ}, -1, 0, 0, 0, 0, 0,
                                            &path, algorithm);
        if (r == PF_FOUND)
            r = finder.FindPathUpdate(-1);
        const double seconds = SecondsSince(t0);
        return Timed{r, seconds, PageFaults() - faultsBefore};
    };
    for (const BenchScenario& s : scenarios) {
        const uint64_t expandedBefore = finder.GetExpandedNodes();
        const Timed t = search(s);
        if (run.Seconds.size() < FIRST_SEARCHES)
            run.FirstFaults += t.Faults;
        run.Seconds.push_back(t.Seconds);
        run.Expansions.push_back(finder.GetExpandedNodes() - expandedBefore);
        const BenchPathScore score = ScoreBenchPath(s, Corners(path));
        run.Missed.push_back(t.Result != PF_FOUND || !score.ReachedGoal);
        run.OverOptimal.push_back(score.OverOptimal);
    }
    for (size_t i = 0; i < std::min(FIRST_SEARCHES, scenarios.size()); ++i) {
        const Timed t = search(scenarios[i]);
        run.Again.push_back(t.Seconds);
        run.AgainFaults += t.Faults;
    }
    return run;
}

void PrintTimes(const char* label, const char* what, const std::vector<double>& seconds, long faults) {
    std::printf("%-6s %-6s", label, what);
    for (double s : seconds)
        std::printf(" %8.1f", 1e6 * s);
    std::printf("  (%ld page faults)\n", faults);
}

void PrintMap(const BenchMap& map, const std::vector<BenchScenario>& scenarios, const std::vector<KindRun>& runs) {
    std::map<int, std::vector<size_t>> buckets;
    std::vector<size_t> all;
    for (size_t i = 0; i < scenarios.size(); ++i) {
        buckets[scenarios[i].Bucket].push_back(i);
        all.push_back(i);
    }
    std::printf("\n== %s: %zu scenarios in %zu buckets\n", map.Name.c_str(), scenarios.size(), buckets.size());
    std::printf("%-6s %9s %7s %9s %13s %9s %9s %7s %6s\n", "search", "set-up ms", "paths", "paths/s", "expansions/s",
                "mean us", "p99 us", "length", "missed");
    for (const KindRun& run : runs) {
        if (!run.Ready)
            continue;
        const Figures f = Summarise(run, all);
        std::printf("%-6s %9.2f %7zu %9.0f %13.0f %9.1f %9.1f %7s %6d\n", run.Label, 1e3 * run.SetupSeconds, f.Paths,
                    f.PathsPerSecond, f.ExpansionsPerSecond, f.MeanUs, f.P99Us, LengthText(f).c_str(), f.Missed);
    }
    std::printf("time per path in us of the first %zu searches after set-up, and of the same searched again at the "
                "end:\n",
                FIRST_SEARCHES);
    for (const KindRun& run : runs) {
        if (!run.Ready)
            continue;
        const size_t first = std::min(FIRST_SEARCHES, run.Seconds.size());
        PrintTimes(run.Label, "first", std::vector<double>(run.Seconds.begin(), run.Seconds.begin() + first),
                   run.FirstFaults);
        PrintTimes(run.Label, "again", run.Again, run.AgainFaults);
    }
    std::printf("%6s %5s", "bucket", "paths");
    for (const KindRun& run : runs)
        if (run.Ready)
            std::printf(" | %-4s %8s %8s %12s %7s %6s", run.Label, "mean us", "p99 us", "expansions/s", "length",
                        "missed");
    std::printf("\n");
    for (const auto& [bucket, indices] : buckets) {
        std::printf("%6d %5zu", bucket, indices.size());
        for (const KindRun& run : runs) {
            if (!run.Ready)
                continue;
            const Figures f = Summarise(run, indices);
            std::printf(" | %-4s %8.1f %8.1f %12.0f %7s %6d", "", f.MeanUs, f.P99Us, f.ExpansionsPerSecond,
                        LengthText(f).c_str(), f.Missed);
        }
        std::printf("\n");
    }
}

void RunMap(const BenchMap& map, const std::vector<BenchScenario>& scenarios) {
    const std::vector<KindRun> runs = {Run(map, scenarios, Astar, "A*"), Run(map, scenarios, RAstar, "RA*")};
    PrintMap(map, scenarios, runs);
}

int Usage(const char* why) {
    std::fprintf(stderr, "%s\nusage: path_finder_bench <maps folder> [most scenarios per bucket, default %d]\n", why,
                 DEFAULT_PER_BUCKET);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || argv[1][0] == '\0')
        return Usage("give the folder of the grid maps and their scenario files");
    int perBucket = DEFAULT_PER_BUCKET;
    if (argc == 3) {
        const std::string_view text = argv[2];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), perBucket);
        if (error != std::errc() || end != text.data() + text.size() || perBucket < 1)
            return Usage(
                ("the most scenarios per bucket must be a whole number of 1 or more, not \"" + std::string(text) + "\"")
                    .c_str());
    }

    std::vector<std::string> problems;
    const std::vector<BenchMapSet> sets = ReadBenchMapFolder(argv[1], ZPathFinder::GRID, problems);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s\n", problem.c_str());
    if (sets.empty()) {
        std::fprintf(stderr, "no map with scenarios could be read from %s\n", argv[1]);
        return 1;
    }
    for (const BenchMapSet& set : sets)
        RunMap(set.Map, SamplePerBucket(set.Scenarios, static_cast<size_t>(perBucket)));

    std::mt19937 rng(20261212);
    for (const BenchMap& map : {EmptyMap("generated-open"), RandomMap(0.25, rng), MazeMap(rng)})
        RunMap(map, RandomScenarios(map, GENERATED_SCENARIOS, rng));
    return 0;
}
