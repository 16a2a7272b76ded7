/*
 * Serves Win32-style string resources from a table that a module exports as the symbol
 * WinStringResources. On the first lookup in a module, FindBlock packs its strings into blocks of
 * sixteen length-prefixed strings and caches them under a mutex. FindResourceW hands out a block's
 * address as the HRSRC, SizeofResource measures that block, and LoadStringW walks it to the wanted
 * slot. ForgetStringResources drops a module's cache.
 */
#include "Platform/Win/StringResources.h"

#include "Platform/Win/LastError.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace {

// Ids are grouped sixteen to a block: block n holds ids (n-1)*16 through n*16-1.
constexpr UINT StringsPerBlock = 16;
// Strings are cut to this many units, so that each length fits in the single char16_t stored
// before it.
constexpr size_t LongestString = 0xFFFF;

// A module's blocks by number; the map's nodes stay where they are, so a block's address is its handle.
using Blocks = std::map<UINT, std::u16string>;

std::mutex BlocksLock;
// A module without a table is cached as an empty map, so its symbol is not looked up again.
std::map<HMODULE, Blocks> Made;

HMODULE Program() {
    // A null name gives the main program's handle, which is taken once.
    static const HMODULE program = static_cast<HMODULE>(dlopen(nullptr, RTLD_LAZY));
    return program;
}

// The module's own table: a table that the lookup finds in a library the module depends on is not the module's.
const WINSTRINGRESOURCE* TableOf(HMODULE module) {
    void* symbol = dlsym(module, "WinStringResources");
    if (!symbol)
        return nullptr;
    link_map* own = nullptr;
    link_map* holder = nullptr;
    Dl_info info{};
    if (dlinfo(module, RTLD_DI_LINKMAP, &own) != 0 ||
        !dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) || own != holder)
        return nullptr;
    return static_cast<const WINSTRINGRESOURCE*>(symbol);
}

// Each block holds its sixteen strings, a missing one as its length 0; the first entry of a number counts.
Blocks MakeBlocks(const WINSTRINGRESOURCE* table) {
    std::map<UINT, std::u16string> strings;
    // The table ends at an entry with null Text. Ids above 0xFFFF are dropped, and emplace keeps
    // the first of any duplicate ids.
    for (const WINSTRINGRESOURCE* entry = table; entry->Text; ++entry)
        if (entry->Id <= 0xFFFF)
            strings.emplace(entry->Id, std::u16string(entry->Text).substr(0, LongestString));
    Blocks blocks;
    for (const auto& [id, text] : strings) {
        // For example, id 35 goes to block 3, slot 3; each block is built once, when the first of
        // its ids is met.
        const UINT block = id / StringsPerBlock + 1;
        if (blocks.count(block))
            continue;
        std::u16string& units = blocks[block];
        for (UINT slot = 0; slot < StringsPerBlock; ++slot) {
            const auto found = strings.find((block - 1) * StringsPerBlock + slot);
            const std::u16string empty;
            const std::u16string& string = found == strings.end() ? empty : found->second;
            // Each slot is a length unit followed by its text, so a block with one five-unit
            // string is 16 + 5 = 21 units.
            units += static_cast<char16_t>(string.size());
            units += string;
        }
    }
    return blocks;
}

bool IsKnownModule(HMODULE module) {
    return module == Program() || Win::IsLoadedLibrary(module);
}

const std::u16string* FindBlock(HMODULE module, UINT number) {
    if (!module)
        module = Program();
    if (!IsKnownModule(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const std::lock_guard lock(BlocksLock);
    auto made = Made.find(module);
    if (made == Made.end()) {
        const WINSTRINGRESOURCE* table = TableOf(module);
        made = Made.emplace(module, table ? MakeBlocks(table) : Blocks{}).first;
    }
    // An empty map means the module has no strings at all, which is a different error from a
    // missing block.
    if (made->second.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    const auto block = made->second.find(number);
    if (block == made->second.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The pointer outlives the lock, since map nodes stay put as modules are added; only
    // ForgetStringResources frees it.
    return &block->second;
}

bool IsNumber(LPCWSTR name) {
    // Numbers passed as names are integers of at most 0xFFFF carried in a pointer; larger values
    // are name strings, which find nothing here.
    return reinterpret_cast<uintptr_t>(name) <= 0xFFFF;
}

} // namespace

HMODULE GetModuleHandleW(LPCWSTR name) {
    if (name) {
        // Only the program's own handle is given; any named module is reported as not found.
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return Program();
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    if (type != RT_STRING) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!IsNumber(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const std::u16string* block = FindBlock(module, static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
    // A missing block gives a null HRSRC and keeps the error that FindBlock set.
    return reinterpret_cast<HRSRC>(const_cast<std::u16string*>(block));
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    if (!resource)
        return 0;
    // Counts bytes of the whole block, length units included, so the 21-unit block above gives 42.
    return static_cast<DWORD>(reinterpret_cast<const std::u16string*>(resource)->size() * sizeof(char16_t));
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
    if (!buffer || size < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The buffer is emptied before any check, so every failing call leaves an empty string.
    buffer[0] = 0;
    if (id > 0xFFFF) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id / StringsPerBlock + 1), RT_STRING);
    if (!found)
        return 0;
    const std::u16string& block = *reinterpret_cast<const std::u16string*>(found);
    size_t at = 0;
    // Steps over the earlier slots, each one its length plus one; for id 35 that means slots 0 to
    // 2.
    for (UINT slot = 0; slot < id % StringsPerBlock; ++slot)
        at += 1 + block[at];
    const size_t length = block[at];
    if (length == 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // Longer strings are cut to leave room for the terminator, and the count copied is returned,
    // not the full length.
    const size_t copied = std::min(length, static_cast<size_t>(size - 1));
    std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(at + 1), copied, buffer);
    buffer[copied] = 0;
    return static_cast<int>(copied);
}

namespace Win {

void ForgetStringResources(HMODULE module) {
    const std::lock_guard lock(BlocksLock);
    // Any HRSRC that FindResourceW gave for this module points at a freed block after this.
    Made.erase(module);
}

} // namespace Win
