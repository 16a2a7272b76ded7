// Decals drawn on a Direct3D device of the test's own, each frame kept as a BMP: a terrain decal cut out by its
// alpha texture and a road over hills through the "Decal" effect, a fading blast decal and a range ring.
#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Win/WideString.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZFrameShading.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShaderManager.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZRangeDecal.h"
#include "Zelkor/scene/decals/ZRoad.h"
#include "Zelkor/scene/decals/ZTerrainDecal.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "tests/Zelkor/scene/ScenePixelFixture.h"
#include "tests/support/StubRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every texel the same opaque value.
uint32_t Red(UINT, UINT) {
    return 0xFFD02020u;
}

// Opaque inside a disc of radius 0.4 of the texture around its middle, transparent outside.
uint32_t Disc(UINT x, UINT y) {
    // Texel centres are mapped to 0..1 and measured from the middle; 0.16 is 0.4 squared.
    const float dx = (float(x) + 0.5f) / 32.0f - 0.5f, dy = (float(y) + 0.5f) / 32.0f - 0.5f;
    return dx * dx + dy * dy < 0.16f ? 0xFFFFFFFFu : 0x00FFFFFFu;
}

// The effects device that also draws from memory, as the render driver does for single-draw decals.
class DrawingDevice : public TestSupport::StubRenderDevice {
public:
    using StubRenderDevice::StubRenderDevice;
    // Draws straight from the caller's vertex and index memory with the decal FVF, always as a
    // triangle list of 16-bit indices whatever primitive type and index size are passed, and
    // reports 0.
    int32_t RenderIndexedArrayFVF(ZPRIMITIVE_TYPE, uint32_t vertexCount, uint32_t triangles, const void* vertices,
                                  uint32_t stride, const void* indices, ZIDXSIZE, uint32_t) override {
        D3D->SetFVF(ZVERTEXDECAL_FVF);
        D3D->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertexCount, triangles, indices, D3DFMT_INDEX16, vertices,
                                    stride);
        return 0;
    }
};

