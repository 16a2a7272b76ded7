// The terrain's tile quadtree: which tiles a camera sees, how they are recorded, and the boxes' height ranges.
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrainQuadtree.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "tests/support/EngineMatrix.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Tree = ZTerrainQuadtree;

// Makes a camera at eye looking at at, with frustum planes from a right-handed look-at view and a
// perspective projection. The aspect is fixed at 1.5, the near plane is the camera's own, and the
// far plane is reach, so reach bounds how far tiles can be seen.
ZCamera Looking(const ZVector3& eye, const ZVector3& at, float reach) {
    ZCamera camera;
    camera.SetPositionAndLookAt(eye, at);
    const D3DXVECTOR3 e(eye.x, eye.y, eye.z), a(at.x, at.y, at.z), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtRH(&view, &e, &a, &up);
    D3DXMatrixPerspectiveFovRH(&projection, camera.GetFOV(), 1.5f, camera.GetClipNear(), reach);
    camera.CalcFrustumPlanes(EngineMatrix(view), EngineMatrix(projection));
    return camera;
}

// The reference: 0 when all corners of the box lie behind one of the six planes, 1 when none lies behind any, else 2.
uint32_t Classify(const ZCamera& camera, const ZVector3& lo, const ZVector3& hi) {
    bool anyBehind = false;
    for (int p = 0; p < 6; ++p) {
        const ZPlane& plane = camera.GetFrustumPlane(ZCamera::CFP(p));
        int behind = 0;
        for (int c = 0; c < 8; ++c) {
            // Bit 0, 1 and 2 of c choose hi or lo on x, y and z. For example, c = 5 gives (hi.x,
            // lo.y, hi.z), so the eight values of c visit every corner once.
            const ZVector3 corner((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
            behind += plane.DistanceFromPoint(corner) < 0.0f;
        }
        // Once all eight corners lie behind a single plane, the box is outside whatever the other
        // planes say, so the remaining planes are skipped.
        if (behind == 8)
            return 0;
        anyBehind = anyBehind || behind > 0;
    }
    return anyBehind ? 2 : 1;
}

// 32 x 32 tiles over the 512 x 512 square, each tile (ix, iz) from whole height (ix + iz) % 5 to twice that.
std::vector<TILE_INFO> Hills() {
    std::vector<TILE_INFO> records;
    for (int iz = 0; iz < 32; ++iz)
        for (int ix = 0; ix < 32; ++ix) {
            const float low = float((ix + iz) % 5);
            // Each record is {highest, lowest}. Tile (3, 4) has (3 + 4) % 5 = 2, so it spans
            // heights 2 to 4, and tile (0, 0) is flat at 0.
            records.push_back({2.0f * low, low});
        }
    return records;
}

TEST(TerrainQuadtree, ACameraThatSeesEverythingMarksEveryTileFromTheRoot) {
    // Five levels split the 512 x 512 square into 2^5 = 32 tiles per side, each 16 units wide.
    Tree tree(ZVector3(0, 0, 0), ZVector3(512, 0, 512), 5);
    // The look-at point is offset by one unit in z so the view direction is not parallel to the up
    // vector (0, 1, 0), which would leave the look-at matrix undefined.
    tree.CollectVisible(Looking({256, 2000, 256}, {256, 0, 257}, 5000.0f));
    const auto& tiles = tree.GetVisibleTiles();
    // The root lies wholly inside the frustum, so one record is written for each tile, and each
    // record carries the root's rectangle rather than the tile's own.
    ASSERT_EQ(tiles.size(), 32u * 32u);
    for (const Tree::TILE_DATA& tile : tiles) {
        EXPECT_EQ(tile.x0, 0);
        EXPECT_EQ(tile.z0, 0);
        EXPECT_EQ(tile.x1, 512);
        EXPECT_EQ(tile.z1, 512);
        EXPECT_EQ(tile.Visibility, Tree::Inside);
    }
    for (int iz = 0; iz < 32; ++iz)
        for (int ix = 0; ix < 32; ++ix)
            ASSERT_EQ(tree.GetVisibility(ix, iz), Tree::Inside);
}

TEST(TerrainQuadtree, ACameraFacingAwaySeesNothingAndAWalkForgetsTheLastOne) {
    Tree tree(ZVector3(0, 0, 0), ZVector3(512, 0, 512), 5);
    tree.CollectVisible(Looking({256, 2000, 256}, {256, 0, 257}, 5000.0f));
    // The second walk's camera looks away from the square, and its empty result shows the first
    // walk's records and marks are not kept.
    tree.CollectVisible(Looking({256, 10, -50}, {256, 10, -500}, 250.0f));
    EXPECT_TRUE(tree.GetVisibleTiles().empty());
    for (int iz = 0; iz < 32; ++iz)
        for (int ix = 0; ix < 32; ++ix)
            ASSERT_EQ(tree.GetVisibility(ix, iz), Tree::NotVisible);
}

// Every tile's entry is what testing its own box gives (the heights are whole numbers, so an inner box holds its
// tiles' boxes exactly); each newly marked tile adds one record whose rectangle holds the tile.
TEST(TerrainQuadtree, EachTileIsMarkedAsItsOwnBoxIsSeen) {
    Tree tree(ZVector3(0, 0, 0), ZVector3(512, 10, 512), 5);
    const std::vector<TILE_INFO> records = Hills();
    // The second argument is the number of records per side and must match the tree's tiles per
    // side: 32 here, while a 4-per-side tree refuses 8.
    ASSERT_TRUE(tree.SetTileHeights(records.data(), 32));
    const struct {
        ZVector3 Eye, At;
        float Reach;
    } views[] = {
        {{256, 60, 40}, {256, 0, 140}, 185.0f},  // the game's view
        {{20, 3, 20}, {400, 3, 400}, 250.0f},    // along the ground
        {{-40, 30, 256}, {60, 0, 256}, 185.0f},  // from beyond the west edge
        {{500, 80, 500}, {400, 0, 380}, 120.0f}, // a short reach into a corner
    };
    for (const auto& v : views) {
        // Labels any failure with the eye's x, which differs for each of the four views.
        SCOPED_TRACE(v.Eye.x);
        const ZCamera camera = Looking(v.Eye, v.At, v.Reach);
        tree.CollectVisible(camera);
        int marked = 0, partly = 0, inside = 0;
        for (int iz = 0; iz < 32; ++iz)
            for (int ix = 0; ix < 32; ++ix) {
                const TILE_INFO& r = records[size_t(iz * 32 + ix)];
                const uint32_t expected = Classify(camera, ZVector3(float(ix * 16), r.Lowest, float(iz * 16)),
                                                   ZVector3(float(ix * 16 + 16), r.Highest, float(iz * 16 + 16)));
                ASSERT_EQ(tree.GetVisibility(ix, iz), expected) << ix << " " << iz;
                marked += expected != 0;
                partly += expected == Tree::Partly;
                inside += expected == Tree::Inside;
            }
        EXPECT_GT(partly, 0) << "leaves straddling a plane";
        EXPECT_GT(inside, 0);
        const auto& tiles = tree.GetVisibleTiles();
        // Each marked tile is expected to appear in exactly one record, so the count of records
        // equals the count of tiles whose box is not culled.
        ASSERT_EQ(int(tiles.size()), marked);
        for (const Tree::TILE_DATA& tile : tiles) {
            EXPECT_EQ((tile.x1 - tile.x0) % 16, 0);
            EXPECT_EQ(tile.x1 - tile.x0, tile.z1 - tile.z0);
            EXPECT_TRUE(tile.Visibility == Tree::Inside || tile.x1 - tile.x0 == 16)
                << "only single tiles are partly seen";
        }
    }
}

TEST(TerrainQuadtree, InnerBoxesTakeTheirTilesRangeTruncatedAndLeavesKeepTheirOwn) {
    // Two levels give 4 x 4 tiles of 16 units over 64 x 64, with records indexed iz * 4 + ix.
    Tree tree(ZVector3(0, 0, 0), ZVector3(64, 0, 64), 2);
    std::vector<TILE_INFO> records(16, TILE_INFO{2.0f, 1.5f});
    records[0] = {3.7f, 1.5f};
    records[5] = {2.0f, 1.2f};
    records[15] = {-0.5f, -2.5f};
    EXPECT_FALSE(tree.SetTileHeights(records.data(), 8)) << "a record count of another size is refused";
    ASSERT_TRUE(tree.SetTileHeights(records.data(), 4));
    const Tree::Node* root = tree.GetRoot();
    const Tree::Node* lowCorner = root->Children[0];
    // Child 0 covers tiles (0..1, 0..1). Their lowest heights are 1.5 and the 1.2 of record 5, so
    // 1.2 truncates to 1. Their highest is 3.7 from record 0, which truncates to 3.
    EXPECT_EQ(lowCorner->Min.y, 1.0f);
    EXPECT_EQ(lowCorner->Max.y, 3.0f);
    EXPECT_EQ(lowCorner->Children[0], &tree.GetLeaf(0, 0));
    // Together with the next line, this shows that moving up in z steps the child index by 1 and
    // moving up in x steps it by 2.
    EXPECT_EQ(lowCorner->Children[1], &tree.GetLeaf(0, 1)) << "low x, high z";
    EXPECT_EQ(lowCorner->Children[2], &tree.GetLeaf(1, 0)) << "high x, low z";
    EXPECT_FLOAT_EQ(tree.GetLeaf(0, 0).Max.y, 3.7f);
    // Record 5 is tile (1, 1), since 1 * 4 + 1 = 5. Its leaf's corners take that record's lowest
    // height, 1.2, untruncated.
    EXPECT_EQ(tree.GetLeaf(1, 1).Corners[0].y, 1.2f) << "the corners follow the heights";
    const Tree::Node* highCorner = root->Children[3];
    // Record 15's lowest, -2.5, truncates toward zero to -2 rather than flooring to -3.
    EXPECT_EQ(highCorner->Min.y, -2.0f) << "toward zero";
    EXPECT_EQ(root->Min.y, -2.0f);
    EXPECT_EQ(root->Max.y, 3.0f);
    EXPECT_EQ(highCorner->Min.x, 32.0f);
    EXPECT_EQ(highCorner->Max.z, 64.0f);
}

TEST(TerrainQuadtree, NoLevelsGiveATreeThatSeesNothing) {
    // With zero levels there are no tiles, so the walk collects nothing and every lookup answers
    // NotVisible.
    Tree tree(ZVector3(0, 0, 0), ZVector3(512, 0, 512), 0);
    tree.CollectVisible(Looking({256, 2000, 256}, {256, 0, 257}, 5000.0f));
    EXPECT_TRUE(tree.GetVisibleTiles().empty());
    EXPECT_EQ(tree.GetVisibility(0, 0), Tree::NotVisible);
    const TILE_INFO record{1.0f, 0.0f};
    // The tree has no tiles per side, so a count of 0 is refused like any other count.
    EXPECT_FALSE(tree.SetTileHeights(&record, 0));
}

} // namespace
