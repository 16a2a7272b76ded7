#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

ZPlayerProfileManager::ZPlayerProfileManager() {
    Load();
}

ZPlayerProfileManager::~ZPlayerProfileManager() {
    Save();
}

// Built on first use, so that the registry store it reads is already built, and saved at the library's unload.
ZPlayerProfileManager* ZelkorGetPlayerProfileManager() {
    static ZPlayerProfileManager manager;
    return &manager;
}