class DecalPixelTest : public ScenePixelTest {
protected:
    void SetUp() override {
        // The base SetUp comes first, since the effects device and the batch manager are both
        // built on its Device.
        ScenePixelTest::SetUp();
        // Becomes the render driver's device, so decals that draw on their own go through
        // DrawingDevice.
        Effects = std::make_unique<DrawingDevice>(Device);
        ZRenderDriver::RenderDevice = Effects.get();
        ZRenderDriver::ShaderVersion = u"20";
        // The frame's sun, high and a little to the north-west.
        SavedShading = ZFrameShading::Current();
        ZFrameShading& shading = ZFrameShading::Current();
        shading.SunColor = ZColorRGB(0.7f, 0.7f, 0.7f);
        shading.Ambient = ZColorRGB(0.3f, 0.3f, 0.3f);
        shading.SunDirection = ZVector3(-0.2f, 1.0f, -0.3f).Normalized();
        Global = &Engine;
        Files.RemovePaths();
        // Other search paths are removed first, so shaders come from GAME_SHADER_DIR only.
        Files.AddPath(Win::Utf8ToUtf16(GAME_SHADER_DIR).c_str(), ZFSP_SHADERS);
        ZScript::FileSystem = &Files;
        // Init precedes RegisterManager, and the test stops if the shader manager cannot register.
        ZClassFarm::GetInstance().Init();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZShaderManager::GetInstancePtr()));
        // The decal manager is a singleton; it is given this fixture's ground.
        ZDecalManager::GetInstance().SetTerrain(&Ground);
        Batches = std::make_unique<ZBatchManager>(Device);
        Batches->Init();
    }
    // Roughly the reverse of SetUp: the batch manager and decal manager go before the textures,
    // the singletons and globals are reset, and the base fixture comes last since it owns Device.
    void TearDown() override {
        Batches.reset();
        ZDecalManager::DeleteInstance();
        for (ZTexture* texture : Textures) {
            // The Direct3D texture made in Texture() is released and unhooked before the ZTexture
            // itself.
            static_cast<IDirect3DTexture9*>(texture->GetCustomData())->Release();
            texture->SetCustomData(nullptr);
            texture->Release();
        }
        ZClassFarm::DeleteInstance();
        ZShaderManager::DeleteInstance();
        ZScript::FileSystem = nullptr;
        ZFrameShading::Current() = SavedShading;
        Global = nullptr;
        ZRenderDriver::ShaderVersion = nullptr;
        ZRenderDriver::RenderDevice = nullptr;
        Effects.reset();
        ScenePixelTest::TearDown();
    }

    // A 32 x 32 texture filled by the texel function, hooked onto a ZTexture as custom data and
    // kept for TearDown.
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
        // Uses the device's current view and projection, an identity world and the whole frame as
        // viewport.
        D3DXMATRIX view, projection, world;
        device->GetTransform(D3DTS_VIEW, &view);
        device->GetTransform(D3DTS_PROJECTION, &projection);
        D3DXMatrixIdentity(&world);
        const D3DVIEWPORT9 viewport{0, 0, Width, Height, 0.0f, 1.0f};
        D3DXVECTOR3 in(p.x, p.y, p.z), out;
        D3DXVec3Project(&out, &in, &viewport, &projection, &view, &world);
        // Truncated to whole pixels.
        return POINT{LONG(out.x), LONG(out.y)};
    }
    static D3DCOLOR At(const std::vector<D3DCOLOR>& pixels, POINT p) { return Pixel(pixels, UINT(p.x), UINT(p.y)); }
    // Bits 16 to 23 and 8 to 15 of an ARGB colour.
    static int RedOf(D3DCOLOR c) { return int((c >> 16) & 0xFF); }
    static int GreenOf(D3DCOLOR c) { return int((c >> 8) & 0xFF); }

    std::unique_ptr<DrawingDevice> Effects;
    std::unique_ptr<ZBatchManager> Batches;
    ZGlobal Engine;
    ZFrameShading SavedShading;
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
    // On failure the effects device's Errors are printed to show why no shader was made.
    ASSERT_NE(decal->GetShader(), nullptr) << Effects->Errors;
    EXPECT_EQ(decal->GetTechnique(), 2u) << "tiled, with an alpha texture, no gloss";

    BeginFrame(0xFF406040);
    EXPECT_EQ(decal->Render(Effects.get()), 0);
    const std::vector<D3DCOLOR> pixels = EndFrame("terrain_decal_alpha");

    // The middle of the decal lies inside the disc, so the red texture shows there.
    const D3DCOLOR middle = At(pixels, Project(Device, {50, 0, 50}));
    EXPECT_GT(RedOf(middle), 150) << std::hex << middle;
    EXPECT_LT(GreenOf(middle), 60);
    // Each corner is 9 units from the middle along both axes, about 12.7 away, outside a disc of
    // 0.4 of the 20-unit decal, which is 8 units.
    for (const ZVector3 corner : {ZVector3(41, 0, 41), ZVector3(59, 0, 41), ZVector3(41, 0, 59), ZVector3(59, 0, 59)})
        EXPECT_EQ(At(pixels, Project(Device, corner)), 0xFF406040u) << "the alpha texture cuts the corners away";
    // x = 30 lies outside the decal's span of 40 to 60, so only the clear colour shows.
    EXPECT_EQ(At(pixels, Project(Device, {30, 0, 50})), 0xFF406040u) << "nothing outside the decal";
}

} // namespace

