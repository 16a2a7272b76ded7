// Animated meshes built from our .x models over a recording Direct3D device: the file cache, the animation
// operations and the sub-mesh operations (drawing is covered by the mesh pixel tests).
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/render/ZAnimatedMesh.h"
#include "Zelkor/core/render/ZAnimatedMeshCache.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"

#include "Platform/D3DX9/Animation/D3DX9Anim.h"
#include "Platform/Win/WideString.h"

#include "tests/support/ScratchFolder.h"
#include "tests/support/TestDevice.h"
#include "tools/content/models/XFileModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int32_t Failed = int32_t(0x80004005);

class AnimatedMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        D3D = TestSupport::CreateRecordingDirect3D(Recorder);
        ASSERT_NE(D3D, nullptr);
        Device = TestSupport::CreateRecordingDevice(D3D, 64, 64);
        ASSERT_NE(Device, nullptr);
        ZRenderDevice::Device = Device;
        Files.AddPath(Win::Utf8ToUtf16(Scratch.Path() + "/").c_str(), ZFSP_X_MODELS);
        Scratch.Write("soldier.x", WriteXFile(SoldierXModel(), XEncoding::CompressedBinary));
        Scratch.Write("rigid.x", WriteXFile(RigidXModel(), XEncoding::Text));
        Shader = new ZShader();
    }
    void TearDown() override {
        Shader->Release();
        ZRenderDevice::Device = nullptr;
        Device->Release();
        D3D->Release();
    }

    // A mesh built from the file of that name, or null with the result in LastResult.
    std::unique_ptr<ZAnimatedMesh, void (*)(ZAnimatedMesh*)> Build(const char16_t* name) {
        ZFile* file = Files.Create();
        file->SetPath(ZFSP_X_MODELS);
        file->SetPathFilter(ZFSP_X_MODELS);
        file->SetName(name);
        auto* mesh = new ZAnimatedMesh();
        LastResult = mesh->Build(file, Shader);
        Files.Destroy(file);
        if (LastResult != 0) {
            mesh->Release();
            mesh = nullptr;
        }
        return {mesh, [](ZAnimatedMesh* m) {
                    if (m)
                        m->Release();
                }};
    }

    static D3DXTRACK_DESC Track(ZAnimatedMesh& mesh, UINT track) {
        D3DXTRACK_DESC desc{};
        mesh.GetController()->GetTrackDesc(track, &desc);
        return desc;
    }

    ScratchFolder Scratch;
    ZFileSystem Files;
    D3D9::RecordingBackend* Recorder = nullptr;
    IDirect3D9* D3D = nullptr;
    IDirect3DDevice9* Device = nullptr;
    ZShader* Shader = nullptr;
    int32_t LastResult = 0;
};

TEST_F(AnimatedMeshTest, MeshesOfOneFileShareFramesAndAnimateApart) {
    auto first = Build(u"soldier.x");
    auto second = Build(u"soldier.x");
    ASSERT_TRUE(first && second) << LastResult;
    EXPECT_TRUE(first->IsAnimMesh());
    EXPECT_EQ(first->GetRootFrame(), second->GetRootFrame());
    EXPECT_NE(first->GetController(), second->GetController());
    ZAnimatedMeshCacheEntry* entry = ZAnimatedMeshCache::Find(u"soldier.x");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->References, 2);

    // Four sets: track 0 starts on set 0 at a quarter's weight.
    EXPECT_EQ(first->GetNumAnims(), 4);
    EXPECT_EQ(first->GetAnimName(0), u"Idle");
    EXPECT_EQ(first->GetAnimIndex(u"Die"), 3);
    EXPECT_EQ(first->GetAnimIndex(u"die"), -1);
    const D3DXTRACK_DESC start = Track(*first, 0);
    EXPECT_TRUE(start.Enable);
    EXPECT_FLOAT_EQ(start.Weight, 0.25f);

    first->TransAnimate(first->GetAnimIndex(u"Move"), 0.25f);
    EXPECT_EQ(first->GetCurrentTrack(), 1);
    EXPECT_EQ(second->GetCurrentTrack(), 0);
    EXPECT_TRUE(Track(*first, 1).Enable);
    EXPECT_FALSE(Track(*second, 1).Enable);

    first.reset();
    EXPECT_EQ(entry->References, 1);
    second.reset();
    EXPECT_EQ(ZAnimatedMeshCache::Find(u"soldier.x"), nullptr);
    // The file loads again into a free entry.
    EXPECT_TRUE(Build(u"soldier.x")) << LastResult;
}

