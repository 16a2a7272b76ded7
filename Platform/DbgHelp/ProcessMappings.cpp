#include "Platform/DbgHelp/ProcessMappings.h"

#include "Platform/DbgHelp/SignalSafeIo.h"

#include <cstddef>

namespace MiniDump {

namespace {

constexpr uint32_t kMaxModules = 1024;
constexpr size_t kNamePoolSize = 256 * 1024;
constexpr size_t kLineSize = 4200;

struct Storage {
    MappedModule Modules[kMaxModules];
    bool Executable[kMaxModules];
    char Names[kNamePoolSize];
    char Chunk[8192];
    char Line[kLineSize];
};

Storage storage;

// Reads a hexadecimal number at `at`, leaving `at` after it.
uint64_t ParseHex(const char*& at, const char* end) {
    uint64_t value = 0;
    for (; at < end; ++at) {
        const char c = *at;
        uint64_t digit;
        if (c >= '0' && c <= '9')
            digit = uint64_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint64_t(c - 'a' + 10);
        else
            break;
        value = value << 4 | digit;
    }
    return value;
}

void SkipField(const char*& at, const char* end) {
    while (at < end && *at != ' ')
        ++at;
    while (at < end && *at == ' ')
        ++at;
}

bool SameName(const MappedModule& module, const char* name, size_t length) {
    if (module.NameLength != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (module.Name[i] != name[i])
            return false;
    return true;
}

class MapsParser {
public:
    explicit MapsParser(uint64_t address) : Address(address) {}

    // "start-end perms offset device inode   path"
    void TakeLine(const char* line, size_t length) {
        const char* at = line;
        const char* end = line + length;
        const uint64_t start = ParseHex(at, end);
        if (at == end || *at != '-')
            return;
        ++at;
        const uint64_t stop = ParseHex(at, end);
        while (at < end && *at == ' ')
            ++at;
        if (end - at < 4)
            return;
        const bool readable = at[0] == 'r';
        const bool executable = at[2] == 'x';
        SkipField(at, end); // permissions
        SkipField(at, end); // offset
        SkipField(at, end); // device
        SkipField(at, end); // inode
        if (readable && Address >= start && Address < stop) {
            Result.RegionStart = start;
            Result.RegionEnd = stop;
        }
        if (at == end || *at != '/')
            return;
        TakeFile(start, stop, executable, at, size_t(end - at));
    }

    ProcessMappings Finish() {
        // Files that are only data (fonts, locale archives) are no modules.
        uint32_t kept = 0;
        for (uint32_t i = 0; i < Count; ++i)
            if (storage.Executable[i])
                storage.Modules[kept++] = storage.Modules[i];
        Result.Modules = storage.Modules;
        Result.ModuleCount = kept;
        return Result;
    }

private:
    void TakeFile(uint64_t start, uint64_t stop, bool executable, const char* name, size_t length) {
        if (Count > 0 && SameName(storage.Modules[Count - 1], name, length)) {
            storage.Modules[Count - 1].End = stop;
            storage.Executable[Count - 1] = storage.Executable[Count - 1] || executable;
            return;
        }
        if (Count == kMaxModules)
            return;
        if (length > kNamePoolSize - NamesUsed)
            length = kNamePoolSize - NamesUsed;
        char* copy = storage.Names + NamesUsed;
        for (size_t i = 0; i < length; ++i)
            copy[i] = name[i];
        NamesUsed += length;
        storage.Modules[Count] = {start, stop, copy, uint32_t(length)};
        storage.Executable[Count] = executable;
        ++Count;
    }

    uint64_t Address;
    ProcessMappings Result;
    uint32_t Count = 0;
    size_t NamesUsed = 0;
};

} // namespace

ProcessMappings ReadProcessMappings(uint64_t address) {
    MapsParser parser(address);
    const int file = SignalSafe::OpenForReading("/proc/self/maps");
    if (file < 0)
        return parser.Finish();
    size_t lineLength = 0;
    bool lineTooLong = false;
    for (;;) {
        const long got = SignalSafe::Read(file, storage.Chunk, sizeof storage.Chunk);
        if (got <= 0)
            break;
        for (long i = 0; i < got; ++i) {
            const char c = storage.Chunk[i];
            if (c == '\n') {
                if (!lineTooLong)
                    parser.TakeLine(storage.Line, lineLength);
                lineLength = 0;
                lineTooLong = false;
            } else if (lineLength < kLineSize) {
                storage.Line[lineLength++] = c;
            } else {
                lineTooLong = true;
            }
        }
    }
    SignalSafe::Close(file);
    return parser.Finish();
}

} // namespace MiniDump