namespace {

uint32_t Grey(UINT, UINT) {
    return 0xFFB0B0B0u;
}

uint32_t White(UINT, UINT) {
    return 0xFFFFFFFFu;
}

// The fog of war's picture over the 128 x 128 ground: seen now west of x = 64, never seen east of it.
uint32_t HalfSeen(UINT x, UINT) {
    return x < 16 ? 0xFFFFFFFFu : 0xFF333333u;
}

// A terrain decal across the fog of war's edge darkens where the ground beneath it lies under the fog, as the ground
// does, where it once kept its full light there and showed as a bright patch on dark, unexplored ground.
TEST_F(DecalPixelTest, TerrainDecalDarkensUnderTheFogOfWarAsTheGroundDoes) {
    LookAt({64, 45, 85}, {64, 0, 50});
    ZFrameShading& shading = ZFrameShading::Current();
    shading.FogOfWar = Texture("fog_of_war.dds", HalfSeen);
    // One texture coordinate per 128 world units, so the fog picture covers the 128 x 128 ground
    // once.
    shading.FogWidth = shading.FogDepth = 1.0f / 128.0f;
    // Spanning x = 34 to 94, the decal crosses the fog's edge at 64; an all-white alpha texture
    // cuts nothing away.
    auto decal = std::make_unique<ZTerrainDecal>(ZVector3(34, 0, 40), ZVector3(94, 0, 60), Texture("red.dds", Red),
                                                 Texture("disc.dds", White), false, ZTDO_ALIGNED);
    decal->LockSize(false, false);
    decal->LockAlphaSize(false, false);
    decal->Update();
    ASSERT_TRUE(decal->HasBuffers());

    BeginFrame(0xFF406040);
    EXPECT_EQ(decal->Render(Effects.get()), 0);
    const std::vector<D3DCOLOR> pixels = EndFrame("terrain_decal_fog_of_war");

    // 44 lies in the seen half and 84 in the unseen, each 20 units from the edge and inside the
    // decal.
    const D3DCOLOR seen = At(pixels, Project(Device, {44, 0, 50})), unseen = At(pixels, Project(Device, {84, 0, 50}));
    EXPECT_GT(RedOf(seen), 150) << std::hex << seen;
    // Under the fog the red must fall below half of the seen red.
    EXPECT_LT(RedOf(unseen) * 2, RedOf(seen)) << std::hex << seen << " seen, " << unseen << " under the fog";
}

TEST_F(DecalPixelTest, RoadFollowsTheHills) {
    // Heights follow sines along x and z, so the road must bend over hills.
    for (int z = 0; z < 128; ++z)
        for (int x = 0; x < 128; ++x)
            Ground.ModifyTerrain(x, z, 6.0f * std::sin(float(x) * 0.12f) + 3.0f * std::cos(float(z) * 0.15f));
    LookAt({50, 45, 95}, {50, 0, 50});
    auto road = std::make_unique<ZRoad>();
    road->SetTexture(Texture("asphalt.dds", Grey));
    road->SetWidth(8);
    for (const ZVector3 p : {ZVector3(25, 0, 40), ZVector3(50, 0, 52), ZVector3(75, 0, 45)})
        road->AddInPoint(p);
    road->Update();
    ASSERT_TRUE(road->HasBuffers());

    BeginFrame(0xFF204020);
    EXPECT_EQ(road->Render(Effects.get()), 0);
    const std::vector<D3DCOLOR> pixels = EndFrame("road_over_hills");

    for (const float x : {35.0f, 50.0f, 65.0f}) {
        const ZVector3 on(x, 0, road->GetInPoint(1)->z);
        // z of the road's centre line at x, taken as straight between the points: for x = 35, 40 +
        // 10 * 12 / 25 = 44.8; for x = 65, 52 - 15 * 7 / 25 = 47.8.
        const float z = x < 50.0f ? 40.0f + (x - 25.0f) * 12.0f / 25.0f : 52.0f - (x - 50.0f) * 7.0f / 25.0f;
        // Sampled on the ground's surface, where a road that follows the hills lies.
        const D3DCOLOR c = At(pixels, Project(Device, {x, Ground.GetHeight(x, z), z}));
        EXPECT_GT(Brightness(c), 60) << "the road at " << x << ": " << std::hex << c;
        EXPECT_LT(std::abs(RedOf(c) - GreenOf(c)), 12) << "grey asphalt at " << x;
        static_cast<void>(on);
    }
    // At x = 50 the road's centre is at z = 52, 22 units from z = 30, far beyond its half width of
    // 4.
    EXPECT_EQ(At(pixels, Project(Device, {50, Ground.GetHeight(50.0f, 30.0f), 30})), 0xFF204020u)
        << "no road away from it";
}

TEST_F(DecalPixelTest, BlastDecalFadesOverItsLifeTime) {
    LookAt({50, 30, 75}, {50, 0, 50});
    ZBlastDecalObject kind;
    ZTexture* white = Texture("scorch.dds", White);
    // The texture is passed as a pointer to the ZTexture pointer; the other properties are parsed
    // from text.
    kind.SetProperty(u"Texture", &white, false);
    ASSERT_TRUE(kind.SetProperty(u"Radijus", u"6", false));
    ASSERT_TRUE(kind.SetProperty(u"Speed", u"0", false));
    ASSERT_TRUE(kind.SetProperty(u"Time", u"2", false));
    ASSERT_TRUE(kind.SetProperty(u"Blend", u"1", false));
    ASSERT_TRUE(kind.Fire({50, 0, 50}));
    std::vector<int> brightness;
    // Steps of 0.5 and then 1.0 s put the clock at 0.5 and 1.5 s of the 2 s life.
    for (const float step : {0.5f, 1.0f}) {
        ZBlastDecalObject::UpdateBlastDecals(step);
        BeginFrame(0xFF404040);
        ZBlastDecalObject::RenderBlastDecals();
        const std::vector<D3DCOLOR> pixels = EndFrame(step < 1.0f ? "blast_decal_fresh" : "blast_decal_fading");
        brightness.push_back(Brightness(At(pixels, Project(Device, {50, 0, 50}))));
    }
    // The blast decals' shared state is cleared before the checks, so nothing carries into later
    // tests.
    ZBlastDecalObject::ClearBlastDecals();
    ZBlastDecalManager::DeleteInstance();
    // A linear fade from white toward the clear colour's 0x40: opacity 1 - 0.5 / 2 = 0.75, then 1
    // - 1.5 / 2 = 0.25, within 12.
    EXPECT_NEAR(brightness[0], 0x40 + int((0xFF - 0x40) * 0.75f), 12) << "three quarters opaque after 0.5 s of 2";
    EXPECT_NEAR(brightness[1], 0x40 + int((0xFF - 0x40) * 0.25f), 12) << "a quarter after 1.5 s";
}

TEST_F(DecalPixelTest, RangeRingLiesOnTheGroundAroundItsCentre) {
    LookAt({50, 22, 66}, {50, 0, 46});
    ZRangeDecal ring;
    // A ring of range 12 around (50, 50); the sample points on either side are 11.82 from the
    // centre.
    ring.SetRange(50, 50, 12);
    BeginFrame(0xFF303030);
    ring.Render(&Ground);
    const std::vector<D3DCOLOR> pixels = EndFrame("range_ring");
    for (const ZVector3 on : {ZVector3(61.82f, 0.2f, 50), ZVector3(38.18f, 0.2f, 50)}) {
        // The ring is about a pixel wide here: the reddest pixel next to the point.
        const POINT p = Project(Device, on);
        D3DCOLOR c = 0;
        // Picks the pixel with the most red over green within one pixel of the projected point.
        for (LONG dy = -1; dy <= 1; ++dy)
            for (LONG dx = -1; dx <= 1; ++dx) {
                const D3DCOLOR near = At(pixels, POINT{p.x + dx, p.y + dy});
                if (RedOf(near) - GreenOf(near) > RedOf(c) - GreenOf(c))
                    c = near;
            }
        EXPECT_GT(RedOf(c), 200) << on.x << "," << on.z << ": " << std::hex << c;
        EXPECT_LT(GreenOf(c), 40);
    }
    // The centre is 12 units inside the ring, so it shows the clear colour.
    EXPECT_EQ(At(pixels, Project(Device, {50, 0, 50})), 0xFF303030u) << "the ring is hollow";
}

} // namespace

