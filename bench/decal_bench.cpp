// The managed decals' frame: 300 live decals of eight textures spread over a hilly map, culled against the
// camera and written by texture into the batch manager's decal batch on a recording device, then faded by one
// update step; and the frame's whole decal pass with 20 roads besides, drawn by the render driver on the
// recording backend.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZRoad.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Direct3D9/D3D9.h"
#include "tests/support/RecordingEngine.h"
#include "tests/support/TestDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

ZCamera GameCamera() {
    ZCamera camera;
    camera.SetPositionAndLookAt({256, 80, 180}, {256, 0, 260});
    D3DXVECTOR3 eye(256, 80, 180), at(256, 0, 260), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovRH(&projection, camera.GetFOV(), camera.GetAspect(), camera.GetClipNear(), 300.0f);
    ZMatrix4 v, p;
    std::memcpy(v.m, &view, sizeof v.m);
    std::memcpy(p.m, &projection, sizeof p.m);
    camera.CalcFrustumPlanes(v, p);
    camera.UpdateFrustumPlanes(v, p);
    camera.SetClipFar(300.0f);
    return camera;
}

void BM_DecalFrame(benchmark::State& state) {
    D3D9::RecordingBackend* recorder = nullptr;
    IDirect3D9* direct3D = TestSupport::CreateRecordingDirect3D(recorder);
    IDirect3DDevice9* device = direct3D ? TestSupport::CreateRecordingDevice(direct3D, 64, 64) : nullptr;
    if (!device) {
        state.SkipWithError("no recording device");
        return;
    }
    ZTerrain terrain(512, 512);
    for (int z = 0; z < 512; ++z)
        for (int x = 0; x < 512; ++x)
            terrain.ModifyTerrain(x, z, 10.0f + 8.0f * std::sin(float(x) * 0.05f) * std::cos(float(z) * 0.04f));
    std::vector<ZTexture*> textures;
    for (int i = 0; i < 8; ++i)
        textures.push_back(new ZTexture("mark.dds"));
    ZDecalManager manager;
    manager.SetTerrain(&terrain);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(20.0f, 490.0f), radius(1.0f, 6.0f);
    for (int i = 0; i < 300; ++i)
        if (!manager.AddDecal(position(random), position(random), radius(random), textures[i % 8], 0.3f, 1.0f, false,
                              1.0f, 0, false))
            state.SkipWithError("a decal was refused");
    const ZCamera camera = GameCamera();
    {
        ZBatchManager batches(device);
        batches.Init();
        for (auto _ : state) {
            manager.Update(0.016f);
            benchmark::DoNotOptimize(manager.RenderAllDecals(nullptr, batches, camera, 250.0f * 250.0f));
            state.PauseTiming();
            recorder->calls.clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 300);
    for (ZTexture* texture : textures)
        texture->Release();
    device->Release();
    direct3D->Release();
}
BENCHMARK(BM_DecalFrame)->Unit(benchmark::kMicrosecond);

// The frame's decal pass on the render driver over the recording backend (the engine's own time): the same 300
// decals of eight textures and 20 roads across the map as terrain decals, the roads culled by the terrain's visible
// cells, the decals by the camera, batched by texture. Counts the draws of a frame and the decal batch's groups.
void BM_DecalPassOnRecordingBackend(benchmark::State& state) {
    TestSupport::RecordingEngine engine(1024, 768);
    if (!engine.Ready() || !engine.Recorder) {
        state.SkipWithError("no render driver");
        return;
    }
    ZTerrain terrain(512, 512);
    for (int z = 0; z < 512; ++z)
        for (int x = 0; x < 512; ++x)
            terrain.ModifyTerrain(x, z, 10.0f + 8.0f * std::sin(float(x) * 0.05f) * std::cos(float(z) * 0.04f));
    std::vector<ZTexture*> textures;
    for (int i = 0; i < 8; ++i)
        textures.push_back(new ZTexture("mark.dds"));
    ZDecalManager& manager = ZDecalManager::GetInstance();
    manager.SetTerrain(&terrain);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(20.0f, 490.0f), radius(1.0f, 6.0f);
    for (int i = 0; i < 300; ++i)
        if (!manager.AddDecal(position(random), position(random), radius(random), textures[i % 8], 0.3f, 1.0f, false,
                              1.0f, 0, false))
            state.SkipWithError("a decal was refused");
    for (int r = 0; r < 20; ++r) {
        auto road = std::make_unique<ZRoad>();
        for (int p = 0; p < 6; ++p)
            road->AddInPoint(ZVector3(20.0f + float(p) * 90.0f, 0.0f, 20.0f + float(r) * 24.0f + 6.0f * float(p % 2)));
        road->Update();
        manager.AddTDecal(std::move(road));
    }
    ZCamera camera = GameCamera();
    Global->Camera = &camera;
    terrain.Render(Global->RenderDevice, nullptr);
    ZBatchManager batches(ZRenderDevice::Device);
    batches.Init();
    size_t draws = 0;
    for (auto _ : state) {
        manager.Update(0.016f);
        benchmark::DoNotOptimize(manager.RenderAllDecals(Global->RenderDevice, batches, camera, 250.0f * 250.0f));
        state.PauseTiming();
        draws = engine.Recorder->Calls(D3D9::RecordedCall::Kind::Draw).size();
        engine.Recorder->calls.clear();
        state.ResumeTiming();
    }
    state.counters["draws"] = double(draws);
    state.counters["batched groups"] = double(manager.GetBatchGroups().size());
    Global->Camera = nullptr;
    ZDecalManager::DeleteInstance();
    for (ZTexture* texture : textures)
        texture->Release();
}
BENCHMARK(BM_DecalPassOnRecordingBackend)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
