// Fuzz target: an arbitrary byte run read as a ".dyn" file: the environment and dynamic-objects sections of a
// version-23 level.
#include "tests/fuzz/LevelFuzzScene.h"

#include "Zelkor/level/ZDynamicLevelPart.h"
#include "Zelkor/level/ZEnvironmentPart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadLevelFuzzInput(data, size, [](ZLevelReader& in) {
        ZLevel level;
        float progress = 0.0f;
        if (LoadEnvironmentPart(in, ZLEVEL_VERSION, progress))
            static_cast<void>(LoadDynamicLevelPart(level, in, progress, false));
    });
    return 0;
}
