// The environment section of level, ".dyn" and savegame files: camera, weather, fog, sun keys, objectives and the
// placed scenery entities and water bodies.
#pragma once

#include <cstdint>

class ZLevelReader;
class ZLevelWriter;

void SaveEnvironmentPart(ZLevelWriter& out);
// Reads the section with `version` (the level head's, or a savegame's own); scenery progress runs from 20 to 40.
// False when the file is refused.
[[nodiscard]] bool LoadEnvironmentPart(ZLevelReader& in, int32_t version, float& progress);
