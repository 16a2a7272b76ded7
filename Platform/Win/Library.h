// Shared libraries loaded at run time (plug-ins).
//
// Only a full path is loaded: a name without a folder is refused rather than looked up in the current folder or
// a library search path. The path is resolved without case and with either separator, like every data name.
#pragma once

#include "Platform/Win/WinTypes.h"

#include <string>

using FARPROC = void (*)();

constexpr LONG ERROR_MOD_NOT_FOUND = 126;
constexpr LONG ERROR_PROC_NOT_FOUND = 127;

// The library's handle, or null with ERROR_MOD_NOT_FOUND (no such file, not a library, or no folder given).
HMODULE LoadLibraryW(LPCWSTR path);
// The exported symbol, or null with ERROR_PROC_NOT_FOUND.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

namespace Win {

// The text of the last failure of the functions above (empty when there was none).
std::string LastLibraryError();
// Whether the handle is one that LoadLibraryW gave and FreeLibrary has not yet released as often.
bool IsLoadedLibrary(HMODULE module);

} // namespace Win
