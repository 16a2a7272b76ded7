// Runs a stand-in game program that a pixel test copied into a game layout, collects what it printed, and reads
// pixels of the screenshot it saved.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

struct HostOutput {
    bool Succeeded = false;
    std::string Text;
    // "key rest of line" lines by key, and "probe name x y" lines by name.
    std::map<std::string, std::string> Said;
    std::map<std::string, std::pair<int, int>> Probes;
};

// Runs `program` in its own folder with the arguments, its standard output going to `outputFile`. The player's data
// and configuration folders are "user/vardane" and "config/vardane" two folders above the program's folder.
HostOutput RunHostProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& outputFile);

// A cfg.dat of the given 18 settings.
std::string ConfigFile(const std::vector<int32_t>& fields);

struct Colour {
    int R = 0, G = 0, B = 0;
};

uint32_t Read32(const std::string& bytes, size_t at);
// The colour of a pixel of a 24-bit BMP image (rows stored bottom up, blue first).
Colour BmpPixel(const std::string& bmp, int x, int y);
// The sum of the differences of two colours' red, green and blue.
int ColourDistance(const Colour& a, const Colour& b);

} // namespace TestSupport
