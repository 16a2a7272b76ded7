/*
 * A round ground mark. Create lays a unit grid of vertices over the square around the circle, sets
 * their heights from the terrain, uploads the grid and holds one or two textures. Update is called
 * each frame: it either grows the radius towards FinalRadius or counts down LifeTime, and it
 * returns false when the decal is finished. GetOpacity fades the mark by whichever of the two is
 * in use. Render draws with fixed-function states and scales the texture by the current radius.
 */
#include "Zelkor/scene/decals/ZBlastDecal.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZGroundPass.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A small lift above the terrain height given to each vertex.
constexpr float HeightAboveGround = 0.022f;
constexpr DWORD SingleFormat = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr DWORD DoubleFormat = D3DFVF_XYZ | D3DFVF_TEX2;
// A coordinate beyond this is no map position.
constexpr float MaxCoordinate = 1.0e5f;

} // namespace

ZBlastDecal::~ZBlastDecal() {
    Release();
    Hold(First, nullptr);
    Hold(Second, nullptr);
}

// The new reference is taken before the old one is released, so holding the same texture again is
// harmless.
void ZBlastDecal::Hold(ZTexture*& slot, ZTexture* texture) {
    if (texture)
        texture->AddRef();
    if (slot)
        slot->Release();
    slot = texture;
}

void ZBlastDecal::Release() {
    ZReleaseDeviceObject(VertexBuffer);
    ZReleaseDeviceObject(IndexBuffer);
}

bool ZBlastDecal::Create(const ZVector2& centre, float radius, ZTexture* first, ZTexture* second,
                         const ZTerrain* terrain) {
    Release();
    Vertices.clear();
    Bands.clear();
    VertexCount = TriangleCount = 0;
    Hold(First, first);
    Hold(Second, second);
    // The negated comparisons also reject NaN centres and radii.
    if (!(std::fabs(centre.x) < MaxCoordinate) || !(std::fabs(centre.y) < MaxCoordinate) || !(radius >= 0.0f) ||
        !(radius < MaxCoordinate))
        return false;
    // Centre (10.5, 3) with radius 2 gives x from 8 to 13 and z from 1 to 5. That makes PerRow 6
    // and Rows 5, so 30 vertices and 40 triangles.
    MinX = static_cast<int32_t>(std::floor(centre.x - radius));
    MinZ = static_cast<int32_t>(std::floor(centre.y - radius));
    MaxX = static_cast<int32_t>(std::ceil(centre.x + radius));
    MaxZ = static_cast<int32_t>(std::ceil(centre.y + radius));
    PerRow = static_cast<uint32_t>(std::abs(MaxX - MinX)) + 1;
    Rows = static_cast<uint32_t>(std::abs(MaxZ - MinZ)) + 1;
    // The product is taken in 64 bits, so a huge grid cannot wrap around before it is checked
    // against MaxVertices.
    if (uint64_t(PerRow) * Rows > MaxVertices)
        return false;
    VertexCount = PerRow * Rows;
    // Each grid cell gets two triangles. A grid that is one row or one column wide gets none, and
    // Create then returns early without making buffers.
    TriangleCount = (PerRow - 1) * (Rows - 1) * 2;
    Vertices.reserve(VertexCount);
    for (int32_t z = MinZ; z <= MaxZ; ++z)
        for (int32_t x = MinX; x <= MaxX; ++x) {
            const float height = terrain ? terrain->GetHeight(x, z) : 0.0f;
            // UV is the vertex's offset from the centre in world units, and Render later divides
            // it by the radius.
            Vertices.push_back({static_cast<float>(x), height + HeightAboveGround, static_cast<float>(z),
                                static_cast<float>(x) - centre.x, static_cast<float>(z) - centre.y});
        }
    std::vector<uint32_t> indices;
    indices.reserve(size_t(TriangleCount) * 3);
    for (uint32_t r = 0; r + 1 < Rows; ++r)
        for (uint32_t c = 0; c + 1 < PerRow; ++c) {
            const uint32_t i = r * PerRow + c, w = PerRow;
            // For the cell whose top-left vertex is i, the triangles are (i, i+w, i+1) and (i+1,
            // i+w, i+w+1).
            indices.insert(indices.end(), {i, i + w, i + 1, i + 1, i + w, i + w + 1});
        }
    std::vector<uint16_t> banded;
    Bands = ZSplitIntoBands(indices, banded);
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!d3d || TriangleCount == 0)
        return true;
    const bool single = Second == nullptr;
    // Each vertex takes 5 floats (position and one UV), or 7 when a second texture adds a copy of
    // the same UV; the memcpy below copies only that many.
    const UINT stride = single ? 20 : 28;
    void* data = nullptr;
    if (FAILED(d3d->CreateVertexBuffer(VertexCount * stride, D3DUSAGE_WRITEONLY, single ? SingleFormat : DoubleFormat,
                                       D3DPOOL_DEFAULT, &VertexBuffer, nullptr)) ||
        FAILED(VertexBuffer->Lock(0, 0, &data, 0))) {
        // A refused buffer still returns true, with the buffers released.
        Release();
        return true;
    }
    auto* out = static_cast<uint8_t*>(data);
    for (const Vertex& v : Vertices) {
        const float values[7] = {v.X, v.Y, v.Z, v.U, v.V, v.U, v.V};
        std::memcpy(out, values, stride);
        out += stride;
    }
    VertexBuffer->Unlock();
    if (FAILED(d3d->CreateIndexBuffer(UINT(banded.size() * sizeof(uint16_t)), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                      D3DPOOL_DEFAULT, &IndexBuffer, nullptr)) ||
        FAILED(IndexBuffer->Lock(0, 0, &data, 0))) {
        Release();
        return true;
    }
    std::memcpy(data, banded.data(), banded.size() * sizeof(uint16_t));
    IndexBuffer->Unlock();
    return true;
}

