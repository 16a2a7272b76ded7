#include "Zelkor/core/engine/ZGlobal.h"

#include "Zelkor/scene/ZRegion.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/api/ZGameAPI.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZMeshManager.h"
#include "Zelkor/units/ZPlayerExports.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/game/ZScriptExports.h"
#include "Zelkor/core/render/ZShaderManager.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/core/api/ZSoundExports.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleQueue.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "Zelkor/units/entities/ZEntityPropertyModificatorManager.h"

#include <new>

ZGlobal* Global = nullptr;

bool ZGlobal::FullScreenMode = false;
bool ZGlobal::EditorMode = false;
float ZGlobal::CurrentAspectC = 0.0f;
ZGlobal::eApplicationID ZGlobal::ApplicationID = ZGlobal::APPLICATION_GAME;
ZRect ZGlobal::MapRect;

namespace {

// Files the manager under its class id when its Init succeeds and the class farm has none of that id yet; a
// manager that is already filed only runs its Init again.
void Register(ZObjectManager* manager) {
    if (manager)
        ZClassFarm::GetInstance().RegisterManager(manager);
}

} // namespace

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

    Register(ZParticleSystemManager::GetInstancePtr());
    Register(ZParticleEmiterManager::GetInstancePtr());
    Register(ZEntityPropertyModificatorManager::GetInstancePtr());
    Register(ZShaderManager::GetInstancePtr());
    Register(ZMaterialManager::GetInstancePtr());
    Register(ZBlastDecalManager::GetInstancePtr());
    Register(ZTextureManager::GetInstancePtr());
    Register(ZSoundManager::GetInstancePtr());
    Register(ZParticleEmiterManager::GetInstancePtr());
    Register(ZParticleSystemManager::GetInstancePtr());
    Register(ZMeshManager::GetInstancePtr());
    Register(ZEntityManager::GetInstancePtr());
    ZelkorGameUpdate(-1.0f);
    ZelkorTextureInit();
    ZelkorMaterialInit();
    Register(ZMeshManager::GetInstancePtr());
    Register(ZEntityManager::GetInstancePtr());
    Register(ZSoundManager::GetInstancePtr());
    Register(ZRegionManager::GetInstancePtr());
    Register(ZEntityPropertyModificatorManager::GetInstancePtr());
    ZelkorGamePlayerInit();
    Sun = new (std::nothrow) ZSun();
    MapRect = ZRect(0, 0, 512, 512);
}

ZGlobal::~ZGlobal() {
    ZelkorScriptUninitialize();
    // The class farm deletes the managers filed with it; those it refused are deleted here.
    ZClassFarm::DeleteInstance();
    ZEntityManager::DeleteInstance();
    ZEntityPropertyModificatorManager::DeleteInstance();
    ZParticleSystemManager::DeleteInstance();
    ZParticleEmiterManager::DeleteInstance();
    ZMeshManager::DeleteInstance();
    ZMaterialManager::DeleteInstance();
    ZBlastDecalManager::DeleteInstance();
    ZShaderManager::DeleteInstance();
    ZTextureManager::DeleteInstance();
    ZSoundManager::DeleteInstance();
    ZRegionManager::DeleteInstance();

    ZEffectManager::DeleteInstance();
    ZParticleQueue::DeleteInstance();

    ZScript::ErrorLog = nullptr;
    delete MainLog;
    MainLog = nullptr;
    delete ErrorLog;
    ErrorLog = nullptr;
    delete Sun;
    Sun = nullptr;

    ZScript::FileSystem = nullptr;
    ZSingleton<ZFileSystem>::DeleteInstance();

    if (RenderDriver) {
        RenderDriver->ShutDown();
        RenderDriver->Release();
        RenderDriver = nullptr;
    }
}
