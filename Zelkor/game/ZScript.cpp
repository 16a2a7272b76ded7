#include "Zelkor/game/ZScript.h"

#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/objects/ZObjectScript.h"
#include "Zelkor/game/ZScriptBindings.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/WideString.h"

#include <cmath>
#include <cstdio>
#include <limits>

ZScript* ZScript::Script = nullptr;
ZFileSystem* ZScript::FileSystem = nullptr;
ZLog* ZScript::ErrorLog = nullptr;

namespace {

// Script errors go to the error log, or to standard error while there is none.
void ReportScriptError(void*, int code, const char* message) {
    if (ZScript::ErrorLog)
        ZScript::ErrorLog->Print(u"Script error %d: %s", code, Win::AnsiToUtf16(message).c_str());
    else
        std::fprintf(stderr, "Script error %d: %s\n", code, message);
}

} // namespace

ZScript::ZScript() : ZScript(true) {}

ZScript::ZScript(bool openLibraries) {
    Init(openLibraries);
}

ZScript::ZScript(lua_State* state) : State(state) {}

ZScript::ZScript(const ZScript& other) : State(other.State) {}

ZScript& ZScript::operator=(const ZScript& other) {
    if (other.State != State) {
        Close();
        State = other.State;
    }
    return *this;
}

ZScript::~ZScript() {
    Close();
    if (Script == this)
        Script = nullptr;
}

void ZScript::Close() {
    if (OwnsState && State)
        LuaCompat::Close(State);
    OwnsState = false;
}

void ZScript::Init(bool openLibraries) {
    Close();
    Script = this;
    State = LuaCompat::Open();
    OwnsState = State != nullptr;
    if (!State) {
        ReportScriptError(nullptr, LuaCompat::ErrMem, "cannot create the script state");
        return;
    }
    LuaCompat::SetErrorReport(State, ReportScriptError, nullptr);
    if (openLibraries) {
        LuaCompat::OpenBaseLib(State);
        LuaCompat::OpenStrLib(State);
        LuaCompat::OpenMathLib(State);
    }
    RegisterZelkorFunctions();
    LuaCompat::ProtectGlobals(State);
    DoFile(u"Data/Scripts/init.zls", ZFSP_ROOT);
}

void ZScript::SetLimits(uint64_t instructions, size_t bytes) {
    if (!State)
        return;
    LuaCompat::Limits limits = LuaCompat::GetLimits(State);
    limits.instructions = instructions;
    limits.bytes = bytes;
    LuaCompat::SetLimits(State, limits);
}

void ZScript::RegisterZelkorFunctions() {
    ZRegisterObjectFunctions(*this);
    Register("Z_AddPath", L_AddPath);
    Register("Z_DisableUnit", L_DisableUnit);
}

int32_t ZScript::DoFile(const char16_t* name, ZTFILESYSPATH kind) {
    if (!State || !FileSystem || !name)
        return LuaCompat::ErrFile;
    int32_t result = LuaCompat::ErrFile;
    ZFile* file = FileSystem->Create();
    file->SetPath(kind);
    file->SetPathFilter(kind);
    if (file->Open(name, ZFM_READ)) {
        // The chunk's name leads its error messages: the file as this platform writes paths.
        std::string chunkName(1, '@');
        chunkName += Win::Utf16ToUtf8(Win::ShownPath(name));
        result = DoBuffer(reinterpret_cast<const char*>(file->GetDataPtr()), file->Length(), chunkName.c_str());
        file->Close();
    }
    FileSystem->Destroy(file);
    return result;
}

void ZScript::SaveText(ZFile* file) {
    if (!file)
        return;
    file->HDReset(nullptr);
    file->Open(ZFM_WRITE);
    file->Close();
}

bool ZScript::PushConfigTable(const char* table) {
    GetGlobal(table);
    if (IsTable(-1))
        return true;
    Pop();
    return false;
}

void ZScript::PushOrCreateConfigTable(const char* table) {
    GetGlobal(table);
    if (IsNil(-1)) {
        Pop();
        GetGlobals().CreateTable(table);
        Remove(-2);
    }
}

float ZScript::ConfigGetReal(const char* table, const char* key, double defaultValue) {
    int top = GetTop();
    double value = defaultValue;
    if (PushConfigTable(table)) {
        PushString(key);
        RawGet(-2);
        if (LuaCompat::IsNumber(State, -1))
            value = LuaCompat::ToNumber(State, -1);
    }
    SetTop(top);
    return static_cast<float>(value);
}

int32_t ZScript::Truncate(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t ZScript::ConfigGetInteger(const char* table, const char* key, int32_t defaultValue) {
    return Truncate(ConfigGetReal(table, key, defaultValue));
}

const char* ZScript::ConfigGetString(const char* table, const char* key, const char* defaultValue) {
    int top = GetTop();
    const char* value = defaultValue;
    if (PushConfigTable(table)) {
        PushString(key);
        RawGet(-2);
        if (lua_type(State, -1) == LUA_TSTRING) {
            value = lua_tostring(State, -1);
        } else if (LuaCompat::IsString(State, -1)) {
            // The text of a number lives only on the stack: keep a copy.
            NumberText = LuaCompat::ToString(State, -1);
            value = NumberText.c_str();
        }
    }
    SetTop(top);
    return value;
}

void ZScript::ConfigSetInteger(const char* table, const char* key, int32_t value) {
    ConfigSetReal(table, key, value);
}

void ZScript::ConfigSetReal(const char* table, const char* key, double value) {
    int top = GetTop();
    PushOrCreateConfigTable(table);
    PushString(key);
    PushNumber(value);
    SetTable(-3);
    SetTop(top);
}

void ZScript::ConfigSetString(const char* table, const char* key, const char* value) {
    int top = GetTop();
    PushOrCreateConfigTable(table);
    PushString(key);
    PushString(value);
    SetTable(-3);
    SetTop(top);
}
