#include "Platform/D3DX9/D3DX9.h"
#include "tests/Platform/Direct3D9/PixelFixture.h"
#include "tools/content/models/XFileModels.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Keeps what the loader hands over and counts what it makes and frees; can be told to refuse the nth frame.
class TestAllocator final : public ID3DXAllocateHierarchy {
public:
    HRESULT CreateFrame(const char* name, D3DXFRAME** frame) override {
        if (++framesMade == refuseFrame)
            return E_OUTOFMEMORY;
        auto* made = new D3DXFRAME{};
        made->Name = Copy(name);
        D3DXMatrixIdentity(&made->TransformationMatrix);
        *frame = made;
        return D3D_OK;
    }
    HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* data, const D3DXMATERIAL* materials,
                                const D3DXEFFECTINSTANCE*, DWORD numMaterials, const DWORD* adjacency,
                                ID3DXSkinInfo* skin, D3DXMESHCONTAINER** container) override {
        auto* made = new D3DXMESHCONTAINER{};
        made->Name = Copy(name);
        made->MeshData = *data;
        data->pMesh->AddRef();
        made->NumMaterials = numMaterials;
        made->pMaterials = numMaterials ? new D3DXMATERIAL[numMaterials] : nullptr;
        for (DWORD i = 0; i < numMaterials; ++i) {
            made->pMaterials[i] = materials[i];
            made->pMaterials[i].pTextureFilename = Copy(materials[i].pTextureFilename);
        }
        const DWORD faces = data->pMesh->GetNumFaces();
        made->pAdjacency = new DWORD[size_t(faces) * 3];
        std::memcpy(made->pAdjacency, adjacency, size_t(faces) * 3 * sizeof(DWORD));
        made->pSkinInfo = skin;
        if (skin)
            skin->AddRef();
        ++containersMade;
        *container = made;
        return D3D_OK;
    }
    HRESULT DestroyFrame(D3DXFRAME* frame) override {
        delete[] frame->Name;
        delete frame;
        ++framesFreed;
        return D3D_OK;
    }
    HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) override {
        delete[] container->Name;
        for (DWORD i = 0; i < container->NumMaterials; ++i)
            delete[] container->pMaterials[i].pTextureFilename;
        delete[] container->pMaterials;
        delete[] container->pAdjacency;
        container->MeshData.pMesh->Release();
        if (container->pSkinInfo)
            container->pSkinInfo->Release();
        delete container;
        ++containersFreed;
        return D3D_OK;
    }

    int framesMade = 0, framesFreed = 0, containersMade = 0, containersFreed = 0, refuseFrame = -1;

private:
    static char* Copy(const char* text) {
        if (!text)
            return nullptr;
        char* copy = new char[std::strlen(text) + 1];
        std::strcpy(copy, text);
        return copy;
    }
};

class FrameHierarchyTest : public PixelTest {
protected:
    HRESULT Load(const std::string& bytes, D3DXFRAME** root, ID3DXAnimationController** controller) {
        return LoadMeshHierarchyFromXImage(bytes.data(), bytes.size(), D3DXMESH_MANAGED, device_, &allocator_, root,
                                           controller, fault_);
    }
    TestAllocator allocator_;
    std::string fault_;
};

std::vector<uint8_t> Bytes(ID3DXMesh* mesh, bool vertices) {
    void* data = nullptr;
    const size_t size = vertices ? size_t(mesh->GetNumVertices()) * mesh->GetNumBytesPerVertex()
                                 : size_t(mesh->GetNumFaces()) * 3 * ((mesh->GetOptions() & D3DXMESH_32BIT) ? 4 : 2);
    EXPECT_EQ(vertices ? mesh->LockVertexBuffer(D3DLOCK_READONLY, &data)
                       : mesh->LockIndexBuffer(D3DLOCK_READONLY, &data),
              D3D_OK);
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    vertices ? mesh->UnlockVertexBuffer() : mesh->UnlockIndexBuffer();
    return bytes;
}

