/*
 * Renders D3DX meshes, lines and a render-to-surface texture on the PixelTest device, then checks
 * single pixels of the read-back target. Each drawing test clears the target, draws between
 * BeginScene and EndScene, calls ReadTarget and compares chosen pixels through Pixel. The mesh
 * tests fill locked vertex, index and attribute buffers by hand. They read vertex buffers back to
 * check the data D3DX computes. The last test checks that the device's render target survives a
 * render-to-surface scene and that a sprite shows what was drawn into the texture.
 */
#include "Platform/D3DX9/D3DX9.h"
#include "tests/Platform/Direct3D9/PixelFixture.h"

#include <cstring>

namespace {

class D3DXMeshTest : public PixelTest {};

// Matches D3DFVF_XYZ | D3DFVF_DIFFUSE: three floats and a 32-bit colour, 16 bytes per vertex,
// which is checked against GetNumBytesPerVertex before vertices are written through this struct.
struct ColouredVertex {
    float x, y, z;
    D3DCOLOR color;
};

TEST_F(D3DXMeshTest, DrawSubsetDrawsOnlyThatAttribute) {
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(2, 4, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_DIFFUSE, device_, &mesh), D3D_OK);
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 16u);
    ColouredVertex* vertices = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices)), D3D_OK);
    vertices[0] = {-1, 1, 0.5f, 0xFFFF0000};
    vertices[1] = {1, 1, 0.5f, 0xFFFF0000};
    vertices[2] = {1, -1, 0.5f, 0xFFFF0000};
    vertices[3] = {-1, -1, 0.5f, 0xFFFF0000};
    mesh->UnlockVertexBuffer();
    uint16_t* indices = nullptr;
    ASSERT_EQ(mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices)), D3D_OK);
    const uint16_t triangles[6] = {0, 2, 3, 0, 1, 2}; // lower left, then upper right
    std::memcpy(indices, triangles, sizeof(triangles));
    mesh->UnlockIndexBuffer();
    // Face 0, the lower-left triangle {0, 2, 3}, gets attribute 0 and face 1, the upper-right {0,
    // 1, 2}, gets attribute 7; with no attribute table set, DrawSubset(7) is expected to draw face
    // 1 only.
    DWORD* attributes = nullptr;
    ASSERT_EQ(mesh->LockAttributeBuffer(0, &attributes), D3D_OK);
    attributes[0] = 0;
    attributes[1] = 7;
    mesh->UnlockAttributeBuffer();

    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    PlainStates();
    device_->BeginScene();
    ASSERT_EQ(mesh->DrawSubset(7), D3D_OK);
    device_->EndScene();
    auto pixels = ReadTarget();
    // The top-right corner lies in face 1 and turns red; the bottom-left corner lies in face 0 and
    // keeps the black clear colour.
    EXPECT_EQ(Pixel(pixels, kWidth - 4, 4), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, 4, kHeight - 4), 0xFF000000u);

    // Fields in order: attribute 0, faces from 0, 1 face, vertices from 0, 4 vertices. The target
    // is not cleared before this draw, so only the bottom-left pixel shows whether subset 0 now
    // draws face 0.
    const D3DXATTRIBUTERANGE range{0, 0, 1, 0, 4};
    ASSERT_EQ(mesh->SetAttributeTable(&range, 1), D3D_OK);
    device_->BeginScene();
    mesh->DrawSubset(0);
    device_->EndScene();
    pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 4, kHeight - 4), 0xFFFF0000u);
    // Faces from 1 for 2 faces would reach face 2, but the mesh has only faces 0 and 1, so the
    // table is expected to be refused.
    const D3DXATTRIBUTERANGE outside{0, 1, 2, 0, 4};
    EXPECT_EQ(mesh->SetAttributeTable(&outside, 1), D3DERR_INVALIDCALL);
    mesh->Release();

    ID3DXMesh* large = nullptr;
    // 70000 vertices cannot all be named by 16-bit indices, whose largest value is 65535, so
    // creation is expected to fail unless D3DXMESH_32BIT asks for 32-bit indices.
    EXPECT_EQ(D3DXCreateMeshFVF(1, 70000, D3DXMESH_MANAGED, D3DFVF_XYZ, device_, &large), D3DERR_INVALIDCALL);
    ASSERT_EQ(D3DXCreateMeshFVF(1, 70000, D3DXMESH_MANAGED | D3DXMESH_32BIT, D3DFVF_XYZ, device_, &large), D3D_OK);
    large->Release();
}

