// The emulated fixed-function pipeline and render targets, checked by pixels.
#include "Platform/Direct3D9/Device/FrameHold.h"
#include "Platform/Direct3D9/OpenGL/GlFunctions.h"
#include "tests/Platform/Direct3D9/PixelFixture.h"
#include "tests/Platform/Direct3D9/TestVertices.h"
#include "tests/support/TestDevice.h"

#include <cmath>
#include <cstring>

namespace {

// Position then normal, matching the order of D3DFVF_XYZ | D3DFVF_NORMAL.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
};

// Pre-transformed position plus four texture coordinates, matching D3DFVF_TEX1 with
// D3DFVF_TEXCOORDSIZE4(0).
struct ProjectedVertex {
    float x, y, z, rhw;
    float s, t, r, q;
};

// A screen rectangle covering pixels [left, right) x [top, bottom).
void DrawRect(IDirect3DDevice9* device, int left, int top, int right, int bottom, D3DCOLOR color, float z = 0.5f) {
    // Direct3D 9 pixel centres lie on integer coordinates, so shifting each edge by half a pixel
    // covers exactly the centres from left to right-1. For example, left 8 and right 16 give x
    // from 7.5 to 15.5, covering pixels 8 to 15.
    float l = float(left) - 0.5f, t = float(top) - 0.5f, r = float(right) - 0.5f, b = float(bottom) - 0.5f;
    // Strip order top-left, top-right, bottom-left, bottom-right gives two triangles that share
    // the diagonal; rhw 1 keeps the positions as given.
    ScreenVertex v[4] = {{l, t, z, 1, color}, {r, t, z, 1, color}, {l, b, z, 1, color}, {r, b, z, 1, color}};
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    // A failing ASSERT here returns only from this helper; the calling test goes on.
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), D3D_OK);
}

// Colour and alpha both from the vertex colour.
void VertexColourStage(IDirect3DDevice9* device) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
}

// Each operation is drawn into its own 8-pixel column over a red clear, so each result can be read
// on its own.
TEST_F(PixelTest, AlphaTestDiscardsAndBlendingMixes) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    PlainStates();
    VertexColourStage(device_);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device_->SetRenderState(D3DRS_ALPHAREF, 0x80);
    // Alpha 0x7F fails GREATEREQUAL 0x80, so the red clear stays at that column.
    DrawRect(device_, 0, 0, 8, 8, 0x7F0000FF);  // below the reference: discarded
    DrawRect(device_, 8, 0, 16, 8, 0x800000FF); // at the reference: drawn
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Source alpha 0x40 is about 0.25. Green becomes 255 × 0.25 ≈ 0x40 and red becomes 255 × 0.75
    // ≈ 0xBF, giving 0xBF4000 within one step.
    DrawRect(device_, 16, 0, 24, 8, 0x4000FF00);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // ONE/ONE adds source to destination: red FF + 00 = FF, blue 00 + 80 = 80, giving 0xFF0080.
    DrawRect(device_, 24, 0, 32, 8, 0xFF000080);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 4, 4), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, 12, 4), 0xFF0000FFu);
    EXPECT_COLOR_NEAR(Pixel(pixels, 20, 4), 0xFFBF4000, 1);
    EXPECT_EQ(Pixel(pixels, 28, 4), 0xFFFF0080u);
}

TEST_F(PixelTest, CullModesFollowScreenWinding) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // PlainStates is not called here, so only lighting and depth are turned off for this test.
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // Clockwise on screen (y grows downwards): top-left, top-right, bottom-left.
    ScreenVertex clockwise[3] = {
        {0, 0, 0.5f, 1, 0xFFFFFFFF}, {20, 0, 0.5f, 1, 0xFFFFFFFF}, {0, 20, 0.5f, 1, 0xFFFFFFFF}};
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    struct Case {
        DWORD cull;
        bool drawn;
    };
    // D3DCULL_CCW culls counter-clockwise faces and D3DCULL_CW clockwise ones, so only CW removes
    // this clockwise triangle.
    for (Case c : {Case{D3DCULL_CCW, true}, Case{D3DCULL_CW, false}, Case{D3DCULL_NONE, true}}) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device_->SetRenderState(D3DRS_CULLMODE, c.cull);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(ScreenVertex));
        std::vector<D3DCOLOR> pixels = ReadTarget();
        // Pixel (3,3) lies inside the triangle with corners (0,0), (20,0) and (0,20).
        EXPECT_EQ(Pixel(pixels, 3, 3), c.drawn ? 0xFFFFFFFFu : 0xFF000000u) << "cull mode " << c.cull;
    }
}

