#include "tests/Platform/Direct3D9/PixelFixture.h"
#include "tests/Platform/Direct3D9/TestVertices.h"

#include <cmath>
#include <cstring>

namespace {

constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr DWORD kTexturedScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A screen-space rectangle as a strip; corners at the given pixel edges (the half-pixel offset is the caller's).
void DrawRect(IDirect3DDevice9* device, float left, float top, float right, float bottom, D3DCOLOR color,
              float z = 0.5f) {
    ScreenVertex v[4] = {
        {left, top, z, 1, color}, {right, top, z, 1, color}, {left, bottom, z, 1, color}, {right, bottom, z, 1, color}};
    device->SetFVF(kScreenFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), D3D_OK);
}

TEST_F(PixelTest, ClearFillsTheViewportWithTheColour) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0), D3D_OK);
    D3DVIEWPORT9 viewport{8, 4, 16, 8, 0.0f, 1.0f};
    device_->SetViewport(&viewport);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 0, 0), 0xFF204060u);
    EXPECT_EQ(Pixel(pixels, 8, 4), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, 23, 11), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, 24, 11), 0xFF204060u);
    EXPECT_EQ(Pixel(pixels, 23, 12), 0xFF204060u);
}

TEST_F(PixelTest, PretransformedVerticesHitPixelCentres) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    PlainStates();
    // Pixel centres lie on whole coordinates: a rectangle from -0.5 to 3.5 covers pixels 0 to 3 exactly.
    DrawRect(device_, 1.5f, 2.5f, 5.5f, 4.5f, 0xFF00FF00);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    for (UINT y = 0; y < 8; ++y) {
        for (UINT x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x <= 5 && y >= 3 && y <= 4;
            EXPECT_EQ(Pixel(pixels, x, y), inside ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
        }
    }
}

// A viewport whose depth range starts above 0 (as the engine's render device sets it) still shows screen-space
// shapes at any depth: their depth is clamped into the range, not clipped, and the clamped depth is what the depth
// test compares.
TEST_F(PixelTest, PretransformedDepthIsClampedIntoTheViewportsRange) {
    D3DVIEWPORT9 viewport{0, 0, 16, 16, 0.1f, 1.0f};
    device_->SetViewport(&viewport);
    for (float z : {0.0f, 0.05f, 0.5f, 1.0f}) {
        SCOPED_TRACE(z);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        PlainStates();
        DrawRect(device_, -0.5f, -0.5f, 15.5f, 15.5f, 0xFF00FF00, z);
        EXPECT_EQ(Pixel(ReadTarget(), 8, 8), 0xFF00FF00u);
    }
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    PlainStates();
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    DrawRect(device_, -0.5f, -0.5f, 15.5f, 15.5f, 0xFF00FF00, 0.0f);
    DrawRect(device_, -0.5f, -0.5f, 7.5f, 15.5f, 0xFFFF0000, 0.15f);
    DrawRect(device_, 7.5f, -0.5f, 15.5f, 15.5f, 0xFF0000FF, 0.05f);
    const std::vector<D3DCOLOR> pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 4, 8), 0xFF00FF00u) << "behind the depth 0.1 that depth 0 was clamped to";
    EXPECT_EQ(Pixel(pixels, 12, 8), 0xFF0000FFu) << "clamped to the same depth 0.1, which passes less-or-equal";
}

// The depth bias is a depth, whatever the depth buffer's format: a decal drawn with the bias of the ground's decals
// (-0.00002) over a unit 0.001 nearer the camera leaves the unit whole, and at the unit's own depth the biased decal
// passes a less-than test. A 16-bit buffer counts the bias in its own steps, not in those of a 24-bit one.
TEST_F(PixelTest, DepthBiasIsTheSameDepthInEveryDepthFormat) {
    for (const D3DFORMAT format : {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8}) {
        SCOPED_TRACE(D3D9::FormatName(format));
        IDirect3DSurface9* depth = nullptr;
        ASSERT_EQ(device_->CreateDepthStencilSurface(16, 16, format, D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr),
                  D3D_OK);
        IDirect3DSurface9* previous = nullptr;
        device_->GetDepthStencilSurface(&previous);
        device_->SetDepthStencilSurface(depth);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        PlainStates();
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        DrawRect(device_, -0.5f, -0.5f, 7.5f, 15.5f, 0xFF00FF00, 0.5f);
        DrawRect(device_, 7.5f, -0.5f, 15.5f, 15.5f, 0xFF00FF00, 0.5f);
        const float bias = -0.00002f;
        device_->SetRenderState(D3DRS_DEPTHBIAS, *reinterpret_cast<const DWORD*>(&bias));
        device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        DrawRect(device_, -0.5f, -0.5f, 7.5f, 15.5f, 0xFFFF0000, 0.501f);
        DrawRect(device_, 7.5f, -0.5f, 15.5f, 15.5f, 0xFF0000FF, 0.5f);
        device_->SetRenderState(D3DRS_DEPTHBIAS, 0);
        const std::vector<D3DCOLOR> pixels = ReadTarget();
        EXPECT_EQ(Pixel(pixels, 4, 8), 0xFF00FF00u) << "the decal behind the unit stays hidden";
        EXPECT_EQ(Pixel(pixels, 12, 8), 0xFF0000FFu) << "the decal at the ground's own depth is drawn over it";
        device_->SetDepthStencilSurface(previous);
        if (previous)
            previous->Release();
        depth->Release();
    }
}

