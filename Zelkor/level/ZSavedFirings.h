// The block behind a savegame's level index that keeps the special options' firings on their way: the drops and
// strikes fired before their option's latest firing, and for every firing (the table's options, then those) the
// unit it spawned or was given, by its place among the units of the side blocks (-1 for none), so that a sentry
// saved in the air lands and ends its drop and a strike's unit is stood down when its time is over.
//
// The block begins with the four bytes "FIRE". A savegame written before it existed ends at the level index and
// loads with no earlier firings and no units given to the options; a reader that knows nothing of the block stops
// before it.
#pragma once

#include <cstdint>
#include <vector>

class ZEntity;
class ZLevelReader;
class ZLevelWriter;

// Writes the block; `sideUnits` are the units of the side blocks in the order they were written.
void WriteSavedFirings(ZLevelWriter& out, const std::vector<ZEntity*>& sideUnits);
// Reads the block when one stands next; bytes that do not begin with its tag are passed over with a line in the log.
// `sideUnits` are the object ids the side blocks' units were given, in the file's order (0 for a unit left out).
// False when the file is refused: the block is cut short, a firing is no drop or strike on its way near the map, or
// a place names no unit of the side blocks.
[[nodiscard]] bool ReadSavedFirings(ZLevelReader& in, const std::vector<uint32_t>& sideUnits);