TEST_F(PixelTest, FlatShadingTakesTheFirstVertexColour) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    PlainStates();
    VertexColourStage(device_);
    device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    ScreenVertex v[3] = {{0, 0, 0.5f, 1, 0xFFFF0000}, {40, 0, 0.5f, 1, 0xFF00FF00}, {0, 40, 0.5f, 1, 0xFF0000FF}};
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ScreenVertex)), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    // Pixels near each of the three corners all show the first vertex's red, not a blend.
    EXPECT_EQ(Pixel(pixels, 2, 2), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, 30, 3), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, 3, 30), 0xFFFF0000u);
}

TEST_F(PixelTest, FogMixesTowardsTheFogColourByDistance) {
    struct Case {
        const char* name;
        D3DRENDERSTATETYPE modeState;
    };
    for (Case c : {Case{"vertex", D3DRS_FOGVERTEXMODE}, Case{"pixel", D3DRS_FOGTABLEMODE}}) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        PlainStates();
        VertexColourStage(device_);
        device_->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device_->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
        // Both fog modes are reset first, so only the mode named by the case is active.
        device_->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
        device_->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
        device_->SetRenderState(c.modeState, D3DFOG_LINEAR);
        device_->SetRenderState(D3DRS_FOGSTART, D3D9::AsDword(0.0f));
        // Linear fog with start 0 and end 1 gives factor f = 1 - z. At z = 0.25 the pixel is 0.75
        // red plus 0.25 blue ≈ 0xBF0040; at z = 0.75 it is the reverse, 0x4000BF.
        device_->SetRenderState(D3DRS_FOGEND, D3D9::AsDword(1.0f));
        // Identity transforms: a quad at z = 0.25 is a quarter of the way into the fog.
        device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        for (float z : {0.25f, 0.75f}) {
            // The near quad covers the left half of clip space and the far one the right half, so
            // one readback checks both distances.
            float left = z < 0.5f ? -1.0f : 0.0f, right = left + 1.0f;
            WorldVertex v[4] = {{left, 1, z, 0xFFFF0000},
                                {right, 1, z, 0xFFFF0000},
                                {left, -1, z, 0xFFFF0000},
                                {right, -1, z, 0xFFFF0000}};
            ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(WorldVertex)), D3D_OK);
        }
        std::vector<D3DCOLOR> pixels = ReadTarget();
        EXPECT_COLOR_NEAR(Pixel(pixels, kWidth / 4, kHeight / 2), 0xFFBF0040, 2) << c.name;
        EXPECT_COLOR_NEAR(Pixel(pixels, 3 * kWidth / 4, kHeight / 2), 0xFF4000BF, 2) << c.name;
    }
}

TEST_F(PixelTest, DirectionalLightShadesByTheNormal) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    // Global ambient 0x20 (≈0.125) times material ambient 1 adds 32 to each channel.
    device_->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    D3DMATERIAL9 material{};
    material.Diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device_->SetMaterial(&material);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    device_->SetLight(0, &light);
    device_->LightEnable(0, TRUE);
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    // Left: facing the light. Right: turned 60 degrees away, so half as bright.
    float s = std::sqrt(3.0f) / 2.0f;
    LitVertex facing[3] = {{-1, 1, 0.5f, 0, 0, -1}, {0, 1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1}};
    LitVertex turned[3] = {{0, 1, 0.5f, s, 0, -0.5f}, {1, 1, 0.5f, s, 0, -0.5f}, {0, -1, 0.5f, s, 0, -0.5f}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, facing, sizeof(LitVertex)), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, turned, sizeof(LitVertex)), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    EXPECT_COLOR_NEAR(Pixel(pixels, 4, 4), 0xFFA060FF, 2);
    EXPECT_COLOR_NEAR(Pixel(pixels, kWidth / 2 + 4, 4), 0xFF6040A0, 2);
    // With the light off, the same triangle is drawn again over the lit pixels, and only the
    // ambient term remains.
    device_->LightEnable(0, FALSE);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, facing, sizeof(LitVertex)), D3D_OK);
    EXPECT_COLOR_NEAR(Pixel(ReadTarget(), 4, 4), 0xFF202020, 1) << "ambient only";
}