TEST_F(AnimatedMeshTest, CrossFadesFromTheCurrentTrack) {
    auto mesh = Build(u"soldier.x");
    ASSERT_TRUE(mesh) << LastResult;
    ID3DXAnimationController* controller = mesh->GetController();
    // -1 changes nothing.
    mesh->TransAnimate(-1, 0.25f);
    EXPECT_EQ(mesh->GetCurrentTrack(), 0);
    EXPECT_FALSE(Track(*mesh, 1).Enable);

    // Halfway through the fade both tracks weigh the same; at its end the old track is off.
    mesh->TransAnimate(1, 0.25f);
    controller->AdvanceTime(0.125, nullptr);
    EXPECT_NEAR(Track(*mesh, 0).Weight, 0.125f, 1e-5);
    EXPECT_NEAR(Track(*mesh, 1).Weight, 1.0f, 1e-5);
    // A second fade starts from whichever track is current now, track 1.
    mesh->TransAnimate(2, 0.25f);
    EXPECT_EQ(mesh->GetCurrentTrack(), 0);
    ID3DXAnimationSet* set = nullptr;
    ASSERT_EQ(controller->GetTrackAnimationSet(0, &set), D3D_OK);
    EXPECT_STREQ(set->GetName(), "Fire");
    set->Release();
    controller->AdvanceTime(0.3, nullptr);
    EXPECT_FALSE(Track(*mesh, 1).Enable);
    EXPECT_TRUE(Track(*mesh, 0).Enable);
    EXPECT_FLOAT_EQ(Track(*mesh, 0).Weight, 1.0f);

    // Start and stop work on the current track; reverse plays from the set's end.
    mesh->StartAnimation(true);
    EXPECT_DOUBLE_EQ(Track(*mesh, 0).Position, 0.5);
    EXPECT_FLOAT_EQ(Track(*mesh, 0).Speed, -1.0f);
    mesh->StopAnimation();
    EXPECT_FALSE(Track(*mesh, 0).Enable);
    mesh->StartAnimation(false);
    EXPECT_DOUBLE_EQ(Track(*mesh, 0).Position, 0.0);
    EXPECT_FLOAT_EQ(Track(*mesh, 0).Speed, 1.0f);
}

TEST_F(AnimatedMeshTest, FramesTexturesAndSubMeshes) {
    auto mesh = Build(u"soldier.x");
    ASSERT_TRUE(mesh) << LastResult;
    EXPECT_EQ(std::u16string(mesh->GetTextureName()), u"Textures\\soldier.tga");
    D3DXFRAME* head = mesh->FindFrame("Head", nullptr);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(mesh->FindFrame("Head", mesh->FindFrame("Spine1", nullptr)), head);
    EXPECT_EQ(mesh->FindFrame("Hips", head), nullptr);
    EXPECT_EQ(mesh->FindFrame("Nowhere", nullptr), nullptr);
    // The box holds the figure from its toes to the top of the helmet on the head frame.
    const auto* box = dynamic_cast<const ZBoundAABB*>(mesh->GetBoundingVolume());
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->CornerMin(false).y, 0.03f, 1e-4);
    EXPECT_NEAR(box->CornerMax(false).y, 1.87f, 1e-4);
    EXPECT_NEAR(box->CornerMax(false).x, 0.85f, 1e-4); // the left fingertips

    ASSERT_NE(head->pMeshContainer, nullptr);
    mesh->RemoveMesh("Helmet", nullptr);
    EXPECT_EQ(head->pMeshContainer, nullptr);
    EXPECT_NE(mesh->FindFrame("BodyFrame", nullptr)->pMeshContainer, nullptr);
}

TEST_F(AnimatedMeshTest, PausedMeshesKeepNoStep) {
    auto mesh = Build(u"soldier.x");
    ASSERT_TRUE(mesh) << LastResult;
    mesh->SetPaused(true);
    EXPECT_EQ(mesh->Update(0.5f, nullptr), 0);
    EXPECT_TRUE(mesh->IsPaused());
    EXPECT_FLOAT_EQ(mesh->GetLocalTime(), 0.0f);
}

TEST_F(AnimatedMeshTest, RigidModelsHaveNoAnimations) {
    auto mesh = Build(u"rigid.x");
    ASSERT_TRUE(mesh) << LastResult;
    EXPECT_EQ(mesh->GetController(), nullptr);
    EXPECT_EQ(mesh->GetNumAnims(), 0);
    mesh->TransAnimate(0, 0.25f);
    mesh->StartAnimation(false);
    EXPECT_EQ(std::u16string(mesh->GetTextureName()), u"");
}

TEST_F(AnimatedMeshTest, RefusesBrokenFilesMissingBonesAndAFullCache) {
    Scratch.Write("broken.x", "xof 0303txt 0032 Frame { Mesh { 3; 0;0;0;; } }");
    EXPECT_FALSE(Build(u"broken.x"));
    EXPECT_EQ(LastResult, E_FAIL);
    EXPECT_FALSE(Build(u"missing.x"));
    EXPECT_EQ(LastResult, Failed);

    XSourceFile orphan = SoldierXModel();
    orphan.Frames[0].Children[0].Meshes[0].Skin[3].Bone = "NoSuchBone";
    Scratch.Write("orphan.x", WriteXFile(orphan, XEncoding::Binary));
    EXPECT_FALSE(Build(u"orphan.x"));
    EXPECT_EQ(LastResult, Failed);
    EXPECT_EQ(ZAnimatedMeshCache::Find(u"orphan.x"), nullptr);

    // 100 different files fill the cache; the next one is refused until one is given back.
    std::vector<std::unique_ptr<ZAnimatedMesh, void (*)(ZAnimatedMesh*)>> meshes;
    const std::string rigid = WriteXFile(RigidXModel(), XEncoding::Binary);
    for (int i = 0; i <= ZAnimatedMeshCache::Entries; ++i)
        Scratch.Write("box" + std::to_string(i) + ".x", rigid);
    for (int i = 0; i < ZAnimatedMeshCache::Entries; ++i) {
        meshes.push_back(Build(Win::Utf8ToUtf16("box" + std::to_string(i) + ".x").c_str()));
        ASSERT_TRUE(meshes.back()) << i;
    }
    const std::u16string last = Win::Utf8ToUtf16("box" + std::to_string(ZAnimatedMeshCache::Entries) + ".x");
    EXPECT_FALSE(Build(last.c_str()));
    meshes.pop_back();
    EXPECT_TRUE(Build(last.c_str()));
}

} // namespace
