/*
 * Binds a trigger condition object to a plain function and asks it. A wide-text property's value
 * names the function in the condition registry, and assignment carries the binding to another
 * condition object.
 */
#include "Zelkor/game/triggers/ZTriggerFunction.h"

#include "Zelkor/core/objects/ZObjectProperty.h"
#include "Zelkor/game/triggers/ZTriggerRegistry.h"

#include "Platform/Win/WideString.h"

ZTriggerFunction::ZTriggerFunction() {
    SetClassID(ZCLSID_TRIGGERFUNCTION);
}

ZObject& ZTriggerFunction::operator=(const ZObject& source) {
    ZObject::operator=(source);
    // A source of any other class leaves this object's binding as it was.
    if (const auto* function = dynamic_cast<const ZTriggerFunction*>(&source))
        Condition = function->Condition;
    return *this;
}

void ZTriggerFunction::PropertyChanged(ZObjectProperty* property) {
    if (!property || property->GetType() != ZCLSID_WTEXT2)
        return;
    ZTriggerConditionRegistry* registry = ZTriggerConditionRegistry::GetInstancePtr();
    // The UTF-16 value becomes UTF-8 to match the registry's keys. An unknown name or a missing
    // registry clears the old binding.
    Condition = registry ? registry->Find(Win::Utf16ToUtf8(property->GetValueAsString())) : nullptr;
}

bool ZTriggerFunction::Evaluate() {
    return Condition && Condition(this);
}
