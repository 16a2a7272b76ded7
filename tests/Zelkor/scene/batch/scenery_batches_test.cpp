// Static mesh and foliage batches on a recording Direct3D device: what a batch holds, its limits, the scene's
// merging after a level load and an entity's leaving its batch when it is killed.
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "Platform/Direct3D9/D3D9.h"
#include "tests/support/SceneryModels.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using D3D9::RecordedCall;
using TestSupport::FanMesh;
using TestSupport::SceneryEntity;

constexpr uint32_t NotBatched = 0xFFFFFFFFu;

class SceneryBatchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d = TestSupport::CreateRecordingDirect3D(recorder);
        ASSERT_NE(d3d, nullptr);
        device = TestSupport::CreateRecordingDevice(d3d, 64, 64);
        ASSERT_NE(device, nullptr);
        ZRenderDevice::Device = device;
        Material = new ZMaterial;
    }
    void TearDown() override {
        for (ZGeneralEntity* entity : Entities)
            entity->Release();
        ZMessageServer::DeleteInstance();
        ZSceneManager::DeleteInstance();
        Material->Release();
        ZRenderDevice::Device = nullptr;
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }

    // Scenery of a fan mesh with that many vertices.
    ZGeneralEntity* Fan(uint32_t vertices, const ZVector3& at, bool foliage = false) {
        Entities.push_back(
            SceneryEntity(FanMesh(vertices, Material), foliage, at, ZVector3(1, 0, 0), uint32_t(Entities.size() + 1)));
        return Entities.back();
    }

    // The bytes last written to a buffer of that size.
    std::vector<uint8_t> LastWrite(size_t bytes) const {
        const auto writes = recorder->Calls(RecordedCall::Kind::WriteBuffer);
        for (auto it = writes.rbegin(); it != writes.rend(); ++it)
            if ((*it)->data.size() == bytes)
                return (*it)->data;
        return {};
    }

    D3D9::RecordingBackend* recorder = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ZMaterial* Material = nullptr;
    std::vector<ZGeneralEntity*> Entities;
};

TEST_F(SceneryBatchesTest, StaticBatchHoldsPlacedVerticesAndIndicesPastEachMesh) {
    ZBatchManager batches(device);
    batches.Init();
    ZGeneralEntity* a = Fan(5, {10, 0, 20});
    ZGeneralEntity* b = Fan(4, {30, 2, 40});
    b->SetOrientation(ZVector3(0, 0, 1));
    const int32_t index = batches.AddBatch(Material, 9, false, 15);
    ASSERT_EQ(index, 0);
    ASSERT_TRUE(batches.AddEntity(a, true));
    ASSERT_TRUE(batches.AddEntity(b, true));
    batches.CloseBatch();
    EXPECT_EQ(batches.StaticBatchCount(), 1);
    const ZBatchManager::BatchStruct& batch = batches.GetSceneryBatch(false, 0);
    EXPECT_EQ(batch.VertexCount, 9u);
    EXPECT_EQ(batch.IndexCount, 15u);
    EXPECT_EQ(batch.TriangleCount, 5u);
    EXPECT_EQ(batch.Entities, (std::vector<ZEntity*>{a, b}));

    const std::vector<uint8_t> vertices = LastWrite(9 * ZBatchManager::StaticStride);
    ASSERT_EQ(vertices.size(), 9u * 32u);
    // Every vertex is the mesh's, placed by its entity's matrix.
    for (uint32_t v = 0; v < 9; ++v) {
        ZGeneralEntity* owner = v < 5 ? a : b;
        const uint32_t i = v < 5 ? v : v - 5;
        const ZMesh& mesh = *static_cast<ZMesh*>(owner->GetTransitionMesh(0));
        const float* local = mesh.GetVertexBuf() + 8 * i;
        const ZMatrix4& m = owner->GetTransformationM();
        float placed[3];
        std::memcpy(placed, vertices.data() + 32 * v, sizeof placed);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(placed[k], m.m[k] * local[0] + m.m[4 + k] * local[1] + m.m[8 + k] * local[2] + m.m[12 + k],
                        1e-4f)
                << "vertex " << v << " axis " << k;
        float normal[3];
        std::memcpy(normal, vertices.data() + 32 * v + 12, sizeof normal);
        EXPECT_NEAR(normal[1], -1.0f, 1e-5f) << "the upward normal, negated as the effect expects it";
    }
    const std::vector<uint8_t> bytes = LastWrite(15 * 2);
    ASSERT_EQ(bytes.size(), 30u);
    std::vector<uint16_t> indices(15);
    std::memcpy(indices.data(), bytes.data(), bytes.size());
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 3), (std::vector<uint16_t>{0, 2, 1}));
    EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 9, indices.begin() + 12), (std::vector<uint16_t>{5, 7, 6}))
        << "the second mesh's indices follow the first mesh's vertices";
}

