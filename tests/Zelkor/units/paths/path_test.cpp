/*
 * Checks ZPath's point storage: growth in steps of a hundred with zeroed new room, segment and
 * total lengths kept as points are added, merging the tail of another path, copying and clearing,
 * and drawing its segments as lines caught by a recording device.
 */
#include <gtest/gtest.h>

#include "tests/Zelkor/units/paths/grid_map.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "tests/support/LineRecorder.h"

namespace {

TEST(Path, AddPointGrowsByAHundredAndSumsSegmentLengths) {
    ZPath path(100);
    for (uint32_t i = 0; i < 100; ++i)
        path.AddPoint(i, 0);
    EXPECT_EQ(path.GetCapacity(), 100);
    // The 101st point finds the array full and grows it to 200; its segment from (99,0) to (102,4)
    // is 3 by 4, so 5 long.
    path.AddPoint(102, 4);
    EXPECT_EQ(path.GetCapacity(), 200);
    EXPECT_EQ(path.GetCount(), 101);
    EXPECT_FLOAT_EQ(path.GetPoint(0).SegmentLength, 0.0f);
    EXPECT_FLOAT_EQ(path.GetPoint(100).SegmentLength, 5.0f);
    EXPECT_FLOAT_EQ(path.GetLength(), 99.0f + 5.0f);
    EXPECT_EQ(path.GetPoint(150).x, 0); // new room is zeroed
}

TEST(Path, MergeSkipsTheSharedPointAndRecomputesLengths) {
    ZPath a(2), b(3);
    a.AddPoint(0, 0);
    a.AddPoint(3, 0);
    b.AddPoint(9, 9);
    b.AddPoint(3, 0);
    b.AddPoint(3, 4);
    b.SetOwner(reinterpret_cast<ZPathManager*>(&b));
    // From b's point 1 the first point, (3,0), equals a's last and is skipped, so only (3,4) is
    // added: 3 plus 4 gives 7.
    ASSERT_TRUE(a.Merge(b, 1));
    EXPECT_EQ(PathPoints(a), (std::vector<ZPoint>{{0, 0}, {3, 0}, {3, 4}}));
    EXPECT_EQ(a.GetCapacity(), 3 + 2);
    EXPECT_FLOAT_EQ(a.GetLength(), 7.0f);
    EXPECT_FLOAT_EQ(a.GetPoint(2).SegmentLength, 4.0f);
    EXPECT_EQ(a.GetOwner(), b.GetOwner());

    ZPath empty;
    ASSERT_TRUE(a.Merge(empty, 0));
    // An empty path, or a start past the other's count, still succeeds and adds nothing.
    ASSERT_TRUE(a.Merge(b, 7)); // beyond the other's points: nothing to add
    EXPECT_EQ(a.GetCount(), 3);
}

TEST(Path, CopyOwnsItsPointsAndClearKeepsTheArray) {
    ZPath a(4);
    a.AddPoint(1, 2);
    a.AddPoint(4, 6);
    a.SetCorridorCount(1);
    a.GetCorridor()[0].x = 7;
    a.SetInUse(true);
    ZPath b(a);
    // b was built before the Clear, so it must keep its own points, corridor, flag and length; a
    // keeps its capacity of 4.
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetCapacity(), 4);
    EXPECT_FALSE(a.IsInUse());
    EXPECT_EQ(a.GetCorridorCount(), 0);
    EXPECT_FLOAT_EQ(a.GetLength(), 0.0f);
    EXPECT_EQ(PathPoints(b), (std::vector<ZPoint>{{1, 2}, {4, 6}}));
    EXPECT_EQ(b.GetCorridor()[0].x, 7);
    EXPECT_TRUE(b.IsInUse());
    EXPECT_FLOAT_EQ(b.GetLength(), 5.0f);
}

} // namespace

namespace {

TEST(Path, RenderDrawsEachSegmentJustAboveTheGroundOutsideTheShadowPass) {
    ZPath path(4);
    path.AddPoint(10, 20);
    path.AddPoint(14, 20);
    path.AddPoint(14, 25);
    TestSupport::LineRecorder device;
    ZRenderDevice::ShadowMappingInProgress = 1;
    path.Render(&device);
    EXPECT_TRUE(device.Lines.empty());
    ZRenderDevice::ShadowMappingInProgress = 0;
    // Three points give two segments, each lifted 0.2 above the ground.
    path.Render(&device);
    ASSERT_EQ(device.Lines.size(), 2u);
    EXPECT_EQ(device.Lines[0].Start, ZVector3(10, 0.2f, 20)) << "no terrain: the ground at 0";
    EXPECT_EQ(device.Lines[0].End, ZVector3(14, 0.2f, 20));
    EXPECT_EQ(device.Lines[1].End, ZVector3(14, 0.2f, 25));
    EXPECT_EQ(device.Lines[1].Colour, 0xFF00FF00u);
    EXPECT_FALSE(device.Lines[1].ScreenSpace);
    ZPath single(1);
    single.AddPoint(3, 3);
    // One point has no segment, so the count stays at 2.
    single.Render(&device);
    EXPECT_EQ(device.Lines.size(), 2u);
    ZSceneManager::DeleteInstance();
}

} // namespace
