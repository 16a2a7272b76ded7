#include "tests/support/HostProgram.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

HostOutput RunHostProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& outputFile) {
    const std::string folder = program.substr(0, program.find_last_of('/'));
    // The player's folders lie in the scratch layout too: "user" and "config" beside the engine's root folder's
    // Data, two folders above the program.
    const std::filesystem::path root = std::filesystem::path(folder).parent_path().parent_path();
    const std::string userData = (root / "user").string(), userConfig = (root / "config").string();
    std::vector<std::string> owned = arguments;
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (std::string& argument : owned)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_DATA_HOME", userData.c_str(), 1);
        setenv("XDG_CONFIG_HOME", userConfig.c_str(), 1);
        if (chdir(folder.c_str()) == 0 && freopen(outputFile.c_str(), "w", stdout))
            execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    HostOutput out;
    out.Succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream in(outputFile, std::ios::binary);
    out.Text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::istringstream lines(out.Text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key, rest;
        words >> key;
        if (key == "probe") {
            std::string name;
            int x = 0, y = 0;
            words >> name >> x >> y;
            out.Probes[name] = {x, y};
        } else {
            std::getline(words, rest);
            out.Said[key] = rest;
        }
    }
    return out;
}

std::string ConfigFile(const std::vector<int32_t>& fields) {
    std::string data;
    for (int32_t v : fields)
        for (int i = 0; i < 4; ++i)
            data += char(uint32_t(v) >> (8 * i));
    return data;
}

uint32_t Read32(const std::string& bytes, size_t at) {
    return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 | uint8_t(bytes[at + 2]) << 16 |
           uint32_t(uint8_t(bytes[at + 3])) << 24;
}

Colour BmpPixel(const std::string& bmp, int x, int y) {
    const uint32_t width = Read32(bmp, 18), height = Read32(bmp, 22), offset = Read32(bmp, 10);
    const size_t pitch = (size_t(width) * 3 + 3) / 4 * 4;
    const size_t at = offset + size_t(height - 1 - uint32_t(y)) * pitch + size_t(x) * 3;
    return {uint8_t(bmp[at + 2]), uint8_t(bmp[at + 1]), uint8_t(bmp[at])};
}

int ColourDistance(const Colour& a, const Colour& b) {
    return std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B);
}

} // namespace TestSupport
