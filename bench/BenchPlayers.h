#pragma once

class ZSceneManager;

// Files the benchmarks' three sides with the scene: neutral 1, the human player 2 and the computer player 3.
void AddBenchPlayers(ZSceneManager& scene);
