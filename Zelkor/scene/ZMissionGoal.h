// A mission goal that the level script declares: kept by the scene manager among the success goals or the failure
// goals, read by the objectives logic and the minimap.
#pragma once

#include <cstdint>

// The kind of a goal; the level script gives it as a number.
enum ZMISSIONGOALTYPE : int32_t {};

struct ZMISSIONGOAL {
    ZMISSIONGOALTYPE Type{};
    float Value = 0.0f;
    // 0 when added.
    uint32_t Flag = 0;
    // Left, top, right, bottom; all 0 when the goal has no rectangle.
    int32_t Rect[4] = {};
    uint32_t Argument = 0;
    // 0 when added.
    uint32_t State = 0;
    // The object id of the level script's current entity when the goal was added (0: none).
    uint32_t Entity = 0;
};
