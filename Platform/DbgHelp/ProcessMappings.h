// The process's mapped files and the memory range around one address, read from /proc/self/maps into storage of
// fixed size, so that a signal handler can read them.
#pragma once

#include <cstdint>

namespace MiniDump {

struct MappedModule {
    uint64_t Base = 0;
    uint64_t End = 0;
    const char* Name = nullptr; // UTF-8, not terminated
    uint32_t NameLength = 0;
};

struct ProcessMappings {
    const MappedModule* Modules = nullptr;
    uint32_t ModuleCount = 0;
    // The readable mapping holding the address asked about; both 0 when there is none.
    uint64_t RegionStart = 0;
    uint64_t RegionEnd = 0;
};

// Files with an executable mapping, each from its first mapping to the end of its last one, in address order. The
// result points into storage that the next call overwrites: one caller at a time. Allocates nothing.
ProcessMappings ReadProcessMappings(uint64_t address);

} // namespace MiniDump
