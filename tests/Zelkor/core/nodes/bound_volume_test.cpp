/*
 * Exercises ZBoundAABB and ZBoundSphere: growing a box from points and other boxes, casting rays
 * at it, transforming it, testing it against frustum planes and a camera, and drawing its edges. A
 * box keeps two corner sets, picked by the bool passed to CornerMin and CornerMax: false gives the
 * base box and true the current one. Transform fills the current box from the base and leaves the
 * base alone. Translate moves only the base, so rays still meet the old current box until
 * ResetTransformation.
 */
#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "tests/support/LineRecorder.h"

#include "Platform/D3DX9/D3DX9Math.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// CornerMin is compared with this point, so a default box is expected to start here.
const ZVector3 Zero(0, 0, 0);

TEST(BoundVolumeTest, PointsWidenTheBoxWhichKeepsTheOrigin) {
    ZBoundAABB box;
    // The default box already holds the origin, so adding (5,5,5) raises only the maximum, and
    // both corner sets follow.
    box.AddPoint(ZVector3(5, 5, 5));
    EXPECT_EQ(box.CornerMin(false), Zero);
    EXPECT_EQ(box.CornerMax(true), ZVector3(5, 5, 5));
    const float packed[] = {-1, 2, 7, 0, -3, 0};
    // Reads two packed xyz triples, (-1,2,7) and (0,-3,0); each axis keeps its smaller and larger
    // value, giving min (-1,-3,0) and max (5,5,7).
    box.AddPoints(packed, 2);
    EXPECT_EQ(box.CornerMin(true), ZVector3(-1, -3, 0));
    EXPECT_EQ(box.CornerMax(true), ZVector3(5, 5, 7));
    ZBoundAABB other(ZVector3(10, 0, 0), ZVector3(12, 1, 1));
    box.Merge(&other);
    EXPECT_EQ(box.CornerMax(false), ZVector3(12, 5, 7));
    // Merging x 10..12 raises only max x to 12, so the centre is ((-1+12)/2, (-3+5)/2, (0+7)/2) =
    // (5.5, 1, 3.5).
    EXPECT_EQ(box.Center(false), ZVector3(5.5f, 1, 3.5f));
}

TEST(BoundVolumeTest, RaysAgainstTheCurrentBox) {
    ZBoundAABB box(ZVector3(0, 0, 0), ZVector3(2, 2, 2));
    ZVector3 hit;
    // A ray that starts inside the box reports its own start as the hit.
    EXPECT_TRUE(box.Intersect(ZVector3(1, 1, 1), ZVector3(0, 0, 1), hit));
    EXPECT_EQ(hit, ZVector3(1, 1, 1));
    // From x = -3 along +x the first face met is x = 0, at (0,1,1).
    EXPECT_TRUE(box.Intersect(ZVector3(-3, 1, 1), ZVector3(1, 0, 0), hit));
    EXPECT_EQ(hit, ZVector3(0, 1, 1));
    // A ray pointing away misses, and so does one passing at y = 5, above the top at y = 2.
    EXPECT_FALSE(box.Intersect(ZVector3(-3, 1, 1), ZVector3(-1, 0, 0), hit));
    EXPECT_FALSE(box.Intersect(ZVector3(-3, 5, 1), ZVector3(1, 0, 0), hit));
    // Translation moves the base box only: the old current box is still what rays meet.
    box.Translate(ZVector3(10, 0, 0));
    EXPECT_TRUE(box.Intersect(ZVector3(1, 1, 1), ZVector3(0, 1, 0), hit));
    box.ResetTransformation();
    // After the reset the current box no longer holds (1,1,1), which fits the base having moved to
    // x 10..12.
    EXPECT_FALSE(box.Intersect(ZVector3(1, 1, 1), ZVector3(0, 1, 0), hit));
}

