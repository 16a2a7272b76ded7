/*
 * Builds script actions and turns their text parameters into numeric targets when the texts are
 * set, so at run time the handlers read Target1 and Target2 next to the raw texts. Create rejects
 * a kind outside the enum and sets Kind before either parameter, because SetActionParam1 and
 * SetActionParam2 pick how to resolve a text by its kind. Execute hands the whole action to
 * ZScriptActionKinds::Run.
 */
#include "Zelkor/game/mission/ZScriptAction.h"

#include "Zelkor/game/mission/ZScriptActionKinds.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/units/ZEntity.h"

#include <cctype>

namespace {

// Takes an optional sign and then the digits up to the first non-digit or the end of the field.
// The arithmetic runs on unsigned values, so it wraps instead of overflowing. For example, "-12ab"
// gives 12 and then -12, and "abc" gives 0.
int32_t ActionLeadingNumber(const char* text) {
    int32_t value = 0;
    size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative || text[0] == '+')
        ++i;
    for (; i < ZConditionParam::TextSize && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = static_cast<int32_t>(static_cast<uint32_t>(value) * 10u + static_cast<uint32_t>(text[i] - '0'));
    return negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
}

// Gives 0 when no unit has the name.
int32_t UnitNamed(const char* field) {
    const std::u16string name = FieldText(field);
    const ZEntity* unit = ZScriptBase::FindEntity(name.c_str());
    return unit ? static_cast<int32_t>(unit->GetObjID()) : 0;
}

} // namespace

std::unique_ptr<ZScriptAction> ZScriptAction::Create(int32_t kind, const char* param1, const char* param2,
                                                     bool onlyFulfilled) {
    if (kind < 0 || kind >= SEA_COUNT)
        return nullptr;
    auto action = std::make_unique<ZScriptAction>();
    // Kind must be set before the parameters, because their setters switch on it.
    action->Kind = kind;
    action->SetActionParam1(param1);
    action->SetActionParam2(param2);
    action->OnlyFulfilled = onlyFulfilled;
    return action;
}

void ZScriptAction::SetActionParam1(const char* text) {
    CopyField(Param1, text);
    // Unit-naming kinds store the unit's object id, and group and count kinds store the leading
    // number. Every other kind leaves Target1 as it was.
    switch (Kind) {
    case SEA_MOVE_UNIT:
    case SEA_CAMERA_TO_UNIT:
    case SEA_UNIT_SIDE:
    case SEA_SCRIPT_ORDER:
    case SEA_STOP_UNIT:
        Target1 = UnitNamed(Param1);
        break;
    case SEA_GROUP_ENTER:
    case SEA_UNLOAD:
    case SEA_GROUP_FORMATION:
    case SEA_GROUP_SIDE:
    case SEA_GROUP_BOARD:
    case SEA_REINFORCEMENT:
    case SEA_STOP_GROUP:
    case SEA_REMOVE_GROUP:
    case SEA_GRANT_OPTION:
        Target1 = ActionLeadingNumber(Param1);
        break;
    default:
        break;
    }
}

void ZScriptAction::SetActionParam2(const char* text) {
    CopyField(Param2, text);
    // Only the carrier of the enter and unload kinds and the state of the objective kind resolve
    // the second text. Other kinds keep Target2 unchanged.
    if (Kind == SEA_GROUP_ENTER || Kind == SEA_UNLOAD) {
        Target2 = UnitNamed(Param2);
    } else if (Kind == SEA_OBJECTIVE_STATE) {
        const std::u16string name = FieldText(Param2);
        Target2 = ZObjectivesManager::GetStateByName(name.c_str());
    }
}

bool ZScriptAction::Execute() {
    ZScriptActionKinds::Run(*this);
    return true;
}
