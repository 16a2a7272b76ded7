// The burned ground an entity leaves: one caller-owned decal, drawn by the scene's burned-ground pass.
#include "Zelkor/units/ZEntity.h"

#include "Zelkor/scene/decals/ZDecal.h"

void ZEntity::SetBurnDecal(std::unique_ptr<ZDecal> decal) {
    BurnDecal = std::move(decal);
}

void ZEntity::DestroyBurnDecal() {
    BurnDecal.reset();
}

void ZEntity::RenderBurnDecal(ZRenderDevice& device) const {
    if (BurnDecal)
        BurnDecal->Render(device, false);
}
