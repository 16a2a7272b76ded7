#include "Zelkor/scene/effects/ZParticleQueue.h"

#include "Platform/Direct3D9/D3D9.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/effects/ZParticlePool.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/lights/ZSun.h"

#include <algorithm>
#include <cstring>

namespace {

// The sun's brightness that particle colours take: the sum of its diffuse channels over 4; 1 without a sun.
float SunBrightness() {
    if (!Global || !Global->Sun)
        return 1.0f;
    const ZColorRGB diffuse = Global->Sun->GetDiffuse();
    return (diffuse.r + diffuse.g + diffuse.b) / 4.0f;
}

} // namespace

ZParticleQueue::ZParticleQueue() : Groups(MaxGroups), Records(MaxGroups) {
    // Every record of the shared store can be one sprite of 4 vertices.
    Vertices.resize(size_t(ZParticlePool::RecordCount) * 4);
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
    ZSceneManager* scene = ZSceneManager::GetExistingInstance();
    if (GroupCount == 0 || BatchedVertices == 0 || !scene)
        return 0;
    ZBatchManager& batches = scene->GetBatchManager();
    // The sprite batch takes as many vertices as it holds; a group past its end is cut at whole quads.
    const uint32_t vertices = std::min(BatchedVertices, ZBatchManager::SpriteVertices);
    batches.BeginBatch(ZBatchManager::Sprites, vertices * uint32_t(sizeof(ZParticleVertex)));
    ZBatchManager::BatchStruct& sprites = batches.GetBatch(ZBatchManager::Sprites);
    if (!sprites.VertexWrite)
        return 0;
    std::memcpy(sprites.VertexWrite, Vertices.data(), size_t(vertices) * sizeof(ZParticleVertex));
    sprites.VertexCount = vertices;
    sprites.TriangleCount = vertices / 2;
    batches.EndBatch(ZBatchManager::Sprites);
    SpriteGroups.clear();
    for (size_t g = 0; g < GroupCount; ++g) {
        const ZParticleDrawRecord& record = Records[g];
        if (record.PrimitiveCount == 0 || record.FirstVertex >= vertices)
            continue;
        const uint32_t triangles = std::min(record.PrimitiveCount, (vertices - record.FirstVertex) / 4 * 2);
        SpriteGroups.push_back({record.FirstVertex, triangles, record.Texture, uint32_t(record.BlendMode)});
    }
    // The sprites carry their colours: no lighting. What follows them draws opaque and culled again.
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (d3d)
        d3d->SetRenderState(D3DRS_LIGHTING, FALSE);
    batches.RenderSpriteGroups(int32_t(SpriteGroups.size()), SpriteGroups.data());
    if (d3d) {
        d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    }
    return 0;
}
