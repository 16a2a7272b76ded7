// Fuzz target: an arbitrary file kept beside the profile store as a change an earlier run could not save, read at
// the start and applied to the store.
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "tests/fuzz/FuzzFolder.h"

#include "Platform/Win/Registry.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFolder folder("vardane-pending-profiles-fuzz");
    folder.Empty();
    folder.Write("profiles.pending.1", data, size);
    Win::SetRegistryFolderForTests(folder.Path);
    ZPlayerProfileManager manager;
    for (int32_t i = 0; i < manager.GetPlayersCount(); ++i)
        (void)manager.GetPlayerCampaignStatus(i, 2);
    return 0;
}