// Everything a loaded tree holds, as text and bytes, for comparing loads.
void Describe(const D3DXFRAME* frame, std::string& out) {
    for (; frame; frame = frame->pFrameSibling) {
        out += std::string("frame ") + frame->Name + "\n";
        out.append(reinterpret_cast<const char*>(&frame->TransformationMatrix), sizeof(D3DXMATRIX));
        for (const D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
            ID3DXMesh* mesh = c->MeshData.pMesh;
            out += std::string("mesh ") + c->Name + " " + std::to_string(mesh->GetFVF()) + "\n";
            for (bool vertices : {true, false}) {
                const std::vector<uint8_t> bytes = Bytes(mesh, vertices);
                out.append(bytes.begin(), bytes.end());
            }
            DWORD* attributes = nullptr;
            mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes);
            out.append(reinterpret_cast<const char*>(attributes), mesh->GetNumFaces() * sizeof(DWORD));
            mesh->UnlockAttributeBuffer();
            for (DWORD m = 0; m < c->NumMaterials; ++m)
                out += std::string(c->pMaterials[m].pTextureFilename ? c->pMaterials[m].pTextureFilename : "-") + "\n";
            for (DWORD b = 0; c->pSkinInfo && b < c->pSkinInfo->GetNumBones(); ++b) {
                out += std::string(c->pSkinInfo->GetBoneName(b)) + "\n";
                std::vector<DWORD> vertices(c->pSkinInfo->GetNumBoneInfluences(b));
                std::vector<float> weights(vertices.size());
                c->pSkinInfo->GetBoneInfluence(b, vertices.data(), weights.data());
                out.append(reinterpret_cast<const char*>(vertices.data()), vertices.size() * sizeof(DWORD));
                out.append(reinterpret_cast<const char*>(weights.data()), weights.size() * sizeof(float));
            }
        }
        Describe(frame->pFrameFirstChild, out);
    }
}

D3DXMESHCONTAINER* FindContainer(D3DXFRAME* frame, const char* name) {
    for (; frame; frame = frame->pFrameSibling) {
        for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer)
            if (std::strcmp(c->Name, name) == 0)
                return c;
        if (D3DXMESHCONTAINER* found = FindContainer(frame->pFrameFirstChild, name))
            return found;
    }
    return nullptr;
}

TEST_F(FrameHierarchyTest, EveryEncodingLoadsToIdenticalMeshes) {
    std::string first;
    for (XEncoding encoding :
         {XEncoding::Text, XEncoding::Binary, XEncoding::CompressedText, XEncoding::CompressedBinary}) {
        D3DXFRAME* root = nullptr;
        ID3DXAnimationController* controller = nullptr;
        ASSERT_EQ(Load(WriteXFile(SoldierXModel(), encoding), &root, &controller), D3D_OK) << fault_;
        std::string description;
        Describe(root, description);
        if (first.empty())
            first = description;
        EXPECT_TRUE(description == first) << int(encoding);
        controller->Release();
        D3DXFrameDestroy(root, &allocator_);
    }
    EXPECT_EQ(allocator_.framesMade, allocator_.framesFreed);
    EXPECT_EQ(allocator_.containersMade, allocator_.containersFreed);
}

TEST_F(FrameHierarchyTest, RigidModelHasPositionsOnlyAndNoController) {
    D3DXFRAME* root = nullptr;
    ID3DXAnimationController* controller = reinterpret_cast<ID3DXAnimationController*>(1);
    ASSERT_EQ(Load(WriteXFile(RigidXModel(), XEncoding::CompressedText), &root, &controller), D3D_OK) << fault_;
    EXPECT_EQ(controller, nullptr);
    ASSERT_NE(root->pMeshContainer, nullptr);
    EXPECT_STREQ(root->Name, "CrateFrame");
    ID3DXMesh* mesh = root->pMeshContainer->MeshData.pMesh;
    EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ));
    EXPECT_EQ(mesh->GetNumFaces(), 12u);
    EXPECT_EQ(root->pMeshContainer->NumMaterials, 0u);
    EXPECT_EQ(root->pMeshContainer->pSkinInfo, nullptr);
    // The box's faces meet along its edges.
    for (DWORD i = 0; i < 36; ++i)
        EXPECT_NE(root->pMeshContainer->pAdjacency[i], 0xFFFFFFFFu) << i;
    D3DXFrameDestroy(root, &allocator_);
}

