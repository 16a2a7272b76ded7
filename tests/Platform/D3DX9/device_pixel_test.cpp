#include "Platform/D3DX9/D3DX9.h"
#include "Platform/D3DX9/Images/ImageFile.h"
#include "Platform/Direct3D9/OpenGL/GlFunctions.h"
#include "tests/Platform/Direct3D9/PixelFixture.h"
#include "tests/Platform/D3DX9/dds_test_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Pixels lit brighter than this count as drawn text.
constexpr int kInk = 0x40;

int Brightness(D3DCOLOR c) {
    return std::max({int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)});
}

class D3DXPixelTest : public PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        device_->BeginScene();
    }
    void TearDown() override {
        device_->EndScene();
        PixelTest::TearDown();
    }
    void DrawSprite(IDirect3DTexture9* texture, const RECT* source, float x, float y, D3DCOLOR color) {
        ID3DXSprite* sprite = nullptr;
        ASSERT_EQ(D3DXCreateSprite(device_, &sprite), D3D_OK);
        ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
        const D3DXVECTOR3 position(x, y, 0);
        ASSERT_EQ(sprite->Draw(texture, source, nullptr, &position, color), D3D_OK);
        ASSERT_EQ(sprite->End(), D3D_OK);
        sprite->Release();
    }
};

// An 8x8 DXT1 file of four solid 4x4 blocks: red, green / blue, white.
std::vector<uint8_t> FourBlockDxt1() {
    auto file = dds_test::MakeDds(dds_test::Dxt(1, 8, 8, 1), 32);
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (int block = 0; block < 4; ++block) {
        uint8_t* p = file.data() + 128 + block * 8;
        std::memcpy(p, &colours[block], 2);
        std::memset(p + 2, 0, 6); // second end point black, every texel index 0
    }
    return file;
}

TEST_F(D3DXPixelTest, DxtTextureLoadsKeyedAndDraws) {
    const auto file = FourBlockDxt1();
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &info), D3D_OK);
    EXPECT_EQ(info.Format, D3DFMT_DXT1);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device_, file.data(), UINT(file.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0xFFFF0000, nullptr, nullptr, &texture),
              D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_DXT1);
    EXPECT_EQ(desc.Width, 8u);
    ASSERT_NO_FATAL_FAILURE(DrawSprite(texture, nullptr, 10, 10, 0xFFFFFFFF));
    texture->Release();
    const auto pixels = ReadTarget();
    EXPECT_EQ(Pixel(pixels, 11, 11), 0xFF000000u); // the red block was keyed out
    EXPECT_COLOR_NEAR(Pixel(pixels, 15, 11), 0xFF00FF00u, 8);
    EXPECT_COLOR_NEAR(Pixel(pixels, 10, 17), 0xFF0000FFu, 8);
    EXPECT_COLOR_NEAR(Pixel(pixels, 17, 17), 0xFFFFFFFFu, 8);
    EXPECT_EQ(Pixel(pixels, 18, 17), 0xFF000000u);
    EXPECT_EQ(Pixel(pixels, 9, 10), 0xFF000000u);
}

TEST_F(D3DXPixelTest, SpriteDrawsItsSourceRectangleTinted) {
    std::vector<uint32_t> texels(16, 0xFFFFFFFF);
    texels[0] = 0xFFFF0000; // outside the source rectangle
    const auto bmp = d3dx::EncodeBmp(reinterpret_cast<const uint8_t*>(texels.data()), 4, 4, 16);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device_, bmp.data(), UINT(bmp.size()), &texture), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    const RECT source{2, 1, 4, 3};
    ASSERT_NO_FATAL_FAILURE(DrawSprite(texture, &source, 20, 5, 0xFF00FF00));
    texture->Release();
    const auto pixels = ReadTarget();
    for (UINT y = 4; y < 8; ++y)
        for (UINT x = 19; x < 23; ++x) {
            const bool inside = x >= 20 && x < 22 && y >= 5 && y < 7;
            EXPECT_EQ(Pixel(pixels, x, y), inside ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
        }
}

TEST_F(D3DXPixelTest, SpritesQueuedBeforeANewGlyphKeepTheirTexture) {
    const std::vector<uint32_t> texels(16, 0xFF00FF00);
    const auto bmp = d3dx::EncodeBmp(reinterpret_cast<const uint8_t*>(texels.data()), 4, 4, 16);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device_, bmp.data(), UINT(bmp.size()), &texture), D3D_OK);
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFontW(device_, 14, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, u"Arial", &font),
              D3D_OK);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(device_, &sprite), D3D_OK);
    // The first batch leaves the texture set on the device; the second queues it again, then caches a glyph.
    const D3DXVECTOR3 first(2, 2, 0), second(10, 10, 0);
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_DONOTSAVESTATE);
    sprite->Draw(texture, nullptr, nullptr, &first, 0xFFFFFFFF);
    sprite->End();
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_DONOTSAVESTATE);
    sprite->Draw(texture, nullptr, nullptr, &second, 0xFFFFFFFF);
    RECT rect{30, 2, 60, 30};
    font->DrawTextW(sprite, u"W", -1, &rect, DT_NOCLIP, 0xFFFFFFFF);
    sprite->End();
    sprite->Release();
    font->Release();
    texture->Release();
    const auto pixels = ReadTarget();
    EXPECT_COLOR_NEAR(Pixel(pixels, 3, 3), 0xFF00FF00u, 8);
    EXPECT_COLOR_NEAR(Pixel(pixels, 11, 11), 0xFF00FF00u, 8) << "drawn with its own texture, not the glyph page";
}