// A flat quad in the x-z plane whose u runs along +x and v along +z, in the engine's 32-byte vertex.
struct StandardVertex {
    float x, y, z, nx, ny, nz, u, v;
};

TEST_F(D3DXMeshTest, CloneToTangentLayoutAndComputeTheFrame) {
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(2, 4, 0, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, device_, &mesh), D3D_OK);
    const StandardVertex vertices[4] = {
        {0, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 1, 0}, {2, 0, 2, 0, 0, 0, 1, 1}, {0, 0, 2, 0, 0, 0, 0, 1}};
    void* data = nullptr;
    mesh->LockVertexBuffer(0, &data);
    std::memcpy(data, vertices, sizeof(vertices));
    mesh->UnlockVertexBuffer();
    uint16_t* indices = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices));
    const uint16_t triangles[6] = {0, 2, 1, 0, 3, 2};
    std::memcpy(indices, triangles, sizeof(triangles));
    mesh->UnlockIndexBuffer();

    // Byte offsets: position 0, tangent 12, binormal 24, normal 36, first texture set 48, second
    // 56, making a 64-byte vertex of 16 floats; the source has no tangent, binormal or second set
    // to copy into the clone.
    const D3DVERTEXELEMENT9 layout[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
                                        {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
                                        {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
                                        {0, 48, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                                        {0, 56, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
                                        D3DDECL_END()};
    ID3DXMesh* clone = nullptr;
    ASSERT_EQ(mesh->CloneMesh(D3DXMESH_MANAGED, layout, device_, &clone), D3D_OK);
    mesh->Release();
    ASSERT_EQ(clone->GetNumBytesPerVertex(), 64u);
    ID3DXMesh* framed = nullptr;
    // The source normals are all zero, so D3DXTANGENT_CALCULATE_NORMALS has the normals computed
    // too; the frame comes from texture set 0 and is written into a new mesh, with no adjacency
    // passed.
    ASSERT_EQ(D3DXComputeTangentFrameEx(clone, D3DDECLUSAGE_TEXCOORD, 0, D3DDECLUSAGE_TANGENT, 0, D3DDECLUSAGE_BINORMAL,
                                        0, D3DDECLUSAGE_NORMAL, 0, D3DXTANGENT_CALCULATE_NORMALS, nullptr, -1.01f,
                                        -1.01f, -1.01f, &framed, nullptr),
              D3D_OK);
    clone->Release();
    float* framedData = nullptr;
    ASSERT_EQ(framed->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&framedData)), D3D_OK);
    for (int v = 0; v < 4; ++v) {
        // Float indices are the byte offsets over 4: 0 position x, 3 tangent x, 8 binormal z, 10
        // normal y, 12 first u, 14 second u. As u goes 0 to 1 while x goes 0 to 2, and v likewise
        // with z, the tangent should be +x and the binormal +z; the normal's sign follows the
        // winding, hence fabs.
        const float* vertex = framedData + v * 16;
        EXPECT_EQ(vertex[0], vertices[v].x);          // copied position
        EXPECT_NEAR(vertex[3], 1, 1e-5f);             // tangent along +x
        EXPECT_NEAR(vertex[8], 1, 1e-5f);             // binormal along +z
        EXPECT_NEAR(std::fabs(vertex[10]), 1, 1e-5f); // normal along y
        EXPECT_EQ(vertex[12], vertices[v].u);
        EXPECT_EQ(vertex[14], 0.0f); // the second set did not exist
    }
    framed->UnlockVertexBuffer();
    framed->Release();
}

TEST_F(D3DXMeshTest, BoxHasOutwardNormalsAndClosedAdjacency) {
    ID3DXMesh* box = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    // A 2 × 4 × 6 box is expected to have 24 vertices (4 per side, each side keeping its own
    // normal), 12 triangles, and 3 neighbours per triangle, 36 in all, none 0xFFFFFFFF, the value
    // for an edge without a neighbour.
    ASSERT_EQ(D3DXCreateBox(device_, 2, 4, 6, &box, &adjacency), D3D_OK);
    EXPECT_EQ(box->GetNumVertices(), 24u);
    EXPECT_EQ(box->GetNumFaces(), 12u);
    const auto* neighbours = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    for (DWORD i = 0; i < 36; ++i)
        EXPECT_NE(neighbours[i], 0xFFFFFFFFu) << i;
    adjacency->Release();

    // Read as position then normal; the bounding box of the positions is expected to be half the
    // sizes, ±1, ±2, ±3, so the box is centred on the origin.
    struct Vertex {
        D3DXVECTOR3 position, normal;
    }* vertices = nullptr;
    ASSERT_EQ(box->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices)), D3D_OK);
    D3DXVECTOR3 low, high;
    D3DXComputeBoundingBox(&vertices[0].position, 24, sizeof(Vertex), &low, &high);
    EXPECT_EQ(low, D3DXVECTOR3(-1, -2, -3));
    EXPECT_EQ(high, D3DXVECTOR3(1, 2, 3));
    std::vector<D3DXVECTOR3> normals;
    for (int i = 0; i < 24; ++i) {
        // With the box centred on the origin, a positive dot product of a normal with its position
        // means the normal points outward.
        EXPECT_GT(D3DXVec3Dot(&vertices[i].normal, &vertices[i].position), 0) << i;
        normals.push_back(vertices[i].normal);
        // Zeroing the normals before D3DXComputeNormals lets the exact comparison below show the
        // recomputed normals equal those the box was made with.
        vertices[i].normal = D3DXVECTOR3();
    }
    box->UnlockVertexBuffer();
    ASSERT_EQ(D3DXComputeNormals(box, nullptr), D3D_OK);
    box->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&vertices));
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(vertices[i].normal, normals[size_t(i)]) << i;
    box->UnlockVertexBuffer();
    box->Release();
}

