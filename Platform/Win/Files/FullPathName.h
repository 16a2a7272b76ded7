// Full path names: a name made absolute against the current folder, with "." and ".." parts resolved by their
// text (as Windows does, without looking at the disk). Either separator is accepted; the result uses '/'.
#pragma once

#include "Platform/Win/WinTypes.h"

// Writes the full path and a terminator and returns its length; when it does not fit, returns the units needed
// (with the terminator) and writes nothing. 0 for a null or empty name. `filePart`, when given, points at the last
// component in the buffer.
DWORD GetFullPathNameW(LPCWSTR name, DWORD bufferUnits, LPWSTR buffer, LPWSTR* filePart);
