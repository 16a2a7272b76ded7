// The frame's burned ground: a ruined building in view draws its burn decal, blended over the ground, and the
// render states go back as they were chosen; the frame is kept as a BMP.
#include "Zelkor/units/ZDamageTextures.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZDecal.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "tests/Zelkor/scene/ScenePixelFixture.h"
#include "tests/support/StubRenderDevice.h"

#include <string>
#include <vector>

namespace {

// Red at half coverage.
uint32_t HalfRed(UINT, UINT) {
    // Every texel is 0x80FF0000: alpha 0x80 with full red and no green. Blended over the 0x404040
    // ground at about one half, red comes to 0xFF/2 + 0x40/2 ≈ 0x80 + 0x20 and green to 0x40/2 =
    // 0x20, which is what the centre pixel is checked against.
    return 0x80FF0000u;
}

// Draws single decals on the test's device and notes the texture of each draw.
class DecalDevice : public TestSupport::StubRenderDevice {
public:
    using StubRenderDevice::StubRenderDevice;
    // Keeps the texture so the next draw can record it, and hands the device the IDirect3DTexture9
    // held in the texture's custom data, or null when no texture is given.
    int32_t BindTexture(uint32_t stage, ZTexture* texture) override {
        Bound = texture;
        D3D->SetTexture(stage, texture ? static_cast<IDirect3DTexture9*>(texture->GetCustomData()) : nullptr);
        return 0;
    }
    // Ignores the primitive type and index size it is given and always draws a triangle list from
    // user memory with 16-bit indices in the decal vertex format. It then appends the last bound
    // texture, so Drawn holds one entry per draw, in order.
    int32_t RenderIndexedArrayFVF(ZPRIMITIVE_TYPE, uint32_t vertexCount, uint32_t triangles, const void* vertices,
                                  uint32_t stride, const void* indices, ZIDXSIZE, uint32_t) override {
        D3D->SetFVF(ZVERTEXDECAL_FVF);
        D3D->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertexCount, triangles, indices, D3DFMT_INDEX16, vertices,
                                    stride);
        Drawn.push_back(Bound);
        return 0;
    }
    std::vector<ZTexture*> Drawn;

private:
    ZTexture* Bound = nullptr;
};

class BurnedDecalsPixelTest : public ScenePixelTest {
protected:
    // The base SetUp runs first so Device exists before the decal device wraps it. The engine
    // globals and the class farm are hooked up, and the three 32x32 half-red textures are
    // registered with the texture manager, all before ZDamageTextures::Load runs.
    void SetUp() override {
        ScenePixelTest::SetUp();
        Effects = std::make_unique<DecalDevice>(Device);
        Engine.RenderDevice = Effects.get();
        Engine.Camera = &Camera;
        Global = &Engine;
        ZClassFarm::GetInstance().Init();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZTextureManager::GetInstancePtr()));
        for (const char16_t* name : {u"Damage_underscenography_01.dds", u"Damage_underscenography_02.dds",
                                     u"Damage_underscenography_03.dds"}) {
            auto* texture = new ZTexture;
            texture->SetName(name);
            texture->SetCustomData(MakeTexture(32, HalfRed));
            texture->SetWidth(32);
            texture->SetHeight(32);
            Textures.push_back(texture);
            ASSERT_TRUE(ZTextureManager::GetInstance().ForbidenAddObject(texture));
        }
        ZDamageTextures::Load();
        // Clamp addressing is chosen for the frame, and the test later checks that samplers 0 and
        // 2 are left clamped. The previous mode is restored in TearDown.
        SavedAddressMode = ZRenderDriver::TextureAddresMode;
        ZRenderDriver::TextureAddresMode = D3DTADDRESS_CLAMP;
    }
    // Objects are freed roughly in the reverse order of SetUp. Each D3D texture held in custom
    // data is released, and its pointer is nulled before the textures and their manager go.
    // Engine.RenderDevice is cleared before Effects, which it points to, is destroyed.
    void TearDown() override {
        ZRenderDriver::TextureAddresMode = SavedAddressMode;
        ZQuadTreeStatic::Instance().RemoveAllObjects();
        ZSceneManager::DeleteInstance();
        ZMessageServer::DeleteInstance();
        ZDecalManager::DeleteInstance();
        for (ZTexture* texture : Textures) {
            static_cast<IDirect3DTexture9*>(texture->GetCustomData())->Release();
            texture->SetCustomData(nullptr);
        }
        ZDamageTextures::Release();
        ZClassFarm::DeleteInstance();
        ZTextureManager::DeleteInstance();
        Engine.Camera = nullptr;
        Engine.RenderDevice = nullptr;
        Global = nullptr;
        Effects.reset();
        ScenePixelTest::TearDown();
    }

    std::unique_ptr<DecalDevice> Effects;
    ZGlobal Engine;
    ZCamera Camera;
    std::vector<ZTexture*> Textures;
    int32_t SavedAddressMode = 0;
};