namespace {

TEST_F(DecalPixelTest, BatchedDecalsFadeOnScreenThroughTheDecalShader) {
    ZCamera camera;
    LookAt({50, 30, 75}, {50, 0, 50}, &camera);
    ZDecalManager& decals = ZDecalManager::GetInstance();
    ZTexture* white = Texture("mark.dds", White);
    // One decal lives 10 s and one is permanent; after 7.5 s the first is at opacity 0.5, half way
    // through its fade from 5 s to 10 s.
    ASSERT_TRUE(decals.AddDecal(44, 50, 3.0f, white, 0.0f, 1.0f, false, 1.0f, 10000, false));
    ASSERT_TRUE(decals.AddDecal(56, 50, 3.0f, white, 0.0f, 1.0f, false, 1.0f, 0, false));
    decals.Update(7.5f);
    BeginFrame(0xFF404040);
    EXPECT_EQ(decals.RenderAllDecals(Effects.get(), *Batches, camera, 1.0e6f), 1u) << "one draw for the texture";
    const std::vector<D3DCOLOR> pixels = EndFrame("batched_decals_fading");
    const int fading = Brightness(At(pixels, Project(Device, {44, 0, 50})));
    const int lasting = Brightness(At(pixels, Project(Device, {56, 0, 50})));
    EXPECT_GT(lasting, 200) << "the permanent decal is opaque";
    // Half opacity over the clear colour lands midway between 0x40 and the permanent decal's
    // brightness, within 16.
    EXPECT_NEAR(fading, (0x40 + lasting) / 2, 16) << "the fading one is half way at 7.5 s of 10";
}

} // namespace

