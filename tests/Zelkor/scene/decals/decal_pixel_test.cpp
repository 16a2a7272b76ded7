// Decals drawn on a Direct3D device of the test's own, each frame kept as a BMP: a terrain decal cut out by its
// alpha texture through the "Decal" effect.
#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Win/WideString.h"
#include "Zelkor/core/engine/ZGlobal.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShaderManager.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZTerrainDecal.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "tests/Zelkor/scene/ScenePixelFixture.h"
#include "tests/support/StubRenderDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace {

uint32_t Red(UINT, UINT) {
    return 0xFFD02020u;
}

// Opaque inside a disc of radius 0.4 of the texture around its middle, transparent outside.
uint32_t Disc(UINT x, UINT y) {
    const float dx = (float(x) + 0.5f) / 32.0f - 0.5f, dy = (float(y) + 0.5f) / 32.0f - 0.5f;
    return dx * dx + dy * dy < 0.16f ? 0xFFFFFFFFu : 0x00FFFFFFu;
}

class DecalPixelTest : public ScenePixelTest {
protected:
    void SetUp() override {
        ScenePixelTest::SetUp();
        Effects = std::make_unique<TestSupport::StubRenderDevice>(Device);
        ZRenderDriver::RenderDevice = Effects.get();
        ZRenderDriver::ShaderVersion = u"20";
        Sun.SetDiffuse(ZColorRGB(0.7f, 0.7f, 0.7f));
        Sun.SetAmbient(ZColorRGB(0.3f, 0.3f, 0.3f));
        *Sun.GetDirectionPtr() = ZVector3(0.2f, -1.0f, 0.3f);
        Engine.Sun = &Sun;
        Global = &Engine;
        Files.RemovePaths();
        Files.AddPath(Win::Utf8ToUtf16(GAME_SHADER_DIR).c_str(), ZFSP_SHADERS);
        ZScript::FileSystem = &Files;
        ZClassFarm::GetInstance().Init();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZShaderManager::GetInstancePtr()));
        ZDecalManager::GetInstance().SetTerrain(&Ground);
    }
    void TearDown() override {
        ZDecalManager::DeleteInstance();
        for (ZTexture* texture : Textures) {
            static_cast<IDirect3DTexture9*>(texture->GetCustomData())->Release();
            texture->SetCustomData(nullptr);
            texture->Release();
        }
        ZClassFarm::DeleteInstance();
        ZShaderManager::DeleteInstance();
        ZScript::FileSystem = nullptr;
        Engine.Sun = nullptr;
        Global = nullptr;
        ZRenderDriver::ShaderVersion = nullptr;
        ZRenderDriver::RenderDevice = nullptr;
        Effects.reset();
        ScenePixelTest::TearDown();
    }

    ZTexture* Texture(const char* name, uint32_t (*texel)(UINT, UINT)) {
        auto* texture = new ZTexture(name);
        texture->SetCustomData(MakeTexture(32, texel));
        texture->SetWidth(32);
        texture->SetHeight(32);
        Textures.push_back(texture);
        return texture;
    }

    // The pixel where a world point appears.
    static POINT Project(IDirect3DDevice9* device, const ZVector3& p) {
        D3DXMATRIX view, projection, world;
        device->GetTransform(D3DTS_VIEW, &view);
        device->GetTransform(D3DTS_PROJECTION, &projection);
        D3DXMatrixIdentity(&world);
        const D3DVIEWPORT9 viewport{0, 0, Width, Height, 0.0f, 1.0f};
        D3DXVECTOR3 in(p.x, p.y, p.z), out;
        D3DXVec3Project(&out, &in, &viewport, &projection, &view, &world);
        return POINT{LONG(out.x), LONG(out.y)};
    }
    static D3DCOLOR At(const std::vector<D3DCOLOR>& pixels, POINT p) { return Pixel(pixels, UINT(p.x), UINT(p.y)); }
    static int RedOf(D3DCOLOR c) { return int((c >> 16) & 0xFF); }
    static int GreenOf(D3DCOLOR c) { return int((c >> 8) & 0xFF); }

    std::unique_ptr<TestSupport::StubRenderDevice> Effects;
    ZGlobal Engine;
    ZSun Sun;
    ZFileSystem Files;
    ZTerrain Ground{128, 128};
    std::vector<ZTexture*> Textures;
};

TEST_F(DecalPixelTest, TerrainDecalIsCutOutByItsAlphaTexture) {
    LookAt({50, 45, 85}, {50, 0, 50});
    auto decal = std::make_unique<ZTerrainDecal>(ZVector3(40, 0, 40), ZVector3(60, 0, 60), Texture("red.dds", Red),
                                                 Texture("disc.dds", Disc), false, ZTDO_ALIGNED);
    decal->LockSize(false, false);
    decal->LockAlphaSize(false, false);
    decal->Update();
    ASSERT_TRUE(decal->HasBuffers());
    ASSERT_NE(decal->GetShader(), nullptr) << Effects->Errors;
    EXPECT_EQ(decal->GetTechnique(), 2u) << "tiled, with an alpha texture, no gloss";

    BeginFrame(0xFF406040);
    EXPECT_EQ(decal->Render(Effects.get()), 0);
    const std::vector<D3DCOLOR> pixels = EndFrame("terrain_decal_alpha");

    const D3DCOLOR middle = At(pixels, Project(Device, {50, 0, 50}));
    EXPECT_GT(RedOf(middle), 150) << std::hex << middle;
    EXPECT_LT(GreenOf(middle), 60);
    for (const ZVector3 corner : {ZVector3(41, 0, 41), ZVector3(59, 0, 41), ZVector3(41, 0, 59), ZVector3(59, 0, 59)})
        EXPECT_EQ(At(pixels, Project(Device, corner)), 0xFF406040u) << "the alpha texture cuts the corners away";
    EXPECT_EQ(At(pixels, Project(Device, {30, 0, 50})), 0xFF406040u) << "nothing outside the decal";
}

} // namespace
