// Disk files opened as kernel-object handles, written through WriteFile and closed with CloseHandle: the file
// handles that savegame writers hand to the objects that write their own records.
#pragma once

#include "Platform/Win/Files/FileAttributes.h"
#include "Platform/Win/Handle.h"
#include "Platform/Win/WinTypes.h"

constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;

// Opens the file for writing (GENERIC_WRITE with CREATE_ALWAYS: created or emptied) or for reading
// (GENERIC_READ with OPEN_EXISTING). INVALID_HANDLE_VALUE, with the last error set, when it cannot be opened or
// the access and disposition are another combination.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
// Writes all `size` bytes at the file's position; FALSE (and fewer bytes in `written`) when they could not all be
// written or the handle is no file opened for writing.
BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped);

namespace Win {

// A handle for WriteFile over a descriptor open for writing, which the handle takes over and closes.
HANDLE WriteHandleOf(int descriptor);

} // namespace Win
