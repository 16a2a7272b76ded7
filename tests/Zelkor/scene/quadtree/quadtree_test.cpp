#include "Zelkor/scene/quadtree/ZQuadTree.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"

#include "Zelkor/core/nodes/ZNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// A node with a box and a position of its own.
class BoxNode : public ZNode {
public:
    BoxNode(ZVector3 min, ZVector3 max, ZVector3 position = {}) : Box(min, max), Position(position) {}
    ZBoundVolume* GetBoundingVolume() const override { return &Box; }
    ZVector3 GetPosition() const override { return Position; }

    mutable ZBoundAABB Box;
    ZVector3 Position;
};

std::unique_ptr<BoxNode> Box(float x0, float z0, float x1, float z1, float px = 0.0f, float pz = 0.0f) {
    return std::make_unique<BoxNode>(ZVector3(x0, 0.0f, z0), ZVector3(x1, 1.0f, z1), ZVector3(px, 0.0f, pz));
}

std::vector<ZNode*> Query(const ZQuadTree& tree, int kind, ZRect rect, int max = 1000) {
    std::vector<ZNode*> out(size_t(std::max(max, 1)));
    int n = kind == 0   ? tree.GetObjectsInTiles(rect, out.data(), max)
            : kind == 1 ? tree.GetObjectsInRect(rect, out.data(), max)
                        : tree.GetObjectsInRectByAABB(rect, out.data(), max);
    out.resize(size_t(n));
    return out;
}

class QuadTreeTest : public ::testing::Test {
protected:
    void SetUp() override { Static.Create(6, 0.0f, 0.0f, 512.0f, 512.0f); }
    ZQuadTree Static;
};

TEST_F(QuadTreeTest, NodesAreFiledInTheCellsOfTheirClampedBox) {
    struct Case {
        const char* What;
        float x0, z0, x1, z1;
        std::vector<std::pair<int, int>> Cells; // column, row pairs that hold the node
    };
    const Case cases[] = {
        {"straddles the line at 8", 7.9f, 1.0f, 8.0f, 2.0f, {{0, 0}, {1, 0}}},
        {"ends exactly at the map's edge", 505.0f, 1.0f, 512.0f, 2.0f, {{63, 0}}},
        {"partly below 0", -20.0f, -20.0f, 3.0f, 3.0f, {{0, 0}}},
        {"wholly beyond 512", 600.0f, 1.0f, 700.0f, 2.0f, {{63, 0}}},
        {"minimum above maximum", 20.0f, 20.0f, 10.0f, 10.0f, {}},
        {"far beyond the map", 1e28f, 1.0f, 1e29f, 2.0f, {{63, 0}}},
        {"far below 0", -1e29f, 1.0f, -1e28f, 2.0f, {{0, 0}}},
        {"corners that are no number",
         std::numeric_limits<float>::quiet_NaN(),
         1.0f,
         std::numeric_limits<float>::quiet_NaN(),
         2.0f,
         {{0, 0}}},
    };
    for (const Case& c : cases) {
        auto node = Box(c.x0, c.z0, c.x1, c.z1);
        Static.InsertObject(node.get());
        int filed = 0;
        for (int iz = 0; iz < 64; ++iz)
            for (int ix = 0; ix < 64; ++ix)
                filed += Static.CellCount(ix, iz);
        EXPECT_EQ(filed, int(c.Cells.size())) << c.What;
        for (auto [ix, iz] : c.Cells)
            EXPECT_EQ(Static.CellCount(ix, iz), 1) << c.What << " " << ix << "," << iz;
        Static.RemoveObject(node.get());
        EXPECT_EQ(Static.CellCount(c.Cells.empty() ? 0 : c.Cells[0].first, 0), 0) << c.What;
    }
}