bool ZBlastDecal::Update(float dt) {
    // A final radius of 0 or below has nowhere to grow: the decal is done.
    if (!(FinalRadius > 0.0f))
        return false;
    // A decal that does not grow lives by its life time alone, at the radius it has.
    if (Speed != 0.0f) {
        // The factor never drops below 0.2, so the radius reaches FinalRadius in finite time. For
        // example, Radius 0, FinalRadius 10, Speed 5 and dt 0.1 add 0.6, and near the end each
        // step adds about 0.1.
        Radius += (1.2f - Radius / FinalRadius) * Speed * dt;
        const bool grown = Radius >= FinalRadius;
        if (Second) {
            if (grown && SecondRadius >= SecondFinalRadius)
                return false;
            // Once grown, with a second texture present, the first texture is no longer set for
            // drawing.
            if (grown)
                First = nullptr;
        } else if (grown) {
            return false;
        }
    }
    Elapsed += dt;
    if (Speed != 0.0f)
        return true;
    // Only a decal that does not grow can expire by time, once Elapsed passes LifeTime.
    return Elapsed <= LifeTime;
}

float ZBlastDecal::GetOpacity() const {
    float opacity;
    // A fixed-size decal fades linearly over its life: Elapsed 1 of LifeTime 4 gives 0.75. A
    // growing one fades as its radius moves from StartRadius to FinalRadius, and an empty range
    // gives 0.
    if (Speed == 0.0f)
        opacity = LifeTime > 0.0f ? 1.0f - Elapsed / LifeTime : 0.0f;
    else
        opacity = FinalRadius > StartRadius ? 1.0f - (Radius - StartRadius) / (FinalRadius - StartRadius) : 0.0f;
    // The clamp keeps opacity in 0..1 when the radius overshoots FinalRadius or Elapsed passes
    // LifeTime.
    return std::clamp(opacity, 0.0f, 1.0f);
}

void ZBlastDecal::Render(ZRenderDevice*) const {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    // Nothing is drawn below a radius of 0.1, which also keeps 1/Radius in the texture transform
    // bounded.
    if (!d3d || Radius < 0.1f || !HasBuffers())
        return;
    d3d->SetTexture(0, static_cast<IDirect3DBaseTexture9*>(First ? First->GetCustomData() : nullptr));
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // With Blend set the mark is alpha-blended over the ground; otherwise it is added to it.
    d3d->SetRenderState(D3DRS_DESTBLEND, Blend ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
    D3DMATRIX saved{};
    // The caller's texture transform is saved here and put back after drawing.
    d3d->GetTransform(D3DTS_TEXTURE0, &saved);
    if (First) {
        D3DMATRIX transform{};
        // Texture coordinates become offset/Radius + 0.5, so the centre maps to 0.5 and a step of
        // one radius moves the coordinate by 1.
        transform.m[0][0] = 1.0f / Radius;
        transform.m[1][1] = 1.0f / Radius;
        transform.m[2][0] = 0.5f;
        transform.m[2][1] = 0.5f;
        transform.m[2][2] = 1.0f;
        transform.m[3][3] = 1.0f;
        d3d->SetTransform(D3DTS_TEXTURE0, &transform);
        d3d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    }
    D3DMATERIAL9 material{};
    // The material's diffuse alpha carries the fade, which the alpha stage multiplies by the
    // texture's alpha.
    material.Diffuse = {1.0f, 1.0f, 1.0f, GetOpacity()};
    d3d->SetMaterial(&material);
    d3d->SetFVF(Second ? DoubleFormat : SingleFormat);
    d3d->SetStreamSource(0, VertexBuffer, 0, Second ? 28 : 20);
    d3d->SetIndices(IndexBuffer);
    for (const ZDecalMeshBand& band : Bands)
        d3d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(band.BaseVertex), 0, band.VertexCount,
                                  band.FirstIndex, band.TriangleCount);
    // Transform flags are turned off whether or not this call turned them on.
    d3d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d3d->SetTransform(D3DTS_TEXTURE0, &saved);
}
