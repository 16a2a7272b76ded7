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
// The camera's position and look-at point (2 x 3 floats), given to the active camera.
[[nodiscard]] bool ReadCamera(ZLevelReader& in);
// The weather id (32 bits), given to the engine.
[[nodiscard]] bool ReadWeather(ZLevelReader& in);
// Reads the sun keys (a count, then 48-byte keys) and adds them to the sun's course. False when the file is refused.
[[nodiscard]] bool ReadSunKeys(ZLevelReader& in);