TEST_F(D3DXPixelTest, TextWrapsInsideItsRectangle) {
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFontW(device_, 14, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, u"Arial", &font),
              D3D_OK);
    const char16_t* text = u"Wide words wrap";
    RECT measured{4, 4, 44, 4};
    const INT height = font->DrawTextW(nullptr, text, -1, &measured, DT_WORDBREAK | DT_CALCRECT, 0xFFFFFFFF);
    EXPECT_GE(height, 28); // two lines at least
    EXPECT_LE(measured.right, 44);
    RECT rect{4, 4, 44, 4 + 14}; // room for the first line only: the rest is clipped
    EXPECT_GT(font->DrawTextW(nullptr, text, -1, &rect, DT_WORDBREAK, 0xFFFFFFFF), 14);
    RECT full{4, 24, 44, 60};
    font->DrawTextW(nullptr, text, -1, &full, DT_WORDBREAK, 0xFFFFFFFF);
    font->Release();
    const auto pixels = ReadTarget();
    int firstLine = 0, clipped = 0, wrapped = 0, outside = 0;
    for (UINT y = 0; y < height_; ++y)
        for (UINT x = 0; x < width_; ++x) {
            if (Brightness(Pixel(pixels, x, y)) < kInk)
                continue;
            if (y >= 4 && y < 18 && x >= 4 && x < 44)
                ++firstLine;
            else if (y >= 18 && y < 24)
                ++clipped;
            else if (y >= 38 && y < 60 && x >= 4 && x < 44)
                ++wrapped;
            else if (y < 4 || x < 4 || x >= 44)
                ++outside;
        }
    EXPECT_GT(firstLine, 20);
    EXPECT_EQ(clipped, 0);
    EXPECT_GT(wrapped, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(D3DXPixelTest, CaretPositionsFollowTheAdvances) {
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFontW(device_, 20, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, u"Courier New", &font),
              D3D_OK);
    const char16_t text[] = {u'a', 0xD83D, 0xDE00, u'b'};
    INT positions[5] = {};
    ASSERT_EQ(font->GetCaretPositions(text, 4, positions), D3D_OK);
    const INT advance = positions[1];
    EXPECT_GT(advance, 0);
    EXPECT_EQ(positions[0], 0);
    EXPECT_EQ(positions[2], positions[1]); // both halves of a surrogate pair share one edge
    EXPECT_GT(positions[3], positions[2]);
    EXPECT_EQ(positions[4] - positions[3], advance);
    RECT measured{0, 0, 0, 0};
    font->DrawTextW(nullptr, u"ab", -1, &measured, DT_CALCRECT, 0xFFFFFFFF);
    EXPECT_EQ(measured.right, 2 * advance);
    font->Release();
}

constexpr const char* kTwoPassColourEffect = R"(parameter float4x4 WorldViewProjection
parameter float4 FirstColor
parameter float4 SecondColor = 0 0.25 0 1

code vertex Transform
void main() { gl_Position = d3d_ToGl(WorldViewProjection * vec4(d3d_Position.xyz, 1.0)); }
end

code fragment First
out vec4 colour;
void main() { colour = FirstColor; }
end

code fragment Second
out vec4 colour;
void main() { colour = SecondColor; }
end

technique Unused
    pass P
        vertex Transform
        fragment Second
technique Technique0
    pass Base
        vertex Transform
        fragment First
    pass Add
        vertex Transform
        fragment Second
        state AlphaBlendEnable True
        state SrcBlend One
        state DestBlend One
)";