TEST_F(SceneryBatchesTest, FoliageBatchKeepsModelSpaceAndThePlacement) {
    ZBatchManager batches(device);
    batches.Init();
    ZGeneralEntity* tree = Fan(3, {7, 1, 9}, true);
    tree->SetOrientation(ZVector3(0, 0, 1));
    ASSERT_EQ(batches.AddBatch(Material, 3, true, 3), 0);
    ASSERT_TRUE(batches.AddEntity(tree, true));
    batches.CloseBatch();
    EXPECT_EQ(batches.FoliageBatchCount(), 1);
    EXPECT_EQ(batches.StaticBatchCount(), 0);
    const std::vector<uint8_t> vertices = LastWrite(3 * ZBatchManager::FoliageStride);
    ASSERT_EQ(vertices.size(), 120u);
    const ZMatrix4& m = tree->GetTransformationM();
    const float* local = static_cast<ZMesh*>(tree->GetTransitionMesh(0))->GetVertexBuf() + 8;
    float v[10];
    std::memcpy(v, vertices.data() + 40, sizeof v);
    const float expected[10] = {local[0], local[1], local[2], local[6], local[7],
                                m.m[12],  m.m[13],  m.m[14],  m.m[0],   m.m[2]};
    for (int k = 0; k < 10; ++k)
        EXPECT_FLOAT_EQ(v[k], expected[k]) << k;
}

TEST_F(SceneryBatchesTest, ABatchRefusesWhatPassesItsCapacityOrSixteenBitIndices) {
    ZBatchManager batches(device);
    batches.Init();
    EXPECT_EQ(batches.AddBatch(Material, ZBatchManager::MaxBatchVertices + 1, false, 30), -1)
        << "more vertices than 16-bit indices reach";
    ASSERT_EQ(batches.AddBatch(Material, 8, false, 18), 0);
    EXPECT_TRUE(batches.AddEntity(Fan(5, {0, 0, 0}), true));
    EXPECT_FALSE(batches.AddEntity(Fan(4, {1, 0, 0}), true)) << "one vertex too many";
    EXPECT_TRUE(batches.AddEntity(Fan(3, {2, 0, 0}), true));
    EXPECT_FALSE(batches.AddEntity(Fan(3, {3, 0, 0}), true)) << "the vertices are used up";
    batches.CloseBatch();
    EXPECT_EQ(batches.GetSceneryBatch(false, 0).VertexCount, 8u);
    EXPECT_EQ(batches.GetSceneryBatch(false, 0).Entities.size(), 2u);
}

TEST_F(SceneryBatchesTest, FiveHundredBatchesOfAKindAndStillRoomForTheOther) {
    ZBatchManager batches(device);
    batches.Init();
    ZGeneralEntity* fan = Fan(3, {0, 0, 0});
    for (int32_t i = 0; i < ZBatchManager::MaxSceneryBatches; ++i) {
        ASSERT_EQ(batches.AddBatch(Material, 3, false, 3), i);
        ASSERT_TRUE(batches.AddEntity(fan, false));
        batches.CloseBatch();
    }
    EXPECT_EQ(batches.AddBatch(Material, 3, false, 3), -1);
    EXPECT_EQ(batches.StaticBatchCount(), ZBatchManager::MaxSceneryBatches);
    EXPECT_EQ(batches.AddBatch(Material, 3, true, 3), 0) << "the foliage batches are counted apart";
    batches.CloseBatch();
}

