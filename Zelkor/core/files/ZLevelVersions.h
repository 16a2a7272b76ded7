// The magic and versions of level and savegame files, which the records of every layer written into them are read
// under.
#pragma once

#include <cstdint>

constexpr uint16_t ZLEVEL_MAGIC = 0x5449;
// The version this system writes. Versions 9 and later keep a static part and two sections; versions 1 to 8 are
// the older layout, one file read in one pass.
constexpr uint16_t ZLEVEL_VERSION = 23;
constexpr uint16_t ZLEVEL_FIRST_VERSION = 9;
constexpr uint16_t ZLEVEL_FIRST_OLDER_VERSION = 1;
constexpr uint16_t ZLEVEL_LAST_OLDER_VERSION = 8;
