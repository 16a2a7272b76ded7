// The editing outline of an aligned terrain decal: lines along its mesh's border vertices, drawn from the decal's
// own vertex buffer through a temporary index buffer, so that they follow the ground exactly as the mesh does.
#include "Zelkor/scene/decals/ZTerrainDecal.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/decals/ZDecalVertex.h"

#include <cstring>
#include <limits>

namespace {

// Opaque black in the ARGB packing of a D3DCOLOR.
constexpr D3DCOLOR OutlineColour = 0xFF000000;

} // namespace

// For 3 x 2 vertices: row 0 gives (0, 1), (1, 2), row 1 gives (3, 4), (4, 5), then column 0 gives
// (0, 3) and column 2 gives (2, 5). That makes 6 lines from 12 indices. A grid of up to 65536
// vertices keeps the highest number, 65535, within 16 bits.
std::vector<uint16_t> ZTerrainDecal::BorderLines(int32_t columns, int32_t rows) {
    std::vector<uint16_t> lines;
    if (columns < 2 || rows < 2 || int64_t(columns) * rows > std::numeric_limits<uint16_t>::max() + 1)
        return lines;
    auto at = [columns](int32_t column, int32_t row) { return uint16_t(row * columns + column); };
    for (const int32_t row : {0, rows - 1})
        for (int32_t column = 0; column + 1 < columns; ++column)
            lines.insert(lines.end(), {at(column, row), at(column + 1, row)});
    for (const int32_t column : {0, columns - 1})
        for (int32_t row = 0; row + 1 < rows; ++row)
            lines.insert(lines.end(), {at(column, row), at(column, row + 1)});
    return lines;
}

bool ZTerrainDecal::DrawMeshBorder() const {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    // The grid is worked out from the corners as in BuildAligned; a vertex buffer whose count
    // differs from columns x rows is not drawn from.
    const auto columns = int32_t(P1.x - P0.x + 1.0f), rows = int32_t(P1.z - P0.z + 1.0f);
    const std::vector<uint16_t> lines = BorderLines(columns, rows);
    if (!d3d || !VertexBuffer || lines.empty() || int64_t(VertexCount) != int64_t(columns) * rows)
        return false;
    IDirect3DIndexBuffer9* indices = nullptr;
    const UINT bytes = UINT(lines.size() * sizeof(uint16_t));
    // A default-pool index buffer is created and released on every call, so no buffer outlives the
    // draw.
    if (FAILED(d3d->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr)))
        return false;
    void* data = nullptr;
    if (FAILED(indices->Lock(0, bytes, &data, 0)) || !data) {
        indices->Release();
        return false;
    }
    std::memcpy(data, lines.data(), bytes);
    indices->Unlock();

    // Depth testing is off so that the lines show over the ground; only it is turned back on
    // afterwards, and the other states stay as set here.
    d3d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d3d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d3d->SetRenderState(D3DRS_TEXTUREFACTOR, OutlineColour);
    d3d->SetVertexShader(nullptr);
    d3d->SetPixelShader(nullptr);
    d3d->SetTexture(0, nullptr);
    // Fixed-function stage 0 outputs the texture factor, so every line takes the outline colour
    // whatever the vertices carry.
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    // An identity world transform, as the decal's vertices are already in world coordinates.
    d3d->SetTransform(D3DTS_WORLD, &identity);
    d3d->SetFVF(ZVERTEXDECAL_FVF);
    d3d->SetStreamSource(0, VertexBuffer, 0, sizeof(ZVERTEXDECAL));
    d3d->SetIndices(indices);
    // Each line uses two indices, so the line count is half the index count.
    d3d->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, VertexCount, 0, UINT(lines.size() / 2));
    d3d->SetIndices(nullptr);
    indices->Release();
    d3d->SetRenderState(D3DRS_ZENABLE, TRUE);
    return true;
}
