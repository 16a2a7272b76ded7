#include "Platform/Win/Library.h"

#include "Platform/Win/LastError.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/StringResources.h"
#include "Platform/Win/WideString.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {

thread_local std::string LastError;

// The handles given out, each with the number of loads not yet freed.
std::mutex LoadedLock;
std::map<HMODULE, int> Loaded;

void Fail(LONG code, const std::string& text) {
    LastError = text;
    SetLastError(code);
}

} // namespace

HMODULE LoadLibraryW(LPCWSTR path) {
    const std::u16string name = path ? path : u"";
    if (name.find_first_of(u"/\\") == std::u16string::npos) {
        Fail(ERROR_MOD_NOT_FOUND, "no folder given: " + Win::Utf16ToUtf8(name));
        return nullptr;
    }
    std::string resolved;
    if (!Win::ResolvePath(name, resolved)) {
        Fail(ERROR_MOD_NOT_FOUND, "no such file: " + resolved);
        return nullptr;
    }
    // A path that contains a separator is opened as it stands; the loader searches nowhere else.
    if (resolved.find('/') == std::string::npos)
        resolved = "./" + resolved;
    void* library = dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* text = dlerror();
        Fail(ERROR_MOD_NOT_FOUND, text ? text : resolved);
        return nullptr;
    }
    LastError.clear();
    const auto module = static_cast<HMODULE>(library);
    const std::lock_guard lock(LoadedLock);
    ++Loaded[module];
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (!module || !name) {
        Fail(ERROR_PROC_NOT_FOUND, "no library or no name");
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(module, name);
    if (!symbol) {
        Fail(ERROR_PROC_NOT_FOUND, std::string("no export ") + name);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    {
        const std::lock_guard lock(LoadedLock);
        const auto found = Loaded.find(module);
        if (found == Loaded.end()) {
            Fail(ERROR_INVALID_HANDLE, "not a loaded library");
            return 0;
        }
        if (--found->second == 0) {
            Loaded.erase(found);
            Win::ForgetStringResources(module);
        }
    }
    if (dlclose(module) != 0) {
        Fail(ERROR_INVALID_HANDLE, "not a loaded library");
        return 0;
    }
    return 1;
}

namespace Win {

std::string LastLibraryError() {
    return LastError;
}

bool IsLoadedLibrary(HMODULE module) {
    const std::lock_guard lock(LoadedLock);
    return Loaded.count(module) != 0;
}

} // namespace Win
