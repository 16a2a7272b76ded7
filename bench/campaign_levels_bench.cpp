// Every level of the campaign's table played by the game program itself through its OpenGL backend, headless:
// the level's load time (a run of two frames of the level less a run of two frames of the main menu) and its frame
// rate over 300 frames of play (a run of 302 frames less the run of two). The goal is a load under 3 s in the release
// build. The program runs in a game layout of its own in a temporary folder, on the game's data of the build.
#include "Zelkor/game/profiles/ZCampaignLevels.h"

#include "Platform/Win/WideString.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t PlayedFrames = 300;

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// cfg.dat: 800 x 600, a 512 shadow map, shadows on, the other settings as a new installation has them.
std::string ConfigFile() {
    std::string data;
    for (int32_t v : {800, 600, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0})
        for (int i = 0; i < 4; ++i)
            data += char(uint32_t(v) >> (8 * i));
    return data;
}

// The game's layout: the program with its engine library, cfg.dat (800 x 600) and plug-ins two folders below the
// root, which holds the game's data and the search paths of the game's own start-up script.
fs::path MakeLayout() {
    std::string pattern = (fs::temp_directory_path() / "campaign-bench-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    const fs::path bin = root / "Game" / "bin";
    fs::create_directories(bin / "Plugins");
    fs::copy_file(GAME_PROGRAM, bin / "game");
    fs::create_symlink(ZELKOR_LIBRARY, bin / fs::path(ZELKOR_LIBRARY).filename());
    for (const auto& plugin : fs::directory_iterator(fs::path(VEXEL_PLUGIN).parent_path()))
        if (plugin.path().extension() == ".zp")
            fs::create_symlink(plugin.path(), bin / "Plugins" / plugin.path().filename());
    WriteText(bin / "cfg.dat", ConfigFile());
    fs::create_directories(root / "Data");
    for (const char* folder :
         {"Entities", "Levels", "Materials", "Models", "Shaders", "Textures", "GUI", "Sounds", "Effects"})
        fs::create_directory_symlink(fs::path(GAME_DATA_DIR) / folder, root / "Data" / folder);
    WriteText(root / "Data" / "Scripts" / "init.zls", "");
    std::string paths;
    for (const auto& [folder, kind] : {std::pair{"Textures", 5},
                                       {"Models", 7},
                                       {"Models", 8},
                                       {"Sounds", 10},
                                       {"Sounds", 11},
                                       {"Entities", 12},
                                       {"Levels", 13},
                                       {"Materials", 16},
                                       {"Shaders", 17},
                                       {"GUI", 25}})
        paths += std::string("Z_AddPath(\"Data\\\\") + folder + "\\\\\", " + std::to_string(kind) + ")\n";
    WriteText(root / "Data" / "Scripts" / "addpath.zls", paths);
    return root;
}

const fs::path& Layout() {
    static const fs::path root = MakeLayout();
    return root;
}

// Seconds that a run of the program with these arguments took, in its folder with the player's folders in the
// layout and its output in "game.out"; negative when it failed.
double Seconds(const std::vector<std::string>& arguments) {
    const fs::path bin = Layout() / "Game" / "bin";
    const std::string program = (bin / "game").string();
    std::vector<std::string> owned = arguments;
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (std::string& argument : owned)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_DATA_HOME", (Layout() / "user").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Layout() / "config").c_str(), 1);
        if (chdir(bin.c_str()) == 0 && freopen((Layout() / "game.out").c_str(), "w", stdout) &&
            freopen((Layout() / "game.out").c_str(), "a", stderr))
            execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1.0;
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
