// The object managers that make trigger objects by class id through the class farm: conditions (25), glyphs (26)
// and actions (27). Trigger objects have no files of their own; levels and scripts make and fill them.
#pragma once

#include "Zelkor/core/objects/ZObjectManagerTemplate.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/game/triggers/ZTriggerAction.h"
#include "Zelkor/game/triggers/ZTriggerFunction.h"
#include "Zelkor/game/triggers/ZTriggerGlyph.h"

class ZTriggerFunctionManager : public ZObjectManagerTemplate<ZTriggerFunction>,
                                public ZSingleton<ZTriggerFunctionManager> {
public:
    ZTriggerFunctionManager();
};

class ZTriggerGlyphManager : public ZObjectManagerTemplate<ZTriggerGlyph>, public ZSingleton<ZTriggerGlyphManager> {
public:
    ZTriggerGlyphManager();
};

class ZTriggerActionManager : public ZObjectManagerTemplate<ZTriggerAction>, public ZSingleton<ZTriggerActionManager> {
public:
    ZTriggerActionManager();
};
