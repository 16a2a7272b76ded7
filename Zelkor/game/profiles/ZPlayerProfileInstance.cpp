#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

ZPlayerProfileManager::ZPlayerProfileManager() {
    Load();
}

// A save that fails here is said on stderr: no menu is left to show it.
ZPlayerProfileManager::~ZPlayerProfileManager() {
    (void)Save();
}

// Built on first use, so that the registry store it reads is already built, and saved at the library's unload.
ZPlayerProfileManager* ZelkorGetPlayerProfileManager() {
    static ZPlayerProfileManager manager;
    return &manager;
}
