// The central object's frame on the render driver over the recording backend: which passes run, in which order,
// and what each draws.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZDecal.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/entities/ZHumanEntity.h"

#include "Platform/Direct3D9/Resources/Resources.h"
#include "tests/support/RecordingEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = D3D9::RecordedCall::Kind;

std::vector<std::string> Log;

// A unit or a piece of scenery that notes each time it is drawn, and in which pass.
class Probe : public ZEntity {
public:
    Probe(const char* name, const ZVector3& at, bool alpha, int32_t type = 2)
        : ZEntity(type), Name(name), Box(at, at + ZVector3(2, 3, 2)) {
        BoundVolume = &Box;
        SetAlphaFlag(alpha);
        SetPosition(at);
    }
    int32_t Render(ZRenderDevice*, ZMatrix4*) override {
        Log.push_back(std::string(ZRenderDevice::ShadowMappingInProgress ? "shadow " : "scene ") + Name);
        return 0;
    }
    std::string Name;
    ZBoundAABB Box;
};

// A dead soldier that notes its draws, dead for as long as the test says.
class Corpse : public ZHumanEntity {
public:
    explicit Corpse(const ZVector3& at) : Box(at, at + ZVector3(1, 2, 1)) {
        BoundVolume = &Box;
        SetPosition(at);
        SetDead(true);
    }
    int32_t Render(ZRenderDevice*, ZMatrix4*) override {
        Log.push_back(ZRenderDevice::ShadowMappingInProgress ? "shadow corpse" : "scene corpse");
        return 0;
    }
    void Lie(float seconds) { AddTimeDead(seconds); }
    ZBoundAABB Box;
};

class EngineFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Engine.Ready());
        Log.clear();
        Zelkor::GetInstance().CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(Engine.Window));
        Global->Camera->SetPositionAndLookAt(ZVector3(100, 40, 60), ZVector3(100, 0, 110));
        ZelkorGameShadowMappingEnable(true);
        ZGameState::Set(4);
    }
    void TearDown() override {
        ZGameState::Reset();
        ZelkorGameShadowMappingEnable(true);
        ZQuadTreeStatic::Instance().RemoveAllObjects();
        ZQuadTreeDynamic::Instance().RemoveAllObjects();
    }

    // Files the probes as scenery and units and culls the scene with the active camera.
    static void Place(const std::vector<Probe*>& scenery, const std::vector<ZEntity*>& units) {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        for (Probe* probe : scenery)
            ZQuadTreeStatic::InsertObject(probe);
        for (ZEntity* unit : units)
            ZQuadTreeDynamic::Instance().InsertObject(unit);
        scene.CullGeometry(Global->Camera);
    }
    size_t IndexOf(const D3D9::RecordedCall* call) const { return size_t(call - Engine.Recorder->calls.data()); }

    TestSupport::RecordingEngine Engine{320, 240};
};

// Shadow map first (units within the shadow distance only), then the scene cleared and drawn opaque before alpha,
// the fade over it, the callback, and the present last.
TEST_F(EngineFrameTest, TheGameFrameRunsItsPassesInOrder) {
    Probe tree("tree", ZVector3(100, 0, 100), false, 0), glass("glass", ZVector3(104, 0, 104), true, 0);
    Probe tank("tank", ZVector3(98, 0, 96), false), distant("far tank", ZVector3(100, 0, 180), false);
    Place({&tree, &glass}, {&tank, &distant});
    ASSERT_EQ(ZSceneManager::GetInstance().VisibleNodeCountDynamic(), 2);
    ZelkorSetFadeFactor(0.5f);
    Engine.Recorder->calls.clear();
    ASSERT_EQ(ZelkorEngineRender(false, nullptr, [] { Log.push_back("callback"); }), 0);
    ZelkorSetFadeFactor(0.0f);

    const std::vector<std::string> expected = {"shadow tank",    "shadow tree", "shadow glass", "scene tank",
                                               "scene far tank", "scene tree",  "scene glass",  "callback"};
    EXPECT_EQ(Log, expected) << "the far tank lies beyond the shadow distance";
    const auto presents = Engine.Recorder->Calls(Kind::Present);
    ASSERT_EQ(presents.size(), 1u);
    const auto draws = Engine.Recorder->Calls(Kind::Draw);
    ASSERT_FALSE(draws.empty());
    const D3D9::RecordedCall* fade = draws.back();
    EXPECT_EQ(fade->draw.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(fade->draw.primitiveCount, 2u);
    EXPECT_EQ(fade->data.size(), 4u * 20u);
    EXPECT_EQ(fade->data[19], 127) << "black at half alpha";
    EXPECT_LT(IndexOf(fade), IndexOf(presents.front()));
    const auto clears = Engine.Recorder->Calls(Kind::Clear);
    ASSERT_GE(clears.size(), 2u) << "the shadow map's and the screen's";
    EXPECT_TRUE(Zelkor::GetInstance().IsShadowMapDirty()) << "a frame that shows units asks for the next shadow map";
}

TEST_F(EngineFrameTest, RedirectDrawsTheFrameOnceAndMenusOnlyClearAndPresent) {
    Probe tank("tank", ZVector3(98, 0, 96), false);
    Place({}, {&tank});
    EXPECT_EQ(ZelkorEngineRender(true, nullptr, nullptr), 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"shadow tank", "scene tank"}));
    EXPECT_EQ(Engine.Recorder->Calls(Kind::Present).size(), 1u);

    for (int32_t state : {3, 0, 7}) {
        Log.clear();
        Engine.Recorder->calls.clear();
        ZGameState::Set(state);
        EXPECT_EQ(ZelkorEngineRender(false, nullptr, nullptr), 0);
        EXPECT_TRUE(Log.empty()) << state;
        EXPECT_EQ(Engine.Recorder->Calls(Kind::Clear).size(), 1u) << state;
        EXPECT_EQ(Engine.Recorder->Calls(Kind::Present).size(), 1u) << state;
    }
}

