// Every level of the campaign's table played by the game program itself through its OpenGL backend, headless:
// the level's load time (a run of two frames of the level less a run of two frames of the main menu) and its frame
// rate over 300 frames of play (a run of 302 frames less the run of two). The goal is a load under 3 s in the release
// build. The program runs in a game layout of its own in a temporary folder, on the game's data of the build.
#include "Zelkor/game/profiles/ZCampaignLevels.h"
#include "bench/GameLayout.h"

#include "Platform/Win/WideString.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t PlayedFrames = 300;

// 800 x 600, a 512 shadow map, shadows on, the other settings as a new installation has them.
const std::filesystem::path& Layout() {
    static const std::filesystem::path root =
        MakeGameLayout(GameConfigFile({800, 600, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    return root;
}

double Seconds(const std::vector<std::string>& arguments) {
    return RunGame(Layout(), arguments).Seconds;
}

double MenuSeconds() {
    static const double seconds = Seconds({"--frames", "2"});
    return seconds;
}

void PlayLevel(benchmark::State& state, const std::string& level) {
    for (auto _ : state) {
        const double start = Seconds({"--frames", "2", "--level", level});
        const double played = Seconds({"--frames", std::to_string(PlayedFrames + 2), "--level", level});
        if (start < 0.0 || played < 0.0 || MenuSeconds() < 0.0) {
            state.SkipWithError("the game did not play the level");
            return;
        }
        const double load = std::max(0.0, start - MenuSeconds());
        state.SetIterationTime(load);
        state.counters["load_s"] = load;
        state.counters["fps"] = played > start ? double(PlayedFrames) / (played - start) : 0.0;
    }
}

const bool Registered = [] {
    for (int32_t i = 0; i < ZCAMPAIGN_LEVEL_COUNT; ++i) {
        const ZCampaignLevel* level = ZGetCampaignLevel(i);
        const std::string file = Win::Utf16ToUtf8(level->FileName) + ".map";
        benchmark::RegisterBenchmark(("Level/" + Win::Utf16ToUtf8(level->Code)).c_str(),
                                     [file](benchmark::State& state) { PlayLevel(state, file); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
