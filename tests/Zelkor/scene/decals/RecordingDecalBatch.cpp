#include "tests/Zelkor/scene/decals/RecordingDecalBatch.h"

#include "Platform/Direct3D9/Resources/Resources.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "tests/support/TestDevice.h"

RecordingDecalBatch::RecordingDecalBatch() {
    Direct3D = TestSupport::CreateRecordingDirect3D(Recorder);
    Device = Direct3D ? TestSupport::CreateRecordingDevice(Direct3D, 64, 64) : nullptr;
    if (!Device)
        return;
    Effects = std::make_unique<TestSupport::FakeEffectDevice>(Device);
    ZRenderDriver::RenderDevice = Effects.get();
    auto* shader = new ZShader;
    static const char source[] = "effect";
    shader->LoadFromMemory(source, sizeof source);
    if (shader->Upload() == 0)
        Shader = shader;
    else
        shader->Release();
    Batches = std::make_unique<ZBatchManager>(Device);
    Batches->Init();
    Recorder->calls.clear();
}

RecordingDecalBatch::~RecordingDecalBatch() {
    Batches.reset();
    if (Shader)
        Shader->Release();
    ZRenderDriver::RenderDevice = nullptr;
    Effects.reset();
    if (Device)
        Device->Release();
    if (Direct3D)
        Direct3D->Release();
}

D3D9::BackendHandle RecordingDecalBatch::VertexHandle() {
    return static_cast<D3D9::VertexBuffer*>(DecalBatch().VertexBuffer)->Handle();
}

D3D9::BackendHandle RecordingDecalBatch::IndexHandle() {
    return static_cast<D3D9::IndexBuffer*>(DecalBatch().IndexBuffer)->Handle();
}
