// Drawing animated meshes: the animation step, the frames' combined matrices, the effect's values and the draws
// of skinned meshes by bone combination and of rigid meshes by material.
#include "Zelkor/core/render/ZAnimatedMesh.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/render/ZAnimatedMeshPose.h"
#include "Zelkor/core/render/ZFrameShading.h"
#include "Zelkor/core/render/ZDynamicLights.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"

#include "Platform/D3DX9/Animation/D3DX9Anim.h"

#include <cstring>

namespace {

constexpr int32_t RenderFailed = int32_t(0x80004005);
constexpr int RenderMaxPalette = 32;
enum Technique : uint32_t {
    SkinnedShadow = 0,
    Skinned = 1,
    SkinnedSpecular = 2,
    Rigid = 3,
    RigidSpecular = 4,
    RigidShadow = 5
};

IDirect3DBaseTexture9* DriverTexture(const ZTexture* texture) {
    return texture ? static_cast<IDirect3DBaseTexture9*>(texture->GetCustomData()) : nullptr;
}

ZRenderDriver* Driver() {
    return Global ? Global->RenderDriver : nullptr;
}

bool InGame() {
    return ZGameState::IsPlaying();
}

ZMatrix4 ToEngine(const D3DXMATRIX& m) {
    ZMatrix4 out;
    std::memcpy(out.m, &m, sizeof out.m);
    return out;
}

D3DXMATRIX ToD3DX(const ZMatrix4& m) {
    D3DXMATRIX out;
    std::memcpy(&out, m.m, sizeof out);
    return out;
}

} // namespace

ZMatrix4 ZAnimatedMesh::World(const ZMatrix4* parent) {
    ZMatrix4 world = GetTransformationM();
    if (parent) {
        const ZMatrix4 local = world;
        world.Mul(*parent, local);
    }
    return world;
}

int32_t ZAnimatedMesh::Render(ZRenderDevice* device, ZMatrix4* parent) {
    if (!device || !Shader || !Effect || !Root)
        return RenderFailed;
    const ZMatrix4 world = World(parent);
    // The kept step is used once, however many passes draw the mesh in a frame, and only in the game. The frames
    // are shared by every mesh of the file: each draw poses them from its own controller, from the file's pose and
    // also while the game stands still, or the mesh would show the pose of the last one drawn.
    if (Controller) {
        ZRestoreAnimFilePose(Root);
        const float step = InGame() ? Step : 0.0f;
        LocalTime += step;
        Controller->AdvanceTime(step, nullptr);
        if (InGame())
            Step = 0;
    }
    ZCombineAnimFrames(Root, nullptr);

    const bool shadowPass = ZRenderDevice::ShadowMappingInProgress != 0;
    device->SetActiveEffect(Effect);
    if (!shadowPass) {
        ZRenderDriver* driver = Driver();
        const bool shadowMaps = driver && driver->SupportShadowMap() == 1;
        Shader->SetValue(ZSH_SHADOWTEXTURE, shadowMaps ? DriverTexture(ZRenderDevice::ShadowMap) : nullptr, 0);
    }
    ZEntityLook::Current().Apply(*Shader, shadowPass);
    Shader->SetValue(ZSH_WORLDMATRIX, world.m, sizeof(ZMatrix4));
    if (Shader->GetFirstRender())
        SetFrameValues(shadowPass);
    if (ZelkorRenderDynamicLights())
        ZSetClosestLights(*Shader, ZVector3(world.m[12], world.m[13], world.m[14]));
    DrawFrame(device, Root, world, shadowPass);
    return 0;
}