TEST_F(QuadTreeTest, QueriesFollowTheirTests) {
    auto wide = Box(4.0f, 4.0f, 12.0f, 6.0f, 5.0f, 5.0f); // columns 0 and 1 of row 0
    auto far = Box(100.0f, 100.0f, 101.0f, 101.0f, 100.5f, 100.5f);
    Static.InsertObject(wide.get());
    Static.InsertObject(far.get());
    // A node in two covered cells comes twice; position and box tests keep or drop it in each cell.
    EXPECT_EQ(Query(Static, 0, {0, 0, 15, 7}), (std::vector<ZNode*>{wide.get(), wide.get()}));
    EXPECT_EQ(Query(Static, 1, {0, 0, 15, 7}), (std::vector<ZNode*>{wide.get(), wide.get()}));
    EXPECT_EQ(Query(Static, 1, {6, 0, 15, 7}).size(), 0u) << "position 5 lies left of the rectangle";
    EXPECT_EQ(Query(Static, 2, {11, 0, 15, 7}), std::vector<ZNode*>{wide.get()}) << "overlaps only in column 1";
    EXPECT_EQ(Query(Static, 1, {100, 100, 100, 100}), std::vector<ZNode*>{far.get()}) << "one-point rectangle";
    EXPECT_EQ(Query(Static, 0, {0, 20, 15, 0}).size(), 0u) << "top row below the bottom row";
    EXPECT_EQ(Query(Static, 0, {0, 0, 15, 7}, 1).size(), 1u) << "stops at the caller's room";
    ZNode* none = nullptr;
    EXPECT_EQ(Static.GetObjectsInTiles({0, 0, 15, 7}, &none, 0), 0);
}

TEST_F(QuadTreeTest, InsertedTwiceAndRemovedOnceStaysFiledOnce) {
    auto node = Box(1.0f, 1.0f, 2.0f, 2.0f);
    Static.InsertObject(node.get());
    Static.InsertObject(node.get());
    Static.RemoveObject(node.get());
    EXPECT_EQ(Static.CellCount(0, 0), 1);
    auto stranger = Box(1.0f, 1.0f, 2.0f, 2.0f);
    Static.RemoveObject(stranger.get());
    EXPECT_EQ(Static.CellCount(0, 0), 1);
    Static.RemoveAllObjects();
    EXPECT_EQ(Static.CellCount(0, 0), 0);
}

// Every query equals a scan of every node over the covered cells, in the same order, on random scenes.
TEST_F(QuadTreeTest, QueriesEqualABruteForceScan) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-30.0f, 540.0f), extent(0.0f, 40.0f);
    std::vector<std::unique_ptr<BoxNode>> nodes;
    for (int i = 0; i < 400; ++i) {
        float x = place(random), z = place(random);
        nodes.push_back(Box(x, z, x + extent(random), z + extent(random), x + 1.0f, z + 1.0f));
        Static.InsertObject(nodes.back().get());
    }
    auto cell = [](float v) { return std::clamp(int(std::clamp(v, 0.0f, 512.0f) / 8.0f), 0, 63); };
    auto column = [](int v) { return std::clamp(int(float(v) / 8.0f), 0, 63); };
    for (int q = 0; q < 200; ++q) {
        int left = int(place(random)), top = int(place(random));
        ZRect rect(left, top, left + int(extent(random) * 3), top + int(extent(random) * 3));
        for (int kind = 0; kind < 3; ++kind) {
            std::vector<ZNode*> expected;
            for (int iz = column(rect.top); iz <= column(rect.bottom); ++iz)
                for (int ix = column(rect.left); ix <= column(rect.right); ++ix)
                    for (const auto& node : nodes) {
                        const ZVector3 &low = node->Box.CornerMin(true), &high = node->Box.CornerMax(true);
                        if (ix < cell(low.x) || ix > cell(high.x) || iz < cell(low.z) || iz > cell(high.z))
                            continue;
                        bool pass =
                            kind == 0 || (kind == 1 && rect.IsInside(int(node->Position.x), int(node->Position.z))) ||
                            (kind == 2 && ZRect(int(low.x), int(low.z), int(high.x), int(high.z)).Intersect(rect));
                        if (pass)
                            expected.push_back(node.get());
                    }
            ASSERT_EQ(Query(Static, kind, rect, 100000), expected) << "query " << q << " kind " << kind;
        }
    }
}

