/*
 * Gathers batched decals between Begin and End into memory arrays and draws them through the batch
 * manager's decal buffers. Consecutive decals that share a texture join one group. When the next
 * decal would overflow the buffers, Draw uploads and renders the pending groups, then starts
 * filling again. Draws counts what RenderDecalGroups reports.
 */
#include "Zelkor/scene/decals/ZDecalBatcher.h"

#include "Platform/Direct3D9/D3D9.h"

#include <algorithm>
#include <cassert>
#include <cstring>

// Vertices are copied into the buffers byte for byte, so the layout must match the stride.
static_assert(sizeof(ZDecalBatchVertex) == ZBatchManager::DecalStride);

void ZDecalBatcher::Begin(ZBatchManager& batches, ZShader* shader) {
    Batches = &batches;
    Shader = shader;
    GroupOpen = false;
    FillStart = 0;
    Draws = 0;
    Groups.clear();
    FillVertices.clear();
    FillIndices.clear();
}

bool ZDecalBatcher::Add(ZTexture* texture, const ZVERTEXDECAL* vertices, uint32_t vertexCount,
                        const std::vector<uint16_t>& indices, float opacity) {
    // Before Begin, Batches is null and every Add fails.
    if (!Batches || vertexCount == 0 || indices.empty())
        return false;
    const ZBatchManager::BatchStruct& batch = Batches->GetBatch(ZBatchManager::Decals);
    const auto indexCount = static_cast<uint32_t>(indices.size());
    // A decal too big for the buffers even alone is refused, not flushed.
    if (!batch.VertexBuffer || !batch.IndexBuffer || vertexCount > std::min(batch.VertexCapacity, MaxGroupVertices) ||
        indexCount > batch.IndexCapacity)
        return false;
    // Flushes before overflowing: with capacity 1000 and 900 vertices filled, adding 200 draws
    // first and then fills from 0.
    if (FillVertices.size() + vertexCount > batch.VertexCapacity ||
        FillIndices.size() + indexCount > batch.IndexCapacity)
        Draw();
    // A group is ended when the texture changes or when it would pass MaxGroupVertices, because
    // its indices are 16-bit offsets from the group's first vertex.
    if (GroupOpen && (Groups.back().Texture != texture || Groups.back().VertexCount + vertexCount > MaxGroupVertices))
        GroupOpen = false;
    if (!GroupOpen) {
        Groups.push_back({uint32_t(FillVertices.size()), 0, 0, uint32_t(FillIndices.size()), texture});
        GroupOpen = true;
    }
    ZBatchManager::DecalGroup& group = Groups.back();
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const ZVERTEXDECAL& in = vertices[i];
        FillVertices.push_back({in.x, in.y, in.z, in.nx, in.ny, in.nz, in.u, in.v, opacity});
    }
    for (const uint16_t index : indices) {
        assert(index < vertexCount);
        // Indices are rebased onto the group's vertices appended so far.
        FillIndices.push_back(static_cast<uint16_t>(group.VertexCount + index));
    }
    group.VertexCount += vertexCount;
    group.TriangleCount += indexCount / 3;
    return true;
}

void ZDecalBatcher::End() {
    Draw();
}

bool ZDecalBatcher::Upload() {
    const auto vertexBytes = static_cast<uint32_t>(FillVertices.size() * sizeof(ZDecalBatchVertex));
    const auto indexBytes = static_cast<uint32_t>(FillIndices.size() * sizeof(uint16_t));
    Batches->BeginBatch(ZBatchManager::Decals, vertexBytes, indexBytes);
    ZBatchManager::BatchStruct& batch = Batches->GetBatch(ZBatchManager::Decals);
    // If either lock failed, nothing is copied and false is returned.
    const bool locked = batch.VertexWrite && batch.IndexWrite;
    if (locked) {
        std::memcpy(batch.VertexWrite, FillVertices.data(), vertexBytes);
        std::memcpy(batch.IndexWrite, FillIndices.data(), indexBytes);
        batch.VertexCount = static_cast<uint32_t>(FillVertices.size());
        batch.IndexCount = static_cast<uint32_t>(FillIndices.size());
        batch.TriangleCount = batch.IndexCount / 3;
    }
    Batches->EndBatch(ZBatchManager::Decals);
    return locked;
}

void ZDecalBatcher::Draw() {
    const size_t count = Groups.size() - FillStart;
    // Only the groups since FillStart are drawn. The fill arrays are emptied whether or not the
    // upload succeeded.
    if (count > 0 && Upload())
        Draws += Batches->RenderDecalGroups(Shader, static_cast<int32_t>(count), Groups.data() + FillStart);
    FillStart = Groups.size();
    GroupOpen = false;
    FillVertices.clear();
    FillIndices.clear();
}