namespace {

uint32_t Ring(UINT x, UINT y) {
    const float dx = (float(x) + 0.5f) / 32.0f - 0.5f, dy = (float(y) + 0.5f) / 32.0f - 0.5f;
    const float d = dx * dx + dy * dy;
    // Opaque in a band between 0.2 and 0.4 of the texture from its middle (0.04 and 0.16 are their
    // squares), transparent elsewhere.
    return d < 0.16f && d > 0.04f ? 0xFF2040E0u : 0x002040E0u;
}

TEST_F(DecalPixelTest, DecalsOfTwoTexturesOverlapInTheOrderTheyWereFiled) {
    ZCamera camera;
    LookAt({50, 30, 75}, {50, 0, 50}, &camera);
    ZDecalManager& decals = ZDecalManager::GetInstance();
    ZTexture* disc = Texture("disc.dds", Disc);
    ZTexture* ring = Texture("ring.dds", Ring);
    // Discs are filed first and rings after, so the rings' draw comes second and lands over the
    // discs.
    for (const float x : {38.0f, 46.0f, 54.0f, 62.0f})
        ASSERT_TRUE(decals.AddDecal(x, 48, 4.0f, disc, 0.0f, 1.0f, false, 1.0f, 0, false));
    for (const float x : {42.0f, 58.0f})
        ASSERT_TRUE(decals.AddDecal(x, 54, 5.0f, ring, 0.5f, 1.0f, false, 1.0f, 0, false));
    // A fading disc filed after the rings still joins the disc texture's draw, so there are still
    // two draws.
    ASSERT_TRUE(decals.AddDecal(50, 58, 3.0f, disc, 0.0f, 1.0f, false, 1.0f, 10000, false));
    decals.Update(7.5f);
    BeginFrame(0xFF404040);
    EXPECT_EQ(decals.RenderAllDecals(Effects.get(), *Batches, camera, 1.0e6f), 2u) << "one draw for each texture";
    const std::vector<D3DCOLOR> pixels = EndFrame("batched_decals_two_textures");
    EXPECT_GT(Brightness(At(pixels, Project(Device, {38, 0, 48}))), 150) << "a white disc";
    // 3.6 from the ring's centre is 0.36 of its 10-unit width, inside the opaque band; the low
    // byte of the colour is blue.
    const D3DCOLOR blue = At(pixels, Project(Device, {42 + 3.6f, 0, 54}));
    EXPECT_GT(int(blue & 0xFF), 150) << "the ring over the discs: " << std::hex << blue;
    // The discs at z = 48 reach down to z = 44 only, so z = 40 is bare.
    EXPECT_EQ(At(pixels, Project(Device, {50, 0, 40})), 0xFF404040u) << "no decal there";
}

} // namespace

