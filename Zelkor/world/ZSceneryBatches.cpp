// Filling the static mesh and foliage batches: their buffers, the meshes written into them, and the rebuild of a
// batch when one of its entities is destroyed.
#include "Zelkor/scene/batch/ZBatchManager.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/scene/batch/ZBatchDevice.h"
#include "Zelkor/world/ZSceneryMesh.h"
#include "Zelkor/units/ZEntity.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// Position with three texture coordinates, the second of three floats: the layout of both kinds.
constexpr uint32_t SceneryNotInBatch = 0xFFFFFFFFu;
// Set 1 holds three floats and the other sets two, which gives the foliage vertex its 40 bytes:
// position 12, texture coordinate 8, translation 12, two matrix elements 8.
constexpr DWORD SceneryFormat = D3DFVF_XYZ | D3DFVF_TEX3 | D3DFVF_TEXCOORDSIZE3(1);

struct Vec3 {
    float x, y, z;
};

Vec3 ReadVec3(const uint8_t* at) {
    Vec3 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The matrix applied to a point (with its translation) or a direction (without).
Vec3 Apply(const ZMatrix4& m, const Vec3& v, bool point) {
    const float w = point ? 1.0f : 0.0f;
    // Elements 12 to 14 hold the translation, so the vector is taken as a row times the matrix; a
    // w of zero drops the translation for directions.
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12] * w,
            m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13] * w,
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z + m.m[14] * w};
}

template <class T> uint8_t* Put(uint8_t* to, const T& value) {
    std::memcpy(to, &value, sizeof value);
    return to + sizeof value;
}

// A static mesh vertex: the position placed in the world, the normal negated and turned (not normalised, as the
// uploaded mesh keeps it), the texture coordinate.
void WriteStaticVertex(uint8_t* to, const uint8_t* from, const ZMatrix4& world) {
    // The source vertex is read as position at byte 0, normal at byte 12 and a two-float texture
    // coordinate at byte 24.
    const Vec3 normal = ReadVec3(from + 12);
    to = Put(to, Apply(world, ReadVec3(from), true));
    to = Put(to, Apply(world, Vec3{-normal.x, -normal.y, -normal.z}, false));
    std::memcpy(to, from + 24, 8);
}

// A foliage vertex: the model-space position and texture coordinate, then the placement that the foliage shader
// applies (the translation and the first and third elements of the first row).
void WriteFoliageVertex(uint8_t* to, const uint8_t* from, const ZMatrix4& world) {
    to = Put(to, ReadVec3(from));
    std::memcpy(to, from + 24, 8);
    // to + 8 steps past the texture coordinate copied just before.
    to = Put(to + 8, Vec3{world.m[12], world.m[13], world.m[14]});
    const float row[2] = {world.m[0], world.m[2]};
    std::memcpy(to, row, sizeof row);
}

} // namespace

// Sizes the buffers from the batch's capacities, at two bytes per 16-bit index, and zeroes its
// counts. It creates both write-only buffers and locks each whole, leaving them locked for
// AddEntity to fill until CloseBatch. The && chain stops at the first failure, and whatever was
// made is then released.
bool ZBatchManager::MakeSceneryBuffers(BatchStruct& batch, bool foliage) {
    batch.Stride = foliage ? FoliageStride : StaticStride;
    batch.VertexBufferSize = batch.Stride * batch.VertexCapacity;
    batch.VertexCount = batch.TriangleCount = batch.IndexCount = 0;
    void* vertices = nullptr;
    void* indices = nullptr;
    const bool made = SUCCEEDED(Device->CreateVertexBuffer(batch.VertexBufferSize, D3DUSAGE_WRITEONLY, SceneryFormat,
                                                           D3DPOOL_DEFAULT, &batch.VertexBuffer, nullptr)) &&
                      SUCCEEDED(Device->CreateIndexBuffer(2 * batch.IndexCapacity, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                                          D3DPOOL_DEFAULT, &batch.IndexBuffer, nullptr)) &&
                      SUCCEEDED(batch.VertexBuffer->Lock(0, 0, &vertices, 0)) &&
                      SUCCEEDED(batch.IndexBuffer->Lock(0, 0, &indices, 0));
    if (!made) {
        ReleaseAndClear(batch.VertexBuffer);
        ReleaseAndClear(batch.IndexBuffer);
        return false;
    }
    batch.VertexWrite = static_cast<uint8_t*>(vertices);
    batch.IndexWrite = static_cast<uint16_t*>(indices);
    return true;
}

