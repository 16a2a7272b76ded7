#include "Zelkor/scene/decals/ZDecalBatcher.h"

#include "Platform/Direct3D9/D3D9.h"

#include <algorithm>
#include <cassert>
#include <cstring>

static_assert(sizeof(ZDecalBatchVertex) == ZBatchManager::DecalStride);

void ZDecalBatcher::Begin(ZBatchManager& batches, ZShader* shader) {
    Batches = &batches;
    Shader = shader;
    Locked = false;
    GroupOpen = false;
    FillStart = 0;
    Draws = 0;
    Groups.clear();
}

bool ZDecalBatcher::Add(ZTexture* texture, const ZVERTEXDECAL* vertices, uint32_t vertexCount,
                        const std::vector<uint16_t>& indices, float opacity) {
    if (!Batches || vertexCount == 0 || indices.empty())
        return false;
    ZBatchManager::BatchStruct& batch = Batches->GetBatch(ZBatchManager::Decals);
    const auto indexCount = static_cast<uint32_t>(indices.size());
    if (vertexCount > std::min(batch.VertexCapacity, MaxGroupVertices) || indexCount > batch.IndexCapacity)
        return false;
    if (!Locked && !Lock())
        return false;
    if (batch.VertexCount + vertexCount > batch.VertexCapacity || batch.IndexCount + indexCount > batch.IndexCapacity) {
        Draw();
        if (!Lock())
            return false;
    }
    if (GroupOpen && (Groups.back().Texture != texture || Groups.back().VertexCount + vertexCount > MaxGroupVertices))
        GroupOpen = false;
    if (!GroupOpen) {
        Groups.push_back({batch.VertexCount, 0, 0, batch.IndexCount, texture});
        GroupOpen = true;
    }
    ZBatchManager::DecalGroup& group = Groups.back();
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const ZVERTEXDECAL& in = vertices[i];
        const ZDecalBatchVertex out{in.x, in.y, in.z, in.nx, in.ny, in.nz, in.u, in.v, opacity};
        std::memcpy(batch.VertexWrite, &out, sizeof out);
        batch.VertexWrite += sizeof out;
    }
    for (const uint16_t index : indices) {
        assert(index < vertexCount);
        *batch.IndexWrite++ = static_cast<uint16_t>(group.VertexCount + index);
    }
    group.VertexCount += vertexCount;
    group.TriangleCount += indexCount / 3;
    batch.VertexCount += vertexCount;
    batch.IndexCount += indexCount;
    batch.TriangleCount += indexCount / 3;
    return true;
}

void ZDecalBatcher::End() {
    if (Locked)
        Draw();
}

bool ZDecalBatcher::Lock() {
    Batches->BeginBatch(ZBatchManager::Decals, 0);
    const ZBatchManager::BatchStruct& batch = Batches->GetBatch(ZBatchManager::Decals);
    Locked = true;
    FillStart = Groups.size();
    GroupOpen = false;
    if (batch.VertexWrite && batch.IndexWrite)
        return true;
    Unlock();
    return false;
}

void ZDecalBatcher::Unlock() {
    ZBatchManager::BatchStruct& batch = Batches->GetBatch(ZBatchManager::Decals);
    if (batch.VertexWrite)
        batch.VertexBuffer->Unlock();
    if (batch.IndexWrite)
        batch.IndexBuffer->Unlock();
    batch.VertexWrite = nullptr;
    batch.IndexWrite = nullptr;
    Locked = false;
}

void ZDecalBatcher::Draw() {
    Unlock();
    const size_t count = Groups.size() - FillStart;
    if (count > 0)
        Draws += Batches->RenderDecalGroups(Shader, static_cast<int32_t>(count), Groups.data() + FillStart);
    FillStart = Groups.size();
    GroupOpen = false;
}
