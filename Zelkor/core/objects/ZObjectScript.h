// Object description files: scripts whose creator function builds an engine object and leaves it in the script
// global "Loading_RetVal".
#pragma once

#include "Zelkor/core/files/ZFileTypes.h"
#include "Zelkor/core/objects/ZTCLSID.h"

class ZFileSystem;
class ZObject;
class ZScript;

// Runs the file through the current script host and takes the object it left, which must be of class `classId`;
// the caller receives one reference.
// Null when there is no host, the file cannot be run, the script fails or leaves no object of that class. The
// objects scripts hold stay alive while they hold them (ZScriptObjectRefs.h); what the file dropped is released.
ZObject* ZRunObjectScript(const char16_t* fileName, ZTFILESYSPATH kind, ZTCLSID classId);
// The file system through which object files are read and written.
ZFileSystem* ZObjectFileSystem();
// Registers the script functions that build objects: "CreateObject", "Z_CreateInstance", "Z_GetObject",
// "Z_InsertObject" and "Z_SetProperty".
void ZRegisterObjectFunctions(ZScript& host);