// Around 65,535 vertices: the scene merges a cluster into as many batches as keep every index below 65,536, and
// no index wraps.
TEST_F(SceneryBatchesTest, MergedClustersSplitBeforeIndicesWouldWrap) {
    struct Case {
        std::vector<uint32_t> Vertices;
        int32_t Batches;
    };
    const Case cases[] = {
        {{30000, 35535}, 1},
        {{30000, 35536}, 1},
        {{30000, 35537}, 2},
        {{35000, 35000}, 2},
        {{20000, 20000, 20000, 20000}, 2},
    };
    for (const Case& c : cases) {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        scene.GetBatchManager().Init();
        std::vector<ZGeneralEntity*> members;
        for (uint32_t vertices : c.Vertices) {
            members.push_back(Fan(vertices, {100.0f + float(members.size()), 0, 100}));
            scene.AddObject(members.back());
        }
        scene.BatchFoliage();
        const ZBatchManager& batches = scene.GetBatchManager();
        EXPECT_EQ(batches.StaticBatchCount(), c.Batches) << c.Vertices.size() << " meshes from " << c.Vertices[0];
        for (ZGeneralEntity* member : members)
            EXPECT_NE(member->GetBatchIndex(), NotBatched);
        for (int32_t b = 0; b < batches.StaticBatchCount(); ++b) {
            const ZBatchManager::BatchStruct& batch = batches.GetSceneryBatch(false, b);
            EXPECT_LE(batch.VertexCount, ZBatchManager::MaxBatchVertices);
            const std::vector<uint8_t> bytes = LastWrite(size_t(batch.IndexCount) * 2);
            ASSERT_FALSE(bytes.empty());
            std::vector<uint16_t> indices(batch.IndexCount);
            std::memcpy(indices.data(), bytes.data(), bytes.size());
            // Each fan's first index is its centre: the count of the vertices of the meshes before it.
            uint32_t base = 0, at = 0;
            for (ZEntity* entity : batch.Entities) {
                EXPECT_EQ(indices[at], base);
                const auto* mesh = static_cast<ZMesh*>(static_cast<ZGeneralEntity*>(entity)->GetTransitionMesh(0));
                base += mesh->GetNumVertices();
                at += mesh->GetNumIndices();
            }
        }
        ZSceneManager::DeleteInstance();
    }
}

TEST_F(SceneryBatchesTest, AKilledObjectLeavesItsBatchWhichIsBuiltAgainWithoutIt) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    scene.GetBatchManager().Init();
    ZGeneralEntity* first = Fan(5, {100, 0, 100});
    ZGeneralEntity* second = Fan(4, {110, 0, 100});
    ZGeneralEntity* third = Fan(3, {120, 0, 100});
    ZGeneralEntity* alone = Fan(3, {300, 0, 300});
    for (ZGeneralEntity* entity : {first, second, third, alone})
        scene.AddObject(entity);
    scene.BatchFoliage();
    const ZBatchManager& batches = scene.GetBatchManager();
    ASSERT_EQ(batches.StaticBatchCount(), 1);
    EXPECT_EQ(alone->GetBatchIndex(), NotBatched) << "no neighbour to share a batch with";
    const ZBatchManager::BatchStruct& batch = batches.GetSceneryBatch(false, 0);
    EXPECT_EQ(batch.VertexCount, 12u);

    const _ZEUnitCommandData data{0, 110, 0, 100, {}};
    scene.KillEntity(second, first, data, true);
    EXPECT_EQ(second->GetBatchIndex(), NotBatched);
    EXPECT_EQ(batch.Entities, (std::vector<ZEntity*>{first, third}));
    EXPECT_EQ(batch.VertexCount, 8u);
    EXPECT_EQ(batch.VertexCapacity, 8u);
    EXPECT_EQ(batch.IndexCount, 12u);
    const std::vector<uint8_t> bytes = LastWrite(12 * 2);
    ASSERT_EQ(bytes.size(), 24u);
    uint16_t thirdCentre = 0;
    std::memcpy(&thirdCentre, bytes.data() + 9 * 2, 2);
    EXPECT_EQ(thirdCentre, 5u) << "the third mesh now follows the first";

    scene.KillEntity(first, third, data, true);
    scene.KillEntity(third, first, data, true);
    EXPECT_TRUE(batch.Entities.empty());
    EXPECT_EQ(batch.VertexBuffer, nullptr) << "an emptied batch keeps no buffers";
    EXPECT_EQ(batches.StaticBatchCount(), 1) << "and keeps its place";
    scene.KillEntity(alone, first, data, true);
    EXPECT_EQ(alone->GetBatchIndex(), NotBatched);
}

} // namespace
