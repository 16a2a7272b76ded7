// The head and the static part of a ".map" file: the playable rectangle, the terrain's heights, its
// height-information table, the path flags of its movement grid, its texture names and the terrain decals and
// roads.
#pragma once

#include "Zelkor/level/ZLevel.h"

class ZLevelReader;
class ZLevelWriter;

// Reads the 16-byte head; false (the file refused) when it is short, the magic or length is wrong or the
// version is not one that this system reads (1 to the current one).
[[nodiscard]] bool ReadLevelHead(ZLevelReader& in, ZLevelHead& head);
// Reads the static part behind the head into the scene's terrain; progress runs from 0 to 20 over the decals.
// False when the file is refused; a height or height-information value that is no number or lies beyond
// ZMAP_FARTHEST_GROUND is refused.
[[nodiscard]] bool LoadStaticLevelPart(ZLevelReader& in, const ZLevelHead& head, float& progress);
// Reads the terrain of the older layout (versions 1 to 8) behind the head: heights, texture names, terrain decals and
// roads; no playable rectangle, height information or path flags. False when the file is refused.
[[nodiscard]] bool LoadOlderStaticPart(ZLevelReader& in, const ZLevelHead& head, float& progress);
// Writes the head (the current version) and the static part of the scene's terrain.
void SaveStaticLevelPart(ZLevelWriter& out);
