// Each texture format the layer takes, drawn: colour and alpha come out as Direct3D defines them.
#include "tests/Platform/Direct3D9/PixelFixture.h"
#include "tests/Platform/Direct3D9/TestVertices.h"

#include <cstring>

namespace {

// One format to check: `texel` holds the bytes as they lie in memory. `tolerance` is passed to
// EXPECT_COLOR_NEAR for the channels that the format stores in fewer than 8 bits or as floats,
// where the sampled value can differ by rounding.
struct FormatCase {
    D3DFORMAT format;
    std::vector<uint8_t> texel; // one texel, or one 4x4 block of a compressed format
    D3DCOLOR expected;          // colour with its alpha
    int tolerance;
};

// Lets a case list its bytes exactly in memory order.
std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) {
    return bytes;
}

// Copies the values' in-memory bytes. On a little-endian machine, the uint32_t 0x80FF8040 becomes
// the bytes 40 80 FF 80, the order in which A8R8G8B8 stores blue, green, red and alpha.
template <class T> std::vector<uint8_t> Raw(std::initializer_list<T> values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// In the X8R8G8B8 and X1R5G5B5 rows, the unused bits are written as 0 but the expected alpha is
// opaque: a format without alpha must sample as alpha 1.
const FormatCase kCases[] = {
    {D3DFMT_A8R8G8B8, Raw<uint32_t>({0x80FF8040}), 0x80FF8040, 0},
    {D3DFMT_X8R8G8B8, Raw<uint32_t>({0x00FF8040}), 0xFFFF8040, 0},
    {D3DFMT_R5G6B5, Raw<uint16_t>({0xFC08}), 0xFFFF8242, 2},
    {D3DFMT_A4R4G4B4, Raw<uint16_t>({0x8F84}), 0x88FF8844, 1},
    {D3DFMT_A1R5G5B5, Raw<uint16_t>({0xFE08}), 0xFFFF8442, 2},
    {D3DFMT_X1R5G5B5, Raw<uint16_t>({0x7E08}), 0xFFFF8442, 2},
    {D3DFMT_L8, Bytes({0x80}), 0xFF808080, 0},
    {D3DFMT_A8L8, Bytes({0x40, 0xC0}), 0xC0404040, 0},
    {D3DFMT_A8, Bytes({0x80}), 0x80000000, 0},
    {D3DFMT_DXT1, Bytes({0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}), 0xFFFF0000, 0},
    {D3DFMT_DXT3, Bytes({0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0}),
     0x8800FF00, 0},
    {D3DFMT_DXT5, Bytes({0x40, 0x40, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0}), 0x400000FF, 0},
    {D3DFMT_A16B16G16R16F, Raw<uint16_t>({0x3C00, 0x3800, 0x3400, 0x3800}), 0x80FF8040, 1},
    {D3DFMT_G16R16F, Raw<uint16_t>({0x3400, 0x3A00}), 0xFF40BFFF, 1},
    {D3DFMT_R32F, Raw<float>({0.5f}), 0xFF80FFFF, 1},
    {D3DFMT_A32B32G32R32F, Raw<float>({1.0f, 0.5f, 0.25f, 0.5f}), 0x80FF8040, 1},
    {D3DFMT_G16R16, Raw<uint16_t>({0xFFFF, 0x8000}), 0xFFFF80FF, 1},
};

// Runs the PixelTest fixture once for each FormatCase.
class TextureFormatTest : public PixelTest, public ::testing::WithParamInterface<FormatCase> {};

// Draws the texture over [left, right) of the target; with alphaOnly the colour shows the texture's alpha.
void DrawHalf(IDirect3DDevice9* device, float left, float right, float height, bool alphaOnly) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // ALPHAREPLICATE copies the texel's alpha into red, green and blue, so the alpha can be read
    // back as a grey level.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | (alphaOnly ? D3DTA_ALPHAREPLICATE : 0));
    // Texture coordinates run from 0 to 1 over the strip; because every texel is the same, any
    // sampled point gives the one test colour.
    TexturedScreenVertex v[4] = {{left - 0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                 {right - 0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                 {left - 0.5f, height - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                 {right - 0.5f, height - 0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexturedScreenVertex)), D3D_OK);
}

TEST_P(TextureFormatTest, DrawsColourAndAlpha) {
    const FormatCase& c = GetParam();
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // DXT formats store 4x4 blocks, so the 4x4 texture is one block and a single copy fills it;
    // other formats get 16 copies, one per texel.
    bool compressed = c.format == D3DFMT_DXT1 || c.format == D3DFMT_DXT3 || c.format == D3DFMT_DXT5;
    UINT rows = compressed ? 1 : 4, perRow = compressed ? 1 : 4;
    for (UINT y = 0; y < rows; ++y)
        for (UINT x = 0; x < perRow; ++x)
            memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * c.texel.size(), c.texel.data(),
                   c.texel.size());
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    PlainStates();
    device_->SetTexture(0, texture);
    DrawHalf(device_, 0, kWidth / 2, kHeight, false);
    DrawHalf(device_, kWidth / 2, kWidth, kHeight, true);
    std::vector<D3DCOLOR> pixels = ReadTarget();
    D3DCOLOR alpha = c.expected >> 24;
    // The left half is compared with the expected colour made opaque, and the right half with the
    // expected alpha repeated in all three channels. For example, 0x80FF8040 gives 0xFFFF8040 on
    // the left and 0xFF808080 on the right.
    EXPECT_COLOR_NEAR(Pixel(pixels, 4, 4), c.expected | 0xFF000000, c.tolerance) << D3D9::FormatName(c.format);
    EXPECT_COLOR_NEAR(Pixel(pixels, kWidth - 4, 4), 0xFF000000 | alpha << 16 | alpha << 8 | alpha, c.tolerance)
        << D3D9::FormatName(c.format);
    device_->SetTexture(0, nullptr);
    EXPECT_EQ(texture->Release(), 0u);
}

// Names each instance after its format, so a failure shows which format it was.
INSTANTIATE_TEST_SUITE_P(Formats, TextureFormatTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             return std::string(D3D9::FormatName(info.param.format));
                         });

} // namespace
