// A named mission-script item: conditions and actions. While active, its clock runs; once the clock has passed
// the evaluation time (Time conditions compare the clock themselves), its conditions are tested every frame, and
// when all hold its actions run in order, the clock restarts and the item is finished. The scene manager then
// switches finished items off unless they are permanent. Items are read from and written to level files and
// savegames as versioned records.
#pragma once

#include "Zelkor/game/mission/ZConditionParam.h"
#include "Zelkor/game/mission/ZScriptAction.h"
#include "Zelkor/game/mission/ZScriptCondition.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class ZScriptItem {
public:
    static constexpr size_t NameSize = 32;

    ZScriptItem();
    // Starts with no conditions or actions, a clock of 0 and not finished, then assigns.
    ZScriptItem(const ZScriptItem& source);
    virtual ~ZScriptItem() = default;
    // Copies name, active flag, level, evaluation time and permanent flag, and makes the source's conditions and
    // actions again from their parameters.
    virtual ZScriptItem& operator=(const ZScriptItem& source);

    const char* GetName() const { return Name; }
    void SetName(const char* name);
    bool GetActive() const { return Active; }
    // Also clears the finished flag.
    void SetActive(bool active);
    float GetEvalTime() const { return EvalTime; }
    void SetEvalTime(float seconds) { EvalTime = seconds; }
    int32_t GetLevel() const { return Level; }
    bool IsFinished() const { return Finished; }
    bool IsPermanent() const { return Permanent; }
    void SetPermanent(bool permanent) { Permanent = permanent; }
    float GetClock() const { return Clock; }

    int32_t GetConditionsCount() const { return static_cast<int32_t>(Conditions.size()); }
    // -1, null or an empty text for an index out of range.
    int32_t GetCondition(int32_t i) const;
    const ZConditionParam* GetConditionParam(int32_t i) const;
    const char* GetConditionParam1(int32_t i) const;
    const char* GetConditionParam2(int32_t i) const;
    void SetCondition(int32_t i, int32_t condition);

    int32_t GetActionsCount() const { return static_cast<int32_t>(Actions.size()); }
    // -1, an empty text or false for an index out of range.
    int32_t GetAction(int32_t i) const;
    const char* GetActionParam1(int32_t i) const;
    const char* GetActionParam2(int32_t i) const;
    bool GetActionOnlyC(int32_t i) const;
    void SetAction(int32_t i, int32_t kind);

    // Appends the condition of the parameter's selector; nothing for a selector outside 0 to 3. The condition
    // kind comes from the parameter.
    void AddCondition(const ZConditionParam& param);
    // Appends an action of that kind; nothing for a kind outside 0 to 23.
    void AddAction(int32_t kind, const char* param1, const char* param2, bool onlyFulfilled);
    void DeleteAllConditions() { Conditions.clear(); }
    void DeleteAllActions() { Actions.clear(); }

    // One frame of an active item.
    void Update(const float& dt);

    // The item's record; the clock and the finished flag are not stored. False when a write fails.
    [[nodiscard]] bool Save(void* file) const;
    // Reads an item of that section version into this new item. A version this system does not know (0, or newer
    // than its own) is refused with a line in the error log; false also when the stream ends inside the record.
    [[nodiscard]] bool Load(FILE* file, uint16_t version);

private:
    // Whether the condition holds in this frame: a Time condition compares the clock's whole seconds, any other
    // fails until the clock reaches the evaluation time and then asks the condition.
    bool Holds(ZScriptCondition& condition) const;

    char Name[NameSize] = {};
    bool Active = true;
    int32_t Level = 7;
    float EvalTime = 1.0f;
    float Clock = 0.0f;
    std::vector<std::unique_ptr<ZScriptCondition>> Conditions;
    std::vector<std::unique_ptr<ZScriptAction>> Actions;
    bool Finished = false;
    bool Permanent = false;
};
