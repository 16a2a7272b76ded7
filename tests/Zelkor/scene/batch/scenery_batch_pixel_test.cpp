// Scenery drawn merged into batches gives the same picture as the same scenery drawn object by object: boxes of
// two textures and foliage fans through the "Default" effect on a Direct3D device of the test's own, both frames
// kept as BMPs. Foliage, whose vertices carry no normals, is lit by the sun as the ground beneath it is, batched or
// not: never left to the ambient light alone nor drawn brighter than its leaves.
#include "Platform/Win/WideString.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZFrameShading.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZShaderManager.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "tests/Zelkor/scene/ScenePixelFixture.h"
#include "tests/support/SceneryModels.h"
#include "tests/support/StubRenderDevice.h"
#include "tests/support/StubRenderDriver.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The full shader path without shadow maps.
class ShaderDriver : public StubRenderDriver {
public:
    int32_t Support20Shaders() override { return 1; }
};

uint32_t Bricks(UINT x, UINT y) {
    return ((x / 4 + y / 8) % 2) ? 0xFFC04020u : 0xFFE0C080u;
}

uint32_t Stone(UINT x, UINT y) {
    return ((x ^ y) & 8) ? 0xFF7080A0u : 0xFF404860u;
}

// Leaves of two greens, opaque: batched foliage blends the edges that its alpha test leaves, where foliage drawn
// by itself does not, so a cut-out texture would differ along those edges alone.
uint32_t Leaves(UINT x, UINT y) {
    return ((x + y) & 4) ? 0xFF20A030u : 0xFF60D040u;
}

class SceneryBatchPixelTest : public ScenePixelTest {
protected:
    void SetUp() override {
        ScenePixelTest::SetUp();
        Effects = std::make_unique<TestSupport::StubRenderDevice>(Device);
        ZRenderDriver::RenderDevice = Effects.get();
        ZRenderDriver::ShaderVersion = u"20";
        Engine.RenderDriver = &Driver;
        Engine.RenderDevice = Effects.get();
        Global = &Engine;
        Files.RemovePaths();
        Files.AddPath(Win::Utf8ToUtf16(GAME_SHADER_DIR).c_str(), ZFSP_SHADERS);
        ZScript::FileSystem = &Files;
        ZClassFarm::GetInstance().Init();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZShaderManager::GetInstancePtr()));
        Shader = static_cast<ZShader*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_SHADER, u"Default"));
        ASSERT_NE(Shader, nullptr) << Effects->Errors;
        ZSceneManager::GetInstance().GetBatchManager().Init();
    }
    void TearDown() override {
        ZSceneManager::DeleteInstance();
        for (ZMaterial* material : Materials)
            material->Release();
        for (ZTexture* texture : Textures) {
            static_cast<IDirect3DTexture9*>(texture->GetCustomData())->Release();
            texture->SetCustomData(nullptr);
            texture->Release();
        }
        if (Shader)
            Shader->Release();
        ZClassFarm::DeleteInstance();
        ZShaderManager::DeleteInstance();
        ZScript::FileSystem = nullptr;
        Engine.RenderDriver = nullptr;
        Engine.RenderDevice = nullptr;
        Global = nullptr;
        ZRenderDriver::ShaderVersion = nullptr;
        ZRenderDriver::RenderDevice = nullptr;
        Effects.reset();
        ScenePixelTest::TearDown();
    }

    ZMaterial* Material(uint32_t (*texel)(UINT, UINT), bool cutOut) {
        auto* texture = new ZTexture;
        texture->SetCustomData(MakeTexture(16, texel));
        texture->SetWidth(16);
        texture->SetHeight(16);
        if (cutOut)
            texture->SetFlag(ZTF_COMPRESSED);
        Textures.push_back(texture);
        auto* material = new ZMaterial;
        material->SetTexture(ZTT_DIFFUSE, texture);
        material->SetShader(Shader);
        Materials.push_back(material);
        return material;
    }

    // Files scenery of that mesh in the scene, uploaded to the device as the level's meshes are.
    void Place(ZMesh* mesh, bool foliage, const ZVector3& at, float turn) {
        ASSERT_EQ(mesh->Upload(), 0);
        ZGeneralEntity* entity = TestSupport::SceneryEntity(
            mesh, foliage, at, ZVector3(std::cos(turn), 0, std::sin(turn)), uint32_t(++Placed));
        ZSceneManager::GetInstance().AddObject(entity);
        entity->Release();
    }

    std::vector<D3DCOLOR> Frame(ZCamera& camera, const std::string& name) {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        scene.CollectVisible(camera);
        Shader->SetFirstRender(true);
        BeginFrame(0xFF305070);
        scene.RenderNodes(false);
        scene.RenderNodes(true);
        return EndFrame(name);
    }

    std::unique_ptr<TestSupport::StubRenderDevice> Effects;
    ShaderDriver Driver;
    ZGlobal Engine;
    ZFileSystem Files;
    ZShader* Shader = nullptr;
    std::vector<ZTexture*> Textures;
    std::vector<ZMaterial*> Materials;
    int Placed = 0;
};

