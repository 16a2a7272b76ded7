// Fuzz target: an arbitrary byte run read as a whole ".map" level: head, static part, environment and
// dynamic-objects sections.
#include "tests/fuzz/LevelFuzzScene.h"

#include "Zelkor/level/ZDynamicLevelPart.h"
#include "Zelkor/level/ZEnvironmentPart.h"
#include "Zelkor/level/ZStaticLevelPart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadLevelFuzzInput(data, size, [](ZLevelReader& in) {
        ZLevel level;
        ZLevelHead head;
        float progress = 0.0f;
        if (ReadLevelHead(in, head) && LoadStaticLevelPart(in, head, progress) &&
            LoadEnvironmentPart(in, head.Version, progress))
            static_cast<void>(LoadDynamicLevelPart(level, in, progress, false));
    });
    return 0;
}
