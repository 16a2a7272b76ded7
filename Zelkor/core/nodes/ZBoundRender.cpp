// The debug drawing of bounding boxes: their edges queued as world-space lines on the render device.
#include "Zelkor/core/nodes/ZBoundVolume.h"

#include "Zelkor/core/maths/ZLine3.h"
#include "Zelkor/core/render/ZRenderDevice.h"

namespace {

constexpr uint32_t BoxColour = 0xFF00FF00;
constexpr uint32_t OrientedColour = 0xFF4444AA;

// The twelve edges of eight corners laid out as a bottom ring (0-3) and the top ring above it (4-7).
void DrawEdges(ZRenderDevice* device, const ZVector3* corners, uint32_t colour) {
    static constexpr int Edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                         {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : Edges) {
        ZLine3 line(corners[edge[0]], corners[edge[1]]);
        device->DrawLine(&line, false, colour, false);
    }
}

} // namespace

void ZBoundAABB::Render(ZRenderDevice* device, ZMatrix4*) {
    if (!device)
        return;
    ZVector3 corners[8];
    BoxCorners(CurrentMin, CurrentMax, corners);
    DrawEdges(device, corners, BoxColour);
    RenderOBB(device);
}

void ZBoundAABB::RenderOBB(ZRenderDevice* device) {
    if (device)
        DrawEdges(device, Corners, OrientedColour);
}
