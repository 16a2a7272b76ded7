/*
 * Builds and draws a translucent coloured band around a rectangle of ground grid points, with its
 * vertices following the ground just above it and its alpha rising from 0 at the inner edge.
 * MakeGeometry computes the vertices and indices on the CPU and needs no device. Build frees the
 * earlier objects, calls MakeGeometry, then creates and fills the Direct3D 9 vertex buffer, index
 * buffer and declaration. Render draws them with alpha blending and untextured vertex colour, and
 * Release frees the three objects.
 */
#include "Zelkor/scene/world/ZTerrainBorder.h"

#include "Zelkor/core/objects/ZReleaseAndClear.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Widths run from 1 to 30, and each side spans at most 515 steps.
constexpr int32_t MaxWidth = 30;
constexpr int32_t MaxSide = 515;
// The band is raised this far above the ground height it follows.
constexpr float Lift = 0.05f;
// Marks a grid point inside the rectangle's interior, which gets no vertex.
constexpr uint32_t NotInBand = 0xFFFFFFFFu;

} // namespace

namespace {

// Each side must hold two bands, one per edge. For example, width 3 gives a band of 4 and needs
// sides of at least 8 steps.
bool ArgumentsAccepted(int32_t width, int32_t sideX, int32_t sideZ) {
    const int32_t band = width + 1;
    return width >= 1 && width <= MaxWidth && sideX <= MaxSide && sideZ <= MaxSide && sideX >= 2 * band &&
           sideZ >= 2 * band;
}

} // namespace

bool ZTerrainBorder::MakeGeometry(const Ground& ground, D3DCOLOR colour, int32_t width, int32_t x0, int32_t z0,
                                  int32_t x1, int32_t z1, std::vector<ZTerrainBorderVertex>& vertices,
                                  std::vector<uint16_t>& indices) {
    vertices.clear();
    indices.clear();
    // The rectangle starts one point before x0 and z0, so x0 = 10, x1 = 20 spans 11 steps and 12
    // columns. The abs here and the min/max below let the corners come in either order.
    const int32_t sideX = std::abs(x1 - (x0 - 1));
    const int32_t sideZ = std::abs(z1 - (z0 - 1));
    if (!ArgumentsAccepted(width, sideX, sideZ))
        return false;
    // Grid points from (x0 - 1, z0 - 1) to (x1, z1); the band's inner edges lie `band` points in from the outer
    // ones. Widths 1 and 2 fade over one step.
    const int32_t band = width + 1;
    const int32_t left = std::min(x0 - 1, x1), right = std::max(x0 - 1, x1);
    const int32_t top = std::min(z0 - 1, z1), bottom = std::max(z0 - 1, z1);
    const int32_t innerLeft = left + band, innerRight = right - band;
    const int32_t innerTop = top + band, innerBottom = bottom - band;
    const float divisor = float(std::max(width - 2, 1));
    const size_t columns = size_t(sideX + 1);
    std::vector<uint32_t> indexOf(columns * size_t(sideZ + 1), NotInBand);
    for (int32_t z = top; z <= bottom; ++z)
        for (int32_t x = left; x <= right; ++x) {
            // A point belongs to the band when it lies at or beyond an inner edge on x or on z. In
            // the corners both hold, and the distance is then measured from the inner corner.
            const bool sideColumn = x <= innerLeft || x >= innerRight;
            const bool sideRow = z <= innerTop || z >= innerBottom;
            if (!sideColumn && !sideRow)
                continue;
            const float dx = float(x <= innerLeft ? innerLeft - x : x - innerRight);
            const float dz = float(z <= innerTop ? innerTop - z : z - innerBottom);
            const float distance = sideColumn && sideRow ? std::sqrt(dx * dx + dz * dz) : (sideColumn ? dx : dz);
            // With width 4 the divisor is 2, so distances 0, 1 and 2 give alpha 0, 127 and 255.
            // Points further out stay at 255.
            const uint32_t alpha = std::min(uint32_t(distance * 255.0f / divisor), 255u);
            const float height = ground ? ground(x, z) : 0.0f;
            indexOf[size_t(z - top) * columns + size_t(x - left)] = uint32_t(vertices.size());
            // The computed alpha fills the top byte and replaces any alpha the given colour had.
            vertices.push_back({float(x), height + Lift, float(z), (alpha << 24) | (colour & 0x00FFFFFFu)});
        }
    for (int32_t z = top; z < bottom; ++z)
        for (int32_t x = left; x < right; ++x) {
            const size_t at = size_t(z - top) * columns + size_t(x - left);
            const uint32_t a = indexOf[at], b = indexOf[at + 1], c = indexOf[at + columns],
                           d = indexOf[at + columns + 1];
            // A quad is emitted only when all four corners are band vertices, so the interior gets
            // no triangles.
            if (a == NotInBand || b == NotInBand || c == NotInBand || d == NotInBand)
                continue;
            indices.insert(indices.end(),
                           {uint16_t(a), uint16_t(d), uint16_t(b), uint16_t(a), uint16_t(c), uint16_t(d)});
        }
    return true;
}