struct LitColouredVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR diffuse, specular;
};

// Unpacks A8R8G8B8 into 0..1 floats, e.g. 0xFF8040FF gives red 128/255, green 64/255, blue 1 and
// alpha 1.
D3DCOLORVALUE ColourValue(D3DCOLOR colour) {
    return {float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f, float(colour & 0xFF) / 255.0f,
            float(colour >> 24) / 255.0f};
}

// Lighting whose colours all come from the material gets the material folded into its light colours before the
// draw; it draws what the same colours taken from the vertices draw, under a directional and a point light with
// ambient shares, and follows a change of the material or of the ambient level alone.
TEST_F(PixelTest, LightingFromTheMaterialDrawsWhatTheSameVertexColoursDraw) {
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DLIGHT9 directional{};
    directional.Type = D3DLIGHT_DIRECTIONAL;
    directional.Diffuse = {0.5f, 0.4f, 0.3f, 1.0f};
    directional.Ambient = {0.1f, 0.2f, 0.1f, 1.0f};
    directional.Direction = {0.3f, 0.0f, 1.0f};
    D3DLIGHT9 point{};
    point.Type = D3DLIGHT_POINT;
    point.Diffuse = {0.3f, 0.2f, 0.5f, 1.0f};
    point.Ambient = {0.05f, 0.05f, 0.2f, 1.0f};
    point.Position = {-0.5f, 0.5f, -0.5f};
    point.Range = 10.0f;
    point.Attenuation0 = 0.5f;
    point.Attenuation1 = 0.5f;
    device_->SetLight(0, &directional);
    device_->SetLight(1, &point);
    device_->LightEnable(0, TRUE);
    device_->LightEnable(1, TRUE);
    struct Colours {
        D3DCOLOR diffuse, ambient, globalAmbient;
    };
    // Each case after the first changes one input, so a folded light colour that is not rebuilt
    // after that change shows up as a mismatch.
    const Colours cases[] = {
        {0xFF8040FF, 0xFF408020, 0xFF101820},
        {0xFF20C060, 0xFF408020, 0xFF101820}, // the material's diffuse colour alone changes
        {0xFF20C060, 0xFFFFFFFF, 0xFF101820}, // its ambient colour alone
        {0xFF20C060, 0xFFFFFFFF, 0xFF403000}, // the global ambient level alone
    };
    for (const Colours& c : cases) {
        SCOPED_TRACE(c.diffuse);
        SCOPED_TRACE(c.ambient);
        SCOPED_TRACE(c.globalAmbient);
        device_->SetRenderState(D3DRS_AMBIENT, c.globalAmbient);
        D3DMATERIAL9 material{};
        material.Diffuse = ColourValue(c.diffuse);
        material.Ambient = ColourValue(c.ambient);
        // Emissive stays constant in every case, so repeated cases leave it unchanged and only the
        // listed colour differs.
        material.Emissive = {0.1f, 0.0f, 0.05f, 1.0f};
        // Set only when it changes, so that a change of the ambient level alone reaches the device alone.
        D3DMATERIAL9 current{};
        device_->GetMaterial(&current);
        if (std::memcmp(&current, &material, sizeof(material)) != 0)
            device_->SetMaterial(&material);
        // Each vertex carries the material's diffuse as its diffuse colour and the material's
        // ambient as its specular colour, so the vertex-sourced draw sees the same values.
        const LitColouredVertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1, c.diffuse, c.ambient},
                                           {1, 1, 0.5f, 0, 0, -1, c.diffuse, c.ambient},
                                           {-1, -1, 0.5f, 0, 0, -1, c.diffuse, c.ambient},
                                           {1, -1, 0.5f, 0, 0, -1, c.diffuse, c.ambient}};
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
        // With COLORVERTEX off, lighting takes its colours from the material; this is the path
        // with the colours folded into the lights.
        device_->SetRenderState(D3DRS_COLORVERTEX, FALSE);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitColouredVertex)), D3D_OK);
        const std::vector<D3DCOLOR> fromMaterial = ReadTarget();
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device_->SetRenderState(D3DRS_COLORVERTEX, TRUE);
        // Diffuse from vertex colour 1 and ambient from vertex colour 2 select the per-vertex path
        // with the same numbers.
        device_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        device_->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR2);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitColouredVertex)), D3D_OK);
        const std::vector<D3DCOLOR> fromVertices = ReadTarget();
        // A sparse grid, every 15th column of every 11th row, compares the two frames within one
        // step per channel.
        for (UINT y = 2; y < kHeight; y += 11)
            for (UINT x = 2; x < kWidth; x += 15)
                EXPECT_COLOR_NEAR(Pixel(fromMaterial, x, y), Pixel(fromVertices, x, y), 1) << x << "," << y;
        // The point light sits near the top-left corner with distance attenuation, so the two
        // corners differ only if its share is drawn.
        EXPECT_NE(Pixel(fromMaterial, 2, 2), Pixel(fromMaterial, kWidth - 3, kHeight - 3)) << "the point light's share";
    }
}

