/*
 * Sets up and runs the game program as a child process in a scratch copy of its folder layout,
 * then reads what it left behind. SetUp copies the program, links the engine library, the plugins
 * and six data folders, and writes cfg.dat and the start-up search-path script; UseAllTheData adds
 * the remaining folders and paths. Run forks the program with its output sent to files and its XDG
 * folders pointed into the scratch folder, and polls it until it exits or its time limit runs out.
 * EndedCleanly judges a RunResult using LoggedErrors on the error log, and the remaining helpers
 * read back savegames and screenshots.
 */
#include "tests/Game/GameProgramFixture.h"

#include "Platform/Win/Registry.h"
#include "tests/support/HostProgram.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

std::vector<std::string> LoggedErrors(const std::string& log) {
    std::string text;
    // Dropping every NUL byte turns a UTF-16 little-endian log of one-byte characters into plain
    // text; the byte-order mark is left over and removed next.
    std::copy_if(log.begin(), log.end(), std::back_inserter(text), [](char c) { return c != '\0'; });
    if (text.starts_with("\xFF\xFE"))
        text.erase(0, 2);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Trims trailing spaces, carriage returns and tabs; on a line made only of these,
        // find_last_not_of gives npos, and npos + 1 wraps to 0, which empties the line.
        line.erase(line.find_last_not_of(" \r\t") + 1);
        // The title line and lines starting with the open time, the close time or "#---" are not
        // errors.
        if (!line.empty() && line != "Vardane error log" && !line.starts_with("InitTime:") &&
            !line.starts_with("CloseTime:") && !line.starts_with("#---"))
            lines.push_back(line);
    }
    return lines;
}

