// The importer tests' engine side with what animated .x models need besides: a Direct3D device over the recording
// backend and a shader manager holding the animated meshes' shader "MultiAnimation". The class farm is set up with
// the mesh manager over the importers; the test registers the other managers it needs.
#pragma once

#include "tests/RenderEngine/Plugins/Geometry/ImportTestHost.h"
#include "tests/support/TestDevice.h"

#include "Platform/D3DX9/Animation/D3DX9Anim.h"
#include "Zelkor/core/render/ZAnimatedMesh.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZShaderManager.h"

class AnimatedImportHost : public ImportTestHost {
protected:
    AnimatedImportHost() {
        D3D = TestSupport::CreateRecordingDirect3D(Recorder);
        Device = D3D ? TestSupport::CreateRecordingDevice(D3D, 64, 64) : nullptr;
        EXPECT_NE(Device, nullptr);
        ZRenderDevice::Device = Device;
        ZClassFarm& farm = ZClassFarm::GetInstance();
        farm.Init();
        auto* shaders = new ZShaderManager;
        EXPECT_TRUE(farm.RegisterManager(shaders));
        auto* shader = new ZShader();
        shader->SetName(u"MultiAnimation");
        EXPECT_TRUE(shaders->ForbidenAddObject(shader));
        auto* meshes = new ZMeshManager;
        meshes->SetImporters(&Plugins);
        EXPECT_TRUE(farm.RegisterManager(meshes));
    }
    ~AnimatedImportHost() override {
        ZClassFarm::DeleteInstance();
        ZRenderDevice::Device = nullptr;
        if (Device)
            Device->Release();
        if (D3D)
            D3D->Release();
    }

    // A model through the class farm's mesh manager, as the entities load theirs; null when it does not load.
    static ZMesh* LoadModel(const std::string& name) {
        return static_cast<ZMesh*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_MESH, Win::Utf8ToUtf16(name).c_str()));
    }

    struct Geometry {
        uint32_t Triangles = 0;
        uint32_t SkinnedMeshes = 0;
    };
    // The triangles of a model (of every mesh below an animated model's frames) and how many of its meshes are
    // skinned.
    static Geometry GeometryOf(ZMesh& mesh) {
        Geometry geometry;
        auto* animated = dynamic_cast<ZAnimatedMesh*>(&mesh);
        if (!animated) {
            geometry.Triangles = uint32_t(mesh.GetPolygonCount());
            return geometry;
        }
        AddFrame(animated->GetRootFrame(), geometry);
        return geometry;
    }

    D3D9::RecordingBackend* Recorder = nullptr;
    IDirect3D9* D3D = nullptr;
    IDirect3DDevice9* Device = nullptr;

private:
    static void AddFrame(const D3DXFRAME* frame, Geometry& geometry) {
        for (; frame; frame = frame->pFrameSibling) {
            for (const D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
                geometry.Triangles += c->MeshData.pMesh ? c->MeshData.pMesh->GetNumFaces() : 0;
                geometry.SkinnedMeshes += c->pSkinInfo ? 1 : 0;
            }
            AddFrame(frame->pFrameFirstChild, geometry);
        }
    }
};
