/*
 * Encodes and decodes the 20-byte vertex records byte by byte, so the layout is little-endian
 * whatever the host's byte order. Floats are stored as their raw bit patterns. Normal components
 * are quantised to whole numbers in [-127, 127]. A record must be read back in the same layout,
 * with or without alpha, that it was written in.
 */
#include "Zelkor/scene/decals/ZTerrainDecalCache.h"

#include <cmath>
#include <cstring>

namespace {

void PutU32(uint8_t* at, uint32_t value) {
    for (int k = 0; k < 4; ++k)
        at[k] = static_cast<uint8_t>(value >> (8 * k));
}

uint32_t GetU32(const uint8_t* at) {
    // Assembles the four bytes lowest first, the inverse of PutU32.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void PutFloat(uint8_t* at, float value) {
    uint32_t bits;
    // Copying the bits through memcpy keeps the float's exact pattern without reading it through a
    // pointer of another type.
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(at, bits);
}

} // namespace

int32_t ZQuantiseDecalNormal(float component) {
    // Rounds half up: 0.5 gives floor(63.5 + 0.5) = 64, read back as 64 / 127, about 0.504; -1
    // gives floor(-126.5) = -127; 1.2 gives 152, clamped to 127.
    const float stored = std::floor(component * 127.0f + 0.5f);
    // Unit normals stay within a byte; anything else is clamped rather than overflowing.
    if (!(stored >= -127.0f))
        return -127;
    return stored > 127.0f ? 127 : static_cast<int32_t>(stored);
}

void ZWriteTerrainDecalRecord(const ZTerrainDecalRecord& record, bool withAlpha,
                              uint8_t out[ZTERRAINDECAL_RECORD_SIZE]) {
    // Zeroing first fills every byte the chosen layout leaves unwritten: the alpha fields without
    // alpha, and the final byte with it.
    std::memset(out, 0, ZTERRAINDECAL_RECORD_SIZE);
    PutFloat(out, record.U);
    PutFloat(out + 4, record.V);
    const int32_t n[3] = {ZQuantiseDecalNormal(record.Normal.x), ZQuantiseDecalNormal(record.Normal.y),
                          ZQuantiseDecalNormal(record.Normal.z)};
    if (withAlpha) {
        PutFloat(out + 8, record.AlphaU);
        PutFloat(out + 12, record.AlphaV);
        for (int k = 0; k < 3; ++k)
            out[16 + k] = static_cast<uint8_t>(static_cast<int8_t>(n[k]));
    } else {
        for (int k = 0; k < 3; ++k)
            PutU32(out + 8 + 4 * k, static_cast<uint32_t>(n[k]));
    }
}

ZVector3 ZReadTerrainDecalNormal(const uint8_t record[ZTERRAINDECAL_RECORD_SIZE], bool withAlpha) {
    float n[3];
    for (int k = 0; k < 3; ++k) {
        const int32_t stored =
            withAlpha ? static_cast<int8_t>(record[16 + k]) : static_cast<int32_t>(GetU32(record + 8 + 4 * k));
        // Dividing by 127 undoes the quantising scale, so a stored -127 reads back as exactly -1.
        n[k] = static_cast<float>(stored) / 127.0f;
    }
    return ZVector3(n[0], n[1], n[2]);
}
