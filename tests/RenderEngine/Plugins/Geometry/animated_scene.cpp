#include "tests/RenderEngine/Plugins/Geometry/animated_scene.h"

#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZAnimatedMesh.h"
#include "Zelkor/core/render/ZAnimatedMeshAllocator.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"

#include "Platform/D3DX9/D3DX9Math.h"

#include "tests/RenderEngine/Plugins/Geometry/host_view.h"

#include <cstdio>
#include <string>

namespace {

// Looking at the soldier's front (it faces +z) from a little above, the sun behind the camera.
const HostView AnimatedView{D3DXVECTOR3(0.8f, 1.4f, 3.2f),
                            D3DXVECTOR3(0.0f, 0.95f, 0.0f),
                            0.8f,
                            0.5f,
                            50.0f,
                            D3DXVECTOR3(0.3f, -0.8f, -0.6f),
                            10.0f,
                            6.0f};

// A point given in a frame's own space, placed by its combined matrix. The boxes of the bones were placed in the
// bind pose (when the frames only translate), so a point of a bone's box in bind-pose model space is its offset
// from the bone there.
void PrintBoneProbe(const std::string& name, ZAnimatedMesh* mesh, const char* bone, D3DXVECTOR3 local) {
    auto* frame = static_cast<ZAnimFrame*>(mesh->FindFrame(bone, nullptr));
    if (!frame)
        return;
    D3DXVECTOR3 world;
    D3DXVec3TransformCoord(&world, &local, &frame->CombinedTransformationMatrix);
    PrintHostProbe(name.c_str(), world);
}

// One frame, advancing the soldier by `step` once.
void DrawFrame(HWND window, ZAnimatedMesh* soldier, float step) {
    soldier->Update(step, nullptr);
    DrawHostScene(window, AnimatedView,
                  [soldier] { std::printf("render %d\n", soldier->Render(ZRenderDriver::RenderDevice, nullptr)); });
}

// The face, the helmet's front, the feet and the right hand.
void PrintProbes(const std::string& frameName, ZAnimatedMesh* soldier) {
    PrintBoneProbe(frameName + ".face", soldier, "Head", D3DXVECTOR3(0.0f, 0.08f, 0.1f));
    PrintBoneProbe(frameName + ".helmet", soldier, "Head", D3DXVECTOR3(0.0f, 0.25f, 0.12f));
    PrintBoneProbe(frameName + ".leftfoot", soldier, "L_Foot", D3DXVECTOR3(0.0f, -0.04f, 0.05f));
    PrintBoneProbe(frameName + ".rightfoot", soldier, "R_Foot", D3DXVECTOR3(0.0f, -0.04f, 0.05f));
    PrintBoneProbe(frameName + ".hand", soldier, "R_Hand", D3DXVECTOR3(-0.04f, 0.0f, 0.0f));
}

ZAnimatedMesh* LoadAnimated(const char16_t* name) {
    return dynamic_cast<ZAnimatedMesh*>(static_cast<ZMesh*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_MESH, name)));
}

} // namespace

void RunAnimatedScene(HWND window) {
    ZAnimatedMesh* soldier = LoadAnimated(u"soldier.x");
    ZAnimatedMesh* second = LoadAnimated(u"soldier.x");
    ZAnimatedMesh* rigid = LoadAnimated(u"rigid-bzip.x");
    ZObject* broken = ZClassFarm::GetInstance().GetObjectW(ZCLSID_MESH, u"broken.x");
    std::printf("models %d %d %d %d\n", soldier != nullptr, second != nullptr, rigid != nullptr, broken != nullptr);
    if (!soldier || !second || !rigid)
        return;
    std::printf("shared %d %d\n", soldier->GetRootFrame() == second->GetRootFrame(),
                soldier->GetController() != second->GetController());
    D3DXTRACK_DESC track{};
    soldier->GetController()->GetTrackDesc(0, &track);
    std::printf("anims %d fire %d none %d weight %.3f\n", soldier->GetNumAnims(), soldier->GetAnimIndex(u"Fire"),
                soldier->GetAnimIndex(u"Fly"), track.Weight);
    std::printf("playback");
    for (int i = 0; i < soldier->GetNumAnims(); ++i) {
        ID3DXAnimationSet* set = nullptr;
        ID3DXCompressedAnimationSet* compressed = nullptr;
        soldier->GetController()->GetAnimationSet(UINT(i), &set);
        const bool ok = set && SUCCEEDED(set->QueryInterface(IID_ID3DXCompressedAnimationSet,
                                                             reinterpret_cast<void**>(&compressed)));
        std::printf(" %s:%d", set ? set->GetName() : "-", ok ? int(compressed->GetPlaybackType()) : -1);
        if (compressed)
            compressed->Release();
        if (set)
            set->Release();
    }
    std::printf("\n");
    std::printf("rigid %d\n", rigid->GetNumAnims());
    const std::u16string texture = soldier->GetTextureName();
    std::printf("texture %s\n", std::string(texture.begin(), texture.end()).c_str());

    SetHostSun(AnimatedView, 0.35f, 0.8f);
    ZelkorEnginePlayingStatus(true);
    // The figure walks: half a period of "Move" (the fade to it ends after 0.25 s), then the
    // opposite pose half a stride later; the helmet is hidden in the first frame only.
    soldier->TransAnimate(soldier->GetAnimIndex(u"Move"), 0.25f);
    soldier->HideMesh("Helmet", nullptr);
    DrawFrame(window, soldier, 0.5f);
    PrintProbes("A", soldier);
    soldier->ShowMesh("Helmet");
    DrawFrame(window, soldier, 0.5f);
    PrintProbes("B", soldier);
    // Halfway through the fade to "Fire".
    soldier->TransAnimate(soldier->GetAnimIndex(u"Fire"), 0.25f);
    DrawFrame(window, soldier, 0.125f);
    PrintProbes("C", soldier);
    std::printf("time %.3f track %d\n", soldier->GetLocalTime(), soldier->GetCurrentTrack());

    for (ZObject* object :
         {static_cast<ZObject*>(soldier), static_cast<ZObject*>(second), static_cast<ZObject*>(rigid)})
        object->Release();
}
