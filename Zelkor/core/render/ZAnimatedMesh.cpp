// Building animated meshes from .x files through the cache, and their animation and sub-mesh operations.
#include "Zelkor/core/render/ZAnimatedMesh.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/render/ZAnimatedMeshAllocator.h"
#include "Zelkor/core/render/ZAnimatedMeshCache.h"
#include "Zelkor/core/render/ZAnimatedMeshPose.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"

#include "Platform/D3DX9/Animation/D3DX9Anim.h"
#include "Platform/Win/CodePage.h"
#include "Platform/Win/Files/ShownPath.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t Failed = int32_t(0x80004005);
constexpr DWORD ManagedBuffers = 0x220;
constexpr float FadeSeconds = 0.25f;

template <class... Args> void LogError(const char16_t* format, Args... args) {
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(format, args...);
}

// Calls `visit` for the frame, its siblings and all their children.
template <class Visit> void ForEachFrame(D3DXFRAME* frame, Visit& visit) {
    for (; frame; frame = frame->pFrameSibling) {
        visit(frame);
        ForEachFrame(frame->pFrameFirstChild, visit);
    }
}

// Calls `visit` for every mesh container of those frames.
template <class Visit> void ForEachContainer(D3DXFRAME* root, Visit visit) {
    auto containers = [&visit](D3DXFRAME* frame) {
        for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer)
            visit(frame, static_cast<ZAnimMeshContainer&>(*c));
    };
    ForEachFrame(root, containers);
}

// Sets named "Move..." and "Idle..." keep the file's playback; every other set plays once.
void CompressSets(ID3DXAnimationController* controller) {
    const UINT count = controller->GetNumAnimationSets();
    std::vector<ID3DXAnimationSet*> sets;
    for (UINT i = 0; i < count; ++i) {
        ID3DXAnimationSet* set = nullptr;
        if (SUCCEEDED(controller->GetAnimationSet(i, &set)))
            sets.push_back(set);
    }
    for (ID3DXAnimationSet* set : sets) {
        ID3DXKeyframedAnimationSet* keyframed = nullptr;
        ID3DXBuffer* packed = nullptr;
        ID3DXCompressedAnimationSet* compressed = nullptr;
        const std::string name = set->GetName();
        bool done =
            SUCCEEDED(set->QueryInterface(IID_ID3DXKeyframedAnimationSet, reinterpret_cast<void**>(&keyframed))) &&
            SUCCEEDED(keyframed->Compress(D3DXCOMPRESS_DEFAULT, 0, nullptr, &packed));
        if (done) {
            const bool keepsPlayback = name.rfind("Move", 0) == 0 || name.rfind("Idle", 0) == 0;
            done =
                SUCCEEDED(D3DXCreateCompressedAnimationSet(name.c_str(), keyframed->GetSourceTicksPerSecond(),
                                                           keepsPlayback ? keyframed->GetPlaybackType() : D3DXPLAY_ONCE,
                                                           packed, 0, nullptr, &compressed)) &&
                SUCCEEDED(controller->UnregisterAnimationSet(set)) &&
                SUCCEEDED(controller->RegisterAnimationSet(compressed));
        }
        if (!done)
            LogError(u"Could not compress animation set: %s", Win::AnsiToUtf16(name).c_str());
        for (IUnknown* object : std::initializer_list<IUnknown*>{keyframed, packed, compressed, set})
            if (object)
                object->Release();
    }
}

ID3DXAnimationController* CloneController(ID3DXAnimationController* controller) {
    ID3DXAnimationController* clone = nullptr;
    if (controller)
        controller->CloneAnimationController(controller->GetMaxNumAnimationOutputs(),
                                             controller->GetMaxNumAnimationSets(), controller->GetMaxNumTracks(),
                                             controller->GetMaxNumEvents(), &clone);
    return clone;
}

// The frame whose name matches: the frame, its siblings, then their children.
D3DXFRAME* Search(D3DXFRAME* first, const char* name) {
    for (D3DXFRAME* frame = first; frame; frame = frame->pFrameSibling)
        if (frame->Name && std::strcmp(frame->Name, name) == 0)
            return frame;
    for (D3DXFRAME* frame = first; frame; frame = frame->pFrameSibling)
        if (D3DXFRAME* found = Search(frame->pFrameFirstChild, name))
            return found;
    return nullptr;
}

} // namespace

ZAnimatedMesh::~ZAnimatedMesh() {
    if (Controller)
        Controller->Release();
    if (Entry)
        ZAnimatedMeshCache::Release(*Entry);
    if (Shader)
        Shader->Release();
}

