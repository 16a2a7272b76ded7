// A trigger's condition as an object (class 25): a plain condition function bound to it, answered by Evaluate.
// Setting one of its text properties binds the condition of that name from the condition registry (none when the
// registry has no such name). Levels describe the condition's arguments as further named properties.
#pragma once

#include "Zelkor/core/objects/ZObject.h"

class ZTriggerFunction;

using ZTriggerCondition = bool (*)(ZTriggerFunction* function);

class ZTriggerFunction : public ZObject {
public:
    ZTriggerFunction();

    // Copies the bound condition with the object's values.
    ZObject& operator=(const ZObject& source) override;
    void PropertyChanged(ZObjectProperty* property) override;

    // The bound condition's answer; false when none is bound.
    bool Evaluate();
    void Bind(ZTriggerCondition condition) { Condition = condition; }
    ZTriggerCondition GetCondition() const { return Condition; }

private:
    ZTriggerCondition Condition = nullptr;
};
