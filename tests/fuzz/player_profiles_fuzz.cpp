// Fuzz target: an arbitrary registry store file read as the player profiles, then written back.
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "tests/fuzz/FuzzFolder.h"

#include "Platform/Win/Registry.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFolder folder("vardane-profiles-fuzz");
    folder.Empty();
    folder.Write("registry", data, size);
    Win::SetRegistryFolderForTests(folder.Path);
    ZPlayerProfileManager manager;
    for (int32_t i = 0; i < manager.GetPlayersCount(); ++i)
        (void)manager.GetPlayerCampaignStatus(i, 2);
    return 0;
}
