/*
 * Implements a mission-script item: copying, access to its conditions and actions by index, the
 * per-frame update and its versioned record. Update advances the item's clock and tests the
 * conditions in order, stopping at the first one that fails. When every condition holds, it resets
 * the clock, runs every action and marks the item finished. FoundUnits is filled by the
 * conditions, read by the actions, and emptied at the end of every update of an active item. Load
 * reads two layouts: before version 7, a record with one condition and one action; from version 7
 * on, counted lists, with fields added at versions 12 and 14.
 */
#include "Zelkor/game/mission/ZScriptItem.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/files/ZLevelVersions.h"
#include "Zelkor/units/entities/ZSaveRecord.h"

#include <cmath>

namespace {

// Any nonzero stored integer reads as true.
bool ReadFlag(FILE* file, bool& flag) {
    int32_t value = 0;
    if (!ZSaveRecord::ReadI32(file, value))
        return false;
    flag = value != 0;
    return true;
}

} // namespace

ZScriptItem::ZScriptItem() {
    CopyField(Name, "New item");
}

// Members start from their in-class defaults, and the assignment then copies. Clock and Finished
// keep their defaults because operator= does not copy them.
ZScriptItem::ZScriptItem(const ZScriptItem& source) {
    *this = source;
}

ZScriptItem& ZScriptItem::operator=(const ZScriptItem& source) {
    if (&source == this)
        return *this;
    CopyField(Name, source.Name);
    Active = source.Active;
    Level = source.Level;
    EvalTime = source.EvalTime;
    Permanent = source.Permanent;
    // Conditions and actions are owned through unique_ptr, so they are made again from their
    // parameters instead of being shared with the source.
    DeleteAllConditions();
    DeleteAllActions();
    for (const auto& condition : source.Conditions)
        AddCondition(condition->GetParam());
    for (const auto& action : source.Actions)
        AddAction(action->GetAction(), action->GetActionParam1(), action->GetActionParam2(),
                  action->GetOnlyForFullfilledCond());
    return *this;
}

void ZScriptItem::SetName(const char* name) {
    CopyField(Name, name);
}

void ZScriptItem::SetActive(bool active) {
    // The finished flag is cleared whether the item is switched on or off.
    Active = active;
    Finished = false;
}

int32_t ZScriptItem::GetCondition(int32_t i) const {
    // An index out of range gives -1. The other indexed getters and setters below use the same
    // guard and return an empty text, false or nothing.
    return i >= 0 && i < GetConditionsCount() ? Conditions[static_cast<size_t>(i)]->GetCondition() : -1;
}

const ZConditionParam* ZScriptItem::GetConditionParam(int32_t i) const {
    return i >= 0 && i < GetConditionsCount() ? &Conditions[static_cast<size_t>(i)]->GetParam() : nullptr;
}

const char* ZScriptItem::GetConditionParam1(int32_t i) const {
    const ZConditionParam* param = GetConditionParam(i);
    return param ? param->GetConditionParam1() : "";
}

const char* ZScriptItem::GetConditionParam2(int32_t i) const {
    const ZConditionParam* param = GetConditionParam(i);
    return param ? param->GetConditionParam2() : "";
}

void ZScriptItem::SetCondition(int32_t i, int32_t condition) {
    if (i >= 0 && i < GetConditionsCount())
        Conditions[static_cast<size_t>(i)]->SetCondition(condition);
}

int32_t ZScriptItem::GetAction(int32_t i) const {
    return i >= 0 && i < GetActionsCount() ? Actions[static_cast<size_t>(i)]->GetAction() : -1;
}

const char* ZScriptItem::GetActionParam1(int32_t i) const {
    return i >= 0 && i < GetActionsCount() ? Actions[static_cast<size_t>(i)]->GetActionParam1() : "";
}

const char* ZScriptItem::GetActionParam2(int32_t i) const {
    return i >= 0 && i < GetActionsCount() ? Actions[static_cast<size_t>(i)]->GetActionParam2() : "";
}

bool ZScriptItem::GetActionOnlyC(int32_t i) const {
    // The range test short-circuits, so an index out of range gives false without touching
    // Actions.
    return i >= 0 && i < GetActionsCount() && Actions[static_cast<size_t>(i)]->GetOnlyForFullfilledCond();
}

void ZScriptItem::SetAction(int32_t i, int32_t kind) {
    if (i >= 0 && i < GetActionsCount())
        Actions[static_cast<size_t>(i)]->SetAction(kind);
}

void ZScriptItem::AddCondition(const ZConditionParam& param) {
    if (std::unique_ptr<ZScriptCondition> condition = ZScriptCondition::Create(param))
        Conditions.push_back(std::move(condition));
}

void ZScriptItem::AddAction(int32_t kind, const char* param1, const char* param2, bool onlyFulfilled) {
    if (std::unique_ptr<ZScriptAction> action = ZScriptAction::Create(kind, param1, param2, onlyFulfilled))
        Actions.push_back(std::move(action));
}

