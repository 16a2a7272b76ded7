#include "Zelkor/core/render/ZDynamicLights.h"

#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"

#include <algorithm>

int32_t ZGetClosestLightSources(const ZVector3& at, ZDynamicLight* lights, int32_t count) {
    ZEffectManager* effects = ZEffectManager::GetExistingInstance();
    if (!effects || !lights || count <= 0)
        return 0;
    ZParticleSystem* sources[4];
    const int32_t found = std::min(effects->GetClosestLightSources(at, sources), count);
    for (int32_t k = 0; k < found; ++k) {
        ZParticleSystem& source = *sources[k];
        const float strength = source.GetTimeFactor();
        const ZColorRGB& colour = source.GetLightColor();
        lights[k].Position = source.GetParent() ? source.GetWorldPosition() : source.GetPosition();
        lights[k].Colour[0] = colour.r * strength;
        lights[k].Colour[1] = colour.g * strength;
        lights[k].Colour[2] = colour.b * strength;
        lights[k].Range = source.GetLightRange();
    }
    return found;
}
