// Fills the batch manager's decal batch with a frame's decals and draws it through the decal shader, one group per
// run of decals of one texture. A group's 16-bit indices count from its base vertex, so a group closes before it
// would pass 65,536 vertices; when the batch's buffers cannot take the next decal, the groups gathered so far are
// drawn and the buffers are filled again from their start. A fill is gathered here first and written to the
// buffers with one discard lock of just its own bytes: the buffers hold ten megabytes, a frame's decals far less.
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
    // for an empty mesh, one larger than the batch, or a batch without buffers.
    [[nodiscard]] bool Add(ZTexture* texture, const ZVERTEXDECAL* vertices, uint32_t vertexCount,
                           const std::vector<uint16_t>& indices, float opacity);
    // Draws what is pending.
    void End();

    // Draw calls made and the groups handed to the batch manager since Begin, in order.
    uint32_t GetDrawCount() const { return Draws; }
    const std::vector<ZBatchManager::DecalGroup>& GetGroups() const { return Groups; }

private:
    // Writes the gathered fill into the batch's buffers; false when they cannot be locked.
    bool Upload();
    // Uploads and draws the groups gathered since the last fill; the next fill starts at the buffers' start.
    void Draw();

    ZBatchManager* Batches = nullptr;
    ZShader* Shader = nullptr;
    bool GroupOpen = false;
    // Where the groups of the current fill start in Groups.
    size_t FillStart = 0;
    uint32_t Draws = 0;
    std::vector<ZBatchManager::DecalGroup> Groups;
    // The current fill, as it goes into the buffers from their start.
    std::vector<ZDecalBatchVertex> FillVertices;
    std::vector<uint16_t> FillIndices;
};
