// Fuzz target: an arbitrary byte run read as a savegame: its head, then both sections with the savegame fields
// (fog of war, unit states, level index).
#include "tests/fuzz/LevelFuzzScene.h"

#include "Zelkor/level/ZDynamicLevelPart.h"
#include "Zelkor/level/ZEnvironmentPart.h"
#include "Zelkor/level/ZSaveGameHead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadLevelFuzzInput(data, size, [](ZLevelReader& in) {
        ZLevel level;
        ZSaveGameHead head;
        float progress = 0.0f;
        if (!ReadSaveGameHead(in, head))
            return;
        level.SaveGameVersion = head.Version;
        if (LoadEnvironmentPart(in, head.Version & 0xFFFF, progress))
            static_cast<void>(LoadDynamicLevelPart(level, in, progress, true));
    });
    return 0;
}
