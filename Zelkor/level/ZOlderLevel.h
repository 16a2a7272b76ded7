// Level files of the older layout, versions 1 to 8: one ".map" file read in one pass, with no ".dyn" file beside
// it. Behind the 16-byte head stand, in this order:
//  - the terrain heights (W x H floats), a count and the terrain texture names (8-bit names of 64 bytes), a count and
//    the terrain decal and road records (terrain decals of 184 bytes, their alpha texture before version 4 named
//    "terrain/alpha" followed by the stored name from its eighth character on; roads without their horizontal flag
//    before version 2);
//  - the camera's position and look-at point (2 x 3 floats);
//  - a count and the land mines, each the 1668-byte image of a whole mine object, whose last 28 bytes are the mine's
//    own fields: cell column and row (u32) at 1640 and 1644 and the mine type (int32) at 1648; the rest (the weapon
//    entity's image, the visible and removed bytes, the pointers) is not read;
//  - a count and the side blocks: side code, unit count and units, each an entity record, the passenger id and the
//    passenger list;
//  - a count and the general entities of the neutral side, each an entity record and a passenger list;
//  - a count and the water bodies (ZLevelWater.h: an entity record and its fields from version 8 on, the older
//    fields before it);
//  - the weather id (int32);
//  - a count and the waypoints (44-byte records), a count and the areas (56-byte records);
//  - a count and the mission-script items of the file's version;
//  - from version 3 on, a count and the sun keys (48-byte records).
// Entity records are those of the newer layout without the lock: 104 bytes, and 100 before version 6, which have
// no scripting group. Passengers enter their carriers once the water bodies are read.
#pragma once

#include "Zelkor/level/ZLevel.h"

class ZLevelReader;

// Reads everything behind the head of an older level into the scene. The loading progress runs from 0 to 20 over
// the terrain decals, then stands at 55 after the general entities, 95 after the script items and 100 at the end.
// False when the file is refused.
[[nodiscard]] bool LoadOlderLevel(ZLevelReader& in, const ZLevelHead& head, float& progress);
