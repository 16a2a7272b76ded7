// Fuzz target: an arbitrary file image read as the mission reports' "messages.txt", then looked up.
#include "Zelkor/game/mission/ZMessageTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZMessageTable::Clear();
    (void)ZMessageTable::Parse(std::string(reinterpret_cast<const char*>(data), size));
    for (const char16_t* key : {u"REPORT_1", u"", u"\""})
        if (const std::u16string* text = ZMessageTable::Find(key); text && text->find(u'"') != std::u16string::npos)
            __builtin_trap();
    ZMessageTable::Clear();
    return 0;
}
