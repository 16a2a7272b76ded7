/*
 * Stores objectives as fixed-size copies in a vector, looked up by index or by exact title. Every
 * title lookup goes through SameTitle, so a null title matches nothing, and Add refuses a title
 * already present. Load relies on that, since it re-adds each record through Add after emptying
 * the list. State names convert both ways through one table indexed by ZOBJECTIVESTATE.
 */
#include "Zelkor/game/rules/ZObjectivesManager.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/game/rules/ZRuleRecords.h"
#include "Zelkor/units/entities/ZSaveRecord.h"

#include <algorithm>
#include <string_view>

namespace {

// Indexed by ZOBJECTIVESTATE, so the order must follow the enum from 0 to 4; GetStateByName
// matches these spellings exactly.
constexpr const char16_t* StateNames[] = {u"Inactive", u"Pending", u"Acomplished", u"Canceled", u"Failed"};

void CopyText(char16_t* to, size_t size, const char16_t* from) {
    size_t i = 0;
    // Copies until the source ends or one unit is left for the terminator: a 70-unit title into 64
    // units keeps 63. A null source copies nothing.
    for (; from && i + 1 < size && from[i]; ++i)
        to[i] = from[i];
    // Zeroes the whole tail, not just one terminator, so no part of a longer earlier text is left
    // behind.
    std::fill(to + i, to + size, u'\0');
}

bool SameTitle(const ZObjectiveItem& objective, const char16_t* title) {
    // A null title never matches; an empty title matches an objective whose title is empty.
    return title && std::u16string_view(objective.GetTitle()) == std::u16string_view(title);
}

} // namespace

void ZObjectiveItem::SetTitle(const char16_t* title) {
    CopyText(Title, TitleSize, title);
}

void ZObjectiveItem::SetDescription(const char16_t* description) {
    CopyText(Description, DescriptionSize, description);
}

bool ZObjectivesManager::Add(const ZObjectiveItem& objective) {
    // The check uses the new objective's stored title, which may already be cut to 63 units.
    if (Find(objective.GetTitle()))
        return false;
    Objectives.push_back(objective);
    return true;
}

void ZObjectivesManager::Remove(int32_t index) {
    // Negative indices are treated as 0.
    const int32_t at = std::max(index, 0);
    if (at < GetCount())
        Objectives.erase(Objectives.begin() + at);
}

void ZObjectivesManager::Remove(const char16_t* title) {
    auto found = std::find_if(Objectives.begin(), Objectives.end(),
                              [title](const ZObjectiveItem& objective) { return SameTitle(objective, title); });
    if (found != Objectives.end())
        Objectives.erase(found);
}

void ZObjectivesManager::SetObjectiveFlags(int32_t index, uint32_t flags) {
    // Out-of-range indices are ignored; SetFlags only adds bits and never clears them.
    if (IndexInList(index))
        GetObjective(index).SetFlags(flags);
}

void ZObjectivesManager::SetObjectiveFlags(const char16_t* title, uint32_t flags) {
    if (ZObjectiveItem* objective = Find(title))
        objective->SetFlags(flags);
}

void ZObjectivesManager::SetObjectiveState(int32_t index, ZOBJECTIVESTATE state) {
    if (IndexInList(index))
        GetObjective(index).SetState(state);
}

void ZObjectivesManager::SetObjectiveState(const char16_t* title, ZOBJECTIVESTATE state) {
    if (ZObjectiveItem* objective = Find(title))
        objective->SetState(state);
}

ZObjectiveItem* ZObjectivesManager::Find(const char16_t* title) {
    // Linear scan; with unique titles the first match is the only one.
    for (ZObjectiveItem& objective : Objectives)
        if (SameTitle(objective, title))
            return &objective;
    return nullptr;
}

int32_t ZObjectivesManager::GetStateByName(const char16_t* name) {
    if (!name)
        return -1;
    for (int32_t state = 0; state < static_cast<int32_t>(std::size(StateNames)); ++state)
        if (std::u16string_view(name) == StateNames[state])
            return state;
    return -1;
}

const char16_t* ZObjectivesManager::GetStateName(int32_t state) {
    return state >= 0 && state < static_cast<int32_t>(std::size(StateNames)) ? StateNames[state] : nullptr;
}

bool ZObjectivesManager::Save(void* file) const {
    if (!ZSaveRecord::WriteI32(file, GetCount()))
        return false;
    for (const ZObjectiveItem& objective : Objectives)
        if (!WriteObjectiveRecord(file, objective))
            return false;
    return true;
}

bool ZObjectivesManager::Load(FILE* file) {
    // Emptied before reading, so a load that fails leaves no objectives.
    RemoveAll();
    int32_t count = 0;
    if (!ZSaveRecord::ReadI32(file, count) || count < 0) {
        if (Global && Global->ErrorLog)
            Global->ErrorLog->Print(u"Objectives: the list's count cannot be read or is negative (%d)", count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        ZObjectiveItem objective;
        if (!ReadObjectiveRecord(file, objective)) {
            if (Global && Global->ErrorLog)
                Global->ErrorLog->Print(u"Objectives: objective %d of %d is cut short or lies far outside the map", i,
                                        count);
            return false;
        }
        // The result of Add is ignored: a duplicate title in the stream is dropped without error.
        Add(objective);
    }
    return true;
}
