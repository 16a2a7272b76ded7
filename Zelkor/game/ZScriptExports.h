// Starting and ending the engine's script host.
#pragma once

#include <cstdint>

extern "C" {
// Makes the script host (which runs "Data/Scripts/init.zls") and runs "Data/Scripts/addpath.zls", which sets
// the folders of the file system's path kinds. The host's file system and error log must be set first.
int32_t ZelkorScriptInit();
// Deletes the script host, closing its state.
int32_t ZelkorScriptUninitialize();
}
