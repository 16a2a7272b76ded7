#include "Zelkor/core/render/ZFrameShading.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"

ZFrameShading& ZFrameShading::Current() {
    static ZFrameShading shading;
    return shading;
}

void ZFrameShading::Apply(ZShader& shader) const {
    const float direction[3] = {SunDirection.x, SunDirection.y, SunDirection.z};
    const float colour[3] = {SunColor.r, SunColor.g, SunColor.b};
    const float ambient[4] = {Ambient.r, Ambient.g, Ambient.b, 1.0f};
    shader.SetValue(ZSH_LIGHTDIRECTION, direction, sizeof direction);
    shader.SetValue(ZSH_SUNCOLOR, colour, sizeof colour);
    shader.SetValue(ZSH_AMBIENT, ambient, sizeof ambient);
    shader.SetValue(ZSH_FOGOFWAR, FogOfWar ? FogOfWar->GetCustomData() : nullptr, 0);
    shader.SetValue(ZSH_FOW_WIDTH, &FogWidth, sizeof FogWidth);
    shader.SetValue(ZSH_FOW_DEPTH, &FogDepth, sizeof FogDepth);
    const float eye[3] = {CameraPosition.x, CameraPosition.y, CameraPosition.z};
    shader.SetValue(ZSH_CAMERAPOSITION, eye, sizeof eye);
}

void ZApplyGroundShading(ZShader& shader) {
    ZFrameShading::Current().Apply(shader);
    shader.SetValue(ZSH_WORLDVIEWPROJECTION, ZRenderDriver::ProjectionView.m, sizeof(ZMatrix4));
    shader.SetValue(ZSH_SHADOWVIEWPROJECTION, ZRenderDriver::ShadowProjectionView.m, sizeof(ZMatrix4));
    shader.SetValue(ZSH_WORLDVIEW, ZRenderDriver::ViewMatrix.m, sizeof(ZMatrix4));
    shader.SetValue(ZSH_TEXTUREMATRIX, ZRenderDriver::ShadowBiasProjectionView.m, sizeof(ZMatrix4));
    const float bias[4] = {0.0f, 0.0f, 0.0f, ZRenderDriver::ZBias};
    shader.SetValue(ZSH_ZBIAS, bias, sizeof bias);
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    const bool shadows = driver && driver->SupportShadowMap() == 1 && ZRenderDevice::ShadowMap;
    // Without a shadow map to sample (none drawn yet, or the driver has none) the ground is drawn unshadowed.
    const float useShadows = ZelkorRenderShadows() && shadows ? 0.0f : 1.0f;
    shader.SetValue(ZSH_USESHADOWS, &useShadows, sizeof useShadows);
    shader.SetValue(ZSH_SHADOWTEXTURE, shadows ? ZRenderDevice::ShadowMap->GetCustomData() : nullptr, 0);
    const int32_t size = ZelkorGetShadowMapSize();
    const float offset = size > 0 ? 1.0f / float(size) : 0.0f;
    const float offsets[4] = {offset, offset, offset, offset};
    shader.SetValue(ZSH_SHADOWOFFSET, offsets, sizeof offsets);
}

void ZApplySpecularLookup(ZShader& shader) {
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    if (driver && driver->Support20Shaders() && ZelkorRenderSpecular())
        shader.SetValue(ZSH_SPECLOOKUP_MAP, driver->GetSpecularLookup(), 0);
}

ZEntityLook& ZEntityLook::Current() {
    static ZEntityLook look;
    return look;
}

void ZEntityLook::Apply(ZShader& shader, bool shadowPass) const {
    if (!shadowPass) {
        shader.SetValue(ZSH_BURNFACTOR, &BurnFactor, sizeof BurnFactor);
        shader.SetValue(ZSH_BURNEDTEXTURE, BurnedTexture ? BurnedTexture->GetCustomData() : nullptr, 0);
    }
    shader.SetValue(ZSH_BLINKFACTOR, &BlinkFactor, sizeof BlinkFactor);
}

void ZSetDiffuseSource(ZShader& shader, const ZTexture* texture, const ZColorRGB& colour) {
    void* driverTexture = texture ? texture->GetCustomData() : nullptr;
    shader.SetValue(ZSH_DIFFUSETEXTURE, driverTexture, 0);
    // Alpha 0 has the effect sample the texture; 1 takes the colour.
    const float source[4] = {colour.r, colour.g, colour.b, driverTexture ? 0.0f : 1.0f};
    shader.SetValue(ZSH_DIFFUSECOLOR, source, sizeof source);
}
