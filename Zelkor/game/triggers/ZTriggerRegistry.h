// The two process-wide registries of trigger functions, keyed by 8-bit name: conditions ("InRegion") and actions
// ("Action1", which does nothing). Each is made on first use and lives until it is deleted.
#pragma once

#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/game/triggers/ZTriggerAction.h"
#include "Zelkor/game/triggers/ZTriggerFunction.h"

#include <map>
#include <string>

class ZTriggerConditionRegistry : public ZSingleton<ZTriggerConditionRegistry> {
    friend class ZSingleton<ZTriggerConditionRegistry>;

public:
    // The condition of that name, or null.
    ZTriggerCondition Find(const std::string& name) const;

private:
    ZTriggerConditionRegistry();
    ~ZTriggerConditionRegistry() = default;

    std::map<std::string, ZTriggerCondition> Conditions;
};

class ZTriggerActionRegistry : public ZSingleton<ZTriggerActionRegistry> {
    friend class ZSingleton<ZTriggerActionRegistry>;

public:
    // The action of that name, or null.
    ZTriggerActionFunction Find(const std::string& name) const;

private:
    ZTriggerActionRegistry();
    ~ZTriggerActionRegistry() = default;

    std::map<std::string, ZTriggerActionFunction> Actions;
};

// The condition "InRegion": whether the entity of the property "Param_2" stands inside the region of the property
// "Param_1"; false when either is missing.
bool TriggerInRegion(ZTriggerFunction* function);