// Fills a 2x2 texture with four A8R8G8B8 texels and draws it over the whole target with point sampling.
TEST_F(PixelTest, TexturedQuadShowsTheTexels) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    auto* row0 = static_cast<D3DCOLOR*>(locked.pBits);
    auto* row1 = reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + locked.Pitch);
    row0[0] = 0xFFFF0000;
    row0[1] = 0xFF00FF00;
    row1[0] = 0xFF0000FF;
    row1[1] = 0xFFFFFFFF;
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    PlainStates();
    device_->SetTexture(0, texture);
    float w = float(kWidth) - 0.5f, h = float(kHeight) - 0.5f;
    TexturedScreenVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                 {w, -0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                 {-0.5f, h, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                 {w, h, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
    device_->SetFVF(kTexturedScreenFvf);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexturedScreenVertex)), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, kWidth - 2, 1), 0xFF00FF00u);
    EXPECT_EQ(Pixel(pixels, 1, kHeight - 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(pixels, kWidth - 2, kHeight - 2), 0xFFFFFFFFu);
    device_->SetTexture(0, nullptr);
    EXPECT_EQ(texture->Release(), 0u);
}

// Two quads in one vertex buffer; the second is drawn by the same 32-bit indices shifted by the base vertex,
// through a vertex declaration instead of a flexible vertex format.
// A dynamic buffer refilled in part with a discard lock draws what was just written, while a draw made before
// the discard still shows the content it was made with; a no-overwrite lock after it adds to the new content.
TEST_F(PixelTest, DiscardLocksOfPartOfADynamicBufferDrawWhatWasWritten) {
    auto quad = [](float left, D3DCOLOR color, ScreenVertex out[4]) {
        const ScreenVertex corners[4] = {{left - 0.5f, -0.5f, 0.5f, 1, color},
                                         {left + 9.5f, -0.5f, 0.5f, 1, color},
                                         {left - 0.5f, 9.5f, 0.5f, 1, color},
                                         {left + 9.5f, 9.5f, 0.5f, 1, color}};
        memcpy(out, corners, sizeof corners);
    };
    constexpr UINT kQuadBytes = 4 * sizeof(ScreenVertex);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(64 * kQuadBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kScreenFvf,
                                          D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    PlainStates();
    device_->SetFVF(kScreenFvf);
    device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    quad(0.0f, 0xFFFF0000, static_cast<ScreenVertex*>(data));
    buffer->Unlock();
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);

    ASSERT_EQ(buffer->Lock(0, kQuadBytes, &data, D3DLOCK_DISCARD), D3D_OK);
    quad(20.0f, 0xFF00FF00, static_cast<ScreenVertex*>(data));
    buffer->Unlock();
    ASSERT_EQ(buffer->Lock(kQuadBytes, kQuadBytes, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
    quad(40.0f, 0xFF0000FF, static_cast<ScreenVertex*>(data));
    buffer->Unlock();
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);

    std::vector<D3DCOLOR> pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 5, 5), 0xFFFF0000u) << "the draw before the discard";
    EXPECT_EQ(Pixel(pixels, 25, 5), 0xFF00FF00u) << "the range the discard lock wrote";
    EXPECT_EQ(Pixel(pixels, 45, 5), 0xFF0000FFu) << "the range added without overwriting";
    EXPECT_EQ(Pixel(pixels, 15, 5), 0xFF000000u);
    device_->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(PixelTest, IndexedDrawsAddTheBaseVertex) {
    ScreenVertex quads[8] = {
        {-0.5f, -0.5f, 0.5f, 1, 0xFFFF0000}, {9.5f, -0.5f, 0.5f, 1, 0xFFFF0000},  {-0.5f, 9.5f, 0.5f, 1, 0xFFFF0000},
        {9.5f, 9.5f, 0.5f, 1, 0xFFFF0000},   {19.5f, -0.5f, 0.5f, 1, 0xFF00FF00}, {29.5f, -0.5f, 0.5f, 1, 0xFF00FF00},
        {19.5f, 9.5f, 0.5f, 1, 0xFF00FF00},  {29.5f, 9.5f, 0.5f, 1, 0xFF00FF00},
    };
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof(quads), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices, nullptr),
              D3D_OK);
    ASSERT_EQ(device_->CreateIndexBuffer(sizeof(indices), D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED,
                                         &indexBuffer, nullptr),
              D3D_OK);
    void* data = nullptr;
    vertices->Lock(0, 0, &data, 0);
    memcpy(data, quads, sizeof(quads));
    vertices->Unlock();
    indexBuffer->Lock(0, 0, &data, 0);
    memcpy(data, indices, sizeof(indices));
    indexBuffer->Unlock();
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    PlainStates();
    device_->SetVertexDeclaration(declaration);
    device_->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex));
    device_->SetIndices(indexBuffer);
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, 15, 5), 0xFF000000u);
    EXPECT_EQ(Pixel(pixels, 25, 5), 0xFF00FF00u);
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetIndices(nullptr);
    device_->SetVertexDeclaration(nullptr);
    EXPECT_EQ(declaration->Release(), 0u);
    EXPECT_EQ(indexBuffer->Release(), 0u);
    EXPECT_EQ(vertices->Release(), 0u);
}

} // namespace
