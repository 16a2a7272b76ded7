// A frame of 5,000 scenery objects of 20 kinds (ten of boxes, ten of foliage) scattered at random over 200 x 200
// units in the middle of the map, as thick as a wood (about twelve of a kind within the batch radius of each),
// merged into batches as the level load merges them, on the recording backend: the draw calls the frame sends for
// them (the goal is under 50; the same frame before merging is counted for comparison) and the time it takes.
#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "tests/support/FakeEffect.h"
#include "tests/support/SceneryModels.h"
#include "tests/support/TestDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int ObjectCount = 5000;
constexpr int KindCount = 20;
// Only reported against the merged frame's draw count; nothing fails when it is missed.
constexpr size_t DrawGoal = 50;

// Copies the sixteen floats as they lie, since both matrix types keep the same element order.
ZMatrix4 AsEngineMatrix(const D3DXMATRIX& m) {
    ZMatrix4 out;
    std::memcpy(out.m, &m, sizeof out.m);
    return out;
}

// The level: its device, shader, kinds and scenery, and a camera high above that sees all of it.
class SceneryLevel {
public:
    // Builds the whole level once: a recording device at 1024 x 768 with a fake effect device
    // installed in the render globals, and one shader shared by 20 materials. It then adds 5,000
    // entities to the scene and sets up a camera whose visible set is collected. Ready stays false
    // after any early return and becomes true only when every object was collected as a visible
    // static node.
    SceneryLevel() {
        Direct3D = TestSupport::CreateRecordingDirect3D(Recorder);
        Device = Direct3D ? TestSupport::CreateRecordingDevice(Direct3D, 1024, 768) : nullptr;
        if (!Device)
            return;
        ZRenderDevice::Device = Device;
        Effects = std::make_unique<TestSupport::FakeEffectDevice>(Device);
        ZRenderDriver::RenderDevice = Effects.get();
        Engine.RenderDevice = Effects.get();
        Global = &Engine;
        Shader = new ZShader;
        static const char source[] = "effect";
        Shader->LoadFromMemory(source, sizeof source);
        if (Shader->Upload() != 0)
            return;
        for (int kind = 0; kind < KindCount; ++kind) {
            auto* texture = new ZTexture;
            auto* material = new ZMaterial;
            material->SetTexture(ZTT_DIFFUSE, texture);
            material->SetShader(Shader);
            texture->Release();
            Materials.push_back(material);
        }
        ZSceneManager& scene = ZSceneManager::GetInstance();
        scene.GetBatchManager().Init();
        // A fixed seed places the same scenery in every run, so draw counts compare between runs.
        std::mt19937 random(17);
        // Positions fall in 156 to 356, a 200-unit square around 256 on each axis; turns cover a
        // full circle in radians.
        std::uniform_real_distribution<float> place(156.0f, 356.0f), turn(0.0f, 6.2831853f);
        for (int i = 0; i < ObjectCount; ++i) {
            // Kinds cycle with the index, so each kind holds 250 objects. Kinds 10 to 19 are
            // foliage fans, and kinds 0 to 9 are boxes of size 1.0 to 1.9 (kind 3 is 1.3).
            const int kind = i % KindCount;
            const bool foliage = kind >= KindCount / 2;
            ZMesh* mesh = foliage ? TestSupport::FanMesh(12, Materials[size_t(kind)])
                                  : TestSupport::BoxMesh(1.0f + 0.1f * float(kind), Materials[size_t(kind)]);
            static_cast<void>(mesh->Upload());
            const float angle = turn(random);
            ZGeneralEntity* entity = TestSupport::SceneryEntity(
                mesh, foliage, ZVector3(place(random), 0.0f, place(random)),
                ZVector3(std::cos(angle), 0.0f, std::sin(angle)), ZCLSID_ENTITY | (uint32_t(i + 1) << 12));
            scene.AddObject(entity);
            entity->Release();
        }
        // The eye is 520 above the centre and one unit off in z, so the view direction is not
        // exactly parallel to the up vector used for the look-at matrix.
        const ZVector3 eye(256.0f, 520.0f, 255.0f), at(256.0f, 0.0f, 256.0f);
        View.SetPositionAndLookAt(eye, at);
        View.SetClipFar(800.0f);
        const D3DXVECTOR3 e(eye.x, eye.y, eye.z), a(at.x, at.y, at.z), up(0, 1, 0);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtRH(&view, &e, &a, &up);
        // A 60-degree field of view (1.0471976 radians) at 4:3 to match the 1024 x 768 device,
        // with the far plane at 800 as set on the camera.
        D3DXMatrixPerspectiveFovRH(&projection, 1.0471976f, 4.0f / 3.0f, View.GetClipNear(), 800.0f);
        View.CalcFrustumPlanes(AsEngineMatrix(view), AsEngineMatrix(projection));
        scene.CollectVisible(View);
        Ready = scene.VisibleNodeCountStatic() == ObjectCount;
    }
    // The scene goes first, then the materials and shader; the globals are cleared before the
    // devices they point to are released.
    ~SceneryLevel() {
        ZSceneManager::DeleteInstance();
        for (ZMaterial* material : Materials)
            material->Release();
        if (Shader)
            Shader->Release();
        Global = nullptr;
        ZRenderDriver::RenderDevice = nullptr;
        Effects.reset();
        ZRenderDevice::Device = nullptr;
        if (Device)
            Device->Release();
        if (Direct3D)
            Direct3D->Release();
    }
    SceneryLevel(const SceneryLevel&) = delete;
    SceneryLevel& operator=(const SceneryLevel&) = delete;

    // One frame's opaque and alpha passes; the draws they sent.
    size_t Frame() {
        // Clearing the recording makes the count this frame's draws alone.
        Recorder->calls.clear();
        Shader->SetFirstRender(true);
        ZSceneManager& scene = ZSceneManager::GetInstance();
        scene.RenderNodes(false);
        scene.RenderNodes(true);
        return Recorder->Calls(D3D9::RecordedCall::Kind::Draw).size();
    }

    bool Ready = false;

private:
    D3D9::RecordingBackend* Recorder = nullptr;
    IDirect3D9* Direct3D = nullptr;
    IDirect3DDevice9* Device = nullptr;
    std::unique_ptr<TestSupport::FakeEffectDevice> Effects;
    ZGlobal Engine;
    ZShader* Shader = nullptr;
    std::vector<ZMaterial*> Materials;
    ZCamera View;
};

// One frame before BatchFoliage gives the unmerged draw count; only frames after the merge are
// timed.
void BM_BatchedSceneryFrame(benchmark::State& state) {
    SceneryLevel level;
    if (!level.Ready) {
        state.SkipWithError("the level could not be made");
        return;
    }
    const size_t oneByOne = level.Frame();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    scene.BatchFoliage();
    size_t draws = 0;
    for (auto _ : state)
        draws = level.Frame();
    const ZBatchManager& batches = scene.GetBatchManager();
    state.counters["draws"] = double(draws);
    state.counters["draws one by one"] = double(oneByOne);
    // The batches of both kinds made by the merge.
    state.counters["batches"] = double(batches.StaticBatchCount() + batches.FoliageBatchCount());
    std::printf("%d scenery objects of %d kinds: %zu draws a frame merged (goal under %zu: %s), %zu one by one\n",
                ObjectCount, KindCount, draws, DrawGoal, draws < DrawGoal ? "met" : "missed", oneByOne);
}
BENCHMARK(BM_BatchedSceneryFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
