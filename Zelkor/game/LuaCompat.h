// The scripting API the engine's scripts and script host are written against, served over the Lua 5.1 C API:
// tags and tag methods, references, buffers run as chunks with their result codes, the type numbers the engine
// compares, and user data pushed with a tag.
//
// Every entry that may run script code (chunks, calls, tag methods, table access, comparison, concatenation) is
// protected when no script call is running: an error is handed to the state's error report and the operation
// leaves the stack as documented (nils in place of its results). Inside a running call (a C function called by a
// script) errors propagate to the enclosing protected call as usual.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

namespace LuaCompat {

// Results of running a chunk or a protected call.
enum Result : int {
    Ok = 0,
    ErrRun = 1,    // run-time error
    ErrFile = 2,   // the chunk's file cannot be opened
    ErrSyntax = 3, // syntax error, or a precompiled chunk
    ErrMem = 4,    // out of memory
    ErrErr = 5,    // error while running the error handler
};

// Type numbers as the engine compares them. Booleans count as nil (false) and number (true), light and full user
// data and coroutines as user data.
enum Type : int {
    TypeNone = -1,
    TypeUserData = 0,
    TypeNil = 1,
    TypeNumber = 2,
    TypeString = 3,
    TypeTable = 4,
    TypeFunction = 5,
};

// Tags 0 to 5 are the basic types' own; NewTag hands out 6 and up.
constexpr int FirstUserTag = 6;
// PushUserTag: reuse a value of this pointer whatever its tag.
constexpr int AnyTag = -1;

// Receives every script error: its result code and message. Without one, errors go to standard error.
using ErrorReport = void (*)(void* context, int code, const char* message);
void SetErrorReport(lua_State* L, ErrorReport report, void* context);

// What a script may use: each outermost run may execute `instructions` virtual-machine instructions and take
// `milliseconds` of its thread's processor time, and the state may hold `bytes` of memory while a script runs (0: no limit). Going past
// any of them is a script error. Runs stopped so add their time up: once that passes `totalMilliseconds`, every
// later run of the state is stopped at its start, so that a script which makes each host call run to its budget
// (a looping index method on the globals) cannot hold the game for long in all.
struct Limits {
    uint64_t instructions;
    size_t bytes;
    uint32_t milliseconds = 3000;
    uint32_t totalMilliseconds = 10000;
};
constexpr Limits DefaultLimits{200'000'000, size_t{256} << 20};

// A new state with the default limits, the JIT off (so that the instruction budget is counted in every piece of
// code); no library opened. Null when there is no memory.
lua_State* Open();
// Closes a state made by Open.
void Close(lua_State* L);
void SetLimits(lua_State* L, const Limits& limits);
Limits GetLimits(lua_State* L);
// Protects the globals that now hold functions or tables (the libraries, the engine's functions) and the fields
// of those tables: a script that replaces or removes one changes it for itself only, since the next script run
// finds it put back (and the change reported). setfenv refuses the shared environment (level 0) and protected
// functions; the string metatable is hidden from scripts.
void ProtectGlobals(lua_State* L);
// Protects the one global `name` (an engine function registered later).
void ProtectGlobal(lua_State* L, const char* name);
// The base library without file access or precompiled chunks (no dofile, loadfile; load and loadstring take text
// only); the string library; the math library. Each also gives the old dialect's functions of its kind as
// globals: tags (newtag, settag, tag, settagmethod, gettagmethod, copytagmethods), tables and calls (tinsert,
// tremove, getn, foreach, foreachi, sort, call, rawgettable, rawsettable, globals, getglobal, setglobal); strings
// (strlen, strsub, strlower, strupper, strchar, strbyte, strrep, format, strfind, gsub); maths (sin, cos, tan,
// asin, acos, atan, atan2 in degrees, mod, PI and the rest under their old names).
void OpenBaseLib(lua_State* L);
void OpenStrLib(lua_State* L);
void OpenMathLib(lua_State* L);

// Runs a chunk of text, written for the old dialect or for 5.1 (LuaDialect.h translates it). On success its results are
// left on the stack; on an error the stack is as before, the error is reported (after the script's `_ERRORMESSAGE`,
// when it defines one, has seen the message) and its code returned. `name` names the chunk in messages; null names it
// "(buffer)".
int DoBuffer(lua_State* L, const char* buffer, size_t size, const char* name);
int DoString(lua_State* L, const char* text);
// Calls the function below `nargs` arguments, protected: 0 with `nresults` results, or an error code with the
// function and arguments removed.
int Call(lua_State* L, int nargs, int nresults);
// As Call but unprotected inside a running call, so errors reach the script's caller.
void RawCall(lua_State* L, int nargs, int nresults);
// Raises a script error with `message`. Outside a running call there is nobody to catch it: it is reported and
// the function returns.
void Error(lua_State* L, const char* message);

int GetType(lua_State* L, int index);
const char* TypeName(int type);
bool IsNumber(lua_State* L, int index);
bool IsString(lua_State* L, int index);
double ToNumber(lua_State* L, int index);
const char* ToString(lua_State* L, int index);
size_t StrLen(lua_State* L, int index);
// The pointer of user data pushed by PushUserTag or a light user data; null for anything else.
void* ToUserData(lua_State* L, int index);
const void* ToPointer(lua_State* L, int index);

// References: Ref pops a value and returns its reference (LUA_REFNIL for nil). An unlocked reference does not
// keep its value alive. GetRef pushes the value and returns 1, or pushes nil and returns 0 when the reference is
// unknown, released or its value collected.
int Ref(lua_State* L, bool lock);
int GetRef(lua_State* L, int ref);
void Unref(lua_State* L, int ref);

// Table and global access through tag methods: GetTable pops a key and pushes t[key]; SetTable pops a key and a
// value below it.
void GetTable(lua_State* L, int index);
void SetTable(lua_State* L, int index);
void GetGlobal(lua_State* L, const char* name);
void SetGlobal(lua_State* L, const char* name);
void GetGlobals(lua_State* L);
// Pops a table and makes it the table of globals for the chunks run from now on.
void SetGlobals(lua_State* L);
bool Equal(lua_State* L, int a, int b);
bool LessThan(lua_State* L, int a, int b);
// Pops a key and pushes the next key and value, returning 1; returns 0 with nothing pushed at the end.
int Next(lua_State* L, int index);
// The table's numeric field "n", else its largest positive integer key.
int GetN(lua_State* L, int index);
// Replaces the top `n` values by their concatenation.
void Concat(lua_State* L, int n);
// Values that may still be pushed.
int StackSpace(lua_State* L);

// Raw access, without tag methods: RawGet pops a key and pushes t[key]; RawSet pops a value and its key below
// it into t; RawGetI pushes t[n]; RawSetI pops a value into t[n]. `index` must name a table.
void RawGet(lua_State* L, int index);
void RawSet(lua_State* L, int index);
void RawGetI(lua_State* L, int index, int n);
void RawSetI(lua_State* L, int index, int n);

// Tags. Tables and user data carry one; other values carry their type's basic tag. The methods run as the old
// dialect defines them: "gettable" and "settable" for every key of a table or user data of their tag (such a
// table keeps its fields in a store that raw access reaches, so 5.1's `#` and unpack see none of them), "index"
// for absent keys; "getglobal" and "setglobal" for globals whose value has their tag (nil for absent ones).
int NewTag(lua_State* L);
int Tag(lua_State* L, int index);
// Pops a table or user data and sets its tag: a tag made by NewTag, or the basic tag of its type.
void SetTag(lua_State* L, int tag);
// Copies the tag methods of `from` onto `to`; returns `to`.
int CopyTagMethods(lua_State* L, int to, int from);
// Pushes the method of an event ("gettable", "settable", "index", "add", "sub", "mul", "div", "pow", "unm", "lt",
// "concat", "gc", "function", "getglobal", "setglobal"), nil when none.
void GetTagMethod(lua_State* L, int tag, const char* event);
// Pops a function or nil, makes it the method of the event and pushes the previous one. Tags made by NewTag take
// every event; the basic tags but the table's take "gettable" and "settable" (indexing nil, a number, a string, a
// function or plain user data runs them), the nil tag "getglobal" and "setglobal", the function tag
// "setglobal".
void SetTagMethod(lua_State* L, int tag, const char* event);
// Pushes user data holding `p` (null included) with a tag: 0, a tag made by NewTag, or AnyTag. Two pushes of
// the same pointer and tag give the same value while it lives.
void PushUserTag(lua_State* L, void* p, int tag);

} // namespace LuaCompat