// Row-vector matrices: a turn about one axis, a scale, and their product with a move along z.
D3DMATRIX Turned(int axis, float degrees) {
    // Degrees to radians; the cosine and sine fill the two axes other than the turning axis.
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    // The other two axes in cyclic order: axis 1 (y) gives i = 2 (z) and j = 0 (x).
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    m.m[i][i] = c, m.m[i][j] = s, m.m[j][i] = -s, m.m[j][j] = c;
    return m;
}

D3DMATRIX Scaled(float x, float y, float z) {
    D3DMATRIX m{};
    m._11 = x, m._22 = y, m._33 = z, m._44 = 1.0f;
    return m;
}

// Plain 4×4 product a·b; with row vectors, a is applied first and then b.
D3DMATRIX Times(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// With directional lights alone the program takes the lights' directions in object space instead of turning every
// normal: under turned and unevenly scaled world matrices and a turned view it lights each vertex as the view-space
// lighting does (which a black point light beside them brings back).
TEST_F(PixelTest, DirectionalLightsInObjectSpaceLightAsInViewSpace) {
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    device_->SetRenderState(D3DRS_AMBIENT, 0xFF101010);
    D3DMATERIAL9 material{};
    material.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device_->SetMaterial(&material);
    D3DLIGHT9 directional{};
    directional.Type = D3DLIGHT_DIRECTIONAL;
    directional.Diffuse = {0.9f, 0.8f, 0.7f, 1.0f};
    directional.Direction = {0.4f, -0.3f, 1.0f};
    // A zero-initialized point light has all colours black, so it adds nothing to the lit colour.
    // Enabling it only takes away the directional-only case.
    D3DLIGHT9 black{};
    black.Type = D3DLIGHT_POINT;
    black.Position = {0.0f, 0.0f, -5.0f};
    black.Range = 100.0f;
    black.Attenuation0 = 1.0f;
    device_->SetLight(0, &directional);
    device_->SetLight(1, &black);
    device_->LightEnable(0, TRUE);
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    // The normals differ at each vertex and are not unit length, so the turned and scaled normals
    // differ across the quad.
    const LitVertex quad[4] = {{-0.5f, 0.5f, 0, 0.3f, 0, -1},
                               {0.5f, 0.5f, 0, -0.2f, 0.4f, -1},
                               {-0.5f, -0.5f, 0, 0, -0.3f, -1},
                               {0.5f, -0.5f, 0, 0.5f, 0.5f, -1}};
    D3DMATRIX forward = Scaled(1, 1, 1);
    // Identity plus _43 = 0.5 moves along z by 0.5 in the row-vector convention, after the turn or
    // scale it follows in each product.
    forward._43 = 0.5f;
    struct Case {
        const char* name;
        D3DMATRIX world, view;
    };
    const Case cases[] = {
        {"turned about y", Times(Turned(1, 40), forward), Scaled(1, 1, 1)},
        {"scaled unevenly and turned about z", Times(Times(Scaled(1.6f, 0.5f, 1), Turned(2, 30)), forward),
         Scaled(1, 1, 1)},
        {"turned about x under a view turned about y", Times(Turned(0, 30), forward), Turned(1, -20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->SetTransform(D3DTS_WORLD, &c.world);
        device_->SetTransform(D3DTS_VIEW, &c.view);
        std::vector<D3DCOLOR> frames[2];
        // Frame 0 is drawn with the directional light alone and frame 1 with the black point light
        // also on; frame 1 is the view-space reference.
        for (int withPointLight = 0; withPointLight < 2; ++withPointLight) {
            device_->LightEnable(1, withPointLight);
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)), D3D_OK);
            frames[withPointLight] = ReadTarget();
        }
        // Guards against the comparison passing because both frames are black.
        EXPECT_NE(Pixel(frames[0], kWidth / 2, kHeight / 2), 0xFF000000u) << "the quad covers the middle";
        for (UINT y = 1; y < kHeight; y += 3)
            for (UINT x = 1; x < kWidth; x += 3)
                EXPECT_COLOR_NEAR(Pixel(frames[0], x, y), Pixel(frames[1], x, y), 1) << x << "," << y;
    }
}