TEST(BoundVolumeTest, TransformedBoxEnclosesItsOrientedCorners) {
    ZBoundAABB box(ZVector3(0, 0, 0), ZVector3(2, 1, 1));
    ZMatrix4 turn;
    // The quarter turn about y sends the x extent 0..2 to z -2..0 and the z extent 0..1 to x 0..1,
    // and the translation then shifts x to 10..11.
    turn.SetRotateY(3.14159265f / 2);
    turn.SetOnlyTranslation(10, 0, 0);
    box.Transform(turn);
    EXPECT_NEAR(box.CornerMin(true).x, 10.0f, 1e-5f);
    EXPECT_NEAR(box.CornerMax(true).x, 11.0f, 1e-5f);
    EXPECT_NEAR(box.CornerMin(true).z, -2.0f, 1e-5f);
    EXPECT_NEAR(box.CornerMax(true).z, 0.0f, 1e-5f);
    EXPECT_EQ(box.CornerMax(false), ZVector3(2, 1, 1));
    ZVector3 hit;
    EXPECT_TRUE(box.IntersectOBB(ZVector3(10.5f, 5, -1), ZVector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.y, 0.0f, 1e-5f);
}

TEST(BoundVolumeTest, FrustumTestsAgainstFourSidePlanes) {
    // A box-shaped "frustum" around x and z in -10..10, eye at the origin.
    ZPlane sides[4];
    // Read as ax + by + cz + d = 0, these give the walls x = -10, x = 10, z = -10 and z = 10.
    sides[0].Set(1, 0, 0, 10);
    sides[1].Set(-1, 0, 0, 10);
    sides[2].Set(0, 0, 1, 10);
    sides[3].Set(0, 0, -1, 10);
    ZBoundAABB inside(ZVector3(-1, 0, -1), ZVector3(1, 1, 1));
    // This box crosses x = 10 and is only partly in, while the next one lies wholly beyond that
    // wall.
    ZBoundAABB straddling(ZVector3(9, 0, 0), ZVector3(11, 1, 1));
    ZBoundAABB behind(ZVector3(12, 0, 0), ZVector3(14, 1, 1));
    EXPECT_EQ(inside.ABBInFrustumTest(Zero, sides, -1.0f), TFI_INSIDE);
    EXPECT_EQ(straddling.ABBInFrustumTest(Zero, sides, -1.0f), TFI_INTERSECT);
    EXPECT_EQ(behind.ABBInFrustumTest(Zero, sides, -1.0f), TFI_OUTSIDE);
    ZBoundAABB far(ZVector3(-1, 0, 5), ZVector3(1, 1, 6));
    // The box's nearest point is 5 from the eye, and 25 is 5 squared: a limit of 16 rejects the
    // box and 25 keeps it.
    EXPECT_EQ(far.ABBInFrustumTest(Zero, sides, 16.0f), TFI_OUTSIDE);
    EXPECT_EQ(far.ABBInFrustumTest(Zero, sides, 25.0f), TFI_INSIDE);
}

// A camera at the origin looking along +z with a quarter turn of view each way: its side planes are x = +-z and
// y = +-z. The game's draw distance is 185.
TEST(BoundVolumeTest, BoxesAgainstTheCameraAndTheGamesDrawDistance) {
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovRH(&projection, 3.14159265f / 2, 1.0f, 1.0f, 1000.0f);
    ZMatrix4 v, p;
    // Byte copies of the D3DX matrices, so ZMatrix4::m must lie in memory exactly as D3DXMATRIX
    // does.
    std::memcpy(v.m, &view, sizeof v.m);
    std::memcpy(p.m, &projection, sizeof p.m);
    ZCamera camera;
    camera.SetPositionAndLookAt(ZVector3(0, 0, 0), ZVector3(0, 0, 1));
    camera.CalcFrustumPlanes(v, p);

    // Each case gives a box, the application id set while it is tested, and the answer both
    // ABBInFrustumTest and OBBInFrustumTest must return.
    const struct {
        ZVector3 Min, Max;
        ZGlobal::eApplicationID Application;
        TFI Answer;
    } cases[] = {
        {{-1, -1, 10}, {1, 1, 12}, ZGlobal::APPLICATION_GAME, TFI_INSIDE},
        {{9, -1, 10}, {11, 1, 12}, ZGlobal::APPLICATION_GAME, TFI_INTERSECT},
        {{30, -1, 10}, {32, 1, 12}, ZGlobal::APPLICATION_GAME, TFI_OUTSIDE},
        {{-1, -30, 10}, {1, -28, 12}, ZGlobal::APPLICATION_GAME, TFI_OUTSIDE},
        {{-1, -1, 190}, {1, 1, 192}, ZGlobal::APPLICATION_GAME, TFI_OUTSIDE},
        {{-1, -1, 190}, {1, 1, 192}, ZGlobal::eApplicationID(1), TFI_INSIDE},
    };
    // At z 10..12 the planes x = ±z lie at ±10..±12, so x 9..11 crosses one and x 30..32 is
    // outside; z 190..192 is past the game's 185 but is kept under application id 1.
    for (const auto& c : cases) {
        // ZGlobal::ApplicationID is global, so it is set for each case and restored after the
        // loop.
        ZGlobal::ApplicationID = c.Application;
        ZBoundAABB box(c.Min, c.Max);
        EXPECT_EQ(box.ABBInFrustumTest(camera), c.Answer) << c.Min.x << " " << c.Min.y << " " << c.Min.z;
        EXPECT_EQ(box.GetCorners()[6], c.Max) << "the corners are the current box's";
        // An untransformed box must give the same answer whether it is tested as aligned or as
        // oriented.
        EXPECT_EQ(box.OBBInFrustumTest(camera), c.Answer);
        EXPECT_EQ(box.InFrustum(camera), TFI_OUTSIDE);
    }
    ZGlobal::ApplicationID = ZGlobal::APPLICATION_GAME;
    // Deletes the scene manager singleton so the next test starts without it.
    ZSceneManager::DeleteInstance();
}

} // namespace

