// Water bodies in level files. From version 8 on a water body is an entity record named ".Water." (its corners in
// the position and orientation) followed by its fields: width, length, tessellation along x and z, tile, specular
// exponent, transparency, colour, the bump map's name (UTF-16, 260 units) and, from version 17 on, its lock. The
// older layout before version 8 stores the two corners and the same numbers without a record, then, from version 5
// on, two texture names (UTF-16, 260 units each: the high and the medium detail), before version 5 always
// "Water/defaulthi.dds" and "Water/defaultme.dds". The water draws one bump map: the high-detail texture.
#pragma once

#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>
#include <string>

class ZLevelReader;
class ZLevelWriter;
class ZWater;

struct ZWaterRecord {
    ZVector3 First;
    ZVector3 Second;
    float Width = 0.0f;
    float Length = 0.0f;
    int32_t TesX = 0;
    int32_t TesZ = 0;
    float Tile = 0.0f;
    float Specular = 0.0f;
    float Transparency = 0.0f;
    ZColorRGB Colour;
    std::u16string BumpMap;
    // The medium-detail texture of the older layout; empty in the newer one.
    std::u16string MediumDetail;
    int32_t Locked = 0;
};

// The fields behind a water body's entity record.
void WriteWaterFields(ZLevelWriter& out, const ZWater& water);
// Reads the fields behind a water body's entity record (version 8 or later); the corners are the record's. Refuses a
// width or length that is no number, negative or beyond 4096 units, and a tiling, specular exponent, transparency or
// colour that is no number.
[[nodiscard]] bool ReadWaterFields(ZLevelReader& in, int32_t version, ZWaterRecord& water);
// Reads a water body of the older layout before version 8.
[[nodiscard]] bool ReadOlderWaterBody(ZLevelReader& in, int32_t version, ZWaterRecord& water);
// What the water bodies of one level file or savegame ask for together: each body's grid takes memory by its area,
// and a body's sides may reach 4096 units. A real level's water lies on its map, no wider than 512 units, in a few
// bodies: a file whose bodies number more than 64, or cover more than 1024 x 1024 units together (four such maps),
// is refused.
class ZLevelWaterBudget {
public:
    // Counts the body in; false, refusing the file with the reason, when the file's bodies ask for more.
    [[nodiscard]] bool Take(ZLevelReader& in, const ZWaterRecord& water);

private:
    int32_t Bodies = 0;
    double Area = 0.0;
};

// Builds the water body and adds it to the scene; a body that cannot be built (its bump map unknown, no render
// device) is dropped. False then.
bool AddWaterBody(const ZWaterRecord& water);
