// The batch manager's buffers on a recording Direct3D device, and a decal shader whose effect only counts its
// passes, set as the render driver's device for as long as this lives.
#pragma once

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Direct3D9/Device/RecordingBackend.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "tests/support/FakeEffect.h"

#include <memory>

class RecordingDecalBatch {
public:
    RecordingDecalBatch();
    ~RecordingDecalBatch();
    RecordingDecalBatch(const RecordingDecalBatch&) = delete;
    RecordingDecalBatch& operator=(const RecordingDecalBatch&) = delete;

    bool Ready() const { return Batches && Shader; }
    ZBatchManager::BatchStruct& DecalBatch() { return Batches->GetBatch(ZBatchManager::Decals); }
    // The recorder's handles of the decal batch's vertex and index buffers.
    D3D9::BackendHandle VertexHandle();
    D3D9::BackendHandle IndexHandle();

    D3D9::RecordingBackend* Recorder = nullptr;
    IDirect3D9* Direct3D = nullptr;
    IDirect3DDevice9* Device = nullptr;
    std::unique_ptr<TestSupport::FakeEffectDevice> Effects;
    ZShader* Shader = nullptr;
    std::unique_ptr<ZBatchManager> Batches;
};
