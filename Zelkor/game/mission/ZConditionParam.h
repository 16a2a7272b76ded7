// The parameters of one mission-script condition: which units it looks at (one named unit, the units of a side
// by unit type, a group, or none), which test it applies to each (a checker kind), whether the answer is turned
// round, how many units must pass, the area and the two free texts. Texts are 8-bit fields of 32 bytes; unit and
// area names are resolved against the scene when they are set. The unit is kept by object id.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

enum PLAYERTYPE : int32_t { PT_NEUTRAL = 0, PT_ALIED = 1, PT_ENEMY = 2 };

class ZConditionParam {
public:
    enum CHECKERS : int32_t {
        CH_NONE = -1,
        CH_DISCOVER = 0,
        CH_TIME = 1,
        CH_SPOTTED_ENEMY = 2,
        CH_EXIST_IN = 3,
        CH_BUILDING_IN = 4,
        CH_VEHICLE_IN = 5,
    };
    enum SELECTORS : int32_t { SEL_UNIT = 0, SEL_UNIT_TYPE = 1, SEL_GROUP = 2, SEL_NONE = 3 };
    enum UnitType : int32_t { UT_ANY = 0, UT_HUMAN = 1, UT_CAR = 2, UT_TANK = 3, UT_AIR = 4 };
    // The keywords of the texts that list a condition for an editor.
    enum KEYWORDS : int32_t {
        KW_UNIT = 1,
        KW_AREA = 2,
        KW_GROUP = 3,
        KW_UNIT_TYPE = 4,
        KW_TRUE = 5,
        KW_FALSE = 6,
        KW_COUNT = 7,
    };

    struct ZCount {
        enum NumOperations : int32_t { AT_LEAST = 0, EQUAL = 1, AT_MOST = 2 };
        int32_t Operation = AT_LEAST;
        uint32_t Number = 1;
        // The count compared with the number by the operation; false for an unknown operation.
        bool Holds(uint32_t count) const;
    };

    // The area rectangle that the area text named: only x and z are tested.
    struct Area {
        ZVector3 Min{0.0f, 0.0f, 0.0f};
        ZVector3 Max{0.0f, 0.0f, 0.0f};
    };

    static constexpr size_t TextSize = 32;
    // Bytes of the record that Save writes.
    static constexpr uint32_t RecordSize = 189;

    ZConditionParam() = default;
    ZConditionParam(const ZConditionParam& source) { *this = source; }
    // Copies the values and resolves the unit and area texts again in the current scene.
    ZConditionParam& operator=(const ZConditionParam& source);

    // The unit of that name (first 32 bytes) from the scene, or none; returns the stored text.
    const char* SetUnit(const char* text);
    // The group number read from the text's leading decimal digits (0 without any); returns the stored text.
    const char* SetGroup(const char* text);
    // The first area of the scene with that name (without regard to case); the area stays as it was when none
    // matches. Returns the stored text.
    const char* SetArea(const char* text);
    // Stores the side; for 0 to 2 writes its name and returns it, otherwise returns an empty text.
    const char* SetPlayer(int32_t player);
    // Stores the unit type; for 0 to 4 writes its name and returns it, otherwise returns an empty text.
    const char* SetUnitType(int32_t unitType);

    const char* GetCH32Unit() const { return UnitText; }
    const char* GetCH32UnitType() const { return UnitTypeText; }
    const char* GetCH32Player() const { return PlayerText; }
    const char* GetCH32Group() const { return GroupText; }
    const char* GetCH32Area() const { return AreaText; }
    int32_t GetUnitType() const { return UnitTypeValue; }
    int32_t GetPlayer() const { return Player; }
    uint32_t GetNumeric() const { return Numeric; }
    void SetNumeric(uint32_t numeric) { Numeric = numeric; }
    bool GetIsComplement() const { return Complement; }
    void SetIsComplement(bool complement) { Complement = complement; }
    const ZCount& GetCount() const { return Count; }
    void SetCount(uint32_t number, int32_t operation) { Count = ZCount{operation, number}; }
    int32_t GetSelector() const { return Selector; }
    void SetSelector(int32_t selector) { Selector = selector; }
    // Object id of the named unit; 0 for none.
    uint32_t GetEntity() const { return Entity; }
    const Area& GetArea() const { return AreaRect; }
    int32_t GetCondition() const { return Condition; }
    void SetCondition(int32_t condition) { Condition = condition; }
    const char* GetConditionParam1() const { return Param1; }
    const char* GetConditionParam2() const { return Param2; }
    void SetConditionParam1(const char* text);
    void SetConditionParam2(const char* text);
    // The operation's text: "_at_least_", "_equal_", "_at_most_", or empty.
    const char16_t* GetOperation() const;

    // "unit:", "area:", "group:", "unit_type:", "T:", "F:", "count:"; empty for another value.
    static const char16_t* KeywordName(int32_t keyword);
    // One keyword with its value: "unit:" and the unit text, "area:" and the area text, "group:" and the group
    // number, "unit_type:" with the unit type and "_from_player_" with the side, "T:", "F:", or "count:" with the
    // operation, the number and " from". Empty for another value.
    std::u16string ToString(int32_t keyword) const;

    // The 189-byte record. False when a write fails.
    [[nodiscard]] bool Save(void* file) const;
    // Reads a record of that section version (versions before 7 hold only the two free texts). False when the
    // stream ends inside it.
    [[nodiscard]] bool Load(FILE* file, uint16_t version);

private:
    char UnitText[TextSize] = {};
    char UnitTypeText[TextSize] = {};
    char PlayerText[TextSize] = {};
    char GroupText[TextSize] = {};
    char AreaText[TextSize] = {};
    bool Complement = false;
    int32_t Selector = SEL_NONE;
    int32_t Condition = CH_NONE;
    ZCount Count;
    uint32_t Numeric = 0;
    uint32_t Entity = 0;
    Area AreaRect;
    int32_t Player = PT_ALIED;
    int32_t UnitTypeValue = UT_HUMAN;
    char Param1[TextSize] = {};
    char Param2[TextSize] = {};
};

// Copies a text into a 32-byte field: at most 31 bytes up to the text's end, zeros behind.
void CopyField(char (&field)[ZConditionParam::TextSize], const char* text);
// Reads a 32-byte text field: the text up to its first zero byte, cut to 31 bytes, zeros behind. False when the
// stream ends inside the field.
[[nodiscard]] bool ReadTextField(FILE* file, char (&field)[ZConditionParam::TextSize]);
// The text of a field as UTF-16 (Windows-1252), up to its terminator.
std::u16string FieldText(const char* field);