bool ZScriptItem::Holds(ZScriptCondition& condition) const {
    const ZConditionParam& param = condition.GetParam();
    if (param.GetCondition() == ZConditionParam::CH_TIME) {
        const float seconds = std::trunc(Clock);
        // Time conditions ignore EvalTime and the complement flag. The clock is truncated to whole
        // seconds and cast only inside the uint32 range, so 12.7 seconds compares as 12 and a
        // negative clock fails.
        return seconds >= 0.0f && seconds < 4294967296.0f && param.GetCount().Holds(static_cast<uint32_t>(seconds));
    }
    // Every other condition fails until the clock reaches EvalTime; with the default of 1.0,
    // nothing is evaluated in the first second.
    if (Clock < EvalTime)
        return false;
    // The != acts as exclusive-or: a complemented condition holds when Evaluate returns false.
    return condition.Evaluate() != param.GetIsComplement();
}

void ZScriptItem::Update(const float& dt) {
    if (!Active)
        return;
    // The clock grows before the tests. After a firing it counts from the reset below.
    Clock += dt;
    for (const auto& condition : Conditions) {
        if (!Holds(*condition)) {
            // The ids added by conditions that held before the failing one are dropped, and
            // shrink_to_fit releases the list's memory.
            ZScriptBase::FoundUnits.clear();
            ZScriptBase::FoundUnits.shrink_to_fit();
            return;
        }
    }
    // The clock restarts before the actions run, so an action reading it sees 0.
    Clock = 0.0f;
    for (const auto& action : Actions)
        action->Execute();
    ZScriptBase::FoundUnits.clear();
    ZScriptBase::FoundUnits.shrink_to_fit();
    // Finished is set after every firing and is never cleared here; only SetActive and Load clear
    // it.
    Finished = true;
}

bool ZScriptItem::Save(void* file) const {
    using namespace ZSaveRecord;
    // Writes Level, EvalTime, Active, Permanent, Name, the condition count and each condition,
    // then the action count and, for each action, its kind, two TextSize fields and a one-byte
    // flag. This is the layout Load reads for version 14 and later.
    if (!WriteI32(file, Level) || !WriteF32(file, EvalTime) || !WriteI32(file, Active ? 1 : 0) ||
        !WriteI32(file, Permanent ? 1 : 0) || !WriteField(file, Name, NameSize) ||
        !WriteU32(file, static_cast<uint32_t>(Conditions.size())))
        return false;
    for (const auto& condition : Conditions)
        if (!condition->GetParam().Save(file))
            return false;
    if (!WriteU32(file, static_cast<uint32_t>(Actions.size())))
        return false;
    for (const auto& action : Actions)
        if (!WriteI32(file, action->GetAction()) ||
            !WriteField(file, action->GetActionParam1(), ZConditionParam::TextSize) ||
            !WriteField(file, action->GetActionParam2(), ZConditionParam::TextSize) ||
            !WriteU8(file, action->GetOnlyForFullfilledCond() ? 1 : 0))
            return false;
    return true;
}

bool ZScriptItem::Load(FILE* file, uint16_t version) {
    using namespace ZSaveRecord;
    // Version 0 and versions newer than ZLEVEL_VERSION are refused before anything is read.
    if (version == 0 || version > ZLEVEL_VERSION) {
        if (Global && Global->ErrorLog)
            Global->ErrorLog->Print(u"Mission-script item: version %d is not read by this system", int32_t(version));
        return false;
    }
    // Conditions and actions that are read are appended; nothing here removes ones the item
    // already has.
    Finished = false;
    char param1[ZConditionParam::TextSize] = {};
    char param2[ZConditionParam::TextSize] = {};
    // A record before version 7 holds an unused integer, the action kind, the level, the
    // evaluation time, the active flag, the name, one condition parameter and the action's two
    // texts. Permanent is not read and keeps its current value.
    if (version < 7) {
        int32_t unused = 0, kind = 0;
        ZConditionParam param;
        if (!ReadI32(file, unused) || !ReadI32(file, kind) || !ReadI32(file, Level) || !ReadF32(file, EvalTime) ||
            !ReadFlag(file, Active) || !ReadTextField(file, Name) || !param.Load(file, version) ||
            !ReadTextField(file, param1) || !ReadTextField(file, param2))
            return false;
        AddCondition(param);
        // Old records have no only-fulfilled flag, so the action works on its own group.
        AddAction(kind, param1, param2, false);
        return true;
    }
    uint32_t count = 0;
    // The permanent flag is stored only from version 12, and earlier records leave it as it is.
    if (!ReadI32(file, Level) || !ReadF32(file, EvalTime) || !ReadFlag(file, Active) ||
        (version >= 12 && !ReadFlag(file, Permanent)) || !ReadTextField(file, Name) || !ReadU32(file, count))
        return false;
    // Each parameter loads with the record's version. A selector that Create refuses is dropped by
    // AddCondition, but reading goes on.
    for (uint32_t i = 0; i < count; ++i) {
        ZConditionParam param;
        if (!param.Load(file, version))
            return false;
        AddCondition(param);
    }
    if (!ReadU32(file, count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t kind = 0;
        uint8_t onlyFulfilled = 0;
        // The only-fulfilled byte exists from version 14; before that it stays 0.
        if (!ReadI32(file, kind) || !ReadTextField(file, param1) || !ReadTextField(file, param2) ||
            (version >= 14 && !ReadU8(file, onlyFulfilled)))
            return false;
        // Any nonzero byte counts as true. An unknown kind is dropped by AddAction.
        AddAction(kind, param1, param2, onlyFulfilled != 0);
    }
    return true;
}
