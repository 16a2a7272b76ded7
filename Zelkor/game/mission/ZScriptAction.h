// What a mission-script item does when all its conditions hold: one of 24 kinds (end the mission, move, stop,
// regroup, spawn or remove units, change sides, move the camera, show a report, change an objective, switch other
// items on or off, grant special-option uses). The two 8-bit parameter texts are resolved when they are set:
// unit names to units (kept by object id), numbers, or an objective state. With the only-on-fulfilled flag an
// action works on the units that the item's conditions found.
#pragma once

#include "Zelkor/game/mission/ZConditionParam.h"
#include "Zelkor/game/mission/ZScriptBase.h"

#include <cstdint>
#include <memory>

class ZScriptAction : public ZScriptBase {
public:
    enum SEACTIONS : int32_t {
        SEA_MOVE_UNIT = 0,
        SEA_CAMERA_TO_POSITION = 1,
        SEA_CAMERA_TO_UNIT = 2,
        SEA_REPORT = 3,
        SEA_UNIT_SIDE = 4,
        SEA_ACTIVATE_ITEM = 5,
        SEA_GROUP_ENTER = 6,
        SEA_UNLOAD = 7,
        SEA_MISSION_SUCCESS = 8,
        SEA_MISSION_FAILED = 9,
        SEA_GROUP_FORMATION = 10,
        SEA_GROUP_SIDE = 11,
        SEA_GROUP_BOARD = 12,
        SEA_OBJECTIVE_STATE = 13,
        SEA_SCRIPT_ORDER = 14,
        SEA_STOP_UNIT = 15,
        SEA_DEACTIVATE_ITEM = 16,
        SEA_REINFORCEMENT = 17,
        SEA_SPAWN = 18,
        SEA_STOP_GROUP = 19,
        SEA_MOVE_WAYPOINT = 20,
        SEA_DEPLOY_FOUND = 21,
        SEA_REMOVE_GROUP = 22,
        SEA_GRANT_OPTION = 23,
        SEA_COUNT = 24,
    };

    ZScriptAction() = default;
    ZScriptAction(const ZScriptAction&) = delete;
    ZScriptAction& operator=(const ZScriptAction&) = delete;

    // A new action of the kind with both parameters resolved; null for a kind outside 0 to 23.
    static std::unique_ptr<ZScriptAction> Create(int32_t kind, const char* param1, const char* param2,
                                                 bool onlyFulfilled);

    // Carries the action out; always true.
    bool Execute();

    int32_t GetAction() const { return Kind; }
    // Changes the kind; the targets are not resolved again.
    void SetAction(int32_t kind) { Kind = kind; }
    const char* GetActionParam1() const { return Param1; }
    const char* GetActionParam2() const { return Param2; }
    void SetActionParam1(const char* text);
    void SetActionParam2(const char* text);
    bool GetOnlyForFullfilledCond() const { return OnlyFulfilled; }
    void SetOnlyForFullfilledCond(bool only) { OnlyFulfilled = only; }
    // Target 1: a unit's object id or a number (group, uses); target 2: a unit's object id or an objective state.
    int32_t GetTarget1() const { return Target1; }
    int32_t GetTarget2() const { return Target2; }

private:
    int32_t Target1 = 0;
    int32_t Target2 = 0;
    char Param1[ZConditionParam::TextSize] = {};
    char Param2[ZConditionParam::TextSize] = {};
    int32_t Kind = -1;
    bool OnlyFulfilled = false;
};