TEST_F(PixelTest, RenderToTextureKeepsTheImageUpright) {
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(
        device_->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
        D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    device_->GetRenderTarget(0, &back);
    IDirect3DSurface9* depth = nullptr;
    device_->GetDepthStencilSurface(&depth);
    // The default depth surface is set aside for the pass into the 32×32 texture and restored at
    // the line that follows the return to the back buffer.
    device_->SetDepthStencilSurface(nullptr);
    ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
    D3DVIEWPORT9 viewport;
    device_->GetViewport(&viewport);
    // Setting a render target resets the viewport to that target's full size.
    EXPECT_EQ(viewport.Width, 32u) << "the viewport follows the new target";
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    PlainStates();
    VertexColourStage(device_);
    DrawRect(device_, 0, 0, 16, 16, 0xFFFF0000); // top-left quarter red
    ASSERT_EQ(device_->SetRenderTarget(0, back), D3D_OK);
    device_->SetDepthStencilSurface(depth);

    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->SetTexture(0, target);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // A quad over the whole back buffer maps v = 0 to the top row. If the image were stored upside
    // down, the red quarter would read at the bottom-left instead of the top-left.
    struct Vertex {
        float x, y, z, rhw, u, v;
    } v[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0},
              {kWidth - 0.5f, -0.5f, 0.5f, 1, 1, 0},
              {-0.5f, kHeight - 0.5f, 0.5f, 1, 0, 1},
              {kWidth - 0.5f, kHeight - 0.5f, 0.5f, 1, 1, 1}};
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex)), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 2, 2), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, kWidth - 2, 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(pixels, 2, kHeight - 2), 0xFF0000FFu);
    device_->SetTexture(0, nullptr);
    // The Get calls added references, which are released here. Texture 0 was unbound first, so
    // reaching zero shows the device holds no reference to the target.
    depth->Release();
    back->Release();
    surface->Release();
    EXPECT_EQ(target->Release(), 0u);
}

