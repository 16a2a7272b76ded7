#include "Zelkor/scene/decals/ZDecalShading.h"

#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZDynamicLights.h"
#include "Zelkor/core/render/ZFrameShading.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"

namespace {

constexpr int32_t LightSlots = 4;

} // namespace

ZShader* ZFindDecalShader() {
    ZClassFarm* farm = ZClassFarm::GetExistingInstance();
    return farm ? static_cast<ZShader*>(farm->GetObjectW(ZCLSID_SHADER, u"Decal")) : nullptr;
}

bool ZBeginDecalShader(ZRenderDevice* device, ZShader* shader) {
    if (!device || !shader || !shader->GetHandle())
        return false;
    device->SetActiveEffect(shader->GetHandle());
    if (shader->GetFirstRender()) {
        ZApplyGroundShading(*shader);
        // The decal effect takes the camera's view under its own name.
        shader->SetValue(ZSH_VIEWMATRIX, ZRenderDriver::ViewMatrix.m, sizeof(ZMatrix4));
        shader->SetValue(ZSH_VIEWIT, ZRenderDriver::ViewIT.m, sizeof(ZMatrix4));
        ZApplySpecularLookup(*shader);
        shader->SetFirstRender(false);
    }
    return true;
}

void ZSetDecalLights(ZShader& shader, const ZVector3& at) {
    ZDynamicLight lights[LightSlots];
    const int32_t found = ZGetClosestLightSources(at, lights, LightSlots);
    for (int32_t k = 0; k < LightSlots; ++k) {
        ZDynamicLight light;
        light.Position = ZVector3(-100.0f, -100.0f, -100.0f);
        if (k < found) {
            light = lights[k];
            // A light exactly at the decal's height would only graze it.
            if (light.Position.y == at.y)
                light.Position.y += 0.46f;
        }
        const float position[3] = {light.Position.x, light.Position.y, light.Position.z};
        shader.SetValue(static_cast<ZSHADERHANDLE>(ZSH_LIGHTPOSITION1 + 3 * k), position, sizeof position);
        shader.SetValue(static_cast<ZSHADERHANDLE>(ZSH_LIGHTCOLOR1 + 3 * k), light.Colour, sizeof light.Colour);
        shader.SetValue(static_cast<ZSHADERHANDLE>(ZSH_LIGHTRANGE1 + 3 * k), &light.Range, sizeof light.Range);
    }
}

void ZSetDecalTexture(ZShader& shader, ZSHADERHANDLE handle, const ZTexture* texture) {
    shader.SetValue(handle, texture ? texture->GetCustomData() : nullptr, 0);
}