int32_t ZTerrainBorder::Build(IDirect3DDevice9* device, const Ground& ground, D3DCOLOR colour, int32_t width,
                              int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
    // Earlier objects are freed first, so a refused call leaves nothing of an older border to
    // draw.
    Release();
    std::vector<ZTerrainBorderVertex> vertices;
    std::vector<uint16_t> indices;
    if (!device || !MakeGeometry(ground, colour, width, x0, z0, x1, z1, vertices, indices))
        return Failure;
    Device = device;
    Colour = colour;
    BandSize = width + 1;
    VertexCount = uint32_t(vertices.size());
    IndexCount = uint32_t(indices.size());
    TriangleCount = IndexCount / 3;

    HRESULT result = device->CreateVertexBuffer(VertexCount * sizeof(ZTerrainBorderVertex), D3DUSAGE_WRITEONLY,
                                                VertexFormat, D3DPOOL_DEFAULT, &VertexBuffer, nullptr);
    // Each creation and lock step runs only if the ones before it succeeded. The first failing
    // HRESULT is returned after everything made so far is released.
    if (SUCCEEDED(result))
        result = device->CreateIndexBuffer(IndexCount * sizeof(uint16_t), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                           D3DPOOL_DEFAULT, &IndexBuffer, nullptr);
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    if (SUCCEEDED(result))
        result = device->CreateVertexDeclaration(elements, &Declaration);
    void* vertexData = nullptr;
    void* indexData = nullptr;
    if (SUCCEEDED(result))
        result = VertexBuffer->Lock(0, 0, &vertexData, 0);
    if (SUCCEEDED(result))
        result = IndexBuffer->Lock(0, 0, &indexData, 0);
    if (FAILED(result) || !vertexData || !indexData) {
        Release();
        return FAILED(result) ? int32_t(result) : Failure;
    }
    std::memcpy(vertexData, vertices.data(), vertices.size() * sizeof(ZTerrainBorderVertex));
    std::memcpy(indexData, indices.data(), indices.size() * sizeof(uint16_t));
    VertexBuffer->Unlock();
    IndexBuffer->Unlock();
    return 0;
}

void ZTerrainBorder::Render() {
    if (!Device || !VertexBuffer || !IndexBuffer)
        return;
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    Device->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Fog is saved and restored afterwards. Depth writes and blending, by contrast, end on and off
    // whatever they were before.
    DWORD fog = FALSE;
    Device->GetRenderState(D3DRS_FOGENABLE, &fog);
    Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Colour and alpha come from the vertex colour alone, and the second stage is disabled, so no
    // texture affects the band.
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    Device->SetVertexDeclaration(Declaration);
    Device->SetFVF(VertexFormat);
    Device->SetStreamSource(0, VertexBuffer, 0, sizeof(ZTerrainBorderVertex));
    Device->SetIndices(IndexBuffer);
    Device->SetVertexShader(nullptr);
    Device->SetPixelShader(nullptr);
    Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, VertexCount, 0, TriangleCount);
    Device->SetRenderState(D3DRS_FOGENABLE, fog);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void ZTerrainBorder::Release() {
    ReleaseAndClear(VertexBuffer);
    ReleaseAndClear(Declaration);
    ReleaseAndClear(IndexBuffer);
}
