// The records a level file keeps for each vertex of a terrain decal's aligned mesh, so that loading does not
// compute the normals again: 20 bytes, little-endian. Without an alpha texture: u, v (float32), then the normal's
// x, y, z as int32; with one: u, v, alpha u, alpha v (float32), the normal as three signed bytes and a zero byte.
// A normal component c is stored as floor(c x 127 + 0.5) and read back as the stored value / 127.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include <cstddef>
#include <cstdint>

constexpr size_t ZTERRAINDECAL_RECORD_SIZE = 20;

struct ZTerrainDecalRecord {
    float U = 0.0f, V = 0.0f;
    float AlphaU = 0.0f, AlphaV = 0.0f;
    ZVector3 Normal;
};

// Writes all 20 bytes of one record; the alpha coordinates are stored only in the layout with an alpha texture.
void ZWriteTerrainDecalRecord(const ZTerrainDecalRecord& record, bool withAlpha,
                              uint8_t out[ZTERRAINDECAL_RECORD_SIZE]);
// The normal of a stored record.
ZVector3 ZReadTerrainDecalNormal(const uint8_t record[ZTERRAINDECAL_RECORD_SIZE], bool withAlpha);
// The stored form of one normal component.
int32_t ZQuantiseDecalNormal(float component);
