#include "ZGlobal.h"

#include "ZClassFarm.h"
#include "ZFileSystem.h"
#include "ZLog.h"
#include "ZRenderDriver.h"
#include "ZScript.h"
#include "ZScriptExports.h"
#include "ZSingleton.h"
#include "ZSoundExports.h"

#include <new>

ZGlobal* Global = nullptr;

bool ZGlobal::FullScreenMode = false;
bool ZGlobal::EditorMode = false;
float ZGlobal::CurrentAspectC = 0.0f;
ZGlobal::eApplicationID ZGlobal::ApplicationID = ZGlobal::APPLICATION_GAME;
ZRect ZGlobal::MapRect;

// Steps of the engine's start-up that belong to parts not in the library yet, and so do not run today: the
// object managers' registration with the class farm (particle systems, emitters, modificators, shaders,
// materials, blast decals, textures, sounds, meshes, descriptions, players, regions), the game clock reset,
// the texture, material and player initialisation, and the sun.
void ZGlobal::Init() {
    Camera = nullptr;
    // The file system fixes the engine's root folder, where the logs are written.
    ZScript::FileSystem = ZSingleton<ZFileSystem>::GetInstancePtr();
    MainLog = new (std::nothrow) ZLog(u"zelkor.log", u"Vardane log\n");
    ErrorLog = new (std::nothrow) ZLog(u"errors.log", u"Vardane error log\n");

    ZelkorSoundInit(32);
    if (SoundDriver)
        SoundDriver->SetListenerAbsolutePosition(ZVector3(0.0f, 0.0f, 0.0f), 1.0f);

    ZScript::ErrorLog = ErrorLog;
    ZelkorScriptInit();

    ZClassFarm::GetInstancePtr();
    MapRect = ZRect(0, 0, 512, 512);
}

ZGlobal::~ZGlobal() {
    ZelkorScriptUninitialize();
    ZClassFarm::DeleteInstance();

    ZScript::ErrorLog = nullptr;
    delete MainLog;
    MainLog = nullptr;
    delete ErrorLog;
    ErrorLog = nullptr;

    ZScript::FileSystem = nullptr;
    ZSingleton<ZFileSystem>::DeleteInstance();

    if (RenderDriver) {
        RenderDriver->ShutDown();
        RenderDriver->Release();
        RenderDriver = nullptr;
    }
}
