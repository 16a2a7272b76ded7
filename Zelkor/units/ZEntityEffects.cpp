/*
 * Finds named particle systems in the class farm and fires them at a point through the effect
 * manager, checking the class before each cast.
 */
#include "Zelkor/units/ZEntityEffects.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"

ZParticleSystem* FindEntityEffect(const char16_t* name) {
    ZClassFarm* farm = ZClassFarm::GetExistingInstance();
    ZObject* found = farm ? farm->GetObjectW(ZCLSID_PARTICLESYSTEM, name) : nullptr;
    // A same-named object of another class has its reference released here, so the caller is never
    // left holding it.
    if (found && found->GetClassID() != ZCLSID_PARTICLESYSTEM) {
        found->Release();
        return nullptr;
    }
    return static_cast<ZParticleSystem*>(found);
}

void FireEntityEffect(ZObject* effect, const ZVector3& at) {
    if (effect && effect->GetClassID() == ZCLSID_PARTICLESYSTEM)
        ZEffectManager::GetInstance().Fire(static_cast<ZParticleSystem*>(effect), at);
}