TEST_F(PixelTest, DepthTextureComparesLikeAShadowMap) {
    IDirect3DTexture9* shadow = nullptr;
    ASSERT_EQ(device_->CreateTexture(32, 32, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_DEFAULT, &shadow, nullptr),
              D3D_OK);
    IDirect3DTexture9* colour = nullptr;
    ASSERT_EQ(
        device_->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &colour, nullptr),
        D3D_OK);
    IDirect3DSurface9 *shadowSurface = nullptr, *colourSurface = nullptr, *back = nullptr, *depth = nullptr;
    shadow->GetSurfaceLevel(0, &shadowSurface);
    colour->GetSurfaceLevel(0, &colourSurface);
    device_->GetRenderTarget(0, &back);
    device_->GetDepthStencilSurface(&depth);

    // The shadow pass: depth 0.3 over the left half of the map, 1.0 elsewhere.
    device_->SetRenderTarget(0, colourSurface);
    ASSERT_EQ(device_->SetDepthStencilSurface(shadowSurface), D3D_OK);
    // The depth map is cleared to 1.0 everywhere before the left half is drawn at 0.3.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    PlainStates();
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    VertexColourStage(device_);
    DrawRect(device_, 0, 0, 16, 32, 0xFF000000, 0.3f);

    // The scene pass: every pixel compares depth 0.5 against the map.
    device_->SetRenderTarget(0, back);
    device_->SetDepthStencilSurface(depth);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080, 1.0f, 0);
    PlainStates();
    device_->SetTexture(0, shadow);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // With COUNT4 | PROJECTED, s, t and r are divided by q = 2. s and t span 0..1 across the
    // screen, and r = 1/2 is the depth compared against the map.
    device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT4 | D3DTTFF_PROJECTED);
    // Projected coordinates: (s, t, depth) all scaled by q = 2.
    float w = kWidth - 0.5f, h = kHeight - 0.5f;
    ProjectedVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0, 1, 2},
                            {w, -0.5f, 0.5f, 1, 2, 0, 1, 2},
                            {-0.5f, h, 0.5f, 1, 0, 2, 1, 2},
                            {w, h, 0.5f, 1, 2, 2, 1, 2}};
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE4(0)), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ProjectedVertex)), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    // On the left, 0.5 is behind the stored 0.3, so the sample is black. On the right, 0.5 is in
    // front of 1.0, so it is white.
    EXPECT_EQ(Pixel(pixels, 4, kHeight / 2), 0xFF000000u) << "in shadow";
    EXPECT_EQ(Pixel(pixels, kWidth - 4, kHeight / 2), 0xFFFFFFFFu) << "lit";

    device_->SetTexture(0, nullptr);
    depth->Release();
    back->Release();
    colourSurface->Release();
    shadowSurface->Release();
    EXPECT_EQ(colour->Release(), 0u);
    EXPECT_EQ(shadow->Release(), 0u);
}

TEST_F(PixelTest, PresentedFrameReadsBackAsScreenshot) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    PlainStates();
    VertexColourStage(device_);
    DrawRect(device_, 10, 10, 20, 20, 0xFFFFFF00);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    IDirect3DSurface9* shot = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &shot, nullptr),
              D3D_OK);
    ASSERT_EQ(device_->GetFrontBufferData(0, shot), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(shot->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Rows are stepped by Pitch bytes, which may be wider than width × 4.
    auto at = [&](int x, int y) {
        return reinterpret_cast<const D3DCOLOR*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
    };
    EXPECT_EQ(at(0, 0), 0xFF102030u);
    // The right and bottom edges are exclusive, so (15,15) lies inside the yellow square and
    // (20,20) just outside it.
    EXPECT_EQ(at(15, 15), 0xFFFFFF00u);
    EXPECT_EQ(at(20, 20), 0xFF102030u);
    shot->UnlockRect();
    EXPECT_EQ(shot->Release(), 0u);
}

// A run that holds its frames draws only those it reads: a held frame's clear, draw, fill and present leave the
// pixels as they were, and a present swaps no images, so that the back buffer keeps the last frame drawn (which a
// screenshot taken after it reads).
TEST_F(PixelTest, AHeldFrameLeavesThePixelsOfTheLastFrameDrawn) {
    // The destructor turns holding off even when an ASSERT leaves the test early, so later tests
    // start unheld.
    struct HoldOff {
        ~HoldOff() { D3D9::SetFrameHold(D3D9::FrameHold::Off); }
    } holdOff;
    PlainStates();
    VertexColourStage(device_);
    // The frame in Drawn mode is cleared, drawn and presented normally.
    D3D9::SetFrameHold(D3D9::FrameHold::Drawn);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    DrawRect(device_, 10, 10, 20, 20, 0xFFFFFF00);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // In Held mode the red clear, the green square and the blue corner fill must all leave no
    // trace.
    D3D9::SetFrameHold(D3D9::FrameHold::Held);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    DrawRect(device_, 30, 10, 40, 20, 0xFF00FF00);
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
    const RECT corner{0, 0, 4, 4};
    EXPECT_EQ(device_->ColorFill(target, &corner, 0xFF0000FF), D3D_OK);
    target->Release();
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The present in Held mode swapped nothing, so the back buffer still holds the first frame.
    const std::vector<D3DCOLOR> pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 1, 1), 0xFF102030u);
    EXPECT_EQ(Pixel(pixels, 15, 15), 0xFFFFFF00u);
    EXPECT_EQ(Pixel(pixels, 35, 15), 0xFF102030u);
}

