// The scene manager's record of the mission: the level script's goals with their combiners, and the mission-script
// items.
#include "Zelkor/scene/ZSceneManager.h"

#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/game/mission/ZScriptItem.h"

void ZSceneManager::ClearMissionGoals() {
    SuccessGoals.clear();
    FailureGoals.clear();
    SuccessCombiner = 0;
    FailedCombiner = 0;
}

// The goal goes to the success or the failure list. Without a rect, Rect keeps ZMISSIONGOAL's
// default.
void ZSceneManager::AddMissionGoal(bool success, ZMISSIONGOALTYPE type, uint32_t argument, const ZRect* rect,
                                   float value) {
    ZMISSIONGOAL goal;
    goal.Type = type;
    goal.Value = value;
    // Rect holds left, top, right, bottom in that order.
    if (rect) {
        goal.Rect[0] = rect->left;
        goal.Rect[1] = rect->top;
        goal.Rect[2] = rect->right;
        goal.Rect[3] = rect->bottom;
    }
    goal.Argument = argument;
    // The goal is tied to whichever entity the script made current before this call.
    goal.Entity = ScriptCurrentEntity;
    (success ? SuccessGoals : FailureGoals).push_back(goal);
}

// An out-of-range index is ignored; the items after the removed one move down one place.
void ZSceneManager::RemoveScript(uint32_t index) {
    if (index < ScriptItems.size())
        ScriptItems.erase(ScriptItems.begin() + static_cast<std::ptrdiff_t>(index));
}

void ZSceneManager::RemoveAllScripts() {
    ScriptItems.clear();
}
