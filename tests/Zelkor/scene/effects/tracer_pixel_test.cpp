// A tracer crossing the view, and the air-strike marker turning on the ground beneath it.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/scene/effects/ZSpecialOptionFx.h"
#include "Zelkor/scene/effects/ZTracerManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "tests/Zelkor/scene/ScenePixelFixture.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// White, opaque along the middle row and fading to the edges.
uint32_t Streak(UINT, UINT y) {
    const float alpha = std::max(0.0f, 1.0f - std::fabs(float(y) - 7.5f) / 8.0f);
    return uint32_t(alpha * 255.0f) << 24 | 0xFFFFFFu;
}

// A ring: opaque magenta between radii 0.6 and 0.9 of the edge, clear elsewhere.
uint32_t Ring(UINT x, UINT y) {
    const float dx = (float(x) - 15.5f) / 16.0f, dy = (float(y) - 15.5f) / 16.0f;
    const float r = std::sqrt(dx * dx + dy * dy);
    return r > 0.6f && r < 0.9f ? 0xFFFF00FFu : 0x00000000u;
}

class TracerPixelTest : public ScenePixelTest {
protected:
    void SetUp() override {
        ScenePixelTest::SetUp();
        // The streak's jitter draws from the C library's generator: the seed a fresh process starts with, whatever
        // ran before in this process.
        std::srand(1);
        Global = &Engine;
        Engine.Camera = &Camera;
        ZClassFarm::GetInstance().Init();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZTextureManager::GetInstancePtr()));
        File(u"tracerbullet.DDS", MakeTexture(16, Streak), 16);
        for (const char16_t* base : {u"decals/sentrygun", u"decals/AirStrike", u"decals/LongRangeMissileme",
                                     u"decals/LaserBomb", u"decals/SatelliteReconnaissanceme"})
            for (const char16_t* layer : {u"_up.dds", u"_lw.dds"})
                File((std::u16string(base) + layer).c_str(), MakeTexture(32, Ring), 32);
    }
    void TearDown() override {
        ZClassFarm::DeleteInstance();
        ZTextureManager::DeleteInstance();
        Engine.Camera = nullptr;
        Global = nullptr;
        ScenePixelTest::TearDown();
    }
    // Files a texture of that name with the texture manager, as if loaded; the texture owns the device's.
    void File(const char16_t* name, IDirect3DTexture9* deviceTexture, uint32_t size) {
        auto* texture = new ZTexture;
        texture->SetName(name);
        texture->SetCustomData(deviceTexture);
        texture->SetWidth(size);
        texture->SetHeight(size);
        ASSERT_TRUE(ZTextureManager::GetInstance().ForbidenAddObject(texture));
    }

    ZGlobal Engine;
    ZCamera Camera;
};

TEST_F(TracerPixelTest, TracerStreakAndTurningMarker) {
    LookAt({0, 12, -14}, {0, 0, 0}, &Camera);
    ZTracerManager tracers;
    tracers.ReloadResources();
    tracers.AddTracer({-30, 2, 0}, {30, 2, 0}, 1.0f, 0x40C0FF, 8.0f);
    tracers.Update(0.5f);
    ZSpecialOptionFx markers;
    ASSERT_TRUE(markers.Init(Device, 8.0f));
    markers.SetKind(3);
    markers.Update(0.4f);

    BeginFrame(0xFF102010);
    markers.Render(0, 0, 0);
    tracers.Render();
    const std::vector<D3DCOLOR> pixels = EndFrame("tracer_and_marker");
    EXPECT_EQ(tracers.GetDrawnCount(), 1);

    // The streak's head is bright and orange-yellow (red 0xFF, green 0xC0, blue 0x40).
    D3DCOLOR streak = 0;
    for (UINT y = 0; y < Height; ++y)
        for (UINT x = 0; x < Width; ++x) {
            const D3DCOLOR c = Pixel(pixels, x, y);
            if (((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) < 120)
                streak = c;
        }
    EXPECT_NE(streak, 0u) << "no tracer colour on the frame";
    // The marker's magenta ring lies on the ground around the point; its middle is clear.
    int magenta = 0;
    for (const D3DCOLOR c : pixels)
        magenta += ((c >> 16) & 0xFF) > 200 && (c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60;
    EXPECT_GT(magenta, 100);
    EXPECT_EQ(Pixel(pixels, 2, 2), 0xFF102010u);
    tracers.ReleaseResources();
}

} // namespace