// Opens one batch at a time in the next free slot of its kind. The slot is counted only in
// CloseBatch, so a failed or refused AddBatch leaves it free. Returns -1 without a device, with
// the kind's slots full, or with a zero or oversized capacity.
int32_t ZBatchManager::AddBatch(ZMaterial* material, uint32_t vertexCapacity, bool foliage, uint32_t indexCapacity) {
    assert(OpenBatch < 0);
    const int32_t index = foliage ? FoliageCount : StaticCount;
    if (!Device || index >= MaxSceneryBatches || vertexCapacity == 0 || vertexCapacity > MaxBatchVertices ||
        indexCapacity == 0)
        return -1;
    BatchStruct& batch = (foliage ? FoliageBatches : StaticBatches)[size_t(index)];
    // The slot is reset first, so nothing from an earlier batch in it survives.
    batch = BatchStruct{};
    batch.VertexCapacity = vertexCapacity;
    batch.IndexCapacity = indexCapacity;
    if (material) {
        batch.Texture0 = material->GetTexture(ZTT_DIFFUSE);
        batch.Texture1 = material->GetTexture(ZTT_BUMP);
        batch.Texture2 = material->GetTexture(ZTT_SPECULAR);
        batch.Shader = material->GetShader();
    }
    if (!MakeSceneryBuffers(batch, foliage)) {
        batch = BatchStruct{};
        return -1;
    }
    // These two fields tell AddEntity and CloseBatch which batch is being filled.
    FillingFoliage = foliage;
    OpenBatch = index;
    return index;
}

// Appends the entity's mesh to the open batch, all or nothing: a mesh that does not fit is refused
// before anything is written. Indices are shifted by the vertices already in the batch, so mesh
// index 3 added after 24 vertices becomes 27.
bool ZBatchManager::AddEntity(ZEntity* entity, bool remember) {
    if (!entity || OpenBatch < 0)
        return false;
    BatchStruct& batch = (FillingFoliage ? FoliageBatches : StaticBatches)[size_t(OpenBatch)];
    const ZSceneryMesh scenery = SceneryMeshOf(*entity);
    if (!scenery.Mesh || !batch.VertexWrite || !batch.IndexWrite)
        return false;
    const ZMeshGeometry& geometry = scenery.Mesh->GetGeometry();
    const uint32_t vertices = geometry.GetNumVertices();
    const uint32_t indices = geometry.GetNumIndices();
    // The capacity never passes what 16-bit indices reach, so staying within it keeps every index unwrapped.
    if (vertices > batch.VertexCapacity - batch.VertexCount || indices > batch.IndexCapacity - batch.IndexCount)
        return false;
    const auto* source = reinterpret_cast<const uint8_t*>(geometry.GetVertexBuf());
    const uint32_t sourceStride = geometry.GetVertexStride();
    for (uint32_t i = 0; i < vertices; ++i) {
        // Vertices are written from VertexWrite, which moves forward only after the whole mesh is
        // written.
        uint8_t* to = batch.VertexWrite + size_t(i) * batch.Stride;
        if (FillingFoliage)
            WriteFoliageVertex(to, source + size_t(i) * sourceStride, scenery.World);
        else
            WriteStaticVertex(to, source + size_t(i) * sourceStride, scenery.World);
    }
    const uint16_t* meshIndices = geometry.GetIndexBuf();
    for (uint32_t i = 0; i < indices; ++i)
        batch.IndexWrite[i] = uint16_t(meshIndices[i] + batch.VertexCount);
    batch.VertexWrite += size_t(vertices) * batch.Stride;
    batch.IndexWrite += indices;
    batch.VertexCount += vertices;
    batch.IndexCount += indices;
    // Treats the indices as a triangle list: every three indices make one triangle.
    batch.TriangleCount += indices / 3;
    // RemoveEntity passes false, as its rebuild walks the list that already holds the entity.
    if (remember)
        batch.Entities.push_back(entity);
    return true;
}

