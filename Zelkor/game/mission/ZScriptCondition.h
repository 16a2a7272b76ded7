// One condition of a mission-script item: a parameter and the checker of its kind, applied by the condition's
// selector to one unit, the units of a side by unit type, a group, or no unit. Units that pass are added to the
// found-units list.
#pragma once

#include "Zelkor/game/mission/ZChecker.h"
#include "Zelkor/game/mission/ZConditionParam.h"
#include "Zelkor/game/mission/ZScriptBase.h"

#include <memory>
#include <string>

class ZScriptCondition : public ZScriptBase {
public:
    ZScriptCondition() = default;
    ZScriptCondition(const ZScriptCondition&) = delete;
    ZScriptCondition& operator=(const ZScriptCondition&) = delete;

    virtual bool Evaluate() = 0;
    // The editor's text of the condition: its checker's text about the condition's units ("unit:" and the unit,
    // the count and "group:" with the group, or the count and "unit_type:" with the side); empty without a checker.
    std::u16string ToString() const;

    // The condition of the parameter's selector (0 to 3) with that parameter and its checker; null for another
    // selector.
    static std::unique_ptr<ZScriptCondition> Create(const ZConditionParam& param);

    const ZConditionParam& GetParam() const { return Param; }
    int32_t GetCondition() const { return Param.GetCondition(); }
    // Changes the condition kind and makes its checker again.
    void SetCondition(int32_t condition);
    // Parameter := the given one (unit and area resolved again), then the checker is made again.
    void SetConditionParam(const ZConditionParam& param);

protected:
    ZConditionParam Param;
    std::unique_ptr<ZChecker> Checker;
};