TEST_F(FrameHierarchyTest, SoldierHasSkinFramesAndAnimationSets) {
    D3DXFRAME* root = nullptr;
    ID3DXAnimationController* controller = nullptr;
    ASSERT_EQ(Load(WriteXFile(SoldierXModel(), XEncoding::Binary), &root, &controller), D3D_OK) << fault_;
    D3DXFRAME* head = D3DXFrameFind(root, "Head");
    ASSERT_NE(head, nullptr);
    EXPECT_NEAR(head->TransformationMatrix.m[3][1], 0.08f, 1e-6);
    EXPECT_EQ(D3DXFrameFind(root, "Tail"), nullptr);
    D3DXMESHCONTAINER* body = FindContainer(root, "Body");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->pSkinInfo, nullptr);
    EXPECT_EQ(body->pSkinInfo->GetNumBones(), 42u);
    EXPECT_EQ(body->NumMaterials, 2u);
    EXPECT_STREQ(body->pMaterials[0].pTextureFilename, "Textures\\soldier.tga");
    EXPECT_EQ(body->MeshData.pMesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    DWORD most = 0;
    body->pSkinInfo->GetMaxVertexInfluences(&most);
    EXPECT_EQ(most, 2u);
    EXPECT_EQ(head->pMeshContainer, FindContainer(root, "Helmet"));
    EXPECT_EQ(head->pMeshContainer->pSkinInfo, nullptr);

    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetMaxNumAnimationOutputs(), 44u);
    ASSERT_EQ(controller->GetNumAnimationSets(), 4u);
    const char* names[] = {"Idle", "Move", "Fire", "Die"};
    for (UINT i = 0; i < 4; ++i) {
        ID3DXAnimationSet* set = nullptr;
        ASSERT_EQ(controller->GetAnimationSet(i, &set), D3D_OK);
        EXPECT_STREQ(set->GetName(), names[i]);
        set->Release();
    }
    // Move swings the left thigh forward at its start; the thigh keeps its place below the hips.
    ID3DXAnimationSet* move = nullptr;
    ASSERT_EQ(controller->GetAnimationSetByName("Move", &move), D3D_OK);
    controller->SetTrackAnimationSet(0, move);
    controller->SetTrackPosition(0, 0);
    controller->AdvanceTime(0, nullptr);
    move->Release();
    const D3DXFRAME* thigh = D3DXFrameFind(root, "L_Thigh");
    EXPECT_NEAR(thigh->TransformationMatrix.m[3][0], 0.1f, 1e-6);
    EXPECT_NEAR(thigh->TransformationMatrix.m[3][1], -0.05f, 1e-6);
    EXPECT_NEAR(thigh->TransformationMatrix.m[1][2], std::sin(0.5f), 1e-5);
    controller->Release();
    D3DXFrameDestroy(root, &allocator_);
}

