// The registry store of one test case: in a folder the case names while it runs, and after it in a folder of the
// test process. A later save (the player profiles save once more at the engine library's unload) then never lands
// in a case's removed scratch folder, where it would leave the folder behind, nor in the user's own store.
#pragma once

#include "Platform/Win/Registry.h"
#include "tests/support/ScratchFolder.h"

#include <string>

// The process's registry folder. Made before main, it is removed after every singleton made on first use, the
// player profiles among them.
inline const ScratchFolder& ProcessRegistryFolder() {
    static const ScratchFolder folder;
    return folder;
}
inline const ScratchFolder& kProcessRegistryFolderMadeBeforeMain = ProcessRegistryFolder();

class CaseRegistry {
public:
    explicit CaseRegistry(const std::string& folder) { Win::SetRegistryFolderForTests(folder); }
    ~CaseRegistry() { Win::SetRegistryFolderForTests(ProcessRegistryFolder().Path("registry")); }
    CaseRegistry(const CaseRegistry&) = delete;
    CaseRegistry& operator=(const CaseRegistry&) = delete;
};
