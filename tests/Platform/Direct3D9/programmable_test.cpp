// Drawing with a caller's GLSL program through IProgrammableDevice9, and copies between surfaces.
#include "Platform/Direct3D9/OpenGL/GlFunctions.h"
#include "tests/Platform/Direct3D9/PixelFixture.h"
#include "tests/Platform/Direct3D9/TestVertices.h"

#include <string>

using namespace Gl;

namespace {

// Four white vertices from -1 to 1 in x and y at depth 0.5, in strip order (top-left, top-right,
// bottom-left, bottom-right); the tests draw them as two triangles and expect them to cover the
// target from pixel (2, 2) to (kWidth - 2, kHeight - 2).
const WorldVertex kFullQuad[4] = {
    {-1, 1, 0.5f, 0xFFFFFFFF}, {1, 1, 0.5f, 0xFFFFFFFF}, {-1, -1, 0.5f, 0xFFFFFFFF}, {1, -1, 0.5f, 0xFFFFFFFF}};

// Puts a GLSL 330 version line and ProgramVertexPrelude() ahead of the vertex body, so the body
// can use d3d_Position and d3d_ToGl as the test below does; the fragment source gets no prefix and
// must carry its own version line. The tests treat a returned 0 as a failed link.
GLuint BuildProgram(const std::string& vertexBody, const std::string& fragment) {
    return LinkProgram(std::string("#version 330 core\n") + ProgramVertexPrelude() + vertexBody, fragment);
}

// Sets the program's colour uniform before every draw.
class ColourUniform : public IProgramUniforms {
public:
    // Counts its calls so the test can check when the device applies uniforms, and sets `colour`
    // to opaque green, which the fragment shader writes out as 0xFF00FF00.
    void Apply(uint32_t program) override {
        ++calls;
        glUniform4f(glGetUniformLocation(program, "colour"), 0.0f, 1.0f, 0.0f, 1.0f);
    }
    int calls = 0;
};

// While a program is set, its output replaces the white vertex colour; once the program is reset
// to 0, the fixed-function pipeline draws the vertex colour again.
TEST_F(PixelTest, CallerProgramReplacesTheFixedFunctionPipeline) {
    IProgrammableDevice9* programmable = nullptr;
    // Holds a reference to the extra interface, which is released at the end of the test.
    ASSERT_EQ(device_->QueryInterface(IID_IProgrammableDevice9, reinterpret_cast<void**>(&programmable)), S_OK);
    GLuint program = BuildProgram("void main() { gl_Position = d3d_ToGl(d3d_Position); }\n",
                                  "#version 330 core\nuniform vec4 colour;\nout vec4 result;\n"
                                  "void main() { result = colour; }\n");
    ASSERT_NE(program, 0u);
    ColourUniform uniforms;
    // `uniforms` is a local, so it must outlive every draw made with this program; the device
    // calls its Apply before the draw.
    ASSERT_EQ(programmable->SetProgram(program, &uniforms), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    PlainStates();
    // Clip plane 0 in clip space keeps x >= 0: the right half.
    const float plane[4] = {1, 0, 0, 0};
    device_->SetClipPlane(0, plane);
    device_->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kFullQuad, sizeof(WorldVertex)), D3D_OK);
    // One draw with the program set gives exactly one Apply call.
    EXPECT_EQ(uniforms.calls, 1);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    // Pixel (2, 2) lies in the left half, where clip-space x < 0 gives 1*x < 0, so the plane
    // removes it and the clear colour stays.
    EXPECT_EQ(Pixel(pixels, 2, 2), 0xFF000000u);
    EXPECT_EQ(Pixel(pixels, kWidth - 2, kHeight - 2), 0xFF00FF00u);

    // Back to the fixed-function pipeline: the vertex colour again, still clipped.
    ASSERT_EQ(programmable->SetProgram(0, nullptr), D3D_OK);
    // With plane 0 disabled, the quad reaches the left half again, so (2, 2), black after the
    // clipped draw, turns white.
    device_->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kFullQuad, sizeof(WorldVertex)), D3D_OK);
    EXPECT_EQ(Pixel(ReadTarget(), 2, 2), 0xFFFFFFFFu);
    // Still 1: with no program set, the draw does not call the uniforms.
    EXPECT_EQ(uniforms.calls, 1);
    // The program is deleted only after SetProgram(0) has detached it from the device.
    glDeleteProgram(program);
    programmable->Release();
}

TEST_F(PixelTest, FixedFunctionClipPlaneCutsInWorldSpace) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    PlainStates();
    D3DMATRIX world = D3D9::IdentityMatrix();
    world._42 = 0.5f; // moves the quad up; the plane keeps world y <= 0.5
    device_->SetTransform(D3DTS_WORLD, &world);
    // Points are kept where 0*x - 1*y + 0*z + 0.5 >= 0. The quad's top, moved to world y 1.5,
    // gives -1 and is cut; its bottom at world y -0.5 gives 1 and is kept.
    const float plane[4] = {0, -1, 0, 0.5f};
    device_->SetClipPlane(0, plane);
    device_->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kFullQuad, sizeof(WorldVertex)), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    // The quad covers screen y from 1.0 down to -0.5; the plane leaves world y <= 0.5, i.e. object y <= 0.
    EXPECT_EQ(Pixel(pixels, kWidth / 2, 2), 0xFF000000u);
    // Just below the middle is inside the moved quad and on the kept side of the plane, so it
    // shows the white vertex colour.
    EXPECT_EQ(Pixel(pixels, kWidth / 2, kHeight / 2 + 2), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(pixels, kWidth / 2, kHeight - 2), 0xFF000000u) << "below the moved quad";
}

