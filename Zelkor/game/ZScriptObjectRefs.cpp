#include "Zelkor/game/ZScriptObjectRefs.h"

#include "Zelkor/game/LuaCompat.h"
#include "Zelkor/core/objects/ZObject.h"

namespace {

// Registry keys: the table from user data to their holders (weak keys), and the holders' metatable.
char HoldersKey;
char HolderMetatableKey;

int ReleaseHeld(lua_State* L) {
    auto* held = static_cast<ZObject**>(lua_touserdata(L, 1));
    if (held && *held) {
        ZObject* object = *held;
        *held = nullptr;
        object->Release();
    }
    return 0;
}

void PushRegistryEntry(lua_State* L, char* key, void (*make)(lua_State*)) {
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    make(L);
    lua_pushlightuserdata(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void MakeHolders(lua_State* L) {
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
}

void MakeHolderMetatable(lua_State* L) {
    lua_newtable(L);
    lua_pushcfunction(L, ReleaseHeld);
    lua_setfield(L, -2, "__gc");
    lua_pushboolean(L, false);
    lua_setfield(L, -2, "__metatable");
}

// Pushes the holder of the user data at `index`, or nil.
void PushHolder(lua_State* L, int index) {
    lua_pushvalue(L, index);
    PushRegistryEntry(L, &HoldersKey, MakeHolders);
    lua_insert(L, -2);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

} // namespace

void ZPushScriptObject(lua_State* L, ZObject* object) {
    LuaCompat::PushUserTag(L, object, LuaCompat::TypeUserData);
    if (!object || !lua_isuserdata(L, -1))
        return;
    int box = lua_gettop(L);
    PushHolder(L, box);
    bool held = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (held)
        return;
    PushRegistryEntry(L, &HoldersKey, MakeHolders);
    lua_pushvalue(L, box);
    auto* slot = static_cast<ZObject**>(lua_newuserdata(L, sizeof(ZObject*)));
    *slot = nullptr;
    PushRegistryEntry(L, &HolderMetatableKey, MakeHolderMetatable);
    lua_setmetatable(L, -2);
    *slot = object;
    object->AddRef();
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

ZObject* ZScriptObjectOf(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA)
        return nullptr;
    PushHolder(L, index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index);
    auto* held = static_cast<ZObject**>(lua_touserdata(L, -1));
    ZObject* object = held ? *held : nullptr;
    lua_pop(L, 1);
    return object;
}

void ZReleaseDroppedScriptObjects(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
}