// Unlocks the open batch, drops its write pointers and commits its slot by raising the kind's
// count; does nothing when no batch is open.
void ZBatchManager::CloseBatch() {
    if (OpenBatch < 0)
        return;
    BatchStruct& batch = (FillingFoliage ? FoliageBatches : StaticBatches)[size_t(OpenBatch)];
    batch.VertexBuffer->Unlock();
    batch.IndexBuffer->Unlock();
    batch.VertexWrite = nullptr;
    batch.IndexWrite = nullptr;
    ++(FillingFoliage ? FoliageCount : StaticCount);
    OpenBatch = -1;
}

// Finds the batch by the entity's foliage flag and batch index. An index at or past the committed
// count, as for a batch still open, gives none.
ZBatchManager::BatchStruct* ZBatchManager::BatchOf(const ZEntity& entity) {
    if (!entity.IsBatched())
        return nullptr;
    const bool foliage = entity.IsFoliage();
    const uint32_t index = entity.GetBatchIndex();
    if (index >= uint32_t(foliage ? FoliageCount : StaticCount))
        return nullptr;
    return &(foliage ? FoliageBatches : StaticBatches)[index];
}

void ZBatchManager::MarkVisible(const ZEntity& entity) {
    if (BatchStruct* batch = BatchOf(entity))
        batch->Visible = true;
}

// Static marks come first, then foliage. RestoreVisibleMarks reads them in the same order and
// ignores a vector whose size no longer matches the counts.
std::vector<bool> ZBatchManager::VisibleMarks() const {
    std::vector<bool> marks;
    marks.reserve(size_t(StaticCount + FoliageCount));
    for (int32_t i = 0; i < StaticCount; ++i)
        marks.push_back(StaticBatches[size_t(i)].Visible);
    for (int32_t i = 0; i < FoliageCount; ++i)
        marks.push_back(FoliageBatches[size_t(i)].Visible);
    return marks;
}

void ZBatchManager::RestoreVisibleMarks(const std::vector<bool>& marks) {
    if (marks.size() != size_t(StaticCount + FoliageCount))
        return;
    for (int32_t i = 0; i < StaticCount; ++i)
        StaticBatches[size_t(i)].Visible = marks[size_t(i)];
    for (int32_t i = 0; i < FoliageCount; ++i)
        FoliageBatches[size_t(i)].Visible = marks[size_t(StaticCount + i)];
}

// Works only with no batch open and only for an entity listed in its batch. The batch is rebuilt
// without it: buffers are released, capacities shrink by the entity's mesh (never below zero), new
// buffers are made and the remaining entities are written again.
void ZBatchManager::RemoveEntity(ZEntity* entity) {
    BatchStruct* batch = entity ? BatchOf(*entity) : nullptr;
    if (!batch || OpenBatch >= 0)
        return;
    const auto listed = std::find(batch->Entities.begin(), batch->Entities.end(), entity);
    if (listed == batch->Entities.end())
        return;
    batch->Entities.erase(listed);
    ReleaseAndClear(batch->VertexBuffer);
    ReleaseAndClear(batch->IndexBuffer);
    if (const ZSceneryMesh scenery = SceneryMeshOf(*entity); scenery.Mesh) {
        batch->VertexCapacity -= std::min(batch->VertexCapacity, scenery.Mesh->GetNumVertices());
        batch->IndexCapacity -= std::min(batch->IndexCapacity, scenery.Mesh->GetNumIndices());
    }
    const bool foliage = entity->IsFoliage();
    // An emptied or unrebuildable batch is cleared, but its slot stays counted.
    if (batch->Entities.empty() || !MakeSceneryBuffers(*batch, foliage)) {
        // Entities left without a batch draw themselves.
        for (ZEntity* remaining : batch->Entities)
            remaining->SetBatchIndex(SceneryNotInBatch);
        *batch = BatchStruct{};
        return;
    }
    FillingFoliage = foliage;
    // Reopens the batch through OpenBatch so AddEntity writes into it. It is then closed by hand,
    // since CloseBatch would count the slot a second time.
    OpenBatch = int32_t(entity->GetBatchIndex());
    for (ZEntity* remaining : batch->Entities)
        static_cast<void>(AddEntity(remaining, false));
    batch->VertexBuffer->Unlock();
    batch->IndexBuffer->Unlock();
    batch->VertexWrite = nullptr;
    batch->IndexWrite = nullptr;
    OpenBatch = -1;
}
