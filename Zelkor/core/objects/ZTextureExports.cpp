#include "Zelkor/core/objects/ZTextureExports.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/objects/ZObjectManager.h"
#include "Zelkor/core/render/ZTexture.h"

ZTexture* ZelkorTextureLoad(const char16_t* name) {
    if (!name || !name[0])
        return nullptr;
    ZObjectManager* manager = ZClassFarm::GetInstance().GetManager(ZCLSID_TEXTURE);
    return manager ? static_cast<ZTexture*>(manager->GetObjectW(name)) : nullptr;
}
