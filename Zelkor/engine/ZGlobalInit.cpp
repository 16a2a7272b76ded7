// The global object's start-up and tear-down: it builds the engine's services in their fixed order, so it sits with
// the central object above every layer it builds.
#include "Zelkor/core/global/ZGlobal.h"

#include "Zelkor/scene/ZRegion.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/debug/ZEngineSteps.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZMeshManager.h"
#include "Zelkor/units/players/ZPlayerExports.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/game/ZScriptExports.h"
#include "Zelkor/core/render/ZShaderManager.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/api/ZSoundExports.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "Zelkor/units/entities/ZEntityPropertyModificatorManager.h"

#include "Platform/Win/Files/UserDataFolder.h"
#include "Platform/Win/WideString.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

// Files the manager under its class id when its Init succeeds and the class farm has none of that id yet; a
// manager that is already filed only runs its Init again.
void Register(const char* step, ZObjectManager* manager) {
    ZEngineStep(step);
    if (manager)
        ZClassFarm::GetInstance().RegisterManager(manager);
}

// A folder of the player's data folder, with a separator at its end; made when it is missing.
std::u16string UserFolder(const std::string& name) {
    const std::string folder = Win::GetUserDataFolder() + (name.empty() ? "" : "/" + name);
    if (!Win::MakeFolders(folder))
        std::fprintf(stderr, "Vardane: the folder %s cannot be made\n", folder.c_str());
    return Win::Utf8ToUtf16(folder + "/");
}

} // namespace

void ZGlobal::Init() {
    Camera = nullptr;
    // The file system fixes the engine's root folder, where the logs are written.
    ZScript::FileSystem = ZSingleton<ZFileSystem>::GetInstancePtr();
    // The logs lie in the player's data folder: the game's own folders may not be writable.
    ZEngineStep("logs");
    const std::u16string logFolder = UserFolder("");
    MainLog = new (std::nothrow) ZLog((logFolder + u"zelkor.log").c_str(), u"Vardane log\n");
    ErrorLog = new (std::nothrow) ZLog((logFolder + u"errors.log").c_str(), u"Vardane error log\n");

    ZEngineStep("sound driver");
    ZelkorSoundInit(32);
    if (SoundDriver)
        SoundDriver->SetListenerAbsolutePosition(ZVector3(0.0f, 0.0f, 0.0f), 1.0f);

    ZEngineStep("script host");
    ZScript::ErrorLog = ErrorLog;
    ZFile::ErrorLog = ErrorLog;
    ZelkorScriptInit();
    // Screenshots go to the player's data folder unless the start-up script named a folder for them.
    ZFileSystem& files = ZSingleton<ZFileSystem>::GetInstance();
    if (!files.GetPath(ZFSP_SCREENSHOTS))
        files.AddPath(UserFolder("Screenshots").c_str(), ZFSP_SCREENSHOTS);

    Register("particle systems", ZParticleSystemManager::GetInstancePtr());
    Register("particle emitters", ZParticleEmiterManager::GetInstancePtr());
    Register("entity property modificators", ZEntityPropertyModificatorManager::GetInstancePtr());
    Register("shaders", ZShaderManager::GetInstancePtr());
    Register("materials", ZMaterialManager::GetInstancePtr());
    Register("blast-decal objects", ZBlastDecalManager::GetInstancePtr());
    Register("textures", ZTextureManager::GetInstancePtr());
    Register("sounds", ZSoundManager::GetInstancePtr());
    Register("particle emitters", ZParticleEmiterManager::GetInstancePtr());
    Register("particle systems", ZParticleSystemManager::GetInstancePtr());
    Register("meshes", ZMeshManager::GetInstancePtr());
    Register("entity descriptions", ZEntityManager::GetInstancePtr());
    // The player manager has no singleton of its own: the class farm holds it once filed.
    ZEngineStep("players");
    ZelkorGamePlayerInit();
    ZEngineStep("game clock");
    ZelkorGameUpdate(-1.0f);
    ZEngineStep("texture and material exports");
    ZelkorTextureInit();
    ZelkorMaterialInit();
    Register("meshes", ZMeshManager::GetInstancePtr());
    Register("entity descriptions", ZEntityManager::GetInstancePtr());
    Register("sounds", ZSoundManager::GetInstancePtr());
    Register("regions", ZRegionManager::GetInstancePtr());
    Register("entity property modificators", ZEntityPropertyModificatorManager::GetInstancePtr());
    ZEngineStep("players");
    ZelkorGamePlayerInit();
    ZEngineStep("sun");
    Sun = new (std::nothrow) ZSun();
    MapRect = ZRect(0, 0, 512, 512);
}

ZGlobal::~ZGlobal() {
    ZEngineStep("script host");
    ZelkorScriptUninitialize();
    // The class farm deletes the managers filed with it (their singletons are then gone); those it refused are
    // deleted here.
    ZEngineStep("class farm");
    ZClassFarm::DeleteInstance();
    ZEngineStep("managers");
    ZEntityManager::DeleteInstance();
    ZEntityPropertyModificatorManager::DeleteInstance();
    ZMeshManager::DeleteInstance();
    ZMaterialManager::DeleteInstance();
    ZBlastDecalManager::DeleteInstance();
    ZTextureManager::DeleteInstance();
    ZParticleSystemManager::DeleteInstance();
    ZParticleEmiterManager::DeleteInstance();
    ZSoundManager::DeleteInstance();
    ZShaderManager::DeleteInstance();
    ZRegionManager::DeleteInstance();

    ZEngineStep("logs");
    ZScript::ErrorLog = nullptr;
    ZFile::ErrorLog = nullptr;
    delete MainLog;
    MainLog = nullptr;
    delete ErrorLog;
    ErrorLog = nullptr;
    ZEngineStep("sun");
    delete Sun;
    Sun = nullptr;

    ZEngineStep("file system");
    ZScript::FileSystem = nullptr;
    ZSingleton<ZFileSystem>::DeleteInstance();

    ZEngineStep("render driver");
    if (RenderDriver) {
        RenderDriver->ShutDown();
        RenderDriver->Release();
        RenderDriver = nullptr;
    }
}