// A query by position reads the point each node had when it was filed, and gives it beside the node: a node moved
// without being filed again is found where it was filed, and found where it went once it is.
TEST_F(QuadTreeTest, APositionQueryAnswersWithThePointsTheNodesWereFiledAt) {
    auto near = Box(10.0f, 10.0f, 12.0f, 12.0f, 11.0f, 11.0f);
    auto far = Box(10.0f, 10.0f, 14.0f, 14.0f, 13.5f, 12.5f);
    Static.InsertObject(near.get());
    Static.InsertObject(far.get());
    ZNode* out[4];
    ZVector2 points[4];
    ASSERT_EQ(Static.GetObjectsInRect({10, 10, 14, 14}, out, points, 4), 2);
    EXPECT_EQ(out[0], near.get());
    EXPECT_EQ(out[1], far.get());
    EXPECT_EQ(points[0].x, 11.0f);
    EXPECT_EQ(points[0].y, 11.0f);
    EXPECT_EQ(points[1].x, 13.5f);
    EXPECT_EQ(points[1].y, 12.5f);
    far->Position = ZVector3(10.5f, 0.0f, 10.5f);
    EXPECT_EQ(Query(Static, 1, {13, 12, 14, 14}), std::vector<ZNode*>{far.get()});
    Static.RemoveObject(far.get());
    Static.InsertObject(far.get());
    EXPECT_TRUE(Query(Static, 1, {13, 12, 14, 14}).empty());
    EXPECT_EQ(Query(Static, 1, {10, 10, 11, 11}), (std::vector<ZNode*>{near.get(), far.get()}));
}

// The shared pool grows instead of dropping a node once its first block is used up.
TEST_F(QuadTreeTest, APoolThatRunsOutGrowsAndEveryNodeIsFiled) {
    std::vector<std::unique_ptr<BoxNode>> huge;
    for (int i = 0; i < 12; ++i) {
        huge.push_back(Box(0.0f, 0.0f, 512.0f, 512.0f));
        Static.InsertObject(huge.back().get());
    }
    EXPECT_GE(ZFixedPool::Shared().Capacity(), 12u * 64 * 64);
    EXPECT_EQ(Static.CellCount(63, 63), 12);
    Static.RemoveAllObjects();
    EXPECT_EQ(ZFixedPool::Shared().InUse(), 0u);
}

TEST(SceneQuadTrees, TheStaticTreeTakesNoNullAndKeepsItsNodesToItself) {
    ZQuadTreeStatic::Create();
    ZQuadTreeDynamic::Create();
    EXPECT_EQ(ZQuadTreeStatic::Instance().CellsPerSide(), 64);
    EXPECT_EQ(ZQuadTreeDynamic::Instance().CellsPerSide(), 32);
    ZQuadTreeStatic::InsertObject(nullptr);
    auto node = Box(10.0f, 10.0f, 11.0f, 11.0f);
    ZQuadTreeStatic::InsertObject(node.get());
    EXPECT_EQ(Query(ZQuadTreeStatic::Instance(), 0, {0, 0, 20, 20}).size(), 1u);
    EXPECT_EQ(Query(ZQuadTreeDynamic::Instance(), 0, {0, 0, 20, 20}).size(), 0u);
    ZQuadTreeStatic::Instance().RemoveAllObjects();
    ZQuadTreeDynamic::Destroy();
    ZQuadTreeDynamic::Destroy();
    EXPECT_FALSE(ZQuadTreeDynamic::Instance().IsCreated());
}

// A process that ends with nodes still filed in a scene quadtree tears the tree down before the entry pool it gives
// them back to; the child starts afresh, so the tree is made before the pool is first used.
TEST(QuadTreeTeardown, AProcessEndingWithFiledNodesExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ZQuadTree& tree = ZQuadTreeDynamic::Instance();
            ZQuadTreeDynamic::Create();
            static BoxNode node(ZVector3(10.0f, 0.0f, 10.0f), ZVector3(12.0f, 1.0f, 12.0f));
            tree.InsertObject(&node);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
