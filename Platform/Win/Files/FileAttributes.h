// The attribute bits of a file or folder, as file searches report them and file opens take them.
#pragma once

#include "Platform/Win/WinTypes.h"

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
