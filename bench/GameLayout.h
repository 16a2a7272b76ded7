// The game program run by benchmarks as a player runs it, headless, from a game layout of its own in a temporary
// folder: the program with its engine library and plug-ins two folders below the root, a cfg.dat, the game's data of
// the build and the search paths of the game's own start-up script, and the player's folders inside the layout.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// cfg.dat of these settings, in the file's order (screen width and height, shadow map size, ...).
std::string GameConfigFile(const std::vector<int32_t>& settings);

// Makes the layout with that cfg.dat; the levels folder is `levels` where one is given, else the game's own.
std::filesystem::path MakeGameLayout(const std::string& config, const std::filesystem::path& levels = {});

// What a run of the program took: the seconds that passed, and the processor seconds of all its threads (the OpenGL
// rasteriser's among them), which a busy machine sways less; both negative when the run failed.
struct GameRun {
    double Seconds = -1.0;
    double ProcessorSeconds = -1.0;
};
// Runs the program with these arguments, with its output in "game.out" of the layout.
GameRun RunGame(const std::filesystem::path& layout, const std::vector<std::string>& arguments);