TEST_F(PixelTest, AdditionalSwapChainDrawsIntoItsOwnWindow) {
    HWND second = TestSupport::CreateHiddenWindow(40, 30);
    ASSERT_NE(second, nullptr);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = second;
    parameters.Windowed = TRUE;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DSwapChain9* chain = nullptr;
    ASSERT_EQ(device_->CreateAdditionalSwapChain(&parameters, &chain), D3D_OK);
    // A zero back-buffer width in windowed mode is filled in from the window's width of 40.
    EXPECT_EQ(parameters.BackBufferWidth, 40u) << "the size comes from the window";
    IDirect3DSurface9* chainBack = nullptr;
    ASSERT_EQ(chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &chainBack), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    device_->GetRenderTarget(0, &back);
    device_->SetRenderTarget(0, chainBack);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    ASSERT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr, D3DPRESENT_DONOTWAIT), D3D_OK);
    // The device's own target is restored before readback.
    device_->SetRenderTarget(0, back);
    IDirect3DSurface9* shot = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(40, 30, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &shot, nullptr), D3D_OK);
    ASSERT_EQ(chain->GetFrontBufferData(shot), D3D_OK);
    D3DLOCKED_RECT locked;
    shot->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(static_cast<const D3DCOLOR*>(locked.pBits)[0], 0xFF00FF00u);
    shot->UnlockRect();
    shot->Release();
    back->Release();
    chainBack->Release();
    EXPECT_EQ(chain->Release(), 0u);
    DestroyWindow(second);
}

TEST_F(PixelTest, DeviceOutlivesItsWindowQuietly) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // Clearing window_ means the fixture's field no longer names the destroyed window.
    DestroyWindow(window_);
    window_ = nullptr;
    PlainStates();
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    DrawRect(device_, 0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The texture made before the window was destroyed still releases to zero.
    EXPECT_EQ(texture->Release(), 0u);
}

// Other code on the same thread may make an OpenGL context of its own current between two calls of the device (as
// the device-layer bench does with its plain OpenGL side): the device draws into its own context all the same and
// leaves the other context's image as it was.
TEST_F(PixelTest, DeviceDrawsIntoItsOwnContextAfterAnotherWasMadeCurrent) {
    SDL_Window* other = SDL_CreateWindow("other", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(other);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    // The other context is made current and cleared to blue before any device call, so the device
    // is entered with a foreign context current.
    ASSERT_EQ(SDL_GL_MakeCurrent(other, context), 0);
    Gl::glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    Gl::glClear(GL_COLOR_BUFFER_BIT);
    Gl::glFinish();

    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    PlainStates();
    VertexColourStage(device_);
    DrawRect(device_, 0, 0, 8, 8, 0xFF00FF00);
    const std::vector<D3DCOLOR> pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(Pixel(pixels, kWidth - 2, kHeight - 2), 0xFFFF0000u);

    // The other context is made current again to check that the device's clear and draw did not
    // reach its image.
    ASSERT_EQ(SDL_GL_MakeCurrent(other, context), 0);
    uint8_t rgba[4] = {};
    // (8,8) lies in the other 16×16 window, which holds the blue clear: red 0 and blue 255.
    Gl::glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[2], 255) << "the other context's image";
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(other);
    // The device still works with the other context and window deleted.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Pixel(ReadTarget(), 2, 2), 0xFF0000FFu) << "after the other context is gone";
}

} // namespace
