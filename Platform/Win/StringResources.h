// String resources of the program and of loaded libraries, kept as the Windows string tables keep them: strings are
// numbered and found in blocks of sixteen, block n (counting from 1) holding the numbers 16 (n - 1) to 16 n - 1,
// each string stored as its length in units followed by its units (a length of 0 marks a missing string).
//
// A module carries its strings as a table of numbers and texts, exported under the name WinStringResources and
// ended by an entry whose text is null (see WIN_STRING_TABLE). Its blocks are made from that table the first time
// one of them is asked for. Only the module's own table counts, never one of a library it depends on.
#pragma once

#include "Platform/Win/Library.h"
#include "Platform/Win/WinTypes.h"

struct WINSTRINGRESOURCE {
    UINT Id;
    LPCWSTR Text;
};

// The table a module carries; a program must export it from its executable (the linker's
// --export-dynamic-symbol=WinStringResources).
extern "C" {
extern const WINSTRINGRESOURCE WinStringResources[];
}

struct HRSRC__;
using HRSRC = HRSRC__*;

constexpr LONG ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr LONG ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr LONG ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// A resource number in the place of a resource name.
inline LPCWSTR MAKEINTRESOURCEW(UINT id) {
    return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
constexpr UINT RT_STRING_NUMBER = 6;
#define RT_STRING MAKEINTRESOURCEW(RT_STRING_NUMBER)

// The program's own module for a null name. Other modules are known only by the handles LoadLibraryW gave: a name
// gives null with ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandleW(LPCWSTR name);

// A string-table block (type RT_STRING, name the block's number) of the module (null: the program). Null, with
// ERROR_INVALID_HANDLE for a handle that names no loaded module, ERROR_RESOURCE_TYPE_NOT_FOUND for any other type
// or a module that carries no strings, and ERROR_RESOURCE_NAME_NOT_FOUND for a block that holds none of them.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The block's size in bytes; 0 for a null block.
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Copies string `id` of the module (null: the program) into the buffer of `size` units, cut to size - 1 units, and
// ends it with a zero unit. Returns the number of units copied; 0 when the string is missing (the buffer then holds
// an empty string) or the buffer has no room.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);

namespace Win {

// Drops the blocks made for a module that has been unloaded.
void ForgetStringResources(HMODULE module);

} // namespace Win