TEST_F(BurnedDecalsPixelTest, ARuinedBuildingInViewLeavesBurnedGroundBlendedOverTheTerrain) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    auto* building = new ZGeneralEntity;
    // Packs 7 at bit 12, 1 at bit 9 and 22 in the low bits: 28672 + 512 + 22 = 29206.
    building->SetObjID((7u << 12) | (1u << 9) | 22u);
    ASSERT_TRUE(building->SetProperty(u"IsBuilding", u"T", true));
    auto* box = static_cast<ZBoundAABB*>(building->GetBoundingVolume());
    // The box spans 10 × 3 × 10 around the entity, and the entity is placed at (50, 0, 50).
    box->AddPoint(ZVector3(-5, 0, -5));
    box->AddPoint(ZVector3(5, 3, 5));
    building->SetPosition(ZVector3(50, 0, 50));
    // The building is left with zero health and marked dead, then updated once. The test only
    // continues if that update left it with a burn decal.
    building->SetHealth(0.0f);
    building->SetDead(true);
    building->Update(0.1f, nullptr);
    ASSERT_NE(building->GetBurnDecal(), nullptr);
    ZQuadTreeStatic::InsertObject(building);

    // The eye is 30 up and 25 back along z, looking down at the ruin, and exactly one static node
    // must be in view.
    LookAt({50, 30, 75}, {50, 0, 50}, &Camera);
    scene.CollectVisible(Camera);
    ASSERT_EQ(scene.VisibleNodeCountStatic(), 1);
    // With lighting off and no culling, the drawn colour depends only on the texture and the
    // blend.
    Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    BeginFrame(0xFF404040);
    scene.RenderBurnedDecals();
    const std::vector<D3DCOLOR> pixels = EndFrame("burned_ground");

    // Exactly one decal draw is expected, and it must use the texture of the building's own burn
    // decal.
    ASSERT_EQ(Effects->Drawn.size(), 1u);
    EXPECT_EQ(Effects->Drawn[0], building->GetBurnDecal()->GetTexture());
    const D3DCOLOR middle = Pixel(pixels, Width / 2, Height / 2);
    const int red = int((middle >> 16) & 0xFF), green = int((middle >> 8) & 0xFF);
    EXPECT_NEAR(red, 0x80 + 0x40 / 2, 8) << "half red over the grey ground: " << std::hex << middle;
    EXPECT_NEAR(green, 0x40 / 2, 8);
    // The corner keeps the clear colour exactly.
    EXPECT_EQ(Pixel(pixels, 2, 2), 0xFF404040u) << "nothing far from the ruin";

    // After the pass, alpha blending must be off, the depth test must be back at LESS, and
    // samplers 0 and 2 must address with the clamp mode set in SetUp.
    DWORD value = 0;
    Device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    Device->GetRenderState(D3DRS_ZFUNC, &value);
    EXPECT_EQ(value, DWORD(D3DCMP_LESS));
    for (DWORD sampler : {0u, 2u})
        for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV}) {
            Device->GetSamplerState(sampler, address, &value);
            EXPECT_EQ(value, DWORD(D3DTADDRESS_CLAMP)) << "sampler " << sampler;
        }

    // The building is taken out of the static quadtree before it is released, so the tree holds no
    // pointer to a freed object.
    ZQuadTreeStatic::Instance().RemoveAllObjects();
    building->Release();
}

} // namespace
