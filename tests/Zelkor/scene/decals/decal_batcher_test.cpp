// The decal batcher on the batch manager's decal batch over a recording Direct3D device, with an effect that only
// counts: groups by texture, a group closing before its 16-bit indices would wrap, a full batch drawn and filled
// again.
#include "Zelkor/scene/decals/ZDecalBatcher.h"

#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZDecalIndexPatterns.h"
#include "tests/Zelkor/scene/decals/RecordingDecalBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using D3D9::RecordedCall;
using Group = ZBatchManager::DecalGroup;

// A 4 x 4 grid: 25 vertices, 96 indices.
struct Mesh {
    // Only the count of 25 matters to the groups; the opacity Draws reads back is whatever the
    // batcher wrote into its copies, not anything set here.
    std::vector<ZVERTEXDECAL> Vertices = std::vector<ZVERTEXDECAL>(25);
    std::vector<uint16_t> Indices = ZDecalIndexPatterns::BuildGrid(4, 4);
};

// Each test gets a fresh RecordingDecalBatch, whose recorder holds every device call the batch
// manager makes; the pointers cached in SetUp all point into it.
class DecalBatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT returns from SetUp at once, leaving Grass and Mud null, which TearDown
        // allows for.
        ASSERT_TRUE(Batch.Ready());
        Grass = new ZTexture("grass.dds");
        Mud = new ZTexture("mud.dds");
        Batches = Batch.Batches.get();
        Shader = Batch.Shader;
        Recorder = Batch.Recorder;
    }
    void TearDown() override {
        for (ZTexture* texture : {Grass, Mud})
            if (texture)
                texture->Release();
    }
    // Fetched on every call; tests change its capacities in place, before Begin or between Adds.
    ZBatchManager::BatchStruct& DecalBatch() { return Batch.DecalBatch(); }

    // Every indexed draw with the 16-bit indices and the opacity of the first vertex it drew, read from what the
    // decal batch's buffers held when it was made: rebuilt from the writes the device sent, where a discard gives up
    // the rest of a buffer (here: bytes of 0xCD), so that a draw of anything not written since shows it.
    struct Drawn {
        D3D9::DrawCall Call;
        std::vector<uint16_t> Indices;
        float Opacity;
    };
    // The recorded calls are replayed in order, so each draw sees the buffer images as they stood
    // when it was made.
    std::vector<Drawn> Draws() {
        std::vector<Drawn> draws;
        constexpr uint8_t Undefined = 0xCD;
        // One byte image per buffer, sized from the batch's full capacities and marked undefined
        // until a write lands.
        std::vector<uint8_t> vertices(size_t(ZBatchManager::DecalVertices) * ZBatchManager::DecalStride, Undefined);
        // Two bytes per 16-bit index.
        std::vector<uint8_t> indices(size_t(ZBatchManager::DecalIndices) * 2, Undefined);
        const D3D9::BackendHandle vertexHandle = Batch.VertexHandle(), indexHandle = Batch.IndexHandle();
        for (const RecordedCall& call : Recorder->calls) {
            // Writes to any other buffer are ignored.
            if (call.kind == RecordedCall::Kind::WriteBuffer &&
                (call.handle == vertexHandle || call.handle == indexHandle)) {
                std::vector<uint8_t>& image = call.handle == vertexHandle ? vertices : indices;
                // A discarding write first marks the whole image undefined and then copies its own
                // bytes in, so only data sent since the last discard can be read back.
                if (call.discard)
                    std::fill(image.begin(), image.end(), Undefined);
                std::copy(call.data.begin(), call.data.end(), image.begin() + call.offset);
            }
            if (call.kind != RecordedCall::Kind::Draw)
                continue;
            // A triangle list: three indices per primitive.
            Drawn drawn{call.draw, std::vector<uint16_t>(call.draw.primitiveCount * 3), 0.0f};
            // startIndex counts indices, hence the factor of 2 bytes.
            std::memcpy(drawn.Indices.data(), indices.data() + 2 * call.draw.startIndex, 2 * drawn.Indices.size());
            // Reads the draw's first vertex, taking vertices as 36 bytes with the opacity float at
            // byte 32; baseVertex 25, for example, reads bytes 932 to 935.
            std::memcpy(&drawn.Opacity, vertices.data() + 36 * size_t(call.draw.baseVertex) + 32, sizeof(float));
            draws.push_back(std::move(drawn));
        }
        return draws;
    }

    RecordingDecalBatch Batch;
    ZBatchManager* Batches = nullptr;
    ZShader* Shader = nullptr;
    D3D9::RecordingBackend* Recorder = nullptr;
    ZTexture* Grass = nullptr;
    ZTexture* Mud = nullptr;
};