void ZAnimatedMesh::SetFrameValues(bool shadowPass) {
    Shader->SetValue(ZSH_VIEWIT, ZRenderDriver::ViewIT.m, sizeof(ZMatrix4));
    const float bias[4] = {ZRenderDriver::ZBias, 0, 0, 0};
    Shader->SetValue(ZSH_ZBIAS, bias, sizeof bias);
    if (!shadowPass) {
        const float useShadows = ZelkorRenderShadows() ? 0.0f : 1.0f;
        Shader->SetValue(ZSH_USESHADOWS, &useShadows, sizeof useShadows);
        ZApplySpecularLookup(*Shader);
    }
    // The shadow matrices go without the world matrix: the effect applies each draw's own.
    Shader->SetValue(ZSH_SHADOWVIEWPROJECTION, ZRenderDriver::ShadowProjectionView.m, sizeof(ZMatrix4));
    Shader->SetValue(ZSH_TEXTUREMATRIX, ZRenderDriver::ShadowBiasProjectionView.m, sizeof(ZMatrix4));
    Shader->SetValue(ZSH_VIEWPROJECTION, ZRenderDriver::ProjectionView.m, sizeof(ZMatrix4));
    const int32_t size = ZelkorGetShadowMapSize();
    const float offset = size > 0 ? 1.0f / float(size) : 0.0f;
    const float offsets[4] = {offset, offset, offset, offset};
    Shader->SetValue(ZSH_SHADOWOFFSET, offsets, sizeof offsets);
    ZFrameShading::Current().Apply(*Shader);
    Shader->SetFirstRender(false);
}

void ZAnimatedMesh::DrawFrame(ZRenderDevice* device, D3DXFRAME* frame, const ZMatrix4& world, bool shadowPass) {
    for (; frame; frame = frame->pFrameSibling) {
        for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer)
            if (!IsHidden(c->Name))
                DrawContainer(device, static_cast<const ZAnimFrame&>(*frame), static_cast<ZAnimMeshContainer&>(*c),
                              world, shadowPass);
        DrawFrame(device, frame->pFrameFirstChild, world, shadowPass);
    }
}

void ZAnimatedMesh::DrawContainer(ZRenderDevice* device, const ZAnimFrame& frame, ZAnimMeshContainer& container,
                                  const ZMatrix4& world, bool shadowPass) {
    if (container.pSkinInfo) {
        Shader->SetValue(ZSH_WORLDMATRIX, world.m, sizeof(ZMatrix4));
        const D3DXBONECOMBINATION* combinations = container.BoneCombinations();
        D3DXMATRIX palette[RenderMaxPalette];
        const int32_t highest = int32_t(container.PaletteSize) - 1;
        Shader->SetValue(ZSH_CURNUMBONES, &highest, sizeof highest);
        for (DWORD c = 0; c < container.NumBoneCombinations; ++c) {
            ZAnimPalette(container, c, palette);
            Shader->SetMatrixArray(ZSH_WORLDMATRIXARRAY, palette, int32_t(container.PaletteSize));
            const DWORD material = combinations[c].AttribId < container.NumMaterials ? combinations[c].AttribId : 0;
            DrawMaterial(device, container, material, c, shadowPass ? SkinnedShadow : Skinned);
        }
        return;
    }
    // A rigid mesh follows its frame.
    D3DXMATRIX placed;
    const D3DXMATRIX worldMatrix = ToD3DX(world);
    D3DXMatrixMultiply(&placed, &frame.CombinedTransformationMatrix, &worldMatrix);
    const ZMatrix4 rigidWorld = ToEngine(placed);
    Shader->SetValue(ZSH_WORLDMATRIX, rigidWorld.m, sizeof(ZMatrix4));
    for (DWORD material = 0; material < container.NumMaterials; ++material)
        DrawMaterial(device, container, material, material, shadowPass ? RigidShadow : Rigid);
}

void ZAnimatedMesh::DrawMaterial(ZRenderDevice* device, ZAnimMeshContainer& container, uint32_t material,
                                 uint32_t subset, uint32_t technique) {
    const D3DCOLORVALUE diffuse =
        container.pMaterials ? container.pMaterials[material].MatD3D.Diffuse : D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    ZSetDiffuseSource(*Shader, container.DiffuseTextures[material], ZColorRGB(diffuse.r, diffuse.g, diffuse.b));
    // The lit techniques have their specular form one number higher.
    const bool lit = technique == Skinned || technique == Rigid;
    if (lit && container.SpecularTextures[material]) {
        Shader->SetValue(ZSH_SPECULARTEXTURE, DriverTexture(container.SpecularTextures[material]), 0);
        ++technique;
    }
    device->SetEffectTechnique(Effect, Shader->GetTechnique(technique));
    const uint32_t passes = device->BeginEffect(Effect);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        device->BeginEffectPass(Effect, pass);
        container.MeshData.pMesh->DrawSubset(subset);
        device->EndEffectPass(Effect);
    }
    device->EndEffect(Effect);
}
