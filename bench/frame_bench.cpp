// The engine's frame over a generated 512 x 512 level with 5,000 pieces of scenery, 500 units and a pond, with
// shadows and the water's reflection on: culling, the render lists and the draws they issue, through the render
// driver. On the recording backend the time is the engine's own (the backend only notes each call) and the draws
// are counted per pass by the target they go to; through OpenGL the same frame gives frames per second.
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"

#include "Platform/Direct3D9/Device/DeviceState.h"
#include "Platform/Direct3D9/Resources/Resources.h"
#include "tests/support/RecordingEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr uint32_t Width = 1024, Height = 768;
// The format of the water's reflection target.
constexpr D3DFORMAT ReflectionFormat = D3DFMT_X1R5G5B5;

// A box of twelve triangles in buffers of the render device, drawn once for each model that shows it.
struct BoxGeometry {
    explicit BoxGeometry(ZRenderDevice* device) : Device(device) {
        const float corners[8][3] = {{-1, 0, -1}, {1, 0, -1}, {-1, 2, -1}, {1, 2, -1},
                                     {-1, 0, 1},  {1, 0, 1},  {-1, 2, 1},  {1, 2, 1}};
        const uint16_t faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 4, 2, 2, 4, 6,
                                    1, 3, 5, 3, 7, 5, 2, 6, 3, 3, 6, 7, 0, 1, 4, 1, 5, 4};
        device->CreateVertexBuffer(ZFVF_XYZ, 8, false, &Vertices);
        device->CreateIndexBuffer(36, ZIDX_16, false, &Indices);
        if (void* v = device->LockVertexBuffer(Vertices, false)) {
            std::memcpy(v, corners, sizeof corners);
            device->UnlockVertexBuffer(Vertices);
        }
        if (void* i = device->LockIndexBuffer(Indices, false)) {
            std::memcpy(i, faces, sizeof faces);
            device->UnlockIndexBuffer(Indices);
        }
    }
    ~BoxGeometry() {
        Device->ReleaseVertexBuffer(Vertices);
        Device->ReleaseIndexBuffer(Indices);
    }
    ZRenderDevice* Device;
    void* Vertices = nullptr;
    void* Indices = nullptr;
};

// The model's mesh: its world matrix and one indexed draw.
class BoxNode : public ZNode {
public:
    explicit BoxNode(const BoxGeometry& box) : Box(box) { BoundVolume = &Bounds; }
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override {
        if (parent)
            device->SetTransform(ZTS_WORLD, *parent);
        return device->RenderIndexedVB(ZPT_TRIANGLELIST, Box.Vertices, 12, Box.Indices, 0, 0, 0, 8, 12, ZFVF_XYZ);
    }
    const BoxGeometry& Box;
    ZBoundAABB Bounds{ZVector3(-1, 0, -1), ZVector3(1, 2, 1)};
};

// A pond's stand-in: like the water, drawing it first renders the sky and the scene mirrored at its surface into
// the reflection target.
class ReflectingPond : public ZEntity {
public:
    explicit ReflectingPond(const ZVector3& at)
        : ZEntity(ENTID_ENTITY), Bounds(at - ZVector3(20, 0, 20), at + ZVector3(20, 1, 20)) {
        BoundVolume = &Bounds;
        SetPosition(at);
        SetAlphaFlag(true);
    }
    int32_t Render(ZRenderDevice*, ZMatrix4*) override {
        if (ZRenderDevice::ShadowMappingInProgress == 0 && ZRenderDevice::ReflRefrMappingInProgress == 0)
            ZelkorRenderRefRef(GetPosition().y, true);
        return 0;
    }
    ZBoundAABB Bounds;
};

