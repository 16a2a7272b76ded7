#include "Zelkor/game/mission/ZConditionParam.h"

#include "Zelkor/game/mission/ZScriptBase.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/entities/ZSaveRecord.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/WideString.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr const char* PlayerNames[] = {"Neutral", "Alied", "Enemy"};
constexpr const char* UnitTypeNames[] = {"AnyUnit", "Human", "Car", "Tank", "Air"};
constexpr const char16_t* OperationNames[] = {u"_at_least_", u"_equal_", u"_at_most_"};

using Field = char[ZConditionParam::TextSize];

uint32_t LeadingNumber(const char* text) {
    uint32_t value = 0;
    for (size_t i = 0; i < ZConditionParam::TextSize && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    return value;
}

} // namespace

void CopyField(char (&field)[ZConditionParam::TextSize], const char* text) {
    size_t i = 0;
    for (; text && i + 1 < ZConditionParam::TextSize && text[i]; ++i)
        field[i] = text[i];
    std::fill(field + i, field + ZConditionParam::TextSize, '\0');
}

bool ReadTextField(FILE* file, char (&field)[ZConditionParam::TextSize]) {
    char read[ZConditionParam::TextSize] = {};
    if (!ZSaveRecord::ReadField(file, read, sizeof read))
        return false;
    read[sizeof read - 1] = '\0';
    CopyField(field, read);
    return true;
}

std::u16string FieldText(const char* field) {
    return Win::AnsiToUtf16(std::string_view(field, strnlen(field, ZConditionParam::TextSize)));
}

bool ZConditionParam::ZCount::Holds(uint32_t count) const {
    switch (Operation) {
    case AT_LEAST:
        return count >= Number;
    case EQUAL:
        return count == Number;
    case AT_MOST:
        return count <= Number;
    default:
        return false;
    }
}

ZConditionParam& ZConditionParam::operator=(const ZConditionParam& source) {
    if (&source == this)
        return *this;
    Condition = source.Condition;
    Selector = source.Selector;
    SetArea(source.AreaText);
    SetUnit(source.UnitText);
    SetGroup(source.GroupText);
    SetUnitType(source.UnitTypeValue);
    SetPlayer(source.Player);
    Complement = source.Complement;
    Numeric = source.Numeric;
    Count = source.Count;
    CopyField(Param1, source.Param1);
    CopyField(Param2, source.Param2);
    return *this;
}

const char* ZConditionParam::SetUnit(const char* text) {
    CopyField(UnitText, text);
    const std::u16string name = FieldText(UnitText);
    ZEntity* entity = ZScriptBase::FindEntity(name.c_str());
    Entity = entity ? entity->GetObjID() : 0;
    return UnitText;
}

const char* ZConditionParam::SetGroup(const char* text) {
    CopyField(GroupText, text);
    Numeric = LeadingNumber(GroupText);
    return GroupText;
}

const char* ZConditionParam::SetArea(const char* text) {
    CopyField(AreaText, text);
    const std::u16string name = Win::FoldCase(FieldText(AreaText));
    for (const ZTAREA& area : ZSceneManager::GetInstance().GetAreas())
        if (Win::FoldCase(area.Name) == name) {
            AreaRect = Area{area.First, area.Second};
            break;
        }
    return AreaText;
}

const char* ZConditionParam::SetPlayer(int32_t player) {
    Player = player;
    if (player < PT_NEUTRAL || player > PT_ENEMY)
        return "";
    CopyField(PlayerText, PlayerNames[player]);
    return PlayerText;
}

const char* ZConditionParam::SetUnitType(int32_t unitType) {
    UnitTypeValue = unitType;
    if (unitType < UT_ANY || unitType > UT_AIR)
        return "";
    CopyField(UnitTypeText, UnitTypeNames[unitType]);
    return UnitTypeText;
}

void ZConditionParam::SetConditionParam1(const char* text) {
    CopyField(Param1, text);
}

void ZConditionParam::SetConditionParam2(const char* text) {
    CopyField(Param2, text);
}

const char16_t* ZConditionParam::KeywordName(int32_t keyword) {
    static constexpr const char16_t* names[] = {u"unit:", u"area:", u"group:", u"unit_type:", u"T:", u"F:", u"count:"};
    return keyword >= KW_UNIT && keyword <= KW_COUNT ? names[keyword - KW_UNIT] : u"";
}

std::u16string ZConditionParam::ToString(int32_t keyword) const {
    const std::u16string name = KeywordName(keyword);
    switch (keyword) {
    case KW_UNIT:
        return name + FieldText(UnitText);
    case KW_AREA:
        return name + FieldText(AreaText);
    case KW_GROUP:
        return name + Win::Utf8ToUtf16(std::to_string(static_cast<int32_t>(Numeric)));
    case KW_UNIT_TYPE:
        return name + FieldText(UnitTypeText) + u"_from_player_" + FieldText(PlayerText);
    case KW_TRUE:
    case KW_FALSE:
        return name;
    case KW_COUNT:
        return name + GetOperation() + Win::Utf8ToUtf16(std::to_string(static_cast<int32_t>(Count.Number))) + u" from";
    default:
        return {};
    }
}

const char16_t* ZConditionParam::GetOperation() const {
    return Count.Operation >= ZCount::AT_LEAST && Count.Operation <= ZCount::AT_MOST ? OperationNames[Count.Operation]
                                                                                     : u"";
}

bool ZConditionParam::Save(void* file) const {
    using namespace ZSaveRecord;
    return WriteI32(file, Condition) && WriteI32(file, Selector) && WriteField(file, AreaText, TextSize) &&
           WriteField(file, UnitText, TextSize) && WriteField(file, GroupText, TextSize) &&
           WriteI32(file, UnitTypeValue) && WriteI32(file, Player) && WriteU8(file, Complement ? 1 : 0) &&
           WriteU32(file, Numeric) && WriteU32(file, Count.Number) && WriteI32(file, Count.Operation) &&
           WriteField(file, Param1, TextSize) && WriteField(file, Param2, TextSize);
}

bool ZConditionParam::Load(FILE* file, uint16_t version) {
    using namespace ZSaveRecord;
    if (version >= 7) {
        Field area, unit, group;
        int32_t unitType = 0, player = 0;
        uint8_t complement = 0;
        if (!ReadI32(file, Condition) || !ReadI32(file, Selector) || !ReadTextField(file, area) ||
            !ReadTextField(file, unit) || !ReadTextField(file, group) || !ReadI32(file, unitType) ||
            !ReadI32(file, player) || !ReadU8(file, complement))
            return false;
        SetArea(area);
        SetUnit(unit);
        SetGroup(group);
        SetUnitType(unitType);
        SetPlayer(player);
        Complement = complement != 0;
        if (!ReadU32(file, Numeric) || !ReadU32(file, Count.Number) || !ReadI32(file, Count.Operation))
            return false;
    }
    return ReadTextField(file, Param1) && ReadTextField(file, Param2);
}