int32_t ZAnimatedMesh::LoadIntoCache(ZFile* file, ZAnimatedMeshCacheEntry& entry) {
    if (!file->Open(ZFM_READ)) {
        LogError(u"Can't find file %s", Win::ShownPath(file->GetName()).c_str());
        return Failed;
    }
    std::vector<uint8_t> bytes(file->Length());
    const bool read = file->Read(bytes.data(), uint32_t(bytes.size())) == bytes.size();
    file->Close();
    if (!read) {
        LogError(u"Refused model file %s: it cannot be read", Win::ShownPath(file->GetName()).c_str());
        return Failed;
    }
    D3DXFRAME* root = nullptr;
    ID3DXAnimationController* controller = nullptr;
    std::string fault;
    HRESULT result = LoadMeshHierarchyFromXImage(bytes.data(), bytes.size(), ManagedBuffers, ZRenderDevice::Device,
                                                 &ZAnimatedMeshAllocator::Shared(), &root, &controller, fault);
    if (FAILED(result)) {
        LogError(u"Refused model file %s: %s", Win::ShownPath(file->GetName()).c_str(),
                 Win::AnsiToUtf16(fault).c_str());
        return result;
    }
    std::string missing;
    if (!ZLinkAnimBones(root, missing)) {
        LogError(u"Refused model file %s: no frame for bone %s", Win::ShownPath(file->GetName()).c_str(),
                 Win::AnsiToUtf16(missing).c_str());
        if (controller)
            controller->Release();
        D3DXFrameDestroy(root, &ZAnimatedMeshAllocator::Shared());
        return Failed;
    }
    ZKeepAnimFilePose(root);
    if (controller) {
        for (UINT track = 0; track < controller->GetMaxNumTracks(); ++track)
            controller->SetTrackEnable(track, FALSE);
        CompressSets(controller);
    }
    ZAnimatedMeshCache::Fill(entry, file->GetName(), controller, root);
    return 0;
}

int32_t ZAnimatedMesh::Build(ZFile* file, ZShader* shader) {
    if (!file || !shader || Entry)
        return Failed;
    ZAnimatedMeshCacheEntry* entry = ZAnimatedMeshCache::Find(file->GetName());
    if (entry) {
        ++entry->References;
    } else {
        entry = ZAnimatedMeshCache::FreeEntry();
        if (!entry) {
            LogError(u"Refused model file %s: %d different animated models are loaded already",
                     Win::ShownPath(file->GetName()).c_str(), ZAnimatedMeshCache::Entries);
            return Failed;
        }
        if (const int32_t result = LoadIntoCache(file, *entry); result != 0)
            return result;
    }
    Entry = entry;
    Root = entry->Root;
    Controller = CloneController(entry->Controller);

    // The box around every mesh, each placed by its frame's matrix in the pose the file gives (the frame's own
    // matrix after its parents', so that meshes of nested frames lie inside it too).
    ZRestoreAnimFilePose(Root);
    ZCombineAnimFrames(Root, nullptr);
    ZVector3 low(FLT_MAX, FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    ForEachContainer(Root, [&](D3DXFRAME* frame, ZAnimMeshContainer& container) {
        ID3DXMesh* mesh = container.OrigMesh ? container.OrigMesh : container.MeshData.pMesh;
        void* vertices = nullptr;
        if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices)))
            return;
        D3DXVECTOR3 corners[2];
        D3DXComputeBoundingBox(static_cast<const D3DXVECTOR3*>(vertices), mesh->GetNumVertices(),
                               mesh->GetNumBytesPerVertex(), &corners[0], &corners[1]);
        mesh->UnlockVertexBuffer();
        for (const D3DXVECTOR3& corner : corners) {
            D3DXVECTOR4 placed;
            D3DXVec3Transform(&placed, &corner, &static_cast<ZAnimFrame*>(frame)->CombinedTransformationMatrix);
            low = ZVector3(std::min(low.x, placed.x), std::min(low.y, placed.y), std::min(low.z, placed.z));
            high = ZVector3(std::max(high.x, placed.x), std::max(high.y, placed.y), std::max(high.z, placed.z));
        }
    });
    if (low.x <= high.x) {
        Volume = std::make_unique<ZBoundAABB>(low, high);
        BoundVolume = Volume.get();
    }

    Shader = shader;
    Shader->AddRef();
    Effect = shader->GetHandle();
    const UINT sets = Controller ? Controller->GetNumAnimationSets() : 0;
    for (UINT i = 0; i < sets; ++i) {
        ID3DXAnimationSet* set = nullptr;
        Controller->GetAnimationSet(i, &set);
        SetIndices.push_back(int32_t(i));
        SetNames.push_back(Win::AnsiToUtf16(set->GetName()));
        set->Release();
    }
    StartFirstSet();
    return 0;
}