// Scenery and units: entities with a box, placed on the level and filed in their trees.
class Level {
public:
    Level(ZRenderDevice* device) : Box(device) {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        auto* terrain = new ZTerrain(512, 512);
        scene.AddObject(terrain);
        terrain->Release();
        std::mt19937 random(512);
        std::uniform_real_distribution<float> place(2.0f, 510.0f), size(0.5f, 4.0f);
        for (int i = 0; i < 5500; ++i) {
            const bool unit = i >= 5000;
            auto entity = std::make_unique<ZEntity>(unit ? 2 : ENTID_ENTITY);
            auto* mesh = new BoxNode(Box);
            entity->AddChildren(mesh);
            mesh->Release();
            const float s = unit ? 1.0f : size(random);
            ZMatrix4 placed;
            placed.m[0] = placed.m[5] = placed.m[10] = s;
            placed.m[12] = place(random);
            placed.m[14] = place(random);
            entity->SetTransformation(placed);
            entity->GetBoundingVolume()->Transform(placed);
            if (unit)
                ZQuadTreeDynamic::Instance().InsertObject(entity.get());
            else
                ZQuadTreeStatic::InsertObject(entity.get());
            Entities.push_back(std::move(entity));
        }
        // The pond lies where the circling camera always sees it.
        auto pond = std::make_unique<ReflectingPond>(ZVector3(256.0f, 1.0f, 256.0f));
        ZQuadTreeDynamic::Instance().InsertObject(pond.get());
        Entities.push_back(std::move(pond));
    }
    ~Level() {
        ZQuadTreeStatic::Instance().RemoveAllObjects();
        ZQuadTreeDynamic::Instance().RemoveAllObjects();
    }
    BoxGeometry Box;
    std::vector<std::unique_ptr<ZEntity>> Entities;
};

enum class PassTarget { Scene, Shadow, Reflection };

// The pass a draw belongs to, by its render target: the water's target (the only one of its format), the shadow
// map's size, or the window's back buffer.
PassTarget PassOf(const D3D9::RecordedCall& call) {
    const D3D9::Surface* target = call.state ? call.state->renderTargets[0] : nullptr;
    D3DSURFACE_DESC desc{};
    if (!target || FAILED(const_cast<D3D9::Surface*>(target)->GetDesc(&desc)))
        return PassTarget::Scene;

    if (desc.Format == ReflectionFormat)
        return PassTarget::Reflection;
    return desc.Width == UINT(ZelkorGetShadowMapSize()) && desc.Height == desc.Width ? PassTarget::Shadow
                                                                                     : PassTarget::Scene;
}

void RunFrames(benchmark::State& state, TestSupport::RecordingEngine::Backend backend) {
    TestSupport::RecordingEngine engine(Width, Height, false, backend);
    if (!engine.Ready()) {
        state.SkipWithError("no render driver");
        return;
    }
    Zelkor::GetInstance().CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(engine.Window));
    Level level(Global->RenderDevice);
    ZCamera* camera = Global->Camera;
    ZelkorGameShadowMappingEnable(true);
    ZGameState::Set(4);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    float angle = 0.0f;
    size_t draws = 0, shadowDraws = 0, reflectionDraws = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // The camera circles the middle of the map, so every frame sees other scenery.
        angle += 0.01f;
        const ZVector3 at(256.0f + 60.0f * std::cos(angle), 0.0f, 256.0f + 60.0f * std::sin(angle));
        camera->SetPositionAndLookAt(at + ZVector3(0.0f, 60.0f, -60.0f), at);
        scene.CullGeometry(camera);
        ZelkorEngineRender(false, nullptr, nullptr);
        if (engine.Recorder) {
            for (const D3D9::RecordedCall& call : engine.Recorder->calls) {
                if (call.kind != D3D9::RecordedCall::Kind::Draw)
                    continue;
                ++draws;
                const PassTarget pass = PassOf(call);
                shadowDraws += pass == PassTarget::Shadow;
                reflectionDraws += pass == PassTarget::Reflection;
            }
            engine.Recorder->calls.clear();
        }
        ++frames;
    }
    if (engine.Recorder) {
        const double perFrame = 1.0 / double(std::max<int64_t>(frames, 1));
        state.counters["draws"] = double(draws) * perFrame;
        state.counters["shadow_draws"] = double(shadowDraws) * perFrame;
        state.counters["reflection_draws"] = double(reflectionDraws) * perFrame;
        state.counters["scene_draws"] = double(draws - shadowDraws - reflectionDraws) * perFrame;
    }
    state.counters["visible"] = double(scene.VisibleNodeCountStatic() + scene.VisibleNodeCountDynamic());
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    ZGameState::Reset();
}

void BM_FrameOnRecordingBackend(benchmark::State& state) {
    RunFrames(state, TestSupport::RecordingEngine::Backend::Recording);
}
BENCHMARK(BM_FrameOnRecordingBackend)->Unit(benchmark::kMillisecond);

void BM_FrameThroughOpenGl(benchmark::State& state) {
    RunFrames(state, TestSupport::RecordingEngine::Backend::OpenGl);
}
BENCHMARK(BM_FrameThroughOpenGl)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