// Without a shadow-mapping flag the shadow pass is skipped; scenery beyond the draw distance is not drawn, the
// water is.
TEST_F(EngineFrameTest, TheDrawDistanceCutsScenerySaveTheWater) {
    ZelkorGameShadowMappingEnable(false);
    Global->Camera->SetPositionAndLookAt(ZVector3(100, 40, 10), ZVector3(100, 0, 500));
    // Both far nodes' boxes come within the camera's reach, their positions lie beyond the draw distance.
    Probe nearTree("near tree", ZVector3(100, 0, 100), false, 0), farTree("far tree", ZVector3(100, 0, 191), false, 0),
        lake("lake", ZVector3(97, 0, 191), false, int32_t(ENTID_WATER));
    Place({&nearTree, &farTree, &lake}, {});
    ASSERT_EQ(ZSceneManager::GetInstance().VisibleNodeCountStatic(), 3);
    EXPECT_EQ(ZelkorEngineRender(false, nullptr, nullptr), 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"scene near tree", "scene lake"}));
    EXPECT_FALSE(Zelkor::GetInstance().IsShadowMapDirty()) << "no unit in view";
}

// A corpse lies for its fade time (100 s), then it is no longer drawn.
TEST_F(EngineFrameTest, ADeadSoldiersCorpseIsDrawnUntilItsTimeIsUp) {
    ZelkorGameShadowMappingEnable(false);
    auto* corpse = new Corpse(ZVector3(100, 0, 100));
    Place({}, {corpse});
    corpse->Lie(100.0f);
    EXPECT_EQ(ZelkorEngineRender(false, nullptr, nullptr), 0);
    EXPECT_EQ(Log, std::vector<std::string>{"scene corpse"});
    Log.clear();
    corpse->Lie(0.5f);
    EXPECT_EQ(ZelkorEngineRender(false, nullptr, nullptr), 0);
    EXPECT_TRUE(Log.empty());
    ZQuadTreeDynamic::Instance().RemoveAllObjects();
    corpse->Release();
}

// The orbit dies away once its input stops, and the camera keeps 17 units from its look-at point.
TEST_F(EngineFrameTest, TheFrameAppliesTheCameraMotion) {
    ZCamera* camera = Global->Camera;
    camera->InitilizeConstraints();
    camera->SetPositionAndLookAt(ZVector3(100, 8, 104), ZVector3(100, 0, 110));
    ZCameraMotion& motion = Zelkor::GetInstance().GetCameraMotion();
    motion.OrbitSpeed = 0.3f;
    ZelkorGameUpdate(0.01f);
    ZelkorEngineRender(false, nullptr, nullptr);
    EXPECT_NEAR((camera->GetPosition() - camera->GetLookAt()).Length(), 17.0f, 1e-3f);
    int frames = 1;
    while (motion.OrbitSpeed != 0.0f && frames < 100) {
        EXPECT_GE(std::abs(motion.OrbitSpeed), 0.2145f);
        ZelkorEngineRender(false, nullptr, nullptr);
        ++frames;
    }
    EXPECT_EQ(frames, 3) << "0.3 decays by exp(-0.15) a frame and stops below 0.2145";
}

// A ruin in view draws its burned ground once in the frame, alpha-blended over the ground with the depth test
// letting it lie on the terrain and its second sampler tiling.
TEST_F(EngineFrameTest, ARuinInViewDrawsItsBurnedGround) {
    ZelkorGameShadowMappingEnable(false);
    ZRenderDevice* device = Global->RenderDevice;
    ZTexture* burned = nullptr;
    ASSERT_EQ(device->CreateDynamicTexture(8, 8, &burned, false), 0);
    Probe ruin("ruin", ZVector3(100, 0, 100), false, 0), tree("tree", ZVector3(104, 0, 100), false, 0);
    ZDecalCircle circle;
    circle.X = 101;
    circle.Z = 101;
    circle.Radius = 4;
    ruin.SetBurnDecal(ZDecalManager::GetInstance().CreateDecal(circle, burned));
    Place({&ruin, &tree}, {});
    Engine.Recorder->calls.clear();
    ASSERT_EQ(ZelkorEngineRender(false, nullptr, nullptr), 0);

    const IDirect3DBaseTexture9* wanted = static_cast<IDirect3DTexture9*>(burned->GetCustomData());
    std::vector<const D3D9::RecordedCall*> draws;
    for (const D3D9::RecordedCall* draw : Engine.Recorder->Calls(Kind::Draw))
        if (draw->state->textures[0] && draw->state->textures[0]->Object() == wanted)
            draws.push_back(draw);
    ASSERT_EQ(draws.size(), 1u) << "the ruin's burned ground, once";
    const D3D9::DeviceState& state = *draws[0]->state;
    EXPECT_EQ(state.renderStates[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
    EXPECT_EQ(state.renderStates[D3DRS_SRCBLEND], DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(state.renderStates[D3DRS_DESTBLEND], DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(state.renderStates[D3DRS_ZFUNC], DWORD(D3DCMP_LESSEQUAL));
    EXPECT_EQ(state.samplerStates[2][D3DSAMP_ADDRESSU], DWORD(D3DTADDRESS_WRAP));
    EXPECT_EQ(Log, (std::vector<std::string>{"scene ruin", "scene tree"}));

    ruin.DestroyBurnDecal();
    device->ReleaseTexture(burned);
    burned->Release();
}

} // namespace
