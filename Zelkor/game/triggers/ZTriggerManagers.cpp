/*
 * Constructs the three trigger object managers, each passing its own class id to
 * ZObjectManagerTemplate with the same null, ZFSP_CURRENT and false arguments.
 */
#include "Zelkor/game/triggers/ZTriggerManagers.h"

ZTriggerFunctionManager::ZTriggerFunctionManager()
    : ZObjectManagerTemplate<ZTriggerFunction>(ZCLSID_TRIGGERFUNCTION, nullptr, ZFSP_CURRENT, false) {}

ZTriggerGlyphManager::ZTriggerGlyphManager()
    : ZObjectManagerTemplate<ZTriggerGlyph>(ZCLSID_TRIGGERGLYPH, nullptr, ZFSP_CURRENT, false) {}

ZTriggerActionManager::ZTriggerActionManager()
    : ZObjectManagerTemplate<ZTriggerAction>(ZCLSID_TRIGGERACTION, nullptr, ZFSP_CURRENT, false) {}
