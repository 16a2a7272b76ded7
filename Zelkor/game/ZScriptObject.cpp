// One stack slot of a host, read and written through the scripting API. An object without a host (asked for
// while no script host runs) reads as nil and ignores writes.
#include "Zelkor/game/ZScript.h"

ZScript::Object::Object(ZScript* host, int32_t index) : Host(host), Index(index) {}

lua_State* ZScript::Object::State() const {
    return Host->GetState();
}

int ZScript::Object::Absolute() const {
    return Index > 0 || Index <= LUA_REGISTRYINDEX ? Index : lua_gettop(State()) + Index + 1;
}

int ZScript::Object::GetType() const {
    if (!Host)
        return LuaCompat::TypeNil;
    return LuaCompat::GetType(State(), Index);
}

int ZScript::Object::Tag() const {
    if (!Host)
        return 0;
    return LuaCompat::Tag(State(), Index);
}

bool ZScript::Object::IsNil() const {
    return GetType() == LuaCompat::TypeNil;
}

bool ZScript::Object::IsTable() const {
    return GetType() == LuaCompat::TypeTable;
}

bool ZScript::Object::IsUserData() const {
    return GetType() == LuaCompat::TypeUserData;
}

bool ZScript::Object::IsFunction() const {
    return GetType() == LuaCompat::TypeFunction;
}

bool ZScript::Object::IsNull() const {
    return GetType() == LuaCompat::TypeNone;
}

bool ZScript::Object::IsCFunction() const {
    if (!Host)
        return false;
    return lua_iscfunction(State(), Index);
}

bool ZScript::Object::IsNumber() const {
    if (!Host)
        return false;
    return LuaCompat::IsNumber(State(), Index);
}

bool ZScript::Object::IsString() const {
    if (!Host)
        return false;
    return LuaCompat::IsString(State(), Index);
}

float ZScript::Object::GetNumber() const {
    if (!Host)
        return 0.0f;
    return static_cast<float>(LuaCompat::ToNumber(State(), Index));
}

int32_t ZScript::Object::GetInteger() const {
    if (!Host)
        return 0;
    return Truncate(LuaCompat::ToNumber(State(), Index));
}

const char* ZScript::Object::GetString() const {
    if (!Host)
        return nullptr;
    return LuaCompat::ToString(State(), Index);
}

size_t ZScript::Object::StrLen() const {
    if (!Host)
        return 0;
    return LuaCompat::StrLen(State(), Index);
}

lua_CFunction ZScript::Object::GetCFunction() const {
    if (!Host)
        return nullptr;
    return lua_tocfunction(State(), Index);
}

void* ZScript::Object::GetUserData() const {
    if (!Host)
        return nullptr;
    return LuaCompat::ToUserData(State(), Index);
}

const void* ZScript::Object::GetPointer() const {
    if (!Host)
        return nullptr;
    return LuaCompat::ToPointer(State(), Index);
}

const char* ZScript::Object::Name() const {
    if (!Host)
        return nullptr;
    return LuaCompat::ToString(State(), Absolute() + 1);
}

ZScript::Object ZScript::Object::GetByName(const char* key) const {
    if (!Host)
        return *this;
    int table = Absolute();
    Host->PushString(key);
    Host->RawGet(table);
    return Object(Host, Host->GetTop());
}

ZScript::Object ZScript::Object::GetByIndex(int n) const {
    if (!Host)
        return *this;
    Host->RawGetI(Absolute(), n);
    return Object(Host, Host->GetTop());
}

void ZScript::Object::SetNumber(const char* key, double value) const {
    if (!Host)
        return;
    int table = Absolute();
    Host->PushString(key);
    Host->PushNumber(value);
    Host->SetTable(table);
}

void ZScript::Object::SetString(const char* key, const char* value) const {
    if (!Host)
        return;
    int table = Absolute();
    Host->PushString(key);
    Host->PushString(value);
    Host->SetTable(table);
}

void ZScript::Object::SetUserData(const char* key, void* p) const {
    if (!Host)
        return;
    int table = Absolute();
    Host->PushString(key);
    Host->PushUserData(p);
    Host->SetTable(table);
}

ZScript::Object ZScript::Object::CreateTable(const char* name) const {
    if (!Host)
        return *this;
    int table = Absolute();
    Host->NewTable();
    Host->PushString(name);
    Host->PushValue(-2);
    Host->SetTable(table);
    return Object(Host, Host->GetTop());
}
