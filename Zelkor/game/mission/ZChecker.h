// The test that a mission-script condition applies to one unit: discovered, time (always true), spotted enemy,
// or standing in the condition's area (also inside a building or a vehicle). A checker reads the parameter of
// its condition, which owns both.
#pragma once

#include "Zelkor/game/mission/ZConditionParam.h"

#include <memory>
#include <string>

class ZEntity;

class ZChecker {
public:
    explicit ZChecker(const ZConditionParam& param) : Param(param) {}
    virtual ~ZChecker() = default;
    ZChecker(const ZChecker&) = delete;
    ZChecker& operator=(const ZChecker&) = delete;

    // The test on the unit; the unit may be null for a condition that names none.
    virtual bool Check(ZEntity* unit) = 0;
    // The editor's text of the test on the subject (the condition's units as text), e.g. "T: Discover unit:Tank1".
    virtual std::u16string ToString(const std::u16string& subject) const = 0;

    // The checker of the parameter's condition kind, or null for a kind outside 0 to 5.
    static std::unique_ptr<ZChecker> Make(const ZConditionParam& param);

protected:
    // "F:" for a complemented condition, else "T:".
    std::u16string Truth() const;

    const ZConditionParam& Param;
};
