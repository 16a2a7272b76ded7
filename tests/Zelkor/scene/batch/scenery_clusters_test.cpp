// Grouping scenery into batches: who joins a cluster, and where a cluster is cut so that no batch passes what
// 16-bit indices reach.
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/batch/ZSceneryClusters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const int TextureA = 0, TextureB = 0, ShaderA = 0;

ZSceneryRecord At(float x, float z, const void* texture = &TextureA, bool foliage = true, uint32_t vertices = 4) {
    return ZSceneryRecord{x, z, texture, &ShaderA, foliage, vertices, 3 * vertices};
}

TEST(SceneryClustersTest, NeighboursDrawnAlikeJoinAndLoneObjectsStayOut) {
    struct Case {
        const char* What;
        std::vector<ZSceneryRecord> Records;
        std::vector<std::vector<size_t>> Clusters;
    };
    const Case cases[] = {
        {"exactly the radius apart", {At(0, 0), At(25, 0)}, {{0, 1}}},
        {"just beyond the radius", {At(0, 0), At(25.01f, 0)}, {}},
        {"measured on the ground only", {At(0, 0), At(15, 20)}, {{0, 1}}},
        {"a chain grows through its members", {At(0, 0), At(50, 0), At(25, 0), At(75, 0)}, {{0, 2, 1, 3}}},
        {"another texture", {At(0, 0), At(1, 0, &TextureB)}, {}},
        {"another kind of batch", {At(0, 0), At(1, 0, &TextureA, false)}, {}},
        {"two groups of kinds", {At(0, 0), At(1, 0, &TextureB), At(2, 0), At(3, 0, &TextureB)}, {{0, 2}, {1, 3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClusterScenery(c.Records, 25.0f, 500), c.Clusters) << c.What;
}

TEST(SceneryClustersTest, NoMoreClustersThanAsked) {
    std::vector<ZSceneryRecord> records;
    for (int i = 0; i < 10; ++i) {
        records.push_back(At(float(i) * 100.0f, 0));
        records.push_back(At(float(i) * 100.0f + 1.0f, 0));
    }
    EXPECT_EQ(ClusterScenery(records, 25.0f, 3).size(), 3u);
}

// Runs are cut before the vertex sum would pass 65,536: every index of a batch then fits 16 bits unwrapped.
TEST(SceneryClustersTest, RunsStayWithinWhatSixteenBitIndicesReach) {
    struct Case {
        std::vector<uint32_t> Vertices;
        std::vector<size_t> RunLengths;
    };
    const Case cases[] = {
        {{65535}, {1}},           {{65535, 1}, {2}},        {{65535, 2}, {1, 1}},
        {{65536}, {1}},           {{65536, 1}, {1, 1}},     {{32768, 32768}, {2}},
        {{32768, 32769}, {1, 1}}, {{35000, 35000}, {1, 1}}, {{20000, 20000, 20000, 5536, 1}, {4, 1}},
        {{70000, 10}, {1, 1}},
    };
    const uint32_t limit = ZBatchManager::MaxBatchVertices;
    for (const Case& c : cases) {
        std::vector<ZSceneryRecord> records;
        std::vector<size_t> members;
        for (uint32_t v : c.Vertices) {
            members.push_back(records.size());
            records.push_back(At(0, 0, &TextureA, true, v));
        }
        const std::vector<ZSceneryRun> runs = SplitIntoRuns(records, members, limit);
        std::vector<size_t> lengths;
        size_t next = 0;
        for (const ZSceneryRun& run : runs) {
            lengths.push_back(run.Count);
            EXPECT_EQ(run.First, next);
            next += run.Count;
            uint32_t sum = 0;
            for (size_t i = run.First; i < run.First + run.Count; ++i)
                sum += c.Vertices[i];
            EXPECT_EQ(run.Vertices, sum);
            EXPECT_EQ(run.Indices, 3 * sum);
            EXPECT_TRUE(run.Vertices <= limit || run.Count == 1);
        }
        EXPECT_EQ(lengths, c.RunLengths) << c.Vertices.size() << " members from " << c.Vertices.front();
    }
}

} // namespace
