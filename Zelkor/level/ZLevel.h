// The level record that every level and savegame operation works on, and the head of a ".map" file.
#pragma once

#include "Zelkor/core/files/ZLevelVersions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Names of levels and savegames are fields of this many UTF-16 units.
constexpr size_t ZLEVEL_NAME_UNITS = 260;

// The 16 bytes at the start of every ".map" file.
struct ZLevelHead {
    uint16_t Magic = ZLEVEL_MAGIC;
    uint16_t Version = ZLEVEL_VERSION;
    int32_t Length = 16;
    // Terrain samples along x and z.
    int32_t Width = 0;
    int32_t Depth = 0;
};

struct ZLevel {
    // The loaded level's file name relative to the level folder; kept between loads.
    std::u16string LevelName;
    // The loaded level has the older layout, whose units lie in its ".map" file: no savegame loads over it.
    bool OlderLayout = false;
    // Entities that a load moved back inside the map.
    std::vector<uint32_t> MovedEntities;
    // The version of the savegame being read; -1 at all other times.
    int32_t SaveGameVersion = -1;
    // The log line of the last refused file; empty after a load that succeeded.
    std::u16string LastError;
};
