/*
 * Checks ZSplitIntoBands, which cuts a list of 32-bit triangle indices into bands whose vertices
 * span at most 65535. It writes each kept triangle's indices as 16 bits, rebased to its band's
 * lowest vertex.
 */
#include "Zelkor/scene/decals/ZDecalMeshBands.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DecalMeshBands, TrianglesAreRebasedIntoBandsWithinThe16BitRange) {
    // Bands are {BaseVertex, VertexCount, FirstIndex, TriangleCount}. 5 to 8 gives one band of 4
    // at base 5. 0 to 65534 still fits 65535 vertices, 10 to 65544 starts a band at 10 holding
    // 65535, and 0 to 65535 would need 65536 and is dropped.
    struct Case {
        const char* Name;
        std::vector<uint32_t> Indices;
        std::vector<ZDecalMeshBand> Bands;
        std::vector<uint16_t> Out;
    };
    const Case cases[] = {
        {"empty", {}, {}, {}},
        {"a trailing partial triangle is dropped", {0, 1, 2, 3}, {{0, 3, 0, 1}}, {0, 1, 2}},
        {"one band from its lowest vertex", {5, 6, 7, 6, 8, 7}, {{5, 4, 0, 2}}, {0, 1, 2, 1, 3, 2}},
        {"a triangle past the range starts a new band",
         {0, 1, 2, 70000, 70001, 70002},
         {{0, 3, 0, 1}, {70000, 3, 3, 1}},
         {0, 1, 2, 0, 1, 2}},
        {"the highest index allowed stays in the band", {0, 1, 65534}, {{0, 65535, 0, 1}}, {0, 1, 65534}},
        {"a triangle reaching past the band starts one at its lowest vertex",
         {0, 1, 2, 10, 11, 65544},
         {{0, 3, 0, 1}, {10, 65535, 3, 1}},
         {0, 1, 2, 0, 1, 65534}},
        {"a triangle wider than a band is left out", {0, 1, 2, 0, 1, 65535}, {{0, 3, 0, 1}}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> out;
        const std::vector<ZDecalMeshBand> bands = ZSplitIntoBands(c.Indices, out);
        ASSERT_EQ(bands.size(), c.Bands.size()) << c.Name;
        for (size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(bands[i].BaseVertex, c.Bands[i].BaseVertex) << c.Name;
            EXPECT_EQ(bands[i].VertexCount, c.Bands[i].VertexCount) << c.Name;
            EXPECT_EQ(bands[i].FirstIndex, c.Bands[i].FirstIndex) << c.Name;
            EXPECT_EQ(bands[i].TriangleCount, c.Bands[i].TriangleCount) << c.Name;
        }
        EXPECT_EQ(out, c.Out) << c.Name;
    }
}

} // namespace