TEST_F(PixelTest, StretchRectAndColorFillCopyBetweenSurfaces) {
    IDirect3DSurface9* source = nullptr;
    ASSERT_EQ(device_->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &source, nullptr),
              D3D_OK);
    // Splits the 8x8 source into a red left half (x 0 to 3) and a blue right half (x 4 to 7); RECT
    // right and bottom are exclusive.
    RECT left{0, 0, 4, 8};
    RECT right{4, 0, 8, 8};
    ASSERT_EQ(device_->ColorFill(source, &left, 0xFFFF0000), D3D_OK);
    ASSERT_EQ(device_->ColorFill(source, &right, 0xFF0000FF), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    device_->GetRenderTarget(0, &back);
    RECT dest{8, 8, 24, 24};
    // A null source rectangle takes the whole 8x8 source, stretched onto a 16x16 destination, so
    // each source texel becomes 2x2 target pixels. For example, target x 22 maps to source x (22 -
    // 8) / 2 = 7, in the blue half.
    ASSERT_EQ(device_->StretchRect(source, nullptr, back, &dest, D3DTEXF_POINT), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 9, 9), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, 22, 22), 0xFF0000FFu);
    RECT outside{0, 0, 9, 9};
    // A source rectangle reaching x and y 9 lies outside the 8x8 surface, so the call is refused.
    EXPECT_EQ(device_->StretchRect(source, &outside, back, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
    // GetRenderTarget added a reference, which is released here; the source must then reach a
    // count of 0.
    back->Release();
    EXPECT_EQ(source->Release(), 0u);
}

TEST_F(PixelTest, CubeTextureFacesAreSampledByDirection) {
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device_->CreateCubeTexture(4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    const D3DCOLOR colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF};
    for (int face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, 0), D3D_OK);
        // Rows are addressed through Pitch because a locked row may be longer than 4 texels.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = colours[face];
        cube->UnlockRect(D3DCUBEMAP_FACES(face), 0);
    }
    PlainStates();
    device_->SetTexture(0, cube);
    // SELECTARG1 with the texture as argument makes each pixel the sampled texel alone, with no
    // vertex colour.
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    struct Vertex {
        float x, y, z, rhw;
        float s, t, r;
    };
    // TEXCOORDSIZE3 makes the single coordinate set three floats (s, t, r), matching Vertex, which
    // cube sampling needs for its direction.
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face) {
        // Each face gets its own 10-pixel column; face 2 spans 19.5 to 29.5, which covers pixels
        // 20 to 29, and is checked at x 25.
        float left = float(face * 10) - 0.5f, right = left + 10;
        const float* d = directions[face];
        // All four corners share one direction, so the whole quad samples one face.
        Vertex v[4] = {{left, -0.5f, 0.5f, 1, d[0], d[1], d[2]},
                       {right, -0.5f, 0.5f, 1, d[0], d[1], d[2]},
                       {left, 9.5f, 0.5f, 1, d[0], d[1], d[2]},
                       {right, 9.5f, 0.5f, 1, d[0], d[1], d[2]}};
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex)), D3D_OK);
    }
    std::vector<D3DCOLOR> pixels = ReadTarget();
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(Pixel(pixels, face * 10 + 5, 5), colours[face]) << "face " << face;
    device_->SetTexture(0, nullptr);
    EXPECT_EQ(cube->Release(), 0u);
}

TEST_F(PixelTest, PointSpritesSpanTheirTextureTopDown) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    // The top texel row is red and the bottom row blue, so the sprite shows which way its texture
    // coordinates run.
    static_cast<D3DCOLOR*>(locked.pBits)[0] = 0xFFFF0000;
    static_cast<D3DCOLOR*>(locked.pBits)[1] = 0xFFFF0000;
    reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + locked.Pitch)[0] = 0xFF0000FF;
    reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + locked.Pitch)[1] = 0xFF0000FF;
    texture->UnlockRect(0);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    PlainStates();
    device_->SetTexture(0, texture);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    // The point-size state holds a float's bit pattern in the DWORD; 16 gives a sprite 16 pixels
    // across, centred on the point.
    device_->SetRenderState(D3DRS_POINTSIZE, D3D9::AsDword(16.0f));
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR color;
    } point = {20, 20, 0.5f, 1, 0xFFFFFFFF};
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof(Vertex)), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 20, 14), 0xFFFF0000u) << "top half of the sprite";
    EXPECT_EQ(Pixel(pixels, 20, 25), 0xFF0000FFu) << "bottom half";
    EXPECT_EQ(Pixel(pixels, 20, 30), 0xFF000000u) << "outside the 16-pixel sprite";
    device_->SetTexture(0, nullptr);
    EXPECT_EQ(texture->Release(), 0u);
}

} // namespace
