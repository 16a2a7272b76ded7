// Fuzz target: an arbitrary byte run read as a mission-script item record. The first two bytes give the section
// version (little-endian), the rest is the stream.
#include "Zelkor/game/mission/ZScriptItem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    const uint16_t version = static_cast<uint16_t>(data[0] | data[1] << 8);
    std::vector<uint8_t> bytes(data + 2, data + size);
    FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!stream)
        return 0;
    ZScriptItem item;
    if (item.Load(stream, version)) {
        // A copy makes the same conditions and actions again from their parameters.
        const ZScriptItem copy(item);
        if (copy.GetConditionsCount() != item.GetConditionsCount() || copy.GetActionsCount() != item.GetActionsCount())
            __builtin_trap();
        for (int32_t i = 0; i < item.GetActionsCount(); ++i)
            if (item.GetAction(i) < 0 || item.GetAction(i) >= ZScriptAction::SEA_COUNT)
                __builtin_trap();
    }
    fclose(stream);
    return 0;
}