void ZAnimatedMesh::StartFirstSet() {
    CurrentTrack = 0;
    if (!Controller || SetNames.empty())
        return;
    ID3DXAnimationSet* first = nullptr;
    Controller->GetAnimationSet(0, &first);
    Controller->SetTrackAnimationSet(0, first);
    first->Release();
    Controller->SetTrackEnable(0, TRUE);
    Controller->SetTrackWeight(0, 1.0f / float(SetNames.size()));
    Controller->SetTrackSpeed(0, 1.0f);
    Controller->ResetTime();
    Controller->AdvanceTime(0, nullptr);
}

int32_t ZAnimatedMesh::Update(float dt, ZMatrix4*) {
    if (!Paused)
        Step = dt;
    return 0;
}

int32_t ZAnimatedMesh::GetAnimIndex(const char16_t* name) {
    if (!name)
        return -1;
    for (size_t i = 0; i < SetNames.size(); ++i)
        if (SetNames[i] == name)
            return SetIndices[i];
    return -1;
}

int32_t ZAnimatedMesh::TransAnimate(int32_t index, float) {
    if (!Controller || index < 0 || size_t(index) >= SetNames.size())
        return 0;
    ID3DXAnimationSet* set = nullptr;
    if (FAILED(Controller->GetAnimationSet(UINT(index), &set)))
        return 0;
    const UINT current = UINT(CurrentTrack), next = 1 - current;
    Controller->SetTrackAnimationSet(next, set);
    set->Release();
    Controller->UnkeyAllTrackEvents(current);
    Controller->UnkeyAllTrackEvents(next);
    const double now = LocalTime;
    Controller->KeyTrackEnable(current, FALSE, now + FadeSeconds);
    Controller->KeyTrackSpeed(current, 0.0f, now, FadeSeconds, D3DXTRANSITION_LINEAR);
    Controller->KeyTrackWeight(current, 0.0f, now, FadeSeconds, D3DXTRANSITION_LINEAR);
    Controller->SetTrackEnable(next, TRUE);
    Controller->KeyTrackSpeed(next, 1.0f, now, FadeSeconds, D3DXTRANSITION_LINEAR);
    Controller->KeyTrackWeight(next, 1.0f, now, FadeSeconds, D3DXTRANSITION_LINEAR);
    Controller->SetTrackPosition(next, 0.0);
    CurrentTrack = int32_t(next);
    return 0;
}

D3DXFRAME* ZAnimatedMesh::FindFrame(const char* name, D3DXFRAME* start) {
    return name ? Search(start ? start : Root, name) : nullptr;
}

void ZAnimatedMesh::StartAnimation(bool reverse) {
    if (!Controller)
        return;
    const UINT track = UINT(CurrentTrack);
    Controller->SetTrackEnable(track, TRUE);
    double position = 0;
    if (reverse) {
        ID3DXAnimationSet* set = nullptr;
        if (SUCCEEDED(Controller->GetTrackAnimationSet(track, &set))) {
            position = set->GetPeriod();
            set->Release();
        }
    }
    Controller->SetTrackPosition(track, position);
    Controller->SetTrackSpeed(track, reverse ? -1.0f : 1.0f);
}

void ZAnimatedMesh::StopAnimation() {
    if (Controller)
        Controller->SetTrackEnable(UINT(CurrentTrack), FALSE);
}

void ZAnimatedMesh::RemoveMesh(const char* name, D3DXFRAME* start) {
    if (!name)
        return;
    auto remove = [name](D3DXFRAME* frame) {
        D3DXMESHCONTAINER** link = &frame->pMeshContainer;
        while (*link) {
            D3DXMESHCONTAINER* container = *link;
            if (container->Name && std::strcmp(container->Name, name) == 0) {
                *link = container->pNextMeshContainer;
                ZAnimatedMeshAllocator::Shared().DestroyMeshContainer(container);
            } else {
                link = &container->pNextMeshContainer;
            }
        }
    };
    ForEachFrame(start ? start : Root, remove);
}

void ZAnimatedMesh::ShowMesh(const char* name) {
    if (name)
        std::erase(Hidden, std::string(name));
}

void ZAnimatedMesh::HideMesh(const char* name, D3DXFRAME* start) {
    if (!name)
        return;
    ForEachContainer(start ? start : Root, [&](D3DXFRAME*, ZAnimMeshContainer& container) {
        if (container.Name && std::strcmp(container.Name, name) == 0)
            Hidden.emplace_back(name);
    });
}

bool ZAnimatedMesh::IsHidden(const char* name) const {
    return name && std::find(Hidden.begin(), Hidden.end(), name) != Hidden.end();
}

const char16_t* ZAnimatedMesh::GetTextureName() {
    TextureName.clear();
    bool found = false;
    ForEachContainer(Root, [&](D3DXFRAME*, ZAnimMeshContainer& container) {
        if (found)
            return;
        found = true;
        if (container.NumMaterials > 0 && container.pMaterials[0].pTextureFilename)
            TextureName = Win::AnsiToUtf16(container.pMaterials[0].pTextureFilename);
    });
    return TextureName.c_str();
}
