// Fills the batch manager's decal batch with a frame's decals and draws it through the decal shader, one group per
// run of decals of one texture. A group's 16-bit indices count from its base vertex, so a group closes before it
// would pass 65,536 vertices; when the batch's buffers cannot take the next decal, the groups written so far are
// drawn and the buffers are filled again from their start.
#pragma once

#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/decals/ZDecalVertex.h"

#include <cstdint>
#include <vector>

class ZShader;
class ZTexture;

class ZDecalBatcher {
public:
    // The most vertices one group reaches with 16-bit indices.
    static constexpr uint32_t MaxGroupVertices = 0x10000;

    // Starts a frame on the batch manager's decal batch, drawn with `shader`; nothing is locked until a decal
    // comes.
    void Begin(ZBatchManager& batches, ZShader* shader);
    // Appends a mesh drawn with `texture`, its opacity written into every vertex. False, and nothing appended,
    // for an empty mesh, one larger than the batch, or a batch whose buffers cannot be locked.
    [[nodiscard]] bool Add(ZTexture* texture, const ZVERTEXDECAL* vertices, uint32_t vertexCount,
                           const std::vector<uint16_t>& indices, float opacity);
    // Draws what is pending and unlocks the batch.
    void End();

    // Draw calls made and the groups handed to the batch manager since Begin, in order.
    uint32_t GetDrawCount() const { return Draws; }
    const std::vector<ZBatchManager::DecalGroup>& GetGroups() const { return Groups; }

private:
    bool Lock();
    void Unlock();
    // Draws the groups written since the last lock and unlocks the batch.
    void Draw();

    ZBatchManager* Batches = nullptr;
    ZShader* Shader = nullptr;
    bool Locked = false;
    bool GroupOpen = false;
    // Where the groups of the current fill start in Groups.
    size_t FillStart = 0;
    uint32_t Draws = 0;
    std::vector<ZBatchManager::DecalGroup> Groups;
};
