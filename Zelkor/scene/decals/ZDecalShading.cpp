#include "Zelkor/scene/decals/ZDecalShading.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZDynamicLights.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"

namespace {

constexpr int32_t LightSlots = 4;

void SetFrameValues(ZShader& shader, const ZTerrain* terrain) {
    shader.SetValue(ZSH_WORLDVIEWPROJECTION, ZRenderDriver::ProjectionView.m, sizeof(ZMatrix4));
    shader.SetValue(ZSH_SHADOWVIEWPROJECTION, ZRenderDriver::ShadowProjectionView.m, sizeof(ZMatrix4));
    shader.SetValue(ZSH_TEXTUREMATRIX, ZRenderDriver::ShadowBiasProjectionView.m, sizeof(ZMatrix4));
    shader.SetValue(ZSH_VIEWMATRIX, ZRenderDriver::ViewMatrix.m, sizeof(ZMatrix4));
    shader.SetValue(ZSH_VIEWIT, ZRenderDriver::ViewIT.m, sizeof(ZMatrix4));
    if (const ZSun* sun = Global ? Global->Sun : nullptr) {
        shader.SetValue(ZSH_LIGHTDIRECTION, &sun->GetDirection(), 12);
        shader.SetValue(ZSH_AMBIENT, &sun->GetAmbient(), 12);
        shader.SetValue(ZSH_SUNCOLOR, &sun->GetDiffuse(), 12);
    }
    const float bias[4] = {0.0f, 0.0f, 0.0f, ZRenderDriver::ZBias};
    shader.SetValue(ZSH_ZBIAS, bias, sizeof bias);
    const int32_t size = ZelkorGetShadowMapSize();
    const float offset = size > 0 ? 1.0f / static_cast<float>(static_cast<uint32_t>(size)) : 0.0f;
    const float offsets[4] = {offset, offset, offset, offset};
    shader.SetValue(ZSH_SHADOWOFFSET, offsets, sizeof offsets);
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    const bool shadows = driver && driver->SupportShadowMap() == 1 && ZRenderDevice::ShadowMap;
    shader.SetValue(ZSH_SHADOWTEXTURE, shadows ? ZRenderDevice::ShadowMap->GetCustomData() : nullptr, 0);
    const ZFogOfWar* fog = terrain ? terrain->GetFOW() : nullptr;
    const ZTexture* fogTexture = fog ? fog->GetTexture() : nullptr;
    shader.SetValue(ZSH_FOGOFWAR, fogTexture ? fogTexture->GetCustomData() : nullptr, 0);
    const float width = terrain && terrain->GetWidth() ? 1.0f / static_cast<float>(terrain->GetWidth()) : 0.0f;
    const float depth = terrain && terrain->GetDepth() ? 1.0f / static_cast<float>(terrain->GetDepth()) : 0.0f;
    shader.SetValue(ZSH_FOW_WIDTH, &width, sizeof width);
    shader.SetValue(ZSH_FOW_DEPTH, &depth, sizeof depth);
    // Without a shadow map to sample (none made, or the driver has none) decals are drawn unshadowed.
    const float useShadows = ZelkorRenderShadows() && shadows ? 0.0f : 1.0f;
    shader.SetValue(ZSH_USESHADOWS, &useShadows, sizeof useShadows);
    if (const ZCamera* camera = Global ? Global->Camera : nullptr) {
        const ZVector3 eye = camera->GetPosition();
        shader.SetValue(ZSH_CAMERAPOSITION, &eye, sizeof eye);
    }
}

} // namespace

ZShader* ZFindDecalShader() {
    ZClassFarm* farm = ZClassFarm::GetExistingInstance();
    return farm ? static_cast<ZShader*>(farm->GetObjectW(ZCLSID_SHADER, u"Decal")) : nullptr;
}

bool ZBeginDecalShader(ZRenderDevice* device, ZShader* shader, const ZTerrain* terrain) {
    if (!device || !shader || !shader->GetHandle())
        return false;
    device->SetActiveEffect(shader->GetHandle());
    if (shader->GetFirstRender()) {
        SetFrameValues(*shader, terrain);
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
