// Per-state bookkeeping shared by the parts of the scripting compatibility layer.
#pragma once

#include "Zelkor/game/LuaCompat.h"

#include <string>

namespace LuaCompat::Detail {

struct State {
    ErrorReport report;
    void* context;
    int depth;   // protected calls running on this state
    int lastTag; // last tag made by NewTag
    int lastRef; // highest reference number handed out
};

State& GetState(lua_State* L);
// Pushes the registry table stored under `key`, making it (weak as `mode` says, when given) the first time.
void PushRegistryTable(lua_State* L, const void* key, const char* mode = nullptr);
void Report(lua_State* L, int code, const char* message);
// Formats a message as lua_pushfstring does and raises it; outside a running call it is reported instead and
// the function returns with the stack unchanged.
void RaiseError(lua_State* L, const char* format, ...);
// Calls the function below `nargs` arguments with the error handler; reports a failure and returns its code.
// `chunk` names the script in the message of a memory error.
int ProtectedCall(lua_State* L, int nargs, int nresults, const char* chunk = nullptr);

// One protected run of script code: counts the protected calls in progress; the outermost one starts a fresh
// instruction budget and first puts back the protected globals that an earlier script changed. `chunk` names the
// script run, for the budget's error when no script frame is left to name it (a library function tail-called).
class ScriptRun {
public:
    explicit ScriptRun(lua_State* L, const char* chunk = nullptr);
    ~ScriptRun();
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

private:
    lua_State* L;
};
// True once the running script has used up its instructions (until the outermost run ends).
bool BudgetExhausted(lua_State* L);
// Work that a library function does for the running script counts against its instruction budget: the steps it
// may still take (UINT64_MAX when nothing is counted), and SpendSteps, which adds the steps taken and raises the
// budget's error once the run is past it.
uint64_t StepsLeft(lua_State* L);
void SpendSteps(lua_State* L, uint64_t steps);
// False once the running script is past its time: long library work polls it to stop early.
bool WithinTime(lua_State* L);
// "<chunk>: not enough memory" with the state's cap.
std::string MemoryErrorMessage(lua_State* L, const char* chunk);

// Protected globals (LuaProtection.cpp): puts back into the current globals table every protected global and
// every field of a protected library table that a script replaced or removed, each reported.
void RestoreProtectedGlobals(lua_State* L);
// True for a protected global's value (a library or engine function or table).
bool IsProtectedValue(lua_State* L, int index);
// Calls `op` on the top `nargs` values; protected outside a running call, where a failure leaves `nresults` nils.
void RunOperation(lua_State* L, lua_CFunction op, int nargs, int nresults);

// Proxied tables (LuaProxies.cpp): the fields live in a store table, so that every access runs a metamethod.
bool IsProxied(lua_State* L, int index);
// Pushes the store of a proxied table, else the value itself.
void PushRawTarget(lua_State* L, int index);
void MakeProxy(lua_State* L, int index);
void UnmakeProxy(lua_State* L, int index);
// Pushes the key under which a proxied table holds its store.
void PushStoreKey(lua_State* L);

// From now on the globals table runs the "getglobal" and "setglobal" methods: for absent globals (the nil tag's
// methods) and, when `presentValues`, for every global (a proxied globals table).
void ServeGlobalEvents(lua_State* L, bool presentValues);
// Gives the table on the top the global events that the current globals table has.
void CarryGlobalEvents(lua_State* L);

// An error whose message a script's handler has seen already (the old dialect's `call` with an error handler
// passes it on so): pushes it for message `m` (MakeReportedError), or replaces it at `index` by its message and
// returns true (TakeReportedMessage).
int MakeReportedError(lua_State* L);
bool TakeReportedMessage(lua_State* L, int index);

// Compiles a chunk of text, translated from the old dialect first: pushes its function and returns 0, or pushes
// the message and returns Lua's error code. Precompiled chunks are refused.
[[nodiscard]] int LoadChunk(lua_State* L, const char* text, size_t size, const char* name);
// next(t, k) without tag methods, as a C function.
int RawNext(lua_State* L);
// Keeps the base library's own next for the old dialect's table loop; pushes it, or RawNext without it.
void SaveBaseNext(lua_State* L);
void PushBaseNext(lua_State* L);

// The old dialect's library as globals, over the 5.1 libraries of the same kind (opened first): tags, tables,
// protected calls and globals; strings; maths with angles in degrees.
void OpenOldBaseLib(lua_State* L);
void OpenOldStrLib(lua_State* L);
void OpenOldMathLib(lua_State* L);
// string.find, match, gmatch and gsub over our own pattern matcher (LuaPatterns.cpp), whose work counts against
// the run's budget; set into the string table on the top (popped).
void OpenPatternFunctions(lua_State* L);
// Runs a part of the prelude written in Lua, handing it the table on the top (popped).
void RunPrelude(lua_State* L, const char* text, const char* name);

} // namespace LuaCompat::Detail
