// What a trigger does, as an object (class 27): a plain action function bound to it, run by Execute. Setting one
// of its text properties binds the action of that name from the action registry (none when the registry has no
// such name).
#pragma once

#include "Zelkor/core/objects/ZObject.h"

class ZTriggerAction;

using ZTriggerActionFunction = void (*)(ZTriggerAction* action);

class ZTriggerAction : public ZObject {
public:
    ZTriggerAction();

    // Copies the bound action with the object's values.
    ZObject& operator=(const ZObject& source) override;
    void PropertyChanged(ZObjectProperty* property) override;

    // Runs the bound action with this object; nothing when none is bound.
    void Execute();
    void Bind(ZTriggerActionFunction action) { Action = action; }
    ZTriggerActionFunction GetAction() const { return Action; }

private:
    ZTriggerActionFunction Action = nullptr;
};
