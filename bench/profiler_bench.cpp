// The cost of one profiler scope (a start and a stop) inside an open scope, as the engine's frame uses them: untimed
// while nothing reads the times, then timed (the last benchmark starts the timing, which stays on).
#include "Zelkor/core/debug/ZProfiler.h"

#include <benchmark/benchmark.h>

namespace {

void ScopeInsideAFrame(benchmark::State& state) {
    ZProfileManager::StartProfile(u"Frame");
    for (auto _ : state) {
        ZProfileManager::StartProfile(u"Scope");
        ZProfileManager::StopProfile();
    }
    ZProfileManager::StopProfile();
}

void NestedScopes(benchmark::State& state) {
    for (auto _ : state) {
        ZProfileManager::StartProfile(u"SceneManager::Update");
        ZProfileManager::StartProfile(u"Players");
        ZProfileManager::StopProfile();
        ZProfileManager::StartProfile(u"Entities");
        ZProfileManager::StopProfile();
        ZProfileManager::StopProfile();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 3);
}

void TimedScopeInsideAFrame(benchmark::State& state) {
    ZProfileManager::StartTiming();
    ScopeInsideAFrame(state);
}

} // namespace

BENCHMARK(ScopeInsideAFrame);
BENCHMARK(NestedScopes);
BENCHMARK(TimedScopeInsideAFrame);
BENCHMARK_MAIN();
