/*
 * Writes and reads the firings block that follows a savegame's level index. The writer emits the
 * tag, lets ZSpecialOptions write its earlier firings through the file handle, and then writes one
 * unit place per firing entity. The reader checks the tag and the block's size in advance, lets
 * ZSpecialOptions load the earlier firings from the file, and maps each place back to an object id
 * through sideUnits. A place is an index into the side blocks' units, so the writer's order and
 * the reader's list must match.
 */
#include "Zelkor/level/ZSavedFirings.h"

#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/units/ZEntity.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char FiringsTag[4] = {'F', 'I', 'R', 'E'};
// A unit's place among the side blocks' units.
constexpr uint64_t UnitPlaceSize = 4;
constexpr int32_t NoUnit = -1;

// Entity 0, or an id not among the units, gives -1. A duplicate id resolves to its first place.
int32_t PlaceOf(uint32_t entity, const std::vector<ZEntity*>& sideUnits) {
    if (entity == 0)
        return NoUnit;
    const auto found = std::find_if(sideUnits.begin(), sideUnits.end(),
                                    [entity](const ZEntity* unit) { return unit->GetObjID() == entity; });
    return found == sideUnits.end() ? NoUnit : static_cast<int32_t>(std::distance(sideUnits.begin(), found));
}

} // namespace

void WriteSavedFirings(ZLevelWriter& out, const std::vector<ZEntity*>& sideUnits) {
    out.Bytes(FiringsTag, sizeof FiringsTag);
    // A failed save marks the writer as failed, yet the places are still written.
    if (!ZSpecialOptions::GetInstance().SaveEarlierFirings(out.Handle()))
        out.Fail();
    for (const uint32_t entity : ZSpecialOptions::GetFiringEntities())
        out.I32(PlaceOf(entity, sideUnits));
}

bool ReadSavedFirings(ZLevelReader& in, const std::vector<uint32_t>& sideUnits) {
    in.SetSection(u"special options' firings");
    // A savegame that ends at the level index holds no block, and this is not an error.
    if (in.AtEnd())
        return true;
    char tag[sizeof FiringsTag] = {};
    // Fewer than four bytes, or a different tag, leaves the rest unread. False is returned only if
    // the reader had already failed.
    if (in.Remaining() < sizeof tag || !in.Bytes(tag, sizeof tag) || !std::equal(tag, std::end(tag), FiringsTag)) {
        in.Note(u"the bytes behind the level index are no firings and are passed over");
        return !in.Failed();
    }
    int32_t earlier = 0;
    // Each earlier firing needs at least one record and one 4-byte place.
    if (!in.CountAhead(earlier, ZSpecialOptions::RecordSize + UnitPlaceSize))
        return false;
    const uint64_t firings = uint64_t(ZSpecialOptions::OptionCount) + uint64_t(earlier);
    // The total is the 4-byte count, earlier records and one place per firing, computed in 64
    // bits. With 2 earlier firings it is 4 + 2 x RecordSize + (OptionCount + 2) x 4.
    if (!in.Require(4 + uint64_t(earlier) * ZSpecialOptions::RecordSize + firings * UnitPlaceSize))
        return false;
    if (!ZSpecialOptions::GetInstance().LoadEarlierFirings(in.GetFile()))
        return in.Fail(u"an earlier firing is no drop or strike on its way near the map");
    std::vector<uint32_t> entities;
    for (uint64_t i = 0; i < firings; ++i) {
        int32_t place = NoUnit;
        if (!in.I32(place))
            return false;
        // Valid places run from -1 to size - 1. With 5 units, a place of 5 or -2 is refused.
        if (place < NoUnit || place >= static_cast<int64_t>(sideUnits.size()))
            return in.Fail(u"a firing names a unit that the side blocks do not hold");
        // -1 maps to id 0, the same value sideUnits holds for a unit that was left out.
        entities.push_back(place == NoUnit ? 0 : sideUnits[static_cast<size_t>(place)]);
    }
    // Replaces the options' firing entities as a whole, only after every place has passed.
    ZSpecialOptions::SetFiringEntities(entities);
    return true;
}