namespace {

TEST_F(DecalPixelTest, CallerOwnedDecalsLookLikeTheSameDecalsBatched) {
    ZCamera camera;
    LookAt({50, 30, 75}, {50, 0, 50}, &camera);
    ZDecalManager& decals = ZDecalManager::GetInstance();
    ZTexture* const textures[] = {Texture("ring.dds", Ring), Texture("mark.dds", White)};
    // Fields run X, Z, Radius, Angle, Scale, Technique, Opacity; the second circle has Technique
    // true and opacity 0.5, and both are drawn batched and then one by one.
    const ZDecalCircle circles[] = {{44, 50, 4.0f, 0.5f, 1.0f, false, 1.0f, 0.0f},
                                    {56, 50, 3.0f, 0.0f, 1.0f, true, 0.5f, 0.0f}};
    for (int i = 0; i < 2; ++i) {
        const ZDecalCircle& c = circles[i];
        ASSERT_TRUE(
            decals.AddDecal(c.X, c.Z, c.Radius, textures[i], c.Angle, c.Scale, c.Technique, c.Opacity, 0, false));
    }
    BeginFrame(0xFF404040);
    EXPECT_EQ(decals.RenderAllDecals(Effects.get(), *Batches, camera, 1.0e6f), 2u);
    const std::vector<D3DCOLOR> batched = EndFrame("decals_batched");

    BeginFrame(0xFF404040);
    for (int i = 0; i < 2; ++i) {
        const std::unique_ptr<ZDecal> decal = decals.CreateDecal(circles[i], textures[i]);
        ASSERT_NE(decal, nullptr);
        // Each decal made here is destroyed at the end of its pass, after rendering.
        decal->Render(*Effects, true);
    }
    const std::vector<D3DCOLOR> alone = EndFrame("decals_one_by_one");
    int differing = 0;
    // Counts pixels whose blue, green or red differ by more than 2; the break counts a pixel once,
    // and alpha is not compared.
    for (size_t p = 0; p < alone.size(); ++p)
        for (const int shift : {0, 8, 16})
            if (std::abs(int((alone[p] >> shift) & 0xFF) - int((batched[p] >> shift) & 0xFF)) > 2) {
                ++differing;
                break;
            }
    EXPECT_EQ(differing, 0) << "the same pixels drawn one by one as batched";
    EXPECT_NE(At(alone, Project(Device, {56, 0, 50})), 0xFF404040u) << "the decals were drawn";

    BeginFrame(0xFF404040);
    // A decal built with its last argument true, which the message calls a batched decal, draws
    // nothing on its own.
    ZDecal(&Ground, circles[0], textures[0], true).Render(*Effects, true);
    ZDecalCircle tooLarge = circles[1];
    // Radius 21.5 is past the 21.4 the index patterns hold, so the decal is made but does not
    // draw.
    tooLarge.Radius = 21.5f;
    decals.CreateDecalExt(tooLarge, textures[1])->Render(*Effects, true);
    const std::vector<D3DCOLOR> none = EndFrame("decals_not_drawn_alone");
    EXPECT_EQ(std::count(none.begin(), none.end(), 0xFF404040u), std::ptrdiff_t(none.size()))
        << "neither a batched decal nor one beyond the index patterns draws alone";
}

} // namespace

namespace {

TEST_F(DecalPixelTest, DecalsAreTransparentBeyondTheirTexturesSquare) {
    ZCamera camera;
    LookAt({50, 30, 75}, {50, 0, 50}, &camera);
    ZDecalManager& decals = ZDecalManager::GetInstance();
    ZTexture* white = Texture("mark.dds", White);
    ASSERT_TRUE(decals.AddDecal(44, 50, 3.0f, white, 0.0f, 1.0f, false, 1.0f, 0, false));
    // The same white decal at x = 44 through the batch and at 56 on its own.
    const std::unique_ptr<ZDecal> alone = decals.CreateDecal({56, 50, 3.0f, 0.0f, 1.0f, false, 1.0f, 0.0f}, white);
    ASSERT_NE(alone, nullptr);
    BeginFrame(0xFF404040);
    EXPECT_EQ(decals.RenderAllDecals(Effects.get(), *Batches, camera, 1.0e6f), 1u);
    alone->Render(*Effects, true);
    const std::vector<D3DCOLOR> pixels = EndFrame("decal_edges");
    for (const float x : {44.0f, 56.0f}) {
        SCOPED_TRACE(x);
        // 2.5 from the centre lies inside the radius-3 square the texture covers.
        EXPECT_GT(Brightness(At(pixels, Project(Device, {x + 2.5f, 0, 50}))), 200) << "on the texture's square";
        // 3.6 along x, along z, or back along both lies outside the radius-3 square, yet the test
        // takes these points to be within the decal's grid.
        for (const ZVector3 beyond : {ZVector3(x + 3.6f, 0, 50), ZVector3(x, 0, 53.6f), ZVector3(x - 3.6f, 0, 46.4f)})
            EXPECT_EQ(At(pixels, Project(Device, beyond)), 0xFF404040u)
                << "the grid reaches " << beyond.x << ", " << beyond.z << " but the texture does not";
    }
}

} // namespace
