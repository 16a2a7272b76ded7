#include "Zelkor/scene/effects/ZParticleQueue.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/effects/ZParticlePool.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/lights/ZSun.h"

namespace {

constexpr DWORD ParticleFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The sun's brightness that particle colours take: the sum of its diffuse channels over 4; 1 without a sun.
float SunBrightness() {
    if (!Global || !Global->Sun)
        return 1.0f;
    const ZColorRGB diffuse = Global->Sun->GetDiffuse();
    return (diffuse.r + diffuse.g + diffuse.b) / 4.0f;
}

} // namespace

ZParticleQueue::ZParticleQueue() : Groups(MaxGroups), Records(MaxGroups) {
    // Every record of the shared store can be one sprite: 4 vertices and 6 indices each, in 16 bits.
    Vertices.resize(size_t(ZParticlePool::RecordCount) * 4);
    Indices.resize(size_t(ZParticlePool::RecordCount) * 6);
    for (uint32_t quad = 0; quad < uint32_t(ZParticlePool::RecordCount); ++quad) {
        const auto base = static_cast<uint16_t>(4 * quad);
        const uint16_t corners[6] = {
            base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)};
        for (int i = 0; i < 6; ++i)
            Indices[6 * quad + i] = corners[i];
    }
    SetCorners(ZMatrix4());
}

void ZParticleQueue::SetCorners(const ZMatrix4& viewInverseTranspose) {
    const ZVector3 directions[4] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    for (int i = 0; i < 4; ++i)
        Corners[i] = viewInverseTranspose * directions[i];
}

void ZParticleQueue::Reset() {
    for (size_t g = 0; g < GroupCount; ++g)
        Groups[g].Emiters.clear();
    GroupCount = 0;
    VertexTotal = 0;
    BatchedVertices = 0;
}

void ZParticleQueue::Add(ZParticleSystem* system, const ZMatrix4* world) {
    if (!system)
        return;
    for (int32_t i = 0; i < system->GetEmiterCount(); ++i) {
        ZParticleEmiter* emiter = system->GetEmiter(i);
        if (!emiter || emiter->GetLiveCount() == 0)
            continue;
        VertexTotal += 4 * uint32_t(emiter->GetLiveCount());
        emiter->SetWorldMatrix(world ? *world : ZMatrix4());
        ZTexture* texture = emiter->GetTexture();
        const int32_t blend = emiter->GetBlendMode();
        size_t g = 0;
        while (g < GroupCount && (Groups[g].Texture != texture || Groups[g].BlendMode != blend))
            ++g;
        if (g == GroupCount) {
            if (GroupCount == size_t(MaxGroups))
                continue;
            Groups[g].Texture = texture;
            Groups[g].BlendMode = blend;
            ++GroupCount;
        }
        Groups[g].Emiters.push_back(emiter);
    }
}

void ZParticleQueue::Batch() {
    BatchedVertices = 0;
    if (GroupCount == 0)
        return;
    const float brightness = SunBrightness();
    for (size_t g = 0; g < GroupCount; ++g) {
        ZParticleDrawRecord& record = Records[g];
        record.FirstVertex = BatchedVertices;
        record.Texture = Groups[g].Texture;
        record.BlendMode = Groups[g].BlendMode;
        uint32_t groupVertices = 0;
        for (const ZParticleEmiter* emiter : Groups[g].Emiters) {
            if (emiter->GetLiveCount() == 0 && emiter->GetState() != ZPS_PLAYING)
                continue;
            // The store bounds the live particles of a frame, so the batch always has room.
            if (BatchedVertices + 4 * uint32_t(emiter->GetLiveCount()) > Vertices.size())
                continue;
            const uint32_t written = emiter->Batch(&Vertices[BatchedVertices], Corners, brightness);
            BatchedVertices += written;
            groupVertices += written;
        }
        record.PrimitiveCount = groupVertices / 2;
    }
}

int32_t ZParticleQueue::Render(ZRenderDevice*) {
    if (GroupCount == 0 || !ZRenderDevice::Device)
        return 0;
    DrawGroups(ZRenderDevice::Device);
    return 0;
}

void ZParticleQueue::DrawGroups(IDirect3DDevice9* d3d) {
    const ZMatrix4 identity;
    d3d->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(identity.m));
    d3d->SetVertexShader(nullptr);
    d3d->SetPixelShader(nullptr);
    d3d->SetFVF(ParticleFVF);
    d3d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3d->SetRenderState(D3DRS_ZENABLE, TRUE);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d3d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    for (size_t g = 0; g < GroupCount; ++g) {
        const ZParticleDrawRecord& record = Records[g];
        if (record.PrimitiveCount == 0 || (record.BlendMode != ZPB_ALPHA && record.BlendMode != ZPB_ADDITIVE))
            continue;
        d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d3d->SetRenderState(D3DRS_DESTBLEND, record.BlendMode == ZPB_ADDITIVE ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
        d3d->SetTexture(0, record.Texture ? static_cast<IDirect3DBaseTexture9*>(record.Texture->GetCustomData())
                                          : nullptr);
        d3d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, record.PrimitiveCount * 2, record.PrimitiveCount,
                                    Indices.data(), D3DFMT_INDEX16, &Vertices[record.FirstVertex],
                                    sizeof(ZParticleVertex));
    }
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
}
