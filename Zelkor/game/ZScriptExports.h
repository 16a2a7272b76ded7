// Starting and ending the engine's script host, and the flat access to the current host.
#pragma once

#include "Zelkor/game/ZScript.h"

#include <cstdint>

extern "C" {
// Makes the script host (which runs "Data/Scripts/init.zls") and runs "Data/Scripts/addpath.zls", which sets
// the folders of the file system's path kinds. The host's file system and error log must be set first.
int32_t ZelkorScriptInit();
// Deletes the script host, closing its state.
int32_t ZelkorScriptUninitialize();
// Registers a C function as a script global of the current host; 0.
int32_t ZelkorScriptRegister(const char* name, lua_CFunction function);
// Runs a script file found through the file-system paths: 0, the script's error code, or 2 when the file cannot
// be opened or there is no host.
int32_t ZelkorScriptProcessFile(const char16_t* file);
void ZelkorScriptPushUserData(void* pointer);
void ZelkorScriptPop();
}

// A value of the current host's stack, and a global of it (pushed); without a running host both read as nil.
ZScript::Object ZelkorScriptGetObject(int32_t index);
ZScript::Object ZelkorScriptGetGlobal(const char* name);