// The thin line has the default width along y = 5, so row 5 is white and row 6 black. After
// SetWidth(5) inside the same Begin/End, the line at y = 20 is expected to cover rows 18 to 22,
// two either side, leaving row 24 black.
TEST_F(D3DXMeshTest, LinesOfOneAndFivePixels) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ID3DXLine* line = nullptr;
    ASSERT_EQ(D3DXCreateLine(device_, &line), D3D_OK);
    const D3DXVECTOR2 thin[2] = {{5, 5}, {30, 5}};
    const D3DXVECTOR2 thick[2] = {{5, 20}, {30, 20}};
    device_->BeginScene();
    ASSERT_EQ(line->Begin(), D3D_OK);
    EXPECT_EQ(line->Draw(thin, 2, 0xFFFFFFFF), D3D_OK);
    line->SetWidth(5);
    EXPECT_EQ(line->Draw(thick, 2, 0xFF00FF00), D3D_OK);
    ASSERT_EQ(line->End(), D3D_OK);
    device_->EndScene();
    line->Release();
    const auto pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 10, 5), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(pixels, 10, 6), 0xFF000000u);
    for (UINT y = 18; y <= 22; ++y)
        EXPECT_EQ(Pixel(pixels, 10, y), 0xFF00FF00u) << y;
    EXPECT_EQ(Pixel(pixels, 10, 24), 0xFF000000u);
}

TEST_F(D3DXMeshTest, RenderToSurfaceDrawsIntoATextureAndRestoresTheTarget) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device_, 16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    ID3DXRenderToSurface* renderToSurface = nullptr;
    // The 16 × 8 surface of the texture is the target of the render-to-surface scene, which clears
    // it to blue together with a D24S8 depth buffer.
    ASSERT_EQ(D3DXCreateRenderToSurface(device_, 16, 8, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D24S8, &renderToSurface), D3D_OK);
    IDirect3DSurface9* before = nullptr;
    device_->GetRenderTarget(0, &before);
    device_->BeginScene(); // the caller's frame stays open around the render-to-surface scene
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(renderToSurface->BeginScene(surface, nullptr), D3D_OK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the caller's scene goes on, no scene in a scene";
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    ASSERT_EQ(renderToSurface->EndScene(D3DX_FILTER_NONE), D3D_OK);
    // The device's own EndScene still succeeds after the render-to-surface scene ends, so the
    // outer scene stayed open throughout.
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    IDirect3DSurface9* after = nullptr;
    device_->GetRenderTarget(0, &after);
    // GetRenderTarget adds a reference to each surface it returns, so both are released after the
    // comparison.
    EXPECT_EQ(after, before);
    after->Release();
    before->Release();
    surface->Release();
    renderToSurface->Release();

    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ID3DXSprite* sprite = nullptr;
    D3DXCreateSprite(device_, &sprite);
    device_->BeginScene();
    sprite->Begin(0);
    // The whole texture is drawn with its top-left at the target's origin, covering x 0 to 15 and
    // y 0 to 7: (15, 7) is the last blue pixel and (16, 7) stays black.
    sprite->Draw(texture, nullptr, nullptr, nullptr, 0xFFFFFFFF);
    sprite->End();
    device_->EndScene();
    sprite->Release();
    texture->Release();
    const auto pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 15, 7), 0xFF0000FFu);
    EXPECT_EQ(Pixel(pixels, 16, 7), 0xFF000000u);
}

} // namespace
