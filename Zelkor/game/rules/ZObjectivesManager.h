// The mission's objectives: title, description, state, flags and map point of each, in the order the mission
// scripts add them. The objectives menu and the minimap show them; the scene manager owns the list. Titles are
// compared exactly (case-sensitive), and no two objectives share a title.
#pragma once

#include "Zelkor/core/maths/ZVector2.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

enum ZOBJECTIVESTATE : int32_t {
    ZOS_INACTIVE = 0,
    ZOS_PENDING = 1,
    ZOS_ACOMPLISHED = 2,
    ZOS_CANCELED = 3,
    ZOS_FAILED = 4,
};

class ZObjectiveItem {
public:
    static constexpr size_t TitleSize = 64;
    static constexpr size_t DescriptionSize = 256;

    // Copy at most 63 and 255 units, keeping the terminator.
    void SetTitle(const char16_t* title);
    void SetDescription(const char16_t* description);
    const char16_t* GetTitle() const { return Title; }
    const char16_t* GetDescription() const { return Description; }
    ZOBJECTIVESTATE GetState() const { return State; }
    void SetState(ZOBJECTIVESTATE state) { State = state; }
    uint32_t GetFlags() const { return Flags; }
    // ORs the bits in.
    void SetFlags(uint32_t flags) { Flags |= flags; }
    void ClearFlags(uint32_t flags) { Flags &= ~flags; }
    // True when any of the bits is set.
    bool IsFlagSet(uint32_t flags) const { return (Flags & flags) != 0; }
    const ZVector2& GetCoords() const { return Coords; }
    void SetCoords(const ZVector2& coords) { Coords = coords; }

private:
    char16_t Title[TitleSize] = {};
    char16_t Description[DescriptionSize] = {};
    ZOBJECTIVESTATE State = ZOS_PENDING;
    uint32_t Flags = 1;
    ZVector2 Coords{0.0f, 0.0f};
};

class ZObjectivesManager {
public:
    // False, adding nothing, when an objective with the same title is listed; else appends a copy.
    bool Add(const ZObjectiveItem& objective);
    // Erases the objective at that index; an index of 0 or less erases the first, one past the end nothing.
    void Remove(int32_t index);
    // Erases the first objective with that title.
    void Remove(const char16_t* title);
    void RemoveAll() { Objectives.clear(); }
    void SetObjectiveFlags(int32_t index, uint32_t flags);
    void SetObjectiveFlags(const char16_t* title, uint32_t flags);
    void SetObjectiveState(int32_t index, ZOBJECTIVESTATE state);
    void SetObjectiveState(const char16_t* title, ZOBJECTIVESTATE state);
    // The caller keeps the index below the count.
    ZObjectiveItem& GetObjective(int32_t index) { return Objectives[static_cast<size_t>(index)]; }
    int32_t GetCount() const { return static_cast<int32_t>(Objectives.size()); }
    // Adds the frame step in seconds to the clock.
    void Update(float dt) { Clock += dt; }
    float GetClock() const { return Clock; }
    // The objective with that title, or null.
    ZObjectiveItem* Find(const char16_t* title);

    // The state of a name, compared exactly with the five names; -1 for any other text.
    static int32_t GetStateByName(const char16_t* name);
    // The name of a state; null outside 0 to 4.
    static const char16_t* GetStateName(int32_t state);

    // The list as a savegame holds it: a 32-bit count, then each objective's record. False when a write fails.
    [[nodiscard]] bool Save(void* file) const;
    // Empties the list and reads a list that Save wrote; an objective whose title is listed already is passed
    // over. False, with a line in the error log, for a negative count or a stream that ends inside the list.
    [[nodiscard]] bool Load(FILE* file);

private:
    bool IndexInList(int32_t index) const { return index >= 0 && index < GetCount(); }

    std::vector<ZObjectiveItem> Objectives;
    float Clock = 0.0f;
};
