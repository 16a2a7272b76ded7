#include "Zelkor/game/ZScriptExports.h"

#include <new>

int32_t ZelkorScriptInit() {
    ZelkorScriptUninitialize();
    ZScript* host = new (std::nothrow) ZScript();
    if (!host)
        return 1;
    host->DoFile(u"Data/Scripts/addpath.zls", ZFSP_ROOT);
    return 0;
}

int32_t ZelkorScriptUninitialize() {
    delete ZScript::Script;
    ZScript::Script = nullptr;
    return 0;
}

int32_t ZelkorScriptRegister(const char* name, lua_CFunction function) {
    if (ZScript::Script && name && function)
        ZScript::Script->Register(name, function);
    return 0;
}

int32_t ZelkorScriptProcessFile(const char16_t* file) {
    if (!ZScript::Script || !file)
        return 2;
    return ZScript::Script->DoFile(file, ZFSP_CURRENT);
}

void ZelkorScriptPushUserData(void* pointer) {
    if (ZScript::Script)
        ZScript::Script->PushUserData(pointer);
}

void ZelkorScriptPop() {
    if (ZScript::Script)
        ZScript::Script->Pop();
}

ZScript::Object ZelkorScriptGetObject(int32_t index) {
    return ZScript::Object(ZScript::Script, index);
}

ZScript::Object ZelkorScriptGetGlobal(const char* name) {
    if (!ZScript::Script)
        return ZScript::Object(nullptr, 0);
    return ZScript::Script->GetGlobal(name ? name : "");
}
