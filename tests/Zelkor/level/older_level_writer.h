// Level files of the older layout (versions 1 to 8), written field by field as those versions stored them: a
// 128 x 128 terrain with a hill, one texture, a terrain decal and a road, the camera, two land mines as whole mine
// images, the local side's two soldiers and tank and the enemy's soldier, a rock and a house holding the soldier
// "bravo", one water body, the weather, two waypoints, three areas, two mission-script items and, from version 3
// on, two sun keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where each part of a written level begins, for damaging it on purpose.
struct OlderLevelLayout {
    size_t Heights = 0;
    size_t Textures = 0;
    size_t Decals = 0;
    size_t Camera = 0;
    size_t Mines = 0;
    size_t Sides = 0;
    size_t GeneralEntities = 0;
    size_t Water = 0;
    size_t Weather = 0;
    size_t Waypoints = 0;
    size_t ScriptItems = 0;
    size_t SunKeys = 0;
    size_t End = 0;
};

// The whole ".map" file of that version; `layout`, when given, receives the parts' offsets.
std::string WriteOlderLevel(int32_t version, OlderLevelLayout* layout = nullptr);
// The water body of that version alone (before version 8: its corners, numbers and, from version 5 on, the two
// texture names "Water/lakehi.dds" and "Water/lakeme.dds"; from version 8 on its entity record and fields): corners
// (40, 2, 100) and (60, 2, 110), 20 x 10, tessellation 4 x 2, tile 4, specular exponent 20, transparency 0.6,
// colour (0.1, 0.3, 0.5), bump map "Textures/water_bump.dds" from version 8 on.
std::string WriteOlderWaterBody(int32_t version);
