/*
 * Builds a benchmark's private copy of the game and runs it. MakeGameLayout makes a unique
 * temporary root, copies the program and links its engine library, plug-ins and data folders. It
 * also writes cfg.dat, an empty init script and a search-path script, with GameConfigFile giving
 * cfg.dat's bytes. RunGame forks the program from the layout's bin folder with its output in
 * game.out, and reports the elapsed and processor seconds, or -1 for both on failure.
 */
#include "bench/GameLayout.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Parent folders are made first; binary mode keeps the bytes as they are.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// Each setting becomes four bytes, least significant first: 1024 gives 00 04 00 00, and -1 gives
// four FF bytes.
std::string GameConfigFile(const std::vector<int32_t>& settings) {
    std::string data;
    for (int32_t v : settings)
        for (int i = 0; i < 4; ++i)
            data += char(uint32_t(v) >> (8 * i));
    return data;
}

fs::path MakeGameLayout(const std::string& config, const fs::path& levels) {
    std::string pattern = (fs::temp_directory_path() / "game-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the folder, so concurrent runs get separate
    // roots.
    const fs::path root = mkdtemp(pattern.data());
    const fs::path bin = root / "Game" / "bin";
    fs::create_directories(bin / "Plugins");
    fs::copy_file(GAME_PROGRAM, bin / "game");
    fs::create_symlink(ZELKOR_LIBRARY, bin / fs::path(ZELKOR_LIBRARY).filename());
    // Only the .zp files beside the plug-in are linked into Plugins.
    for (const auto& plugin : fs::directory_iterator(fs::path(VEXEL_PLUGIN).parent_path()))
        if (plugin.path().extension() == ".zp")
            fs::create_symlink(plugin.path(), bin / "Plugins" / plugin.path().filename());
    WriteText(bin / "cfg.dat", config);
    fs::create_directories(root / "Data");
    for (const char* folder : {"Entities", "Materials", "Models", "Shaders", "Textures", "GUI", "Sounds", "Effects"})
        fs::create_directory_symlink(fs::path(GAME_DATA_DIR) / folder, root / "Data" / folder);
    fs::create_directory_symlink(levels.empty() ? fs::path(GAME_DATA_DIR) / "Levels" : levels,
                                 root / "Data" / "Levels");
    WriteText(root / "Data" / "Scripts" / "init.zls", "");
    std::string paths;
    // Writes one line per kind, such as Z_AddPath("Data\\Textures\\", 5); Models and Sounds each
    // get two kinds.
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

GameRun RunGame(const fs::path& layout, const std::vector<std::string>& arguments) {
    const fs::path bin = layout / "Game" / "bin";
    const std::string program = (bin / "game").string();
    // argv needs writable, null-terminated strings that outlive execv, so the arguments are copied
    // and the list ends in a null pointer.
    std::vector<std::string> owned = arguments;
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (std::string& argument : owned)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // In the child, the data and config homes point inside the layout, the working folder is bin,
    // and stdout and stderr both go to game.out. If any step or execv fails, _exit(127) ends the
    // child without running the parent's exit handlers.
    if (pid == 0) {
        setenv("XDG_DATA_HOME", (layout / "user").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (layout / "config").c_str(), 1);
        if (chdir(bin.c_str()) == 0 && freopen((layout / "game.out").c_str(), "w", stdout) &&
            freopen((layout / "game.out").c_str(), "a", stderr))
            execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 also fills in the child's resource usage, whose user and system times make up the
    // processor seconds.
    wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // A crash or a nonzero exit gives the default run, with both values -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {took.count(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}
