// Filling the info-bar batch: screen quads of pre-transformed vertices, two triangles each, kept within the
// batch's buffers.
#include "Zelkor/scene/batch/ZBatchManager.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/render/ZRenderDevice.h"

#include <cassert>
#include <cstring>

namespace {

static_assert(sizeof(ZVERTEXSPRITE) == ZBatchManager::InfoBarStride);

// Pre-transformed vertices meet the pixel centres at whole coordinates: half a pixel back puts a quad's edges on
// the pixel borders.
constexpr float PixelCentre = 0.5f;

} // namespace

void ZBatchManager::EndBatch(int32_t batch) {
    assert(batch >= 0 && batch < FixedBatchCount);
    BatchStruct& b = Fixed[size_t(batch)];
    if (b.VertexWrite && b.VertexBuffer)
        b.VertexBuffer->Unlock();
    if (b.IndexWrite && b.IndexBuffer)
        b.IndexBuffer->Unlock();
    b.VertexWrite = nullptr;
    b.IndexWrite = nullptr;
}

bool ZBatchManager::AddInfoQuad(const InfoQuad& quad) {
    BatchStruct& bars = Fixed[InfoBars];
    if (!bars.VertexWrite || !bars.IndexWrite || bars.VertexCount + 4 > bars.VertexCapacity ||
        bars.IndexCount + 6 > bars.IndexCapacity)
        return false;
    const float left = quad.Left - PixelCentre, right = quad.Right - PixelCentre;
    const float top = quad.Top - PixelCentre, bottom = quad.Bottom - PixelCentre;
    // Corners 0 to 3: top left, top right, bottom left, bottom right; both triangles turn clockwise on the screen.
    const ZVERTEXSPRITE corners[4] = {{left, top, 0.0f, 1.0f, quad.Colour, quad.U0, quad.V0},
                                      {right, top, 0.0f, 1.0f, quad.Colour, quad.U1, quad.V0},
                                      {left, bottom, 0.0f, 1.0f, quad.Colour, quad.U0, quad.V1},
                                      {right, bottom, 0.0f, 1.0f, quad.Colour, quad.U1, quad.V1}};
    std::memcpy(bars.VertexWrite, corners, sizeof corners);
    const uint16_t v = uint16_t(bars.VertexCount);
    const uint16_t indices[6] = {uint16_t(v + 3), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 2), v,
                                 uint16_t(v + 1)};
    std::memcpy(bars.IndexWrite, indices, sizeof indices);
    bars.VertexWrite += sizeof corners;
    bars.IndexWrite += 6;
    bars.VertexCount += 4;
    bars.IndexCount += 6;
    bars.TriangleCount += 2;
    return true;
}