namespace {

TEST(BoundVolumeTest, RenderDrawsTheBoxEdgesThenTheOrientedOnes) {
    ZBoundAABB box(ZVector3(0, 0, 0), ZVector3(2, 1, 4));
    ZMatrix4 turn;
    // With m[2] = -1 and m[8] = 1, (x, y, z) goes to (z, y, -x), so the current box spans x 0..4
    // and z -2..0.
    turn.m[0] = 0.0f, turn.m[2] = -1.0f, turn.m[8] = 1.0f, turn.m[10] = 0.0f; // a quarter turn about y
    box.Transform(turn);
    TestSupport::LineRecorder device;
    box.Render(&device, nullptr);
    // There are twelve edges for each of two boxes. ASSERT ends the test before the loop could
    // read past a shorter list.
    ASSERT_EQ(device.Lines.size(), 24u);
    float length = 0.0f;
    for (size_t i = 0; i < 24; ++i) {
        const auto& line = device.Lines[i];
        EXPECT_FALSE(line.ScreenSpace);
        EXPECT_EQ(line.Colour, i < 12 ? 0xFF00FF00u : 0xFF4444AAu) << i;
        length += (line.End - line.Start).Length();
        for (const ZVector3& p : {line.Start, line.End}) {
            const ZVector3 &min = box.CornerMin(true), &max = box.CornerMax(true);
            // Every endpoint, the oriented box's included, must lie within the current box.
            EXPECT_TRUE(p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z);
        }
    }
    // Each box has four edges each of length 2, 1 and 4, and a quarter turn keeps those lengths:
    // 28 per box, 56 in all.
    EXPECT_FLOAT_EQ(length, 2.0f * 4.0f * (2.0f + 1.0f + 4.0f)) << "each of the two boxes has four edges a side";
    ZBoundSphere sphere;
    // A default sphere draws no lines, so the count stays at 24.
    sphere.Render(&device, nullptr);
    EXPECT_EQ(device.Lines.size(), 24u);
}

} // namespace