TEST_F(FrameHierarchyTest, IndexedBlendedMeshSplitsThePalette) {
    D3DXFRAME* root = nullptr;
    ID3DXAnimationController* controller = nullptr;
    ASSERT_EQ(Load(WriteXFile(SoldierXModel(), XEncoding::Text), &root, &controller), D3D_OK) << fault_;
    D3DXMESHCONTAINER* body = FindContainer(root, "Body");
    ID3DXMesh* source = body->MeshData.pMesh;
    for (DWORD palette : {32u, 23u}) {
        ID3DXMesh* blended = nullptr;
        ID3DXBuffer* table = nullptr;
        ID3DXBuffer* remap = nullptr;
        DWORD combinations = 0, influences = 0;
        ASSERT_EQ(body->pSkinInfo->ConvertToIndexedBlendedMesh(source, 0x4000220, palette, body->pAdjacency, nullptr,
                                                               nullptr, &remap, &influences, &combinations, &table,
                                                               &blended),
                  D3D_OK);
        EXPECT_EQ(influences, 2u);
        EXPECT_GE(combinations, 2u) << palette;
        const auto* entries = static_cast<const D3DXBONECOMBINATION*>(table->GetBufferPointer());
        const auto* from = static_cast<const DWORD*>(remap->GetBufferPointer());
        const std::vector<uint8_t> sourceVertices = Bytes(source, true);
        const std::vector<uint8_t> vertices = Bytes(blended, true);
        const DWORD stride = blended->GetNumBytesPerVertex(), sourceStride = source->GetNumBytesPerVertex();
        EXPECT_EQ(stride, sourceStride + 16);
        std::set<DWORD> bonesSeen;
        DWORD faces = 0;
        for (DWORD c = 0; c < combinations; ++c) {
            faces += entries[c].FaceCount;
            for (DWORD v = entries[c].VertexStart; v < entries[c].VertexStart + entries[c].VertexCount; ++v) {
                const uint8_t* vertex = vertices.data() + size_t(v) * stride;
                // The position is the source vertex's; each palette index names a bone that moves it.
                EXPECT_EQ(std::memcmp(vertex, sourceVertices.data() + size_t(from[v]) * sourceStride, 12), 0);
                float weights[3];
                std::memcpy(weights, vertex + 12, sizeof(weights));
                for (int i = 0; i < 2; ++i) {
                    if (weights[i] == 0)
                        continue;
                    const uint8_t slot = vertex[24 + i];
                    ASSERT_LT(slot, palette);
                    const DWORD bone = entries[c].BoneId[slot];
                    ASSERT_LT(bone, 42u);
                    bonesSeen.insert(bone);
                    std::vector<DWORD> moved(body->pSkinInfo->GetNumBoneInfluences(bone));
                    std::vector<float> amounts(moved.size());
                    body->pSkinInfo->GetBoneInfluence(bone, moved.data(), amounts.data());
                    EXPECT_NE(std::find(moved.begin(), moved.end(), from[v]), moved.end());
                }
                EXPECT_NEAR(weights[0] + weights[1] + weights[2], 1.0f, 1e-6);
            }
        }
        EXPECT_EQ(faces, source->GetNumFaces());
        EXPECT_EQ(bonesSeen.size(), 42u);
        blended->Release();
        table->Release();
        remap->Release();
    }
    // A palette smaller than the bones of one face cannot hold it.
    ID3DXMesh* blended = nullptr;
    ID3DXBuffer* table = nullptr;
    DWORD combinations = 0;
    EXPECT_EQ(body->pSkinInfo->ConvertToIndexedBlendedMesh(source, 0x220, 1, nullptr, nullptr, nullptr, nullptr,
                                                           nullptr, &combinations, &table, &blended),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(blended, nullptr);
    controller->Release();
    D3DXFrameDestroy(root, &allocator_);
}

TEST_F(FrameHierarchyTest, FailuresFreeWhatWasMade) {
    allocator_.refuseFrame = 10;
    D3DXFRAME* root = nullptr;
    ID3DXAnimationController* controller = nullptr;
    EXPECT_EQ(Load(WriteXFile(SoldierXModel(), XEncoding::Text), &root, &controller), E_OUTOFMEMORY);
    EXPECT_NE(fault_.find("the allocator did not make frame"), std::string::npos) << fault_;
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(controller, nullptr);
    EXPECT_EQ(allocator_.framesMade - 1, allocator_.framesFreed);
    EXPECT_EQ(allocator_.containersMade, allocator_.containersFreed);

    const std::string damaged = "xof 0303txt 0032 Frame { Mesh { 3; 0;0;0;; } }";
    EXPECT_EQ(D3DXLoadMeshHierarchyFromXInMemory(damaged.data(), DWORD(damaged.size()), 0, device_, &allocator_,
                                                 nullptr, &root, &controller),
              E_FAIL);
    EXPECT_EQ(Load(damaged, &root, &controller), E_FAIL);
    EXPECT_NE(fault_.find("too few values in Mesh"), std::string::npos) << fault_;
}

} // namespace