void GameProgramTest::SetUp() {
    // Creates bin and its parents too.
    fs::create_directories(Scratch.Path("Game/bin/Plugins"));
    // The program is copied, not linked, and given owner read, write and execute permission on the
    // next line.
    fs::copy_file(GAME_PROGRAM, Scratch.Path("Game/bin/game"));
    fs::permissions(Scratch.Path("Game/bin/game"), fs::perms::owner_all);
    // The library is linked beside the program under its own file name.
    fs::create_symlink(ZELKOR_LIBRARY, Scratch.Path("Game/bin/") + fs::path(ZELKOR_LIBRARY).filename().string());
    // The render driver and, as in the game's own layout, the importers that read the data's models.
    for (const auto& plugin : fs::directory_iterator(fs::path(VEXEL_PLUGIN).parent_path()))
        if (plugin.path().extension() == ".zp")
            fs::create_symlink(plugin.path(), fs::path(Scratch.Path("Game/bin/Plugins")) / plugin.path().filename());
    // 320 x 240, a 512 shadow map, shadows on.
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({320, 240, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    fs::create_directories(Scratch.Path("Data"));
    // Only these six folders are linked here; UseAllTheData links the rest.
    for (const char* folder : {"Entities", "Levels", "Materials", "Models", "Shaders", "Textures"})
        fs::create_directory_symlink(std::string(GAME_DATA_DIR) + "/" + folder, Scratch.Path("Data/") + folder);
    Scratch.Write("Data/Scripts/init.zls", "");
    // Each backslash appears doubled in the script text that is written.
    Scratch.Write("Data/Scripts/addpath.zls", "Z_AddPath(\"Data\\\\Textures\\\\\", 5)\n"
                                              "Z_AddPath(\"Data\\\\Models\\\\\", 7)\n"
                                              "Z_AddPath(\"Data\\\\Models\\\\\", 8)\n"
                                              "Z_AddPath(\"Data\\\\Entities\\\\\", 12)\n"
                                              "Z_AddPath(\"Data\\\\Levels\\\\\", 13)\n"
                                              "Z_AddPath(\"Data\\\\Materials\\\\\", 16)\n"
                                              "Z_AddPath(\"Data\\\\Shaders\\\\\", 17)\n");
}

::testing::AssertionResult GameProgramTest::EndedCleanly(const RunResult& run) {
    // A run killed at its deadline, or ended by any signal, fails here with its output.
    if (!run.Exited)
        return ::testing::AssertionFailure() << "the program did not end\n" << run.Output;
    if (run.ExitCode != 0)
        return ::testing::AssertionFailure() << "exit code " << run.ExitCode << "\n" << run.Output;
    // Reads the error log from "user", the folder that Run sets as XDG_DATA_HOME.
    const std::string errors = Scratch.Read("user/vardane/errors.log");
    // Only lines other than the log's head and end count as errors.
    if (!LoggedErrors(errors).empty())
        return ::testing::AssertionFailure() << "lines in the error log:\n" << errors;
    return ::testing::AssertionSuccess();
}

RunResult GameProgramTest::Run(const std::vector<std::string>& arguments,
                               const std::function<void(pid_t)>& whileRunning, std::chrono::seconds limit) {
    const std::string program = Scratch.Path("Game/bin/game");
    const std::string output = Scratch.Path("game.out");
    const std::string errors = Scratch.Path("game.err");
    // A local copy supplies the writable char pointers that argv needs, and it stays alive until
    // execv.
    std::vector<std::string> owned = arguments;
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (std::string& argument : owned)
        argv.push_back(argument.data());
    // execv needs the argument array to end with a null pointer.
    argv.push_back(nullptr);
    // The program's lock files lie in the case's own runtime folder, never under a fixed name in /tmp.
    const std::string runtime = Scratch.Path("runtime");
    fs::create_directories(runtime);
    const pid_t child = fork();
    if (child == 0) {
        // Opened in the child after the fork, so this process's descriptors are untouched; each
        // run truncates both files.
        const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0 || errorFile < 0 || chdir(Scratch.Path("Game/bin").c_str()) != 0)
            _exit(127);
        // Standard output and error go to their own files, which Run reads back after the child
        // ends.
        dup2(file, 1);
        dup2(errorFile, 2);
        setenv("XDG_CONFIG_HOME", Scratch.Path("config").c_str(), 1);
        setenv("XDG_DATA_HOME", Scratch.Path("user").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // With an X display set, SDL_VIDEODRIVER is removed so it no longer overrides the display.
        if (!XDisplay.empty()) {
            setenv("DISPLAY", XDisplay.c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");
        }
        // The OpenGL driver keeps allocations to the end of the process, as in the other drawing programs.
        const char* asan = std::getenv("ASAN_OPTIONS");
        // detect_leaks=0 is appended after any options already set, not put in their place.
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    RunResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // With WNOHANG, waitpid returns 0 while the child runs, so this loop polls every 20 ms and
    // calls whileRunning between polls.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // After SIGKILL, a blocking wait collects the child; the status then shows a signal,
            // so Exited is false and Signal is 9.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            // The note comes first, and the captured output is appended after it.
            result.Output = "(killed: the program did not end)\n";
            break;
        }
        whileRunning(child);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.Exited = WIFEXITED(status);
    result.ExitCode = result.Exited ? WEXITSTATUS(status) : -1;
    result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.Errors = Scratch.Read("game.err");
    // Output is the note (if any), then standard output, then standard error.
    result.Output += Scratch.Read("game.out") + result.Errors;
    return result;
}

void GameProgramTest::UseAllTheData() {
    for (const char* folder : {"Effects", "GUI", "Sounds", "Videos"})
        fs::create_directory_symlink(std::string(GAME_DATA_DIR) + "/" + folder, Scratch.Path("Data/") + folder);
    // Rewrites the script by reading it and appending to it, so this must run after SetUp and
    // before Run.
    Scratch.Write("Data/Scripts/addpath.zls", Scratch.Read("Data/Scripts/addpath.zls") +
                                                  "Z_AddPath(\"Data\\\\Sounds\\\\\", 10)\n"
                                                  "Z_AddPath(\"Data\\\\Sounds\\\\\", 11)\n"
                                                  "Z_AddPath(\"Data\\\\Effects\\\\\", 18)\n"
                                                  "Z_AddPath(\"Data\\\\Effects\\\\\", 19)\n"
                                                  "Z_AddPath(\"Data\\\\Effects\\\\\", 29)\n"
                                                  "Z_AddPath(\"Data\\\\Videos\\\\\", 20)\n"
                                                  "Z_AddPath(\"Data\\\\GUI\\\\\", 25)\n");
}

void GameProgramTest::AskForWindow(bool window) {
    // The store lives under the folder that Run sets as XDG_CONFIG_HOME, so the program reads what
    // is written here.
    Registry.emplace(Scratch.Path("config/vardane"));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Tamsel Interactive\\Vardane - Brevmark", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              0);
    const DWORD windowed = window ? 1 : 0;
    // The size 4 is the size of the DWORD value.
    EXPECT_EQ(RegSetValueExW(key, u"windowed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&windowed), 4), 0);
    RegCloseKey(key);
}

std::string GameProgramTest::Savegame() {
    std::string save;
    // With no savegame folder the result stays empty; otherwise the file listed last wins, in the
    // order the directory iterator yields.
    if (fs::exists(Scratch.Path("user/vardane/Savegames")))
        for (const auto& entry : fs::directory_iterator(Scratch.Path("user/vardane/Savegames")))
            save = Scratch.Read("user/vardane/Savegames/" + entry.path().filename().string());
    return save;
}

size_t ColoursOf(const std::string& bmp) {
    std::set<uint32_t> colours;
    // Width and height are read from bytes 18 and 22 of the BMP header.
    const int32_t width = int32_t(TestSupport::Read32(bmp, 18)), height = int32_t(TestSupport::Read32(bmp, 22));
    // Samples a 24 by 32 grid; for 320 x 240, both steps are 10, giving 768 pixels.
    for (int32_t y = 0; y < height; y += height / 24)
        for (int32_t x = 0; x < width; x += width / 32) {
            const TestSupport::Colour pixel = TestSupport::BmpPixel(bmp, x, y);
            // Packs red, green and blue into one 24-bit key, so the set counts distinct colours.
            colours.insert(uint32_t(pixel.R) << 16 | uint32_t(pixel.G) << 8 | pixel.B);
        }
    return colours.size();
}

std::vector<std::string> ShotsOf(ScratchFolder& scratch) {
    std::vector<fs::path> names;
    if (fs::exists(scratch.Path(kShots)))
        for (const auto& entry : fs::directory_iterator(scratch.Path(kShots)))
            names.push_back(entry.path().filename());
    // Sorted by file name, because directory iteration follows no set order.
    std::sort(names.begin(), names.end());
    std::vector<std::string> shots;
    for (const fs::path& name : names)
        shots.push_back(scratch.Read(std::string(kShots) + "/" + name.string()));
    return shots;
}

void KeepShot(const std::string& bmp, const std::string& name) {
    // The frames folder is relative to the test's working directory, not to the scratch folder.
    fs::create_directories("frames");
    std::ofstream(fs::path("frames") / (name + ".bmp"), std::ios::binary) << bmp;
}
