#include "ZScriptExports.h"

#include "ZScript.h"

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