TEST_F(DecalBatcherTest, GroupsFollowTheTexturesAndAFullBatchIsDrawnAndFilledAgain) {
    const Mesh mesh;
    // Groups are written {BaseVertex, TriangleCount, VertexCount, FirstIndex, Texture}, and each
    // decal adds 25 vertices, 32 triangles and 96 indices. With a texture change, the groups sit
    // at base vertices 0, 25, 50 and first indices 0, 96, 192. A vertex capacity of 50 holds two
    // decals, so the third refills the batch from 0. An index capacity of 100 holds one decal of
    // 96 indices, so each decal gets its own fill.
    struct Case {
        const char* Name;
        uint32_t VertexCapacity, IndexCapacity;
        std::vector<ZTexture*> Textures;
        std::vector<Group> Groups;
    } const cases[] = {
        {"one texture",
         ZBatchManager::DecalVertices,
         ZBatchManager::DecalIndices,
         {Grass, Grass, Grass},
         {{0, 96, 75, 0, Grass}}},
        {"texture changes",
         ZBatchManager::DecalVertices,
         ZBatchManager::DecalIndices,
         {Grass, Mud, Grass},
         {{0, 32, 25, 0, Grass}, {25, 32, 25, 96, Mud}, {50, 32, 25, 192, Grass}}},
        {"vertices for two",
         50,
         ZBatchManager::DecalIndices,
         {Grass, Grass, Grass},
         {{0, 64, 50, 0, Grass}, {0, 32, 25, 0, Grass}}},
        {"indices for one",
         ZBatchManager::DecalVertices,
         100,
         {Grass, Grass, Grass},
         {{0, 32, 25, 0, Grass}, {0, 32, 25, 0, Grass}, {0, 32, 25, 0, Grass}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared for each case so Draws replays only this case's writes and draws.
        Recorder->calls.clear();
        // Set before Begin, so the batcher works against this case's capacities.
        DecalBatch().VertexCapacity = c.VertexCapacity;
        DecalBatch().IndexCapacity = c.IndexCapacity;
        // A new batcher per case, so no group carries over.
        ZDecalBatcher batcher;
        batcher.Begin(*Batches, Shader);
        // Pre-incremented: the decals get opacities 0.5, 0.75 and 1.0, which is why the first draw
        // reads 0.5.
        float opacity = 0.25f;
        for (ZTexture* texture : c.Textures)
            EXPECT_TRUE(batcher.Add(texture, mesh.Vertices.data(), 25, mesh.Indices, opacity += 0.25f));
        batcher.End();
        const std::vector<Group>& groups = batcher.GetGroups();
        ASSERT_EQ(groups.size(), c.Groups.size());
        const std::vector<Drawn> draws = Draws();
        // One indexed draw per group, in the same order as the groups.
        ASSERT_EQ(draws.size(), c.Groups.size());
        EXPECT_EQ(batcher.GetDrawCount(), c.Groups.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            const Group& want = c.Groups[i];
            EXPECT_EQ(groups[i].BaseVertex, want.BaseVertex) << i;
            EXPECT_EQ(groups[i].TriangleCount, want.TriangleCount) << i;
            EXPECT_EQ(groups[i].VertexCount, want.VertexCount) << i;
            EXPECT_EQ(groups[i].FirstIndex, want.FirstIndex) << i;
            EXPECT_EQ(groups[i].Texture, want.Texture) << i;
            const D3D9::DrawCall& draw = draws[i].Call;
            EXPECT_EQ(draw.baseVertex, INT(want.BaseVertex));
            EXPECT_EQ(draw.numVertices, want.VertexCount);
            EXPECT_EQ(draw.startIndex, want.FirstIndex);
            EXPECT_EQ(draw.primitiveCount, want.TriangleCount);
            // Indices are rebased to their group's base vertex, so each must stay below the
            // group's vertex count; ASSERT stops at the first stray one.
            for (const uint16_t index : draws[i].Indices)
                ASSERT_LT(index, want.VertexCount) << "draw " << i;
        }
        EXPECT_FLOAT_EQ(draws[0].Opacity, 0.5f) << "the first decal's opacity rides in its vertices";
        // A null write pointer after End shows the buffers were unlocked.
        EXPECT_EQ(DecalBatch().VertexWrite, nullptr) << "unlocked";
    }
}

// Each decal has 30000 vertices and indices up to 29999. Two fit one group with indices up to
// 59999, but a third would reach 89999, past 65535. So a second group starts at base vertex 60000
// in the same fill, with its indices back at 0, 14999, 29999.
TEST_F(DecalBatcherTest, AGroupClosesBeforeItsIndicesWouldWrap) {
    std::vector<ZVERTEXDECAL> vertices(30000);
    const std::vector<uint16_t> indices = {0, 14999, 29999};
    ZDecalBatcher batcher;
    batcher.Begin(*Batches, Shader);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(batcher.Add(Grass, vertices.data(), 30000, indices, 1.0f));
    batcher.End();
    const std::vector<Drawn> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Call.numVertices, 60000u);
    // The second decal's indices are offset by the 30000 vertices of the first.
    EXPECT_EQ(draws[0].Indices, (std::vector<uint16_t>{0, 14999, 29999, 30000, 44999, 59999}));
    EXPECT_EQ(draws[1].Call.baseVertex, 60000);
    EXPECT_EQ(draws[1].Call.numVertices, 30000u);
    EXPECT_EQ(draws[1].Indices, indices);
}

TEST_F(DecalBatcherTest, RefusesWhatNoBatchHoldsAndLocksNothingForNoDecals) {
    const Mesh mesh;
    ZDecalBatcher batcher;
    // Begin and End with no Add must not touch the device at all, not even to lock the buffers.
    batcher.Begin(*Batches, Shader);
    batcher.End();
    EXPECT_TRUE(Recorder->calls.empty()) << "no decal, no lock";

    // One vertex more than a group may hold.
    std::vector<ZVERTEXDECAL> huge(ZDecalBatcher::MaxGroupVertices + 1);
    batcher.Begin(*Batches, Shader);
    EXPECT_FALSE(batcher.Add(Grass, huge.data(), uint32_t(huge.size()), mesh.Indices, 1.0f));
    EXPECT_FALSE(batcher.Add(Grass, mesh.Vertices.data(), 0, mesh.Indices, 1.0f));
    // Lowered after Begin to below the mesh's 96 indices; the expected refusal means Add checks
    // the capacity as it stands at each call.
    DecalBatch().IndexCapacity = 50;
    EXPECT_FALSE(batcher.Add(Grass, mesh.Vertices.data(), 25, mesh.Indices, 1.0f)) << "more indices than the batch";
    batcher.End();
    // Refused decals leave no group behind.
    EXPECT_TRUE(batcher.GetGroups().empty());

    DecalBatch().IndexCapacity = ZBatchManager::DecalIndices;
    // With the capacity restored and a null shader, Add still builds the group but End issues no
    // draw.
    batcher.Begin(*Batches, nullptr);
    ASSERT_TRUE(batcher.Add(Grass, mesh.Vertices.data(), 25, mesh.Indices, 1.0f));
    batcher.End();
    EXPECT_EQ(batcher.GetGroups().size(), 1u);
    EXPECT_EQ(batcher.GetDrawCount(), 0u) << "nothing is drawn without the decal shader";
    EXPECT_TRUE(Draws().empty());
}

// The middle group has zero triangles and is skipped, so three groups give two draws; the
// null-shader call draws none, so the recorder holds only the first call's two.
TEST_F(DecalBatcherTest, TheBatchManagerDrawsGroupsWithVerticesInTheDecalLayout) {
    const Group groups[] = {{0, 32, 25, 0, Grass}, {25, 0, 0, 96, Mud}, {25, 64, 50, 96, Mud}};
    EXPECT_EQ(Batches->RenderDecalGroups(Shader, 3, groups), 2u);
    EXPECT_EQ(Batches->RenderDecalGroups(nullptr, 3, groups), 0u);
    const auto draws = Recorder->Calls(RecordedCall::Kind::Draw);
    ASSERT_EQ(draws.size(), 2u);
    for (const RecordedCall* draw : draws) {
        EXPECT_TRUE(draw->draw.indexed);
        // Each draw must use the decal vertex layout: the decal stride on stream 0 and the decal
        // FVF.
        EXPECT_EQ(draw->state->streams[0].stride, ZBatchManager::DecalStride);
        EXPECT_EQ(draw->state->fvf, ZBatchManager::DecalFormat);
    }
    // The second recorded draw is the third group: base vertex 25, 64 triangles.
    EXPECT_EQ(draws[1]->draw.baseVertex, 25);
    EXPECT_EQ(draws[1]->draw.primitiveCount, 64u);
}

} // namespace
