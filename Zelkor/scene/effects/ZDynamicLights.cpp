#include "Zelkor/core/render/ZDynamicLights.h"

#include "Zelkor/core/render/ZShader.h"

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

void ZSetClosestLights(ZShader& shader, const ZVector3& at) {
    constexpr int32_t Slots = 4;
    ZDynamicLight lights[Slots];
    const int32_t count = ZGetClosestLightSources(at, lights, Slots);
    for (int32_t k = 0; k < Slots; ++k) {
        ZDynamicLight light = k < count ? lights[k] : ZDynamicLight();
        if (k >= count)
            light.Position = ZVector3(-100.0f, -100.0f, -100.0f);
        const float position[3] = {light.Position.x, light.Position.y, light.Position.z};
        shader.SetValue(ZSHADERHANDLE(ZSH_LIGHTPOSITION1 + 3 * k), position, sizeof position);
        shader.SetValue(ZSHADERHANDLE(ZSH_LIGHTCOLOR1 + 3 * k), light.Colour, sizeof light.Colour);
        if (k < count)
            shader.SetValue(ZSHADERHANDLE(ZSH_LIGHTRANGE1 + 3 * k), &light.Range, sizeof light.Range);
    }
}
