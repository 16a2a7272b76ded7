// The look-up textures the driver builds at start-up, as the engine reaches them through the abstract driver.
#include "RenderEngine/Plugins/Rendering/DirectX9/ZVexel.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDriver.h"

#include "Platform/Direct3D9/D3D9.h"
#include "tests/support/RecordingEngine.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The engine's lit effects get the driver's specular look-up: 256 x 256 levels of brightness, texel (x, y) the
// highlight of x / 255 scaled by 1 / sqrt(y / 255), to the power 45, with its first row black.
TEST(LookupTexturesTest, TheDriverHandsOutTheSpecularLookupItBuilt) {
    TestSupport::RecordingEngine engine(64, 64);
    ASSERT_TRUE(engine.Ready());
    ZRenderDriver* driver = Global->RenderDriver;
    IDirect3DTexture9* lookup = driver->GetSpecularLookup();
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(driver->GetSpecularLookup(), lookup) << "one texture, built once";
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(lookup->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Height, 256u);
    EXPECT_EQ(desc.Format, D3DFMT_L8);
    EXPECT_EQ(lookup->GetLevelCount(), 1u);

    D3DLOCKED_RECT locked{};
    ASSERT_EQ(lookup->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto texel = [&locked](int x, int y) {
        return int(static_cast<const uint8_t*>(locked.pBits)[size_t(y) * size_t(locked.Pitch) + size_t(x)]);
    };
    int firstRow = 0;
    for (int x = 0; x < 256; ++x)
        firstRow += texel(x, 0);
    struct Case {
        int X, Y, Low, High;
        const char* What;
    };
    const Case cases[] = {
        {255, 255, 255, 255, "full highlight"},
        {250, 255, 100, 108, "(250 / 255)^45 = 0.41, where exponent 85 would give 0.19"},
        {128, 255, 0, 0, "half way is dark at exponent 45"},
        {128, 64, 255, 255, "1 / sqrt(64 / 255) lifts the half-way texel to full"},
    };
    for (const Case& c : cases) {
        EXPECT_GE(texel(c.X, c.Y), c.Low) << c.What;
        EXPECT_LE(texel(c.X, c.Y), c.High) << c.What;
    }
    lookup->UnlockRect(0);
    EXPECT_EQ(firstRow, 0);
}

// The driver fills its normalisation cube at start-up, quietly: each face's middle texel holds the face's own axis as
// colour ((x + 1) / 2, (y + 1) / 2, (z + 1) / 2), and the start writes nothing on the standard error.
TEST(LookupTexturesTest, TheNormalisationCubeIsFilledAndTheStartIsQuiet) {
    testing::internal::CaptureStderr();
    IDirect3DCubeTexture9* cube = nullptr;
    {
        TestSupport::RecordingEngine engine(64, 64);
        ASSERT_TRUE(engine.Ready());
        cube = engine.Driver->GetNormalizationCube();
        ASSERT_NE(cube, nullptr);
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(cube->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, 256u);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        const struct {
            D3DCUBEMAP_FACES Face;
            uint32_t Colour; // the axis' colour, within one step of each channel
        } faces[] = {{D3DCUBEMAP_FACE_POSITIVE_X, 0xFFFF7F7F},
                     {D3DCUBEMAP_FACE_NEGATIVE_X, 0xFF007F7F},
                     {D3DCUBEMAP_FACE_POSITIVE_Y, 0xFF7FFF7F},
                     {D3DCUBEMAP_FACE_NEGATIVE_Z, 0xFF7F7F00}};
        for (const auto& face : faces) {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(cube->LockRect(face.Face, 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK) << face.Face;
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                128 * size_t(locked.Pitch));
            const uint32_t texel = row[128];
            cube->UnlockRect(face.Face, 0);
            for (const int shift : {0, 8, 16, 24})
                EXPECT_NEAR(int(texel >> shift & 0xFF), int(face.Colour >> shift & 0xFF), 1)
                    << face.Face << " " << shift;
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
