// What an active entity shows beyond its meshes: its death's burn effect (or the small explosion) and the wreck's
// ground decal, and the effect that runs while it heals or repairs.
#include "Zelkor/units/entities/ZActiveEntity.h"

#include "Zelkor/units/ZDamageTextures.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/units/ZEntityEffects.h"

#include "Platform/Win/Rand.h"

#include <algorithm>

namespace {

// Added to half the wreck's larger side for the radius of its ground decal.
constexpr float WreckMargin = 3.0f;
constexpr uint32_t WreckDecalLifetimeMs = 30000;
constexpr int32_t WreckTextureChoices = 3;

} // namespace

void ZActiveEntity::MarkDeath() {
    const ZVector3 at = GetPosition();
    FireEntityEffect(BurnEffect ? BurnEffect : static_cast<ZObject*>(ExpEffect1), at);
    float extent = 0.0f;
    if (const auto* box = dynamic_cast<const ZBoundAABB*>(GetBoundingVolume())) {
        const ZVector3 size = box->CornerMax(true) - box->CornerMin(true);
        extent = std::max(size.x, size.z);
    }
    ZTexture* texture = ZDamageTextures::Get(ZDamageKind::UnderVehicles, Win::Rand() % WreckTextureChoices);
    if (texture)
        static_cast<void>(ZDecalManager::GetInstance().AddDecal(at.x, at.z, 0.5f * extent + WreckMargin, texture, 0.0f,
                                                                1.0f, true, 1.0f, WreckDecalLifetimeMs, false));
}

void ZActiveEntity::PlayOperateEffect(const ZVector3& at) {
    if (auto* effect = dynamic_cast<ZParticleSystem*>(OperateEffect)) {
        effect->SetPosition(at);
        effect->Play(true);
    }
}

void ZActiveEntity::StopPlayingOperateEffect() {
    if (auto* effect = dynamic_cast<ZParticleSystem*>(OperateEffect); effect && effect->GetState() != ZPS_FINISHED)
        effect->Stop();
}

// A playing effect follows the entity until its last particle is gone.
void ZActiveEntity::UpdateOperateEffect(float dt) {
    auto* effect = dynamic_cast<ZParticleSystem*>(OperateEffect);
    if (!effect || effect->GetState() != ZPS_PLAYING)
        return;
    effect->SetPosition(GetPosition());
    effect->Update(dt, nullptr);
}

void ZActiveEntity::RenderOperateEffect(ZRenderDevice* device) {
    if (auto* effect = dynamic_cast<ZParticleSystem*>(OperateEffect); effect && IsFlagSet(ZEF_EFFECTS_SHOWN))
        effect->Render(device, nullptr);
}
