#include "Zelkor/scene/world/ZTerrainDebugOverlays.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZMovementGrid.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct OverlayVertex {
    float x, y, z;
    D3DCOLOR Colour;
};

constexpr DWORD OverlayFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr D3DCOLOR MajorLine = 0xFF0000FF, MinorLine = 0xFFC0C0C0, AxisLine = 0xFFFF0000;
constexpr D3DCOLOR ObstacleTile = 0x4FFF0000, MarkedObstacleTile = 0x7FFF0000;
constexpr uint32_t ObstacleMark = 1u << 27;
// Lines and strips lie this far above the samples, obstacle tiles half as far.
constexpr float LineLift = 0.1f, TileLift = 0.05f;
// Obstacle tiles waiting beyond this many vertices are drawn before more are gathered.
constexpr size_t TileBatch = 2040;
constexpr int32_t MajorEvery = 4;
// A tile's two triangles, as sample offsets (x, z).
constexpr int32_t TileCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
constexpr float LastSample = 511.0f;

int32_t Sample(float coordinate) {
    return int32_t(std::clamp(coordinate, 0.0f, LastSample));
}

void DrawStrip(IDirect3DDevice9* d3d, const std::vector<OverlayVertex>& strip) {
    if (strip.size() >= 2)
        d3d->DrawPrimitiveUP(D3DPT_LINESTRIP, UINT(strip.size() - 1), strip.data(), sizeof(OverlayVertex));
}

void DrawTiles(IDirect3DDevice9* d3d, std::vector<OverlayVertex>& tiles) {
    if (!tiles.empty())
        d3d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(tiles.size() / 3), tiles.data(), sizeof(OverlayVertex));
    tiles.clear();
}

} // namespace

void ZRenderTerrainDebugOverlays(const ZTerrain& terrain, const ZVector3& visibleMin, const ZVector3& visibleMax) {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    const ZTERRAINGRIDLINES gridLines = terrain.GetGridLines();
    const bool axes = ZGlobal::EditorMode && terrain.ShowMainAxes();
    if (!d3d || terrain.GetWidth() == 0 || terrain.GetDepth() == 0 ||
        (gridLines == ZTGL_NONE && !terrain.ShowObstacles() && !axes))
        return;
    const int32_t x0 = Sample(visibleMin.x), x1 = Sample(visibleMax.x);
    const int32_t z0 = Sample(visibleMin.z), z1 = Sample(visibleMax.z);
    auto vertex = [&terrain](int32_t x, int32_t z, float lift, D3DCOLOR colour) {
        return OverlayVertex{float(x), terrain.GetHeight(x, z) + lift, float(z), colour};
    };

    d3d->SetVertexShader(nullptr);
    d3d->SetPixelShader(nullptr);
    d3d->SetTexture(0, nullptr);
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    d3d->SetTransform(D3DTS_WORLD, &identity);
    d3d->SetFVF(OverlayFormat);

    std::vector<OverlayVertex> strip;
    if (gridLines != ZTGL_NONE) {
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t line = row == 0 ? z0 : x0; line < (row == 0 ? z1 : x1); ++line) {
                const bool major = line % MajorEvery == 0;
                if (gridLines == ZTGL_EVERY_FOURTH && !major)
                    continue;
                strip.clear();
                for (int32_t along = row == 0 ? x0 : z0; along < (row == 0 ? x1 : z1); ++along)
                    strip.push_back(row == 0 ? vertex(along, line, LineLift, major ? MajorLine : MinorLine)
                                             : vertex(line, along, LineLift, major ? MajorLine : MinorLine));
                DrawStrip(d3d, strip);
            }
    }

    const ZDynamicMap* ground = terrain.GetDynamicMap();
    if (terrain.ShowObstacles() && ground) {
        d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        std::vector<OverlayVertex> tiles;
        const int32_t lastX = std::min(x1 - 1, ground->GetWidth() - 1),
                      lastZ = std::min(z1 - 1, ground->GetHeight() - 1);
        for (int32_t z = z0; z < lastZ; ++z)
            for (int32_t x = x0; x < lastX; ++x) {
                const uint32_t info = ground->GetTileInfo(x, z);
                if (!(info & ZTILE_FIXED_OBSTACLE))
                    continue;
                const D3DCOLOR colour = info & ObstacleMark ? MarkedObstacleTile : ObstacleTile;
                for (const auto& corner : TileCorners)
                    tiles.push_back(vertex(x + corner[0], z + corner[1], TileLift, colour));
                if (tiles.size() > TileBatch)
                    DrawTiles(d3d, tiles);
            }
        DrawTiles(d3d, tiles);
        d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }

    if (axes) {
        const auto middleZ = int32_t(terrain.GetDepth() / 2), middleX = int32_t(terrain.GetWidth() / 2);
        strip.clear();
        for (int32_t x = x0; x < x1; ++x)
            strip.push_back(vertex(x, middleZ, LineLift, AxisLine));
        DrawStrip(d3d, strip);
        strip.clear();
        for (int32_t z = z0; z < z1; ++z)
            strip.push_back(vertex(middleX, z, LineLift, AxisLine));
        DrawStrip(d3d, strip);
    }
}
