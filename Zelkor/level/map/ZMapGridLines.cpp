// The map's tile grid drawn over it for editing: a line strip along each row and each column that the camera sees
// (every fourth in the sparse mode), those on multiples of four in blue.
#include "Zelkor/level/map/ZMap.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/render/ZRenderDevice.h"

#include <algorithm>
#include <vector>

namespace {

struct GridVertex {
    float x, y, z;
    uint32_t Colour;
};
static_assert(sizeof(GridVertex) == 16);

constexpr uint32_t GridFormat = ZFVF_XYZ | ZFVF_DIFFUSE;
constexpr uint32_t MajorColour = 0xFF0000FF;
constexpr uint32_t MinorColour = 0xFFC0C0C0;
constexpr float Lift = 0.05f;
constexpr int32_t MajorEvery = 4;

void SetDepthFunction(D3DCMPFUNC function) {
    if (IDirect3DDevice9* d3d = ZRenderDevice::Device)
        d3d->SetRenderState(D3DRS_ZFUNC, function);
}

} // namespace

void ZMap::RenderGridLines(ZRenderDevice* device) {
    // The seen part of the map, kept on its tiles.
    const int32_t x0 = std::clamp(int32_t(FrustumMin.x), 0, Width), x1 = std::clamp(int32_t(FrustumMax.x), 0, Width);
    const int32_t z0 = std::clamp(int32_t(FrustumMin.z), 0, Height), z1 = std::clamp(int32_t(FrustumMax.z), 0, Height);
    SetDepthFunction(D3DCMP_LESSEQUAL);
    std::vector<GridVertex> strip;
    auto draw = [&](bool alongX, int32_t line, int32_t from, int32_t to) {
        if ((GridLines == EGL_EVERY_FOURTH && line % MajorEvery != 0) || to - from < 2)
            return;
        const uint32_t colour = line % MajorEvery == 0 ? MajorColour : MinorColour;
        strip.clear();
        for (int32_t i = from; i < to; ++i) {
            const ZVERTEXMAP& v = Vertices[alongX ? TileIndex(i, line) : TileIndex(line, i)];
            strip.push_back({v.x, v.y + Lift, v.z, colour});
        }
        device->RenderArrayFVF(ZPT_LINESTRIP, uint32_t(strip.size() - 1), strip.data(), sizeof(GridVertex), GridFormat);
    };
    for (int32_t z = z0; z < z1; ++z)
        draw(true, z, x0, x1);
    for (int32_t x = x0; x < x1; ++x)
        draw(false, x, z0, z1);
    SetDepthFunction(D3DCMP_LESS);
}
