// What a general entity shows of its damage beyond its meshes: the particle systems of its current damage state,
// the effect fired at each state switch, and the burned ground left under a dead building.
#include "Zelkor/units/entities/ZGeneralEntity.h"

#include "Zelkor/units/ZDamageTextures.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/units/ZEntityEffects.h"

#include "Platform/Win/Rand.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Added to half the building's larger side for the radius of its burned ground.
constexpr float BurnMargin = 3.0f;
// Buildings whose sides differ by at most this much count as square and take the scenery's burn textures.
constexpr float SquareTolerance = 2.0f;
constexpr int32_t BurnTextureChoices = 3;

} // namespace

void ZGeneralEntity::SetEffects(bool on) {
    if (!Current)
        return;
    for (int32_t i = 0; i < Current->GetChildrenSize(); ++i) {
        ZNode* child = Current->GetChild(i);
        if (!child || child->GetClassID() != ZCLSID_PARTICLESYSTEM)
            continue;
        auto* system = static_cast<ZParticleSystem*>(child);
        if (on && system->GetState() != ZPS_PLAYING) {
            system->SetPosition(GetPosition() + EffectOffset(*system));
            system->Play(true);
        } else if (!on && system->GetState() != ZPS_FINISHED) {
            system->Stop();
        }
    }
}

// The position a state's particle system was loaded with, kept the first time it is placed, so that placing it
// again does not move it further.
ZVector3 ZGeneralEntity::EffectOffset(const ZNode& system) {
    auto found = std::find_if(EffectOffsets.begin(), EffectOffsets.end(),
                              [&system](const auto& entry) { return entry.first == &system; });
    if (found != EffectOffsets.end())
        return found->second;
    EffectOffsets.emplace_back(&system, system.GetPosition());
    return system.GetPosition();
}

void ZGeneralEntity::FireHeldEffect() {
    FireEntityEffect(EffectHeld, GetPosition());
}

// The burned ground lies under the whole ruin, turned with the building's long side; buildings about as wide as
// long take the scenery's textures.
void ZGeneralEntity::PlaceBurnDecal() {
    const auto* box = dynamic_cast<const ZBoundAABB*>(GetBoundingVolume());
    ZVector3 current(0.0f, 0.0f, 0.0f), base(0.0f, 0.0f, 0.0f);
    if (box) {
        current = box->CornerMax(true) - box->CornerMin(true);
        base = box->CornerMax(false) - box->CornerMin(false);
    }
    const ZDamageKind kind =
        std::fabs(base.x - base.z) <= SquareTolerance ? ZDamageKind::UnderScenography : ZDamageKind::UnderBuilding;
    ZTexture* texture = ZDamageTextures::Get(kind, Win::Rand() % BurnTextureChoices);
    float angle = std::acos(std::clamp(GetTransformationM().m[0], -1.0f, 1.0f));
    if (base.x < base.z)
        angle -= std::numbers::pi_v<float> * 0.5f;
    ZDecalCircle circle;
    circle.X = GetPosition().x;
    circle.Z = GetPosition().z;
    circle.Radius = 0.5f * std::max(current.x, current.z) + BurnMargin;
    circle.Angle = angle;
    circle.Scale = 1.0f;
    circle.Technique = true;
    circle.Opacity = 1.0f;
    circle.HeightOffset = 0.0f;
    SetBurnDecal(ZDecalManager::GetInstance().CreateDecal(circle, texture));
}
