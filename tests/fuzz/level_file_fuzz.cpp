// Fuzz target: an arbitrary byte run read as a whole ".map" level: head, static part, environment and
// dynamic-objects sections, or for versions 1 to 8 the older layout in one pass.
#include "tests/fuzz/LevelFuzzScene.h"

#include "Zelkor/level/ZDynamicLevelPart.h"
#include "Zelkor/level/ZEnvironmentPart.h"
#include "Zelkor/level/ZOlderLevel.h"
#include "Zelkor/level/ZStaticLevelPart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadLevelFuzzInput(data, size, [](ZLevelReader& in) {
        ZLevel level;
        ZLevelHead head;
        float progress = 0.0f;
        if (!ReadLevelHead(in, head))
            return;
        if (head.Version <= ZLEVEL_LAST_OLDER_VERSION) {
            static_cast<void>(LoadOlderLevel(in, head, progress));
            return;
        }
        if (LoadStaticLevelPart(in, head, progress) && LoadEnvironmentPart(in, head.Version, progress))
            static_cast<void>(LoadDynamicLevelPart(level, in, progress, false));
    });
    return 0;
}
