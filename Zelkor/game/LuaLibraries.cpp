// The libraries scripts may use: base, string and math, each with the old dialect's functions of its kind.
// Scripts get no file access (dofile, loadfile), no user data of their own (newproxy), no operating system,
// input/output, debug or module libraries, and load and loadstring take text chunks only, translated from the old
// dialect as every chunk is.
#include "Zelkor/game/LuaCompatState.h"

namespace LuaCompat {

using namespace Detail;

namespace {

int PushLoadResult(lua_State* L, int status) {
    if (status == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int LoadString(lua_State* L) {
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* name = luaL_optstring(L, 2, text);
    return PushLoadResult(L, LoadChunk(L, text, size, name));
}

// load(reader [, name]): the reader returns the chunk's pieces until nil or an empty string.
int Load(lua_State* L) {
    if (lua_type(L, 1) == LUA_TSTRING)
        return LoadString(L);
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(L, 2, "=(load)");
    luaL_Buffer chunk;
    luaL_buffinit(L, &chunk);
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1) || (lua_isstring(L, -1) && lua_objlen(L, -1) == 0)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1))
            return luaL_error(L, "reader function must return a string");
        luaL_addvalue(&chunk);
    }
    luaL_pushresult(&chunk);
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    return PushLoadResult(L, LoadChunk(L, text, size, name));
}

void OpenLibrary(lua_State* L, lua_CFunction open) {
    lua_pushcfunction(L, open);
    ProtectedCall(L, 0, 0);
}

size_t StringBytes(lua_State* L, int from, int to) {
    size_t bytes = 0;
    for (int i = from; i <= to; ++i)
        if (lua_type(L, i) == LUA_TSTRING)
            bytes += lua_objlen(L, i);
    return bytes;
}

// A string function (its up-value) run within the script's budget: it may not start past the run's time, and the
// bytes it was handed and gave back count as work, one step for every BytesPerStep. Without this a loop of a few
// instructions around a function that copies megabytes would take hours between two looks of the counting hook.
constexpr size_t BytesPerStep = 64;

int CallWithinBudget(lua_State* L) {
    SpendSteps(L, 0);
    const int arguments = lua_gettop(L);
    const size_t given = StringBytes(L, 1, arguments);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    const int results = lua_gettop(L);
    SpendSteps(L, (given + StringBytes(L, 1, results)) / BytesPerStep);
    return results;
}

// Puts every C function of the table on the top under CallWithinBudget.
void BudgetTableFunctions(lua_State* L) {
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        if (lua_iscfunction(L, -1) && lua_tocfunction(L, -1) != CallWithinBudget) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_pushcclosure(L, CallWithinBudget, 1);
            lua_rawset(L, -4);
            lua_pushvalue(L, -1);
        }
        lua_pop(L, 1);
    }
}

void SetGlobalFunction(lua_State* L, const char* name, lua_CFunction function) {
    lua_pushstring(L, name);
    if (function)
        lua_pushcfunction(L, function);
    else
        lua_pushnil(L);
    RawSet(L, LUA_GLOBALSINDEX);
}

} // namespace

void OpenBaseLib(lua_State* L) {
    OpenLibrary(L, luaopen_base);
    SetGlobalFunction(L, "dofile", nullptr);
    SetGlobalFunction(L, "loadfile", nullptr);
    // Its user data take any metatable, and with it a `__gc` whose error no host call could catch.
    SetGlobalFunction(L, "newproxy", nullptr);
    SetGlobalFunction(L, "load", Load);
    SetGlobalFunction(L, "loadstring", LoadString);
    OpenOldBaseLib(L);
}

void OpenStrLib(lua_State* L) {
    OpenLibrary(L, luaopen_string);
    lua_getfield(L, LUA_GLOBALSINDEX, "string");
    OpenPatternFunctions(L);
    lua_getfield(L, LUA_GLOBALSINDEX, "string");
    BudgetTableFunctions(L);
    lua_pop(L, 1);
    OpenOldStrLib(L);
}

void OpenMathLib(lua_State* L) {
    OpenLibrary(L, luaopen_math);
    OpenOldMathLib(L);
}

} // namespace LuaCompat
