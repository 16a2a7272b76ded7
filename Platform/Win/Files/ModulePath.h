// The path of the running executable.
//
// The path keeps the disk's '/' separators; code that cuts a path into folder and name accepts '\' and '/' alike.
#pragma once

#include "Platform/Win/WinTypes.h"

#include <string>

namespace Win {

// UTF-8 path of the running executable, empty when it cannot be read.
std::string GetModulePath();

} // namespace Win

// Only the executable itself (module null) is known; any other module fails with ERROR_INVALID_HANDLE. Returns
// the number of units written without the terminator; a path that does not fit is cut to size - 1 units and
// terminated, returns size and sets ERROR_INSUFFICIENT_BUFFER. Returns 0 on failure.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
