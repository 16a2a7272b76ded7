// A water body drawn with the "water" effect over the device, its reflection target holding a red sky object
// above a blue one: the reflection shows on the water.
#include "Platform/Win/WideString.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShaderManager.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/water/ZWater.h"
#include "tests/Zelkor/scene/ScenePixelFixture.h"
#include "tests/support/StubRenderDevice.h"
#include "tests/support/StubRenderDriver.h"

#include <memory>
#include <string>

namespace {

// A driver that offers the full shader path; nothing else of it is used.
class FullShaderDriver : public StubRenderDriver {
public:
    int32_t Support20Shaders() override { return 1; }
};

// A flat bump map: every normal straight up.
uint32_t Flat(UINT, UINT) {
    return 0xFF8080FFu;
}

class WaterPixelTest : public ScenePixelTest {
protected:
    void SetUp() override {
        ScenePixelTest::SetUp();
        Effects = std::make_unique<TestSupport::StubRenderDevice>(Device);
        ZRenderDriver::RenderDevice = Effects.get();
        Engine.RenderDriver = &Driver;
        Engine.Sun = &Sun;
        Sun.SetDiffuse(ZColorRGB(0.9f, 0.9f, 0.8f));
        Global = &Engine;
        ZConfig().WaterReflRefr = true;
        Files.RemovePaths();
        Files.AddPath(Win::Utf8ToUtf16(GAME_SHADER_DIR).c_str(), ZFSP_SHADERS);
        ZScript::FileSystem = &Files;
        ZClassFarm::GetInstance().Init();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZTextureManager::GetInstancePtr()));
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZShaderManager::GetInstancePtr()));
        auto* bump = new ZTexture;
        bump->SetName(u"flatwaves");
        bump->SetCustomData(MakeTexture(16, Flat));
        ASSERT_TRUE(ZTextureManager::GetInstance().ForbidenAddObject(bump));
    }
    void TearDown() override {
        ZClassFarm::DeleteInstance();
        ZTextureManager::DeleteInstance();
        ZShaderManager::DeleteInstance();
        ZSceneManager::DeleteInstance();
        ZScript::FileSystem = nullptr;
        ZConfig().WaterReflRefr = false;
        Reflection = Refraction = nullptr;
        Engine.RenderDriver = nullptr;
        Engine.Sun = nullptr;
        Global = nullptr;
        ZRenderDriver::RenderDevice = nullptr;
        Effects.reset();
        ScenePixelTest::TearDown();
    }

    // A render target of 64 x 64 cleared to `lower`, with its upper half (rows 0 to 31) painted `upper`.
    IDirect3DTexture9* Target(D3DCOLOR upper, D3DCOLOR lower) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(Device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                        nullptr),
                  D3D_OK);
        IDirect3DSurface9* surface = nullptr;
        IDirect3DSurface9* back = nullptr;
        texture->GetSurfaceLevel(0, &surface);
        Device->GetRenderTarget(0, &back);
        Device->SetRenderTarget(0, surface);
        Device->Clear(0, nullptr, D3DCLEAR_TARGET, lower, 1.0f, 0);
        const D3DRECT top{0, 0, 64, 32};
        Device->Clear(1, &top, D3DCLEAR_TARGET, upper, 1.0f, 0);
        Device->SetRenderTarget(0, back);
        back->Release();
        surface->Release();
        return texture;
    }

    std::unique_ptr<TestSupport::StubRenderDevice> Effects;
    FullShaderDriver Driver;
    ZGlobal Engine;
    ZSun Sun;
    ZFileSystem Files;
};

TEST_F(WaterPixelTest, ReflectionShowsOnTheWater) {
    IDirect3DTexture9* reflection = Target(0xFFE02020, 0xFF2040E0);
    IDirect3DTexture9* refraction = Target(0xFF103020, 0xFF103020);
    Reflection = reflection;
    Refraction = refraction;
    LookAt({100, 4, 70}, {100, 0, 100});
    auto* water = new ZWater;
    ASSERT_EQ(water->Create({100, 2, 100}, {0, 0, 1}, 80, 60, 0, 0, u"flatwaves", 4.0f, 40.0f, 0.7f,
                            ZColorRGB(0.1f, 0.3f, 0.4f)),
              0)
        << Effects->Errors;
    EXPECT_EQ(water->GetTechnique(), 0);

    BeginFrame(0xFF808080);
    EXPECT_EQ(water->Render(Effects.get(), nullptr), 0);
    const std::vector<D3DCOLOR> pixels = EndFrame("water_reflection");

    // Both halves of the reflection target appear on the water: red and blue.
    int red = 0, blue = 0;
    for (const D3DCOLOR c : pixels) {
        const int r = int((c >> 16) & 0xFF), b = int(c & 0xFF);
        red += r > b + 60;
        blue += b > r + 60;
    }
    EXPECT_GT(red, 200);
    EXPECT_GT(blue, 200);
    EXPECT_EQ(Pixel(pixels, 2, 2), 0xFF808080u) << "the sky above the horizon is not water";
    water->Release();
    reflection->Release();
    refraction->Release();
}

// A water body of 4096 units a side, the largest a level may give, has more vertices than 16-bit indices address; its
// far corner, whose vertices lie beyond them, is drawn whole, the clear colour nowhere in the view of it.
TEST_F(WaterPixelTest, TheLargestWaterIsDrawnWholeToItsFarCorner) {
    ZConfig().WaterReflRefr = false;
    auto* water = new ZWater;
    ASSERT_EQ(water->Create({0, 2, 0}, {0, 0, 1}, 4096, 4096, 0, 0, u"flatwaves", 400.0f, 40.0f, 1.0f,
                            ZColorRGB(0.1f, 0.3f, 0.6f)),
              0)
        << Effects->Errors;
    ASSERT_TRUE(water->UsesWideIndices());
    const ZVector3 corner = water->GetPosition() + ZVector3(1900.0f, 0.0f, 1900.0f);
    LookAt(corner + ZVector3(0.0f, 40.0f, -10.0f), corner);

    BeginFrame(0xFFFF00FF);
    EXPECT_EQ(water->Render(Effects.get(), nullptr), 0);
    const std::vector<D3DCOLOR> pixels = EndFrame("water_largest_corner");
    int cleared = 0;
    for (const D3DCOLOR c : pixels)
        cleared += (c & 0xFFFFFFu) == 0xFF00FFu ? 1 : 0;
    EXPECT_EQ(cleared, 0) << "pixels of the clear colour between the water's triangles";
    water->Release();
}

} // namespace
