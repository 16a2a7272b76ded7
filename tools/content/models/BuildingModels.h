// The roster's buildings and scenery, each in the damage states its description switches between: the house,
// barracks, depot and watch tower as LightWave objects (intact, damaged and ruined), the rock as one, and the pine
// tree (standing, burned) and fence (whole, broken) as .jxo models. The damaged and ruined states are painted from
// the scorched atlas.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A structure's damage states: its description name and the model file of each state, intact first.
struct StructureStates {
    std::string Name;
    std::vector<std::string> Models;
};

const std::vector<StructureStates>& StructureModels();
// "Models/<name>.lwo" and "Models/<name>.jxo" of every state.
std::vector<std::pair<std::string, std::string>> BuildingModelFiles();
