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

} // namespace
