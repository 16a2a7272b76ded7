// The frame time of many small water bodies against one body of the same area, played by the game program itself
// through its OpenGL backend, headless, with the water's reflection on: the largest map, 512 x 512, flooded under one
// body of 512 x 512 or 64 bodies of 64 x 64 side by side, all at one height, with a flooded wood that the water
// reflects, seen from above its middle, clear of fog, so that the view holds many of the bodies. Each level's frame
// time is a run of 302 frames less a run of two, over 300, and so is its processor time (of all the program's threads,
// which a busy machine sways less); the goal is the small bodies' frame near the one body's.
#include "bench/GameLayout.h"
#include "tools/content/levels/MissionWriter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t PlayedFrames = 300;
constexpr float MapSide = 512.0f;
constexpr float Surface = 1.0f;

// The map flooded by `perSide` x `perSide` bodies of equal size that cover it together, with a flooded wood of pines,
// rocks and houses standing in it, which the water reflects.
std::string FloodedLevel(int32_t perSide) {
    Missions::Mission m;
    m.Side = int32_t(MapSide);
    m.LookAt = {MapSide / 2.0f, MapSide / 2.0f};
    m.Camera = {MapSide / 2.0f, MapSide / 2.0f - 70.0f};
    m.CameraHeight = 70.0f;
    m.FogStart = 400.0f;
    m.Sun = Missions::NoonSun();
    const float side = MapSide / float(perSide);
    for (int32_t x = 0; x < perSide; ++x)
        for (int32_t z = 0; z < perSide; ++z)
            m.Waters.push_back({side * (float(x) + 0.5f), side * (float(z) + 0.5f), Surface, side, side});
    std::mt19937 random(64);
    std::uniform_real_distribution<float> place(16.0f, MapSide - 16.0f);
    const char* const kinds[] = {"PineTree", "PineTree", "PineTree", "Rock", "House"};
    for (int i = 0; i < 600; ++i)
        m.Scenery.push_back({kinds[i % 5], "wood_" + std::to_string(i), place(random), place(random)});
    return Missions::WriteMission(m);
}

// The layout with the two levels, the water's reflection on and no wait for the display's refresh: 1024 x 768, a
// 512 shadow map, shadows on.
const fs::path& Layout() {
    static const fs::path root = [] {
        const fs::path levels = fs::temp_directory_path() / ("water-bench-levels-" + std::to_string(getpid()));
        fs::create_directories(levels);
        for (const int32_t perSide : {1, 8})
            std::ofstream(levels / ("Flooded" + std::to_string(perSide * perSide) + ".map"), std::ios::binary)
                << FloodedLevel(perSide);
        return MakeGameLayout(GameConfigFile({1024, 768, 512, 200, 60, 1, 1, 1, 0, 1, 0, 1, 0, 2, 1, -1, 0, 1}),
                              levels);
    }();
    return root;
}

void PlayFlooded(benchmark::State& state) {
    const std::string level = "Flooded" + std::to_string(state.range(0)) + ".map";
    for (auto _ : state) {
        const GameRun start = RunGame(Layout(), {"--frames", "2", "--level", level});
        const GameRun played = RunGame(Layout(), {"--frames", std::to_string(PlayedFrames + 2), "--level", level});
        if (start.Seconds < 0.0 || played.Seconds <= start.Seconds) {
            state.SkipWithError("the game did not play the level");
            return;
        }
        const double frame = (played.Seconds - start.Seconds) / double(PlayedFrames);
        state.SetIterationTime(frame);
        state.counters["frame_ms"] = frame * 1000.0;
        state.counters["processor_ms"] =
            (played.ProcessorSeconds - start.ProcessorSeconds) * 1000.0 / double(PlayedFrames);
    }
}

BENCHMARK(PlayFlooded)
    ->ArgName("bodies")
    ->Arg(1)
    ->Arg(64)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
