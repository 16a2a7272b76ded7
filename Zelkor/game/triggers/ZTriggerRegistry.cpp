/*
 * Fills the condition and action registries with their named functions and implements the
 * "InRegion" condition. Find is a plain map lookup that returns null for an unknown name. The
 * condition reads its arguments from named properties of the condition object.
 */
#include "Zelkor/game/triggers/ZTriggerRegistry.h"

#include "Zelkor/core/objects/ZObjectProperty.h"
#include "Zelkor/scene/ZRegion.h"
#include "Zelkor/units/ZEntity.h"

namespace {

void DoNothing(ZTriggerAction*) {}

// The object that an object-valued property of the function refers to, or null.
ZObject* ParameterObject(ZTriggerFunction& function, const char16_t* name) {
    ZObjectProperty* property = function.GetProperty(name);
    // The value is read as a pointer to an object pointer. TriggerInRegion calls this only after
    // IsObjectProperty has confirmed the property's type.
    auto** value = property ? static_cast<ZObject**>(property->GetPropertyValue()) : nullptr;
    return value ? *value : nullptr;
}

bool IsObjectProperty(ZTriggerFunction& function, const char16_t* name, ZTCLSID type) {
    const ZObjectProperty* property = function.GetProperty(name);
    return property && property->GetType() == type;
}

} // namespace

ZTriggerConditionRegistry::ZTriggerConditionRegistry() : Conditions{{"InRegion", TriggerInRegion}} {}

ZTriggerCondition ZTriggerConditionRegistry::Find(const std::string& name) const {
    const auto found = Conditions.find(name);
    return found == Conditions.end() ? nullptr : found->second;
}

ZTriggerActionRegistry::ZTriggerActionRegistry() : Actions{{"Action1", DoNothing}} {}

ZTriggerActionFunction ZTriggerActionRegistry::Find(const std::string& name) const {
    const auto found = Actions.find(name);
    return found == Actions.end() ? nullptr : found->second;
}

bool TriggerInRegion(ZTriggerFunction* function) {
    // Both property types are checked before either value is read as an object pointer.
    // dynamic_cast then guards against an object of some other class.
    if (!function || !IsObjectProperty(*function, u"Param_1", ZCLSID_REGION) ||
        !IsObjectProperty(*function, u"Param_2", ZCLSID_ENTITY))
        return false;
    auto* region = dynamic_cast<ZRegion*>(ParameterObject(*function, u"Param_1"));
    auto* entity = dynamic_cast<ZEntity*>(ParameterObject(*function, u"Param_2"));
    return region && entity && region->Contain(entity->GetPosition());
}
