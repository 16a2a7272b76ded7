// The particle render queue of a frame: the emitters of the visible systems, grouped by texture and blend mode,
// written into the batch manager's sprite batch, which draws each group with one call, the alpha-blended ones
// before the additive ones.
#pragma once

#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/effects/ZParticleVertex.h"

#include <cstdint>
#include <vector>

class ZParticleEmiter;
class ZParticleSystem;
class ZRenderDevice;
class ZTexture;

// What one group draws: its vertices in the batch, its texture and its blend mode.
struct ZParticleDrawRecord {
    uint32_t FirstVertex = 0;
    uint32_t PrimitiveCount = 0;
    ZTexture* Texture = nullptr;
    int32_t BlendMode = 0;
};

class ZParticleQueue : public ZSingleton<ZParticleQueue> {
public:
    static constexpr int32_t MaxGroups = 1024;

    ZParticleQueue();
    virtual ~ZParticleQueue() = default;
    // Draws the groups batched this frame. 0.
    virtual int32_t Render(ZRenderDevice* device);

    // Empties every group; the vertex total goes back to 0.
    void Reset();
    // Files every emitter of the system with live particles under `world` (identity when null).
    void Add(ZParticleSystem* system, const ZMatrix4* world);
    // Writes the particles of every group into the batch and fills the draw records.
    void Batch();

    // The camera-facing corner offsets of the current view, shared by all sprites.
    void SetCorners(const ZMatrix4& viewInverseTranspose);
    const ZVector3* GetCorners() const { return Corners; }
    int32_t GetGroupCount() const { return static_cast<int32_t>(GroupCount); }
    uint32_t GetVertexTotal() const { return VertexTotal; }
    const ZParticleDrawRecord& GetRecord(int32_t group) const { return Records[group]; }
    const ZParticleVertex* GetVertices() const { return Vertices.data(); }
    uint32_t GetBatchedVertexCount() const { return BatchedVertices; }

private:
    struct Group {
        ZTexture* Texture = nullptr;
        int32_t BlendMode = 0;
        std::vector<ZParticleEmiter*> Emiters;
    };
    std::vector<Group> Groups;
    size_t GroupCount = 0;
    std::vector<ZParticleDrawRecord> Records;
    std::vector<ZParticleVertex> Vertices;
    std::vector<ZBatchManager::SpriteGroup> SpriteGroups;
    uint32_t VertexTotal = 0;
    uint32_t BatchedVertices = 0;
    ZVector3 Corners[4];
};
