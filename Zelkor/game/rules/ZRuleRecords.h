// The savegame records of the mission rules, field by field, little-endian and fixed-width: written through a
// platform file handle, read from a C stdio stream. Each reader answers false when the stream ends inside the
// record, leaving what it read so far.
#pragma once

#include <cstdint>
#include <cstdio>

class ZObjectiveItem;

// A land mine: x, z (floats), mine type (int32), visible and removed (one byte each); 14 bytes.
struct ZLandMineRecord {
    float X = 0.0f;
    float Z = 0.0f;
    int32_t Type = 0;
    uint8_t Visible = 0;
    uint8_t Removed = 0;
};
constexpr uint32_t ZLandMineRecordSize = 14;

[[nodiscard]] bool WriteLandMineRecord(void* file, const ZLandMineRecord& record);
[[nodiscard]] bool ReadLandMineRecord(FILE* file, ZLandMineRecord& record);

// An objective: title (64 UTF-16 units), description (256 units), state (int32), flags (u32), map point (two
// floats); 656 bytes. The reader fills a fresh item as the savegame loader makes it: the state is set and the
// stored flags are ORred into the item's initial flags.
constexpr uint32_t ZObjectiveRecordSize = 656;

[[nodiscard]] bool WriteObjectiveRecord(void* file, const ZObjectiveItem& objective);
[[nodiscard]] bool ReadObjectiveRecord(FILE* file, ZObjectiveItem& objective);
