// Drawing ranges of the decal batch, one texture each, through the decal shader.
#include "Zelkor/scene/batch/ZBatchManager.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/scene/decals/ZDecalShading.h"

// Draws each non-empty range of the fixed decal batch with its own diffuse texture, as one indexed
// triangle-list draw per effect pass. The decal shader is begun once. For every group, the effect,
// texture, technique, vertex declaration, format, index buffer and stream are set again before its
// passes. The return value counts the groups that were drawn.
static_assert(ZBatchManager::DecalFormat == (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0)));
// The size check fixes the group layout at four 32-bit counts followed by one texture pointer.
static_assert(sizeof(ZBatchManager::DecalGroup) == 4 * sizeof(uint32_t) + sizeof(ZTexture*));

uint32_t ZBatchManager::RenderDecalGroups(ZShader* shader, int32_t groupCount, const DecalGroup* groups) {
    ZRenderDevice* device = ZRenderDriver::RenderDevice;
    const BatchStruct& decals = Fixed[Decals];
    if (!Device || !decals.VertexBuffer || !decals.IndexBuffer)
        return 0;
    if (!ZBeginDecalShader(device, shader))
        return 0;
    void* effect = shader->GetHandle();
    uint32_t drawn = 0;
    for (int32_t i = 0; i < groupCount; ++i) {
        const DecalGroup& group = groups[i];
        // A group with no vertices issues no draw and is not counted in the result.
        if (group.VertexCount == 0)
            continue;
        device->SetActiveEffect(effect);
        ZSetDecalTexture(*shader, ZSH_DIFFUSETEXTURE, group.Texture);
        device->SetEffectTechnique(effect, shader->GetTechnique(DecalTechnique));
        Device->SetVertexDeclaration(Declarations[DecalDeclaration]);
        Device->SetFVF(DecalFormat);
        Device->SetIndices(decals.IndexBuffer);
        Device->SetStreamSource(0, decals.VertexBuffer, 0, DecalStride);
        const uint32_t passes = device->BeginEffect(effect);
        for (uint32_t pass = 0; pass < passes; ++pass) {
            device->BeginEffectPass(effect, pass);
            // BaseVertex is added to every index read, so a group's indices can count from its own
            // first vertex. FirstIndex and TriangleCount pick the group's slice of the shared
            // index buffer.
            Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(group.BaseVertex), 0, group.VertexCount,
                                         group.FirstIndex, group.TriangleCount);
            device->EndEffectPass(effect);
        }
        device->EndEffect(effect);
        ++drawn;
    }
    return drawn;
}
