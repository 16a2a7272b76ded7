/*
 * Implements the four condition selectors over one shared parameter and checker: a single unit, a
 * side's units filtered by unit type, the members of a script group, and a check with no unit.
 * Create picks the class from the parameter's selector and installs the parameter, and installing
 * the parameter also builds the checker. Each Evaluate resolves its units and asks the checker
 * about each one. It appends the object id of every unit that passes to FoundUnits, where the
 * item's actions read it. ToString builds the subject text from the parameter's keywords and lets
 * the checker wrap it.
 */
#include "Zelkor/game/mission/ZScriptCondition.h"

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZHeldEntity.h"

namespace {

class UnitCondition : public ZScriptCondition {
public:
    bool Evaluate() override {
        // The unit may no longer resolve. A null entity, a missing checker or a failed check all
        // make the condition false and add nothing to FoundUnits.
        ZHeldEntity unit(ZActiveEntity::ResolveEntity(Param.GetEntity()));
        if (!unit.Entity || !Checker || !Checker->Check(unit.Entity))
            return false;
        FoundUnits.push_back(unit.Entity->GetObjID());
        return true;
    }
};

// Counts the units of the side's player whose unit type matches, stopping once the count passes the number.
class UnitTypeCondition : public ZScriptCondition {
public:
    bool Evaluate() override {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        // Counting stops one past the number. With a number of 3 it stops at 4, so this condition
        // adds at most 4 ids to FoundUnits.
        const uint32_t wanted = Param.GetCount().Number;
        uint32_t count = 0;
        for (int32_t p = 0; p < scene.GetNumPlayers(); ++p) {
            ZPlayer* player = scene.GetPlayer(p);
            // Only the first player whose kind equals the parameter's side is counted; the break
            // after its units ends the search over players.
            if (static_cast<int32_t>(player->GetKind()) != Param.GetPlayer())
                continue;
            for (ZEntity* unit : player->GetUnits()) {
                if (count > wanted)
                    break;
                // UT_ANY skips the type filter. Any other value must equal the UnitTypeOf code,
                // and a non-unit entity (code 0) never matches it.
                if (Param.GetUnitType() != ZConditionParam::UT_ANY && UnitTypeOf(*unit) != Param.GetUnitType())
                    continue;
                if (Checker && Checker->Check(unit)) {
                    ++count;
                    FoundUnits.push_back(unit->GetObjID());
                }
            }
            break;
        }
        // The final count, possibly one past the number, is judged by the count's own rule.
        return Param.GetCount().Holds(count);
    }
};

// Counts the units of the group number, stopping once the count passes the number.
class GroupCondition : public ZScriptCondition {
public:
    bool Evaluate() override {
        // A group number of 0 never holds, and the group map is not looked at.
        if (Param.GetNumeric() == 0)
            return false;
        const auto& groups = ZSceneManager::GetInstance().GetScriptGroupMap();
        const uint32_t wanted = Param.GetCount().Number;
        uint32_t count = 0;
        // The script group map can hold several entity ids under one group number; equal_range
        // yields all of them for this group.
        const auto [first, last] = groups.equal_range(static_cast<int32_t>(Param.GetNumeric()));
        // Same stop rule as the unit-type count: the loop goes on only while the count has not
        // passed the number.
        for (auto it = first; it != last && count <= wanted; ++it) {
            // Entries whose entity no longer resolves are skipped and not counted.
            ZHeldEntity unit(ZActiveEntity::ResolveEntity(it->second));
            if (unit.Entity && Checker && Checker->Check(unit.Entity)) {
                ++count;
                FoundUnits.push_back(unit.Entity->GetObjID());
            }
        }
        return Param.GetCount().Holds(count);
    }
};

class NoUnitCondition : public ZScriptCondition {
public:
    // The checker is asked with a null unit, and nothing is added to FoundUnits.
    bool Evaluate() override { return Checker && Checker->Check(nullptr); }
};

} // namespace

std::unique_ptr<ZScriptCondition> ZScriptCondition::Create(const ZConditionParam& param) {
    std::unique_ptr<ZScriptCondition> condition;
    switch (param.GetSelector()) {
    case ZConditionParam::SEL_UNIT:
        condition = std::make_unique<UnitCondition>();
        break;
    case ZConditionParam::SEL_UNIT_TYPE:
        condition = std::make_unique<UnitTypeCondition>();
        break;
    case ZConditionParam::SEL_GROUP:
        condition = std::make_unique<GroupCondition>();
        break;
    case ZConditionParam::SEL_NONE:
        condition = std::make_unique<NoUnitCondition>();
        break;
    default:
        // An unknown selector yields null, and AddCondition then drops the condition.
        return nullptr;
    }
    // Setting the parameter also makes the checker, so the returned condition is ready to
    // evaluate.
    condition->SetConditionParam(param);
    return condition;
}

std::u16string ZScriptCondition::ToString() const {
    // Without a checker there is no text, whatever the selector.
    if (!Checker)
        return {};
    std::u16string subject;
    switch (Param.GetSelector()) {
    case ZConditionParam::SEL_UNIT:
        subject = Param.ToString(ZConditionParam::KW_UNIT);
        break;
    case ZConditionParam::SEL_GROUP:
        subject = Param.ToString(ZConditionParam::KW_COUNT) + u" " + Param.ToString(ZConditionParam::KW_GROUP);
        break;
    case ZConditionParam::SEL_UNIT_TYPE:
        subject = Param.ToString(ZConditionParam::KW_COUNT) + u" " + Param.ToString(ZConditionParam::KW_UNIT_TYPE);
        break;
    // SEL_NONE leaves the subject empty, and the checker's text stands alone.
    default:
        break;
    }
    return Checker->ToString(subject);
}

void ZScriptCondition::SetCondition(int32_t condition) {
    Param.SetCondition(condition);
    // The checker is made again from the changed parameter, because which checker is made follows
    // the condition kind.
    Checker = ZChecker::Make(Param);
}

void ZScriptCondition::SetConditionParam(const ZConditionParam& param) {
    Param = param;
    Checker = ZChecker::Make(Param);
}