TEST_F(SceneryBatchPixelTest, BatchedSceneryLooksTheSameAsSceneryDrawnOneByOne) {
    ZMaterial* bricks = Material(Bricks, false);
    ZMaterial* stone = Material(Stone, false);
    ZMaterial* leaves = Material(Leaves, true);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) {
            const ZVector3 at(40.0f + 6.0f * float(i), 0.0f, 40.0f + 7.0f * float(j));
            Place(TestSupport::BoxMesh(1.0f + 0.3f * float(i), (i + j) % 2 ? bricks : stone), false, at,
                  0.4f * float(i * 3 + j));
            Place(TestSupport::FanMesh(12, leaves), true, at + ZVector3(3.0f, 1.5f, 3.0f), 0.7f * float(i + j));
        }
    ZCamera camera;
    LookAt({52, 20, 66}, {52, 0, 46}, &camera);

    const std::vector<D3DCOLOR> alone = Frame(camera, "scenery_unbatched");
    ZSceneManager& scene = ZSceneManager::GetInstance();
    scene.BatchFoliage();
    const ZBatchManager& batches = scene.GetBatchManager();
    EXPECT_EQ(batches.StaticBatchCount(), 2) << "one batch per texture";
    EXPECT_EQ(batches.FoliageBatchCount(), 1);
    const std::vector<D3DCOLOR> merged = Frame(camera, "scenery_batched");

    int drawn = 0, differing = 0;
    for (size_t i = 0; i < alone.size(); ++i) {
        drawn += alone[i] != 0xFF305070u;
        int worst = 0;
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(int((alone[i] >> shift) & 0xFF) - int((merged[i] >> shift) & 0xFF)));
        differing += worst > 3;
    }
    EXPECT_GT(drawn, int(alone.size()) / 10) << "the scenery fills the view";
    EXPECT_LE(differing, int(alone.size()) / 500) << "pixels that differ by more than 3 in a channel";
}

// Foliage fans seen from above, drawn by themselves and then batched, each under the sun overhead and under the
// ambient light alone (a sun without light): with the sun, the leaves are lit by it (at least half as bright again as
// by the ambient light of 0.3), and no leaf pixel is brighter than the brighter of the leaves' two greens.
TEST_F(SceneryBatchPixelTest, FoliageIsLitByTheSunAndNeverBrighterThanItsLeaves) {
    ZMaterial* leaves = Material(Leaves, true);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            Place(TestSupport::FanMesh(12, leaves), true,
                  ZVector3(44.0f + 5.0f * float(i), 1.0f, 40.0f + 5.0f * float(j)), 0.9f * float(i + j));
    ZCamera camera;
    LookAt({52, 24, 56}, {52, 0, 46}, &camera);
    ZFrameShading& shading = ZFrameShading::Current();
    const ZFrameShading saved = shading;
    shading.SunDirection = ZVector3(0.0f, 1.0f, 0.0f);
    shading.Ambient = ZColorRGB(0.3f, 0.3f, 0.3f);
    constexpr D3DCOLOR Clear = 0xFF305070u;
    // The summed channels of the frame's foliage pixels, and how many there are; the brightest channel over the
    // brighter leaf's is counted as glare.
    struct Leafage {
        int64_t Light = 0;
        int Pixels = 0, Glaring = 0;
    };
    const auto leafage = [&](const std::string& name) {
        Leafage seen;
        for (const D3DCOLOR pixel : Frame(camera, name)) {
            if (pixel == Clear)
                continue;
            const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
            seen.Light += r + g + b;
            ++seen.Pixels;
            seen.Glaring += r > 0x60 + 4 || g > 0xD0 + 4 || b > 0x40 + 4;
        }
        return seen;
    };
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "drawn one by one");
        if (batched)
            ZSceneManager::GetInstance().BatchFoliage();
        shading.SunColor = ZColorRGB(0.6f, 0.6f, 0.6f);
        const Leafage sunlit = leafage(batched ? "foliage_sunlit_batched" : "foliage_sunlit");
        shading.SunColor = ZColorRGB(0.0f, 0.0f, 0.0f);
        const Leafage shaded = leafage(batched ? "foliage_ambient_batched" : "foliage_ambient");
        ASSERT_GT(sunlit.Pixels, 300) << "the leaves fill part of the view";
        EXPECT_GE(2 * sunlit.Light, 3 * shaded.Light) << "sunlit " << sunlit.Light << ", ambient " << shaded.Light;
        EXPECT_EQ(sunlit.Glaring, 0) << "of " << sunlit.Pixels << " leaf pixels";
    }
    shading = saved;
}

} // namespace
