// Listing the files of a folder that match a pattern such as "Plugins\*.zp".
//
// The folder part is resolved without case and with either separator; '*' matches any run of characters, '?'
// exactly one, both without case, and a pattern ending in ".*" also matches names without an extension. As on
// Windows, "." and ".." are listed for patterns that match them. Entries come in the order of their names compared
// without case. Files are FILE_ATTRIBUTE_NORMAL, folders FILE_ATTRIBUTE_DIRECTORY; names too long for
// cFileName are left out.
#pragma once

#include "Platform/Win/Files/FileAttributes.h"
#include "Platform/Win/Handle.h"

#include <string_view>


struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};

// INVALID_HANDLE_VALUE with ERROR_PATH_NOT_FOUND (no such folder) or ERROR_FILE_NOT_FOUND (nothing matches).
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE search);

namespace Win {

bool MatchWildcard(std::u16string_view pattern, std::u16string_view name);

} // namespace Win