TEST_F(D3DXPixelTest, EffectTechniqueDrawsTwoPasses) {
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    ASSERT_EQ(D3DXCreateEffect(device_, kTwoPassColourEffect, UINT(std::strlen(kTwoPassColourEffect)), nullptr, nullptr,
                               D3DXSHADER_SKIPVALIDATION, nullptr, &effect, &errors),
              D3D_OK)
        << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    D3DXHANDLE technique = effect->GetTechniqueByName("Technique0");
    ASSERT_NE(technique, nullptr);
    EXPECT_EQ(effect->GetTechnique(1), technique);
    EXPECT_EQ(effect->GetParameterByName(nullptr, "Missing"), nullptr);
    ASSERT_EQ(effect->SetTechnique(technique), D3D_OK);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(effect->SetMatrix(effect->GetParameterByName(nullptr, "WorldViewProjection"), &identity), D3D_OK);
    const D3DXVECTOR4 first(0.5f, 0, 0, 1);
    EXPECT_EQ(effect->SetVector("FirstColor", &first), D3D_OK);

    struct Vertex {
        float x, y, z;
    } quad[4] = {{-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    PlainStates();
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device_->SetFVF(D3DFVF_XYZ);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(passes, 2u);
    for (UINT pass = 0; pass < passes; ++pass) {
        ASSERT_EQ(effect->BeginPass(pass), D3D_OK);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        effect->EndPass();
    }
    ASSERT_EQ(effect->End(), D3D_OK);
    DWORD blending = TRUE;
    device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
    EXPECT_EQ(blending, DWORD(FALSE)); // restored by End
    effect->Release();
    const auto pixels = ReadTarget();
    EXPECT_COLOR_NEAR(Pixel(pixels, kWidth / 2, kHeight / 2), 0xFF804000u, 2);
    EXPECT_EQ(Pixel(pixels, 2, 2), 0xFF000000u);
}

TEST_F(D3DXPixelTest, EffectErrorsNameTheLine) {
    const std::string broken =
        std::string(kTwoPassColourEffect)
            .replace(std::string(kTwoPassColourEffect).find("colour = FirstColor"), 19, "colour = Missing");
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    EXPECT_LT(
        D3DXCreateEffect(device_, broken.data(), UINT(broken.size()), nullptr, nullptr, 0, nullptr, &effect, &errors),
        0);
    EXPECT_EQ(effect, nullptr);
    ASSERT_NE(errors, nullptr);
    EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("memory(11): "), std::string::npos)
        << static_cast<const char*>(errors->GetBufferPointer());
    errors->Release();
}

constexpr const char* kFloatRedEffect = R"(parameter float4x4 WorldViewProjection
parameter float Red

code vertex Transform
void main() { gl_Position = d3d_ToGl(WorldViewProjection * vec4(d3d_Position.xyz, 1.0)); }
end

code fragment Fill
out vec4 colour;
void main() { colour = vec4(Red, 0.0, 0.0, 1.0); }
end

technique Fill
    pass P
        vertex Transform
        fragment Fill
)";

// The layer's glUniform1fv as the device's context loaded it, and the values the effects set through the layer.
PFNGLUNIFORM1FVPROC ContextUniform1fv = nullptr;
std::vector<float> FloatsSetThroughTheLayer;

void CountingUniform1fv(GLint location, GLsizei count, const GLfloat* values) {
    FloatsSetThroughTheLayer.insert(FloatsSetThroughTheLayer.end(), values, values + count);
    ContextUniform1fv(location, count, values);
}

// Puts CountingUniform1fv in the layer's place for the scope.
struct CountedUniform1fv {
    CountedUniform1fv() {
        ContextUniform1fv = Gl::glUniform1fv;
        Gl::glUniform1fv = CountingUniform1fv;
        FloatsSetThroughTheLayer.clear();
    }
    ~CountedUniform1fv() { Gl::glUniform1fv = ContextUniform1fv; }
};

// Effects set their parameters through the layer's OpenGL functions, which every device loads afresh for its own
// context: an effect keeps none of its own from a library that SDL unloads with the last window that had a context,
// and that may come back elsewhere with the next one (a release build links no OpenGL library itself).
TEST_F(D3DXPixelTest, EffectsSetTheirParametersThroughTheFunctionsLoadedForTheContext) {
    const CountedUniform1fv counted;
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    ASSERT_EQ(D3DXCreateEffect(device_, kFloatRedEffect, UINT(std::strlen(kFloatRedEffect)), nullptr, nullptr, 0,
                               nullptr, &effect, &errors),
              D3D_OK)
        << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(effect->SetMatrix(effect->GetParameterByName(nullptr, "WorldViewProjection"), &identity), D3D_OK);
    EXPECT_EQ(effect->SetFloat("Red", 0.75f), D3D_OK);
    struct Vertex {
        float x, y, z;
    } quad[4] = {{-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    PlainStates();
    device_->SetFVF(D3DFVF_XYZ);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    effect->EndPass();
    effect->End();
    effect->Release();
    EXPECT_NE(std::find(FloatsSetThroughTheLayer.begin(), FloatsSetThroughTheLayer.end(), 0.75f),
              FloatsSetThroughTheLayer.end());
}

TEST_F(D3DXPixelTest, SurfaceSavesAsBmp) {
    D3DRECT corner{0, 0, 3, 2};
    device_->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF3366CC, 1.0f, 0);
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
    ID3DXBuffer* buffer = nullptr;
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&buffer, D3DXIFF_BMP, target, nullptr, nullptr), D3D_OK);
    target->Release();
    d3dx::Image image;
    std::string error;
    ASSERT_TRUE(
        d3dx::ReadImage(static_cast<const uint8_t*>(buffer->GetBufferPointer()), buffer->GetBufferSize(), image, error))
        << error;
    buffer->Release();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    uint32_t texel;
    std::memcpy(&texel, image.texels.data() + (1 * kWidth + 2) * 4, 4);
    EXPECT_EQ(texel, 0xFF3366CCu);
    std::memcpy(&texel, image.texels.data() + (2 * kWidth + 2) * 4, 4);
    EXPECT_EQ(texel, 0xFF000000u);
}

} // namespace
