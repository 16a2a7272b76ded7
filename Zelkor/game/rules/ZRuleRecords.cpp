/*
 * Writes and reads the land-mine and objective savegame records one fixed-width field at a time
 * through the ZSaveRecord helpers. Each && chain stops at the first field that fails, so a failed
 * write or a cut-short stream answers false at once.
 */
#include "Zelkor/game/rules/ZRuleRecords.h"

#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/scene/world/ZMapReach.h"
#include "Zelkor/units/entities/ZSaveRecord.h"

using namespace ZSaveRecord;

bool WriteLandMineRecord(void* file, const ZLandMineRecord& record) {
    return WriteF32(file, record.X) && WriteF32(file, record.Z) && WriteI32(file, record.Type) &&
           WriteU8(file, record.Visible) && WriteU8(file, record.Removed);
}

bool ReadLandMineRecord(FILE* file, ZLandMineRecord& record) {
    return ReadF32(file, record.X) && ReadF32(file, record.Z) && ReadI32(file, record.Type) &&
           ReadU8(file, record.Visible) && ReadU8(file, record.Removed);
}

bool WriteObjectiveRecord(void* file, const ZObjectiveItem& objective) {
    // The map point is 2D: its y goes out as the second float, and the reader checks it as the z
    // of a ground point at height 0.
    const ZVector2& coords = objective.GetCoords();
    return WriteText(file, objective.GetTitle(), ZObjectiveItem::TitleSize) &&
           WriteText(file, objective.GetDescription(), ZObjectiveItem::DescriptionSize) &&
           WriteI32(file, objective.GetState()) && WriteU32(file, objective.GetFlags()) && WriteF32(file, coords.x) &&
           WriteF32(file, coords.y);
}

bool ReadObjectiveRecord(FILE* file, ZObjectiveItem& objective) {
    char16_t title[ZObjectiveItem::TitleSize];
    char16_t description[ZObjectiveItem::DescriptionSize];
    int32_t state = 0;
    uint32_t flags = 0;
    ZVector2 coords{0.0f, 0.0f};
    // Every field goes into locals first, and the point must lie near the map, so a cut-short or
    // far-off record answers false with the objective untouched.
    if (!ReadText(file, title, ZObjectiveItem::TitleSize) ||
        !ReadText(file, description, ZObjectiveItem::DescriptionSize) || !ReadI32(file, state) ||
        !ReadU32(file, flags) || !ReadF32(file, coords.x) || !ReadF32(file, coords.y) ||
        !IsNearTheMap(ZVector3(coords.x, 0.0f, coords.y)))
        return false;
    // Reached only when the whole record was read and its point checked.
    objective.SetTitle(title);
    objective.SetDescription(description);
    objective.SetState(static_cast<ZOBJECTIVESTATE>(state));
    objective.SetFlags(flags);
    objective.SetCoords(coords);
    return true;
}
