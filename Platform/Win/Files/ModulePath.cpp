#include "Platform/Win/Files/ModulePath.h"

#include "Platform/Win/LastError.h"
#include "Platform/Win/WideString.h"

#include <unistd.h>

namespace Win {

std::string GetModulePath() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0)
            return {};
        if (static_cast<size_t>(n) < path.size()) {
            path.resize(static_cast<size_t>(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace Win

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    if (module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::string path = Win::GetModulePath();
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::u16string wide = Win::Utf8ToUtf16(path);
    if (wide.size() < size) {
        wide.copy(buffer, wide.size());
        buffer[wide.size()] = 0;
        return static_cast<DWORD>(wide.size());
    }
    wide.copy(buffer, size - 1);
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}
