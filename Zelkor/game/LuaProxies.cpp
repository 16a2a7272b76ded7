// Proxied tables: a table whose every access must reach a tag method (its tag has "gettable" or "settable"
// methods, or it holds the globals while "getglobal" or "setglobal" methods apply to present values) keeps its
// fields in a store table, under a key no script can name, so that 5.1 calls its metamethods for every key.
// Raw access (rawget, next, the host's raw reads) goes to the store.
#include "Zelkor/game/LuaCompatState.h"

namespace LuaCompat {

using namespace Detail;

namespace {

char StoreKey;

int ProxyAbsIndex(lua_State* L, int index) {
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

// Moves every field of the table at `from` into the table at `to`.
void MoveFields(lua_State* L, int from, int to) {
    lua_pushnil(L);
    while (lua_next(L, from)) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, to);
    }
    lua_pushnil(L);
    while (lua_next(L, to)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, from);
    }
}

} // namespace

namespace Detail {

void PushStoreKey(lua_State* L) {
    lua_pushlightuserdata(L, &StoreKey);
}

bool IsProxied(lua_State* L, int index) {
    if (!lua_istable(L, index))
        return false;
    int table = ProxyAbsIndex(L, index);
    PushStoreKey(L);
    lua_rawget(L, table);
    bool proxied = lua_istable(L, -1);
    lua_pop(L, 1);
    return proxied;
}

void PushRawTarget(lua_State* L, int index) {
    int table = ProxyAbsIndex(L, index);
    if (lua_istable(L, table)) {
        PushStoreKey(L);
        lua_rawget(L, table);
        if (lua_istable(L, -1))
            return;
        lua_pop(L, 1);
    }
    lua_pushvalue(L, table);
}

void MakeProxy(lua_State* L, int index) {
    if (IsProxied(L, index))
        return;
    int table = ProxyAbsIndex(L, index);
    lua_newtable(L);
    MoveFields(L, table, lua_gettop(L));
    PushStoreKey(L);
    lua_insert(L, -2);
    lua_rawset(L, table);
}

void UnmakeProxy(lua_State* L, int index) {
    if (!IsProxied(L, index))
        return;
    int table = ProxyAbsIndex(L, index);
    PushRawTarget(L, table);
    PushStoreKey(L);
    lua_pushnil(L);
    lua_rawset(L, table);
    MoveFields(L, lua_gettop(L), table);
    lua_pop(L, 1);
}

} // namespace Detail

void RawGet(lua_State* L, int index) {
    PushRawTarget(L, index);
    lua_insert(L, -2);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void RawSet(lua_State* L, int index) {
    PushRawTarget(L, index);
    lua_insert(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void RawGetI(lua_State* L, int index, int n) {
    PushRawTarget(L, index);
    lua_rawgeti(L, -1, n);
    lua_remove(L, -2);
}

void RawSetI(lua_State* L, int index, int n) {
    PushRawTarget(L, index);
    lua_insert(L, -2);
    lua_rawseti(L, -2, n);
    lua_pop(L, 1);
}

} // namespace LuaCompat
