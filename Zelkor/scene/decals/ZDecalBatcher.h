// Gathers the decals of one texture into a staging buffer and draws each full buffer with one indexed call of the
// render device. Indices are 16-bit and relative to the batch, so a batch closes before it would pass 65,535
// vertices or the staging buffer's room; a texture change closes it as well.
#pragma once

#include "Zelkor/scene/decals/ZDecalVertex.h"

#include <cstdint>
#include <vector>

class ZRenderDevice;
class ZShader;
class ZTexture;

class ZDecalBatcher {
public:
    static constexpr uint32_t MaxVertices = 65535;

    // Rooms above the 16-bit limit are cut to it.
    explicit ZDecalBatcher(uint32_t vertexRoom = MaxVertices, uint32_t indexRoom = 6 * MaxVertices);

    // Starts a frame on `device`; nothing pending. With a compiled shader each batch is drawn through its batch
    // technique (13), which fades the decals by the opacity in their second texture coordinates; without one, with
    // the device's own states.
    void Begin(ZRenderDevice* device, ZShader* shader = nullptr);
    // Appends a mesh drawn with `texture`, its opacity written into every vertex. False, and nothing appended, for
    // a mesh larger than a whole batch.
    [[nodiscard]] bool Add(ZTexture* texture, const ZVERTEXDECAL* vertices, uint32_t vertexCount,
                           const std::vector<uint16_t>& indices, float opacity);
    // Draws what is pending.
    void Flush();

    // Draw calls made since Begin.
    uint32_t GetDrawCount() const { return Draws; }

private:
    void Draw() const;

    ZRenderDevice* Device = nullptr;
    ZShader* Shader = nullptr;
    ZTexture* Texture = nullptr;
    uint32_t VertexRoom;
    uint32_t IndexRoom;
    uint32_t Draws = 0;
    std::vector<ZVERTEXDECAL> Vertices;
    std::vector<uint16_t> Indices;
};
