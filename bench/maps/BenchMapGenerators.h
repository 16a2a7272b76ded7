// Maps and scenarios made for the path-finding benchmarks: open maps of any size, random-obstacle and maze maps of
// 512 x 512, random solvable scenarios on any map with their optimal lengths, and an even sample of a map's scenarios
// per bucket.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "bench/maps/BenchMap.h"

// Scenario files put a problem of optimal length L into bucket L / 4; generated problems follow them.
inline constexpr double BUCKET_LENGTH = 4;

// The optimal octile length without corner cutting, by Dijkstra; negative when unreachable.
double OptimalLength(const BenchMap& map, int sx, int sz, int gx, int gz);
// An open map of `side` x `side` cells (512 unless given).
BenchMap EmptyMap(const std::string& name, int side = 512);
BenchMap RandomMap(double density, std::mt19937& rng);
// A maze of one-cell corridors carved by a depth-first walk over the odd cells.
BenchMap MazeMap(std::mt19937& rng);
std::vector<BenchScenario> RandomScenarios(const BenchMap& map, int count, std::mt19937& rng);
// At most `most` scenarios of each bucket, spread evenly over the bucket, in the list's order.
std::vector<BenchScenario> SamplePerBucket(const std::vector<BenchScenario>& all, size_t most);
