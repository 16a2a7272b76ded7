/*
 * Binds a trigger action object to a plain function and runs it. A wide-text property's value
 * names the function in the action registry, and assignment carries the binding to another action
 * object.
 */
#include "Zelkor/game/triggers/ZTriggerAction.h"

#include "Zelkor/core/objects/ZObjectProperty.h"
#include "Zelkor/game/triggers/ZTriggerRegistry.h"

#include "Platform/Win/WideString.h"

ZTriggerAction::ZTriggerAction() {
    SetClassID(ZCLSID_TRIGGERACTION);
}

ZObject& ZTriggerAction::operator=(const ZObject& source) {
    ZObject::operator=(source);
    // A source of any other class leaves this object's binding as it was.
    if (const auto* action = dynamic_cast<const ZTriggerAction*>(&source))
        Action = action->Action;
    return *this;
}

void ZTriggerAction::PropertyChanged(ZObjectProperty* property) {
    if (!property || property->GetType() != ZCLSID_WTEXT2)
        return;
    ZTriggerActionRegistry* registry = ZTriggerActionRegistry::GetInstancePtr();
    // The UTF-16 value becomes UTF-8 to match the registry's keys. An unknown name or a missing
    // registry clears the old binding.
    Action = registry ? registry->Find(Win::Utf16ToUtf8(property->GetValueAsString())) : nullptr;
}

void ZTriggerAction::Execute() {
    if (Action)
        Action(this);
}
