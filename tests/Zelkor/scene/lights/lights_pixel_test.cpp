// A ground lit by the sun at night and by day, and by a point light at night, through the device's lights.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/lights/ZDeviceLight.h"
#include "Zelkor/scene/lights/ZLight.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "tests/Zelkor/scene/ScenePixelFixture.h"

#include <utility>
#include <vector>

namespace {

// The layout matches D3DFVF_XYZ | D3DFVF_NORMAL: position, then normal, 24 bytes a vertex.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
};

class LightsPixelTest : public ScenePixelTest {
protected:
    void SetUp() override {
        ScenePixelTest::SetUp();
        Global = &Engine;
        Engine.Sun = &Sun;
        ZSunMorpher& morpher = ZSunMorpher::GetInstance();
        morpher.Reset();
        // A dim bluish key at time 0 and a bright warm key at 60. Time 10 falls near the night end
        // of the blend, and time 50 near the day end.
        morpher.UpdateValue(0, 0.0f, ZVector3(0.2f, 0.3f, 0.1f), ZColorRGB(0.05f, 0.05f, 0.12f),
                            ZColorRGB(0.08f, 0.08f, 0.2f));
        morpher.AddValue(60.0f, ZVector3(-0.43f, 0.88f, 0.21f), ZColorRGB(0.35f, 0.35f, 0.4f),
                         ZColorRGB(0.9f, 0.85f, 0.7f));
        // A 40 x 40 ground of 20 x 20 cells, facing up.
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 20; ++c)
                for (const auto& [dc, dr] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}})
                    Ground.push_back({float(c + dc) * 2.0f - 20.0f, 0.0f, float(r + dr) * 2.0f - 20.0f, 0, 1, 0});
    }
    void TearDown() override {
        ZSunMorpher::DeleteInstance();
        Engine.Sun = nullptr;
        Global = nullptr;
        ScenePixelTest::TearDown();
    }

    // The sun after the clock has run to `time`, as the device's light 0, and the ground drawn under it.
    std::vector<D3DCOLOR> DrawAt(float time, const ZLight* lamp, const std::string& name) {
        ZSunMorpher& morpher = ZSunMorpher::GetInstance();
        // The clock only runs forward in steps of 0.5. A later call carries on from the earlier
        // one's time, so the draws must come in rising time order.
        while (morpher.GetClock() < time)
            morpher.Calculate(0.5f);
        ZLight sunLight;
        sunLight.SetColor(Sun.GetDiffuse());
        sunLight.SetAmbient(Sun.GetAmbient());
        // A device directional light shines along its direction. The sun's keys point upwards (y
        // 0.88), so they are reversed to shine down onto the up-facing ground.
        sunLight.SetDirection(Sun.GetDirection() * -1.0f);
        const D3DLIGHT9 sun = MakeDeviceLight(sunLight);
        Device->SetLight(0, &sun);
        Device->LightEnable(0, TRUE);
        if (lamp) {
            const D3DLIGHT9 light = MakeDeviceLight(*lamp);
            Device->SetLight(1, &light);
        }
        // Light 1 is switched on or off on every call, so the day draw does not keep the lamp left
        // by the night draw.
        Device->LightEnable(1, lamp != nullptr);
        D3DMATERIAL9 material{};
        // With a white material, each pixel is simply the sum of what the lights give it.
        material.Diffuse = material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
        Device->SetMaterial(&material);
        D3DMATRIX identity{};
        identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
        Device->SetTransform(D3DTS_WORLD, &identity);
        Device->SetRenderState(D3DRS_LIGHTING, TRUE);
        // With culling off, the winding order of the ground's triangles does not matter.
        Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // A zero global ambient leaves only the lights' own ambient terms.
        Device->SetRenderState(D3DRS_AMBIENT, 0);
        Device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
        BeginFrame(0xFF000000);
        // 20 × 20 cells of two triangles each: 2400 vertices, or 800 triangles.
        Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(Ground.size() / 3), Ground.data(), sizeof(LitVertex));
        return EndFrame(name);
    }

    ZGlobal Engine;
    ZSun Sun;
    std::vector<LitVertex> Ground;
};

TEST_F(LightsPixelTest, DayIsBrighterThanNightAndALampLightsItsSurroundings) {
    LookAt({0, 25, -30}, {0, 0, 0});
    ZLight lamp;
    lamp.SetType(ZLT_POINT);
    lamp.SetPosition({-10, 3, 0});
    lamp.SetColor(ZColorRGB(1.0f, 0.6f, 0.2f));
    lamp.SetRange(12.0f);
    lamp.SetAttenuationConstant(0.5f);
    lamp.SetAttenuationLinear(0.1f);

    const std::vector<D3DCOLOR> night = DrawAt(10.0f, &lamp, "lights_night_with_lamp");
    const std::vector<D3DCOLOR> day = DrawAt(50.0f, nullptr, "lights_day");
    const UINT cx = Width / 2, cy = Height / 2;
    EXPECT_GT(Brightness(Pixel(day, cx, cy)), Brightness(Pixel(night, cx, cy)) + 60);
    EXPECT_GT(Sun.GetDiffuse().r, 0.6f);

    // At night the lamp's side of the ground (on the right: the view looks along +z) glows orange; the other
    // side stays dark.
    const auto brightest = [&night](UINT from, UINT to, UINT y) {
        D3DCOLOR best = 0;
        for (UINT x = from; x < to; ++x)
            if (Brightness(Pixel(night, x, y)) > Brightness(best))
                best = Pixel(night, x, y);
        return best;
    };
    // The right half holds the lamp at x = −10. The far quarter on the left is compared against
    // it.
    const D3DCOLOR lampSide = brightest(Width / 2, Width, cy), farSide = brightest(0, Width / 4, cy);
    EXPECT_GT(Brightness(lampSide), Brightness(farSide) + 40) << std::hex << lampSide << " " << farSide;
    // More red than blue shows the lamp's orange.
    EXPECT_GT((lampSide >> 16) & 0xFF, lampSide & 0xFF);
}

} // namespace
