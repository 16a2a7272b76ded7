#include "Zelkor/scene/world/ZCamera.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Win/Rand.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void ExpectNear(const ZVector3& a, const ZVector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

float TiltOf(const ZCamera& c) {
    const ZVector3 d = c.GetLookAt() - c.GetPosition();
    return std::acos(-d.y / d.Length());
}

TEST(CameraPose, ViewTypesAndOrientation) {
    ZCamera camera;
    EXPECT_EQ(camera.GetPosition(), ZVector3(25.0f, 75.0f, 25.0f));
    camera.SetType(ZCV_LEFT);
    EXPECT_EQ(camera.GetPosition(), ZVector3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera.GetLookAt(), ZVector3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(camera.PerspectiveProjection());
    camera.SetPositionAndLookAt({5, 5, 5}, {6, 5, 5});
    camera.SetType(ZCAMERAVIEW(9));
    EXPECT_EQ(camera.GetType(), 9);
    EXPECT_EQ(camera.GetPosition(), ZVector3(5, 5, 5));
    EXPECT_FALSE(camera.PerspectiveProjection());
    camera.SetType(ZCV_GAME);
    EXPECT_TRUE(camera.PerspectiveProjection());

    const struct {
        ZVector3 LookAt;
        ZCO Expected;
    } cases[] = {{{6, 0, 5}, ZCO_POSITIVE_X}, {{4, 0, 5}, ZCO_NEGATIVE_X}, {{5, 0, 6}, ZCO_POSITIVE_Z},
                 {{5, 0, 4}, ZCO_NEGATIVE_Z}, {{6, 0, 6}, ZCO_POSITIVE_X}, {{4.2f, 0, 6}, ZCO_POSITIVE_Z}};
    for (const auto& c : cases) {
        camera.SetLookAt(c.LookAt);
        EXPECT_EQ(camera.GetCameraOrientation(), c.Expected);
    }
    float right = 0, up = 0;
    camera.GetRUFactors(right, up);
    EXPECT_FLOAT_EQ(up, std::tan(0.7853982f));
    EXPECT_FLOAT_EQ(right, up / 1.3333334f);

    camera.SetID(4);
    camera.SetFOV(1.0f);
    const ZCamera copy(camera);
    EXPECT_EQ(copy.GetID(), 4u);
    EXPECT_EQ(copy.GetFOV(), 1.0f);
    EXPECT_EQ(copy.GetPosition(), ZVector3(5, 5, 5));
    EXPECT_EQ(copy.GetOldPosition(), ZVector3()) << "the copy starts without history";
}

class CameraLimits : public ::testing::Test {
protected:
    void SetUp() override {
        ZGlobal::MapRect = ZRect(0, 0, 512, 512);
        ZGlobal::EditorMode = false;
        Camera.InitilizeConstraints();
    }
    void TearDown() override { ZGlobal::MapRect = ZRect(0, 0, 512, 512); }
    ZCamera Camera;
};

TEST_F(CameraLimits, ConstraintsFollowTheMapRectangle) {
    ZGlobal::MapRect = ZRect(10, 20, 300, 400);
    Camera.InitilizeConstraints();
    const float* c = Camera.GetConstraints();
    const float expected[16] = {15, 295, 3, 101, 25, 395, 0, 512, 3, 201, 0, 512, 0.01f, 5.7f, 0.01f, 4.7f};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(c[i], expected[i]) << i;

    Camera.SetPositionAndLookAt({100, 50, 100}, {100, 0, 130}); // slope 900 / 2500 = 0.36
    EXPECT_TRUE(Camera.ValidateConstraints({100, 50, 100}));
    EXPECT_FALSE(Camera.ValidateConstraints({15, 50, 100})) << "exactly on a bound";
    EXPECT_FALSE(Camera.ValidateConstraints({100, 101, 100}));
    EXPECT_FALSE(Camera.ValidateConstraints({100, 50, 395}));
    Camera.SetPositionAndLookAt({100, 50, 100}, {100, 49.9f, 100.0f}); // straight down: slope 0
    EXPECT_FALSE(Camera.ValidateConstraints({100, 50, 100}));
    ZGlobal::EditorMode = true;
    Camera.SetPositionAndLookAt({100, 50, 100}, {100, 0, 130});
    EXPECT_TRUE(Camera.ValidateConstraints({5, 150, 500})) << "the editor's wider set";
    ZGlobal::EditorMode = false;
}

TEST_F(CameraLimits, TranslateStopsTheLookAtAtTheEdge) {
    Camera.SetPositionAndLookAt({100, 50, 150}, {100, 0, 100});
    const float edge = 50.0f * 0.4f + 5.0f;
    Camera.Translate({-200, 0, 0}, true, true);
    EXPECT_FLOAT_EQ(Camera.GetLookAt().x, 5.0f + edge);
    EXPECT_FLOAT_EQ(Camera.GetPosition().x, 5.0f + edge) << "the position moves by the clamped amount";
    Camera.Translate({500, 0, 500}, false, true);
    EXPECT_FLOAT_EQ(Camera.GetLookAt().x, 507.0f - edge);
    EXPECT_FLOAT_EQ(Camera.GetLookAt().z, 507.0f - edge);
    EXPECT_FLOAT_EQ(Camera.GetPosition().z, 150.0f);
    Camera.Translate({0, 0, -10}, true, false);
    EXPECT_FLOAT_EQ(Camera.GetPosition().z, 140.0f);
    EXPECT_EQ(Camera.GetOldPosition(), ZVector3(5.0f + edge, 50, 150));
}

TEST_F(CameraLimits, TiltKeepsItsAngleWithinTheLimitsOfTheHeight) {
    Camera.SetPositionAndLookAt({100, 52, 100}, {100, 0, 130});
    for (int i = 0; i < 50; ++i)
        Camera.Tilt(-40.0f); // raising the view toward the horizon
    const float t = (Camera.GetPosition().y - 3.0f) / 98.0f;
    EXPECT_NEAR(TiltOf(Camera), t * 0.87266463f + (1 - t) * 1.1693707f, 1e-3f);
    EXPECT_NEAR(Camera.GetLookAt().y, 0.0f, 1e-4f) << "the look-at stays on the ground";
    for (int i = 0; i < 50; ++i)
        Camera.Tilt(40.0f);
    EXPECT_NEAR(TiltOf(Camera), 0.1f, 1e-3f);
    const float distance = Camera.GetPosition().Distance(Camera.GetLookAt());
    Camera.Tilt(10.0f);
    EXPECT_NEAR(Camera.GetPosition().Distance(Camera.GetLookAt()), distance, 1e-3f) << "the distance is kept";

    // Above the height maximum the camera comes down along its view line.
    Camera.SetPositionAndLookAt({100, 150, 100}, {100, 0, 160});
    Camera.Tilt(0.0f);
    EXPECT_NEAR(Camera.GetPosition().y, 101.0f, 1e-3f);
    EXPECT_EQ(Camera.GetLookAt(), ZVector3(100, 0, 160));
}

TEST_F(CameraLimits, ZoomRefusesToGoTooLowButReappliesTheTilt) {
    Camera.SetPositionAndLookAt({100, 8, 100}, {100, 0, 100.2f}); // nearly straight down
    Camera.Zoom({0, -3, 0});
    EXPECT_NEAR(Camera.GetPosition().y, 8.0f, 0.05f) << "not lowered by the zoom; the tilt turns it on its circle";
    EXPECT_NEAR(TiltOf(Camera), 0.1f, 1e-3f) << "the minimum tilt is applied";
    Camera.SetPositionAndLookAt({100, 40, 100}, {100, 0, 130});
    Camera.Zoom({0, -10, 0});
    EXPECT_LT(Camera.GetPosition().y, 40.0f);
}

ZMatrix4 Engine(const D3DXMATRIX& m) {
    ZMatrix4 out;
    std::memcpy(out.m, &m, sizeof out.m);
    return out;
}

// The right-handed view and projection that the render device makes for a camera.
void ViewOf(const ZCamera& camera, ZMatrix4& view, ZMatrix4& projection) {
    const ZVector3 p = camera.GetPosition(), l = camera.GetLookAt();
    D3DXVECTOR3 eye(p.x, p.y, p.z), at(l.x, l.y, l.z), up(0, 1, 0);
    D3DXMATRIX v, pr;
    D3DXMatrixLookAtRH(&v, &eye, &at, &up);
    D3DXMatrixPerspectiveFovRH(&pr, camera.GetFOV(), camera.GetAspect(), camera.GetClipNear(), camera.GetClipFar());
    view = Engine(v);
    projection = Engine(pr);
}

// The views of a camera facing north (its look-at point due north of it) and one facing east, 30 above the ground and
// 19 across it from the point they look at, as a mission's first view stands.
constexpr float StartHeight = 30.0f, StartAcross = 19.0f;

// Where the view's near edge crosses the ground: the least z (facing north) or x (facing east) of its footprint.
float NearEdge(ZCamera& camera, bool east) {
    ZMatrix4 view, projection;
    ViewOf(camera, view, projection);
    camera.UpdateFrustumPlanes(view, projection);
    float nearest = 1e9f;
    for (int i = 0; i < 4; ++i)
        nearest = std::min(nearest, east ? camera.GetProjPoint(i).x : camera.GetProjPoint(i).y);
    return nearest;
}

// Scrolled as far as it goes toward the side it stands on, the view's near edge passes the playable rectangle's edge
// there, so that a point on that edge shows in the view; across the view the look-at point keeps its edge distance.
TEST_F(CameraLimits, TheViewScrollsFarEnoughToShowThePlayableRectanglesEdgeBehindItsLookAt) {
    ZGlobal::MapRect = ZRect(8, 8, 120, 120);
    Camera.InitilizeConstraints();
    const float edge = StartHeight * 0.4f + 5.0f;
    for (const bool east : {false, true}) {
        SCOPED_TRACE(east ? "facing east" : "facing north");
        const ZVector3 at(64, 0, 64), back = east ? ZVector3(-StartAcross, 0, 0) : ZVector3(0, 0, -StartAcross);
        Camera.SetPositionAndLookAt(at + back + ZVector3(0, StartHeight, 0), at);
        Camera.Translate(back * 10.0f, true, true);
        EXPECT_LE(NearEdge(Camera, east), 8.0f - 2.0f) << "the rectangle's edge lies inside the view";
        EXPECT_GE(NearEdge(Camera, east), 8.0f - 8.0f) << "and the view shows little beyond it";
        Camera.Translate(east ? ZVector3(0, 0, -200) : ZVector3(-200, 0, 0), true, true);
        EXPECT_FLOAT_EQ(east ? Camera.GetLookAt().z : Camera.GetLookAt().x, 13.0f + edge);
    }
}

// Scrolled to the edge it stands toward, the look-at point may lie nearer that edge than the edge distance (or past
// it). Orbited round from there, step by step as the orbit key turns it, the camera stands on the other side and the
// look-at point comes back inside by the edge distance, the camera with it. Scrolled into a corner and turned where it
// stands, as the '.' key turns it, the look-at point swings round the camera and keeps the edge distance on each side
// the camera does not stand toward, the camera moving with it. Either way the view never turns onto the void.
TEST_F(CameraLimits, TurnedFromTheEdgeItStoodTowardTheViewStaysInside) {
    ZGlobal::MapRect = ZRect(8, 8, 120, 120);
    Camera.InitilizeConstraints();
    const struct {
        const char* Name;
        bool AroundLookAt;
        ZVector3 Scroll; // from the look-at point (64, 0, 64), the camera 19 south of it
        float Turn;      // in 60 steps
    } cases[] = {
        {"orbited round its look-at point", true, ZVector3(0, 0, -190), 3.14159265f},
        {"turned where it stands in the south-west corner", false, ZVector3(-190, 0, -190), 2.0f * 3.14159265f},
    };
    for (const auto& c : cases) {
        for (const float height : {StartHeight, 60.0f, 100.0f}) {
            SCOPED_TRACE(c.Name);
            SCOPED_TRACE(height);
            const float edge = height * 0.4f + 5.0f;
            const ZVector3 at(64, 0, 64), back(0, 0, -StartAcross);
            Camera.SetPositionAndLookAt(at + back + ZVector3(0, height, 0), at);
            Camera.Translate(c.Scroll, true, true);
            ASSERT_LT(Camera.GetLookAt().z, 13.0f + edge) << "let nearer the edge it stands toward";
            const float across = Camera.GetLookAt().Distance(Camera.GetPosition());
            bool turnedRound = false;
            for (int step = 0; step < 60; ++step) {
                Camera.Rotate(0.0f, c.Turn / 60.0f, 0.0f, c.AroundLookAt);
                const ZVector3 lookAt = Camera.GetLookAt(), position = Camera.GetPosition();
                if (position.z > lookAt.z) {
                    EXPECT_GE(lookAt.z, 13.0f + edge - 1e-3f) << "step " << step;
                }
                if (position.x > lookAt.x) {
                    EXPECT_GE(lookAt.x, 13.0f + edge - 1e-3f) << "step " << step;
                }
                EXPECT_GE(std::min(lookAt.x, lookAt.z), 8.0f) << "step " << step << ": inside the rectangle";
                EXPECT_NEAR(lookAt.Distance(position), across, 1e-3f) << "the camera moves with it";
                turnedRound = turnedRound || position.z > lookAt.z;
            }
            EXPECT_TRUE(turnedRound) << "the camera stood on the other side";
            if (c.AroundLookAt) {
                EXPECT_GT(Camera.GetPosition().z, Camera.GetLookAt().z) << "turned round";
                EXPECT_FLOAT_EQ(Camera.GetLookAt().z, 13.0f + edge);
            }
        }
    }
}

// A hill 20 high in the middle of a 128 x 128 terrain, rising from flat ground.
float HillAt(int x, int z) {
    const float dx = float(x - 64), dz = float(z - 64);
    return 20.0f * std::exp(-(dx * dx + dz * dz) / 200.0f);
}

// The game's camera over a scene's terrain.
class CameraOverGround : public CameraLimits {
protected:
    void SetUp() override {
        CameraLimits::SetUp();
        auto* terrain = new ZTerrain(128, 128);
        for (int z = 0; z < 128; ++z)
            for (int x = 0; x < 128; ++x)
                terrain->ModifyTerrain(x, z, HillAt(x, z));
        ZSceneManager::GetInstance().AddObject(terrain);
        terrain->Release();
        Ground = ZSceneManager::GetInstance().GetMap();
        Camera.KeepToGround(true);
    }
    void TearDown() override {
        ZSceneManager::DeleteInstance();
        CameraLimits::TearDown();
    }
    // The camera's heights above the ground under it and under its look-at point.
    float AboveGroundUnder() const {
        const ZVector3 p = Camera.GetPosition();
        return p.y - Ground->GetHeight(p.x, p.z);
    }
    float AboveLookAtGround() const {
        const ZVector3 p = Camera.GetPosition(), l = Camera.GetLookAt();
        return p.y - Ground->GetHeight(l.x, l.z);
    }
    const ZTerrain* Ground = nullptr;
};

// Brought onto the hilltop the view stands as it stood over the plain: its look-at point on the hilltop and the
// camera as high above it, its zoom and tilt bounded by heights above the hilltop, and above the ground under
// itself; a copy, as the water's mirrored view takes, keeps to no ground.
TEST_F(CameraOverGround, OnTheHillTheViewStandsAsHighAboveTheGroundAsOnThePlain) {
    Camera.SetPositionAndLookAt({20, StartHeight, 20 - StartAcross}, {20, 0, 20});
    EXPECT_NEAR(Camera.GetLookAt().y, HillAt(20, 20), 1e-3f);
    EXPECT_NEAR(AboveLookAtGround(), StartHeight, 1e-3f);
    Camera.Translate({44, 0, 44}, true, true);
    EXPECT_NEAR(Camera.GetLookAt().y, 20.0f, 1e-3f) << "the look-at point on the hilltop";
    EXPECT_NEAR(Camera.GetHeight(), StartHeight, 1e-3f);
    EXPECT_NEAR(AboveLookAtGround(), StartHeight, 1e-3f);
    EXPECT_GE(AboveGroundUnder(), StartHeight);

    for (int i = 0; i < 40; ++i)
        Camera.Zoom((Camera.GetLookAt() - Camera.GetPosition()).Normalized() * -10.0f);
    EXPECT_NEAR(AboveLookAtGround(), 101.0f, 1e-2f) << "zoomed out to the highest bound above the hilltop";
    for (int i = 0; i < 80; ++i)
        Camera.Zoom((Camera.GetLookAt() - Camera.GetPosition()).Normalized() * 10.0f);
    EXPECT_GT(AboveLookAtGround(), 5.0f) << "zoomed in no lower above the hilltop than above the plain";
    EXPECT_GT(AboveGroundUnder(), 5.0f);
    const ZCamera mirror(Camera);
    EXPECT_FALSE(mirror.KeepsToGround());
    EXPECT_EQ(mirror.GetPosition(), Camera.GetPosition());
}

// Looking from the hill's upper slope down onto the plain, the camera is shown lifted over the slope by as much as it
// stands above the point it looks at, its pose kept: back over the plain it stands where it stood.
TEST_F(CameraOverGround, OverHigherGroundUnderItTheCameraIsLiftedAndComesDownAgain) {
    Camera.SetPositionAndLookAt({64, 8, 64}, {64, 0, 84});
    const float height = Camera.GetHeight();
    EXPECT_NEAR(AboveGroundUnder(), height, 1e-3f) << "the hilltop under the camera, the plain before it";
    EXPECT_NEAR(AboveLookAtGround(), height + 20.0f - HillAt(64, 84), 1e-3f);
    Camera.Translate({0, 0, 40}, true, true);
    EXPECT_NEAR(Camera.GetPosition().y - Camera.GetLookAt().y, height, 0.02f) << "over the plain as it stood";
    EXPECT_NEAR(Camera.GetHeight(), height, 1e-3f);
}

// A flight to a point on the hilltop given at height 0 ends with the look-at point on the hilltop, the camera above
// it, and stops; so does the flight back.
TEST_F(CameraOverGround, AFlightOntoTheHillEndsAboveIt) {
    Camera.SetPositionAndLookAt({20, StartHeight, 20 - StartAcross}, {20, 0, 20});
    const ZVector3 offset = Camera.GetPosition() - Camera.GetLookAt();
    Camera.MoveTo(ZVector3(64, 0, 64) + offset, {64, 0, 64}, 0.5f, false);
    int steps = 0;
    float lowest = 1e9f;
    while (Camera.IsMoving() && steps < 20000) {
        Camera.Update(0.01f, nullptr);
        lowest = std::min(lowest, AboveGroundUnder());
        ++steps;
    }
    EXPECT_FALSE(Camera.IsMoving());
    EXPECT_NEAR(Camera.GetLookAt().y, 20.0f, 0.5f);
    EXPECT_NEAR(AboveLookAtGround(), offset.y, 0.5f);
    EXPECT_GE(lowest, 5.0f) << "above the slope all the way";
}

TEST(CameraMotion, FlightThereAndBackThenStops) {
    ZCamera camera;
    camera.SetPositionAndLookAt({100, 50, 100}, {100, 0, 130});
    camera.MoveTo({200, 60, 100}, {200, 0, 130}, 1.0f, true);
    camera.SetPosition({0, 0, 0});
    EXPECT_EQ(camera.GetPosition(), ZVector3(100, 50, 100)) << "ignored while flying";
    int steps = 0;
    bool arrived = false;
    float waited = 0.0f;
    while (camera.IsMoving() && steps < 200000) {
        camera.Update(0.01f, nullptr);
        ++steps;
        if (camera.GetPosition().SquaredDistance({200, 60, 100}) <= 3.0f) {
            arrived = true;
            waited += 0.01f;
        }
    }
    EXPECT_FALSE(camera.IsMoving());
    EXPECT_TRUE(arrived);
    EXPECT_GT(waited, 1.0f);
    EXPECT_LE(camera.GetPosition().SquaredDistance({100, 50, 100}), 3.0f) << "back where it started";
    EXPECT_LE(camera.GetLookAt().SquaredDistance({100, 0, 130}), 3.0f);
}

TEST(CameraMotion, ShakeUsesTheSharedGeneratorWithoutReseedingAndSettles) {
    ZCamera camera;
    camera.SetPositionAndLookAt({100, 50, 100}, {100, 0, 130});
    Win::SRand(321);
    camera.ShakeCamera(2.0f, 0.5f);
    int steps = 0;
    bool moved = false;
    while (camera.IsShaking()) {
        camera.Update(0.1f, nullptr);
        moved |= camera.GetPosition() != ZVector3(100, 50, 100);
        ++steps;
    }
    EXPECT_EQ(steps, 5);
    EXPECT_TRUE(moved);
    ExpectNear(camera.GetPosition(), {100, 50, 100}, 1e-4f);
    Win::SRand(321);
    for (int i = 0; i < 2 * steps; ++i)
        Win::Rand();
    const int next = Win::Rand();
    Win::SRand(321);
    camera.ShakeCamera(2.0f, 0.5f);
    while (camera.IsShaking())
        camera.Update(0.1f, nullptr);
    EXPECT_EQ(Win::Rand(), next) << "two draws a step from the running sequence";
}

TEST(CameraMotion, FollowsAnEntityByIdUntilItDiesOrLeaves) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    auto* player = new ZPlayer(ZPK_HUMAN, 1);
    player->SetObjID(ZCLSID_PLAYER | (1u << 12));
    scene.AddObject(player);
    player->Release();
    auto* tank = new ZEntity(2);
    tank->SetObjID(ZCLSID_ENTITY | (1u << 9) | (7u << 12));
    tank->FlagEnable(ZEF_UNIT);
    tank->SetPosition({50, 2, 60});
    tank->SetOrientation({1, 0, 0});
    scene.AddObject(tank);
    tank->Release();

    ZCamera camera;
    camera.Attach(tank);
    camera.Attach(tank);
    EXPECT_FALSE(camera.IsAttached()) << "attaching the same entity twice detaches";
    camera.Attach(tank);
    camera.Update(0.1f, nullptr);
    ExpectNear(camera.GetPosition(), {50, 20, 60});
    ExpectNear(camera.GetLookAt(), {70, -8, 60});
    tank->SetDead(true);
    camera.Update(0.1f, nullptr);
    EXPECT_FALSE(camera.IsAttached());

    tank->SetDead(false);
    camera.Attach(tank);
    scene.RemoveEntity(tank); // the scene held the only reference: the entity is gone
    camera.Update(0.1f, nullptr);
    EXPECT_FALSE(camera.IsAttached());
    ExpectNear(camera.GetPosition(), {50, 20, 60});
    ZSceneManager::DeleteInstance();
}

// Where the line through two points crosses the ground plane.
ZVector2 OnGround(const ZVector3& a, const ZVector3& b) {
    const float t = a.y / (a.y - b.y);
    return {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t};
}

TEST(CameraFrustum, PlanesAndGroundFootprintAgree) {
    ZCamera camera;
    camera.SetPositionAndLookAt({100, 50, 60}, {100, 0, 110});
    ZMatrix4 view, projection;
    ViewOf(camera, view, projection);
    camera.CalcFrustumPlanes(view, projection);
    camera.UpdateFrustumPlanes(view, projection);

    // Every plane faces the inside: the look-at point is in front of all six, a point behind the camera is not.
    for (int p = 0; p < 6; ++p)
        EXPECT_GT(camera.GetFrustumPlane(ZCamera::CFP(p)).DistanceFromPoint({100, 0, 110}), 0.0f) << p;
    EXPECT_LT(camera.GetFrustumPlane(ZCamera::CFP_NEAR).DistanceFromPoint({100, 60, 40}), 0.0f);
    EXPECT_LT(camera.GetFrustumPlane(ZCamera::CFP_LEFT).DistanceFromPoint({300, 0, 110}) *
                  camera.GetFrustumPlane(ZCamera::CFP_RIGHT).DistanceFromPoint({300, 0, 110}),
              0.0f);
    ExpectNear(camera.GetFrustumVertices(0) - camera.GetPosition(),
               camera.GetFrustumVertices(0) - camera.GetPosition()); // finite corners
    EXPECT_NEAR(camera.GetPosition().Distance(camera.GetFrustumVertices(4)) /
                    camera.GetPosition().Distance(camera.GetFrustumVertices(0)),
                250.0f, 1.0f)
        << "far over near";

    // The footprint's corners are where the frustum's side edges cross the ground.
    const int edges[4][2] = {{3, 7}, {2, 6}, {0, 4}, {1, 5}};
    for (int i = 0; i < 4; ++i) {
        const ZVector2 expected =
            OnGround(camera.GetFrustumVertices(edges[i][0]), camera.GetFrustumVertices(edges[i][1]));
        EXPECT_NEAR(camera.GetProjPoint(i).x, expected.x, 0.05f) << i;
        EXPECT_NEAR(camera.GetProjPoint(i).y, expected.y, 0.05f) << i;
        const ZVector3 line = camera.GetProjLine(i);
        EXPECT_NEAR(line.x * line.x + line.y * line.y, 1.0f, 1e-5f);
    }
    EXPECT_TRUE(camera.IsInFrustum(ZVector2(100, 110)));
    EXPECT_FALSE(camera.IsInFrustum(ZVector2(100, 40))) << "behind the camera";
    EXPECT_FALSE(camera.IsInFrustum(ZVector2(400, 110)));
    EXPECT_TRUE(camera.IsInFrustum(ZVector2(90, 100), ZVector2(400, 400)));
    EXPECT_FALSE(camera.IsInFrustum(ZVector2(300, 100), ZVector2(400, 120)));

    ZVector2 min, max, centre;
    float radiusSquared = 0;
    camera.GetBBox(min, max);
    camera.GetBoundCircle(centre, radiusSquared);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR((camera.GetProjPoint(i) - centre).LengthSquared() / radiusSquared, 1.0f, 1e-3f) << i;
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(camera.GetProjPoint(i).x, min.x);
        EXPECT_LE(camera.GetProjPoint(i).y, max.y);
    }
    EXPECT_TRUE(camera.IsInBoundCircle(centre));
    const float r = std::sqrt(radiusSquared);
    const struct {
        ZVector2 Min, Max;
        bool In;
    } boxes[] = {
        {{centre.x - 1, centre.y - 1}, {centre.x + 1, centre.y + 1}, true},               // holds the centre
        {{centre.x + r - 1, centre.y - 1000}, {centre.x + r + 5, centre.y + 1000}, true}, // across a side
        {{centre.x + r + 1, centre.y - 1000}, {centre.x + r + 5, centre.y + 1000}, false},
        {{centre.x + r * 0.75f, centre.y + r * 0.75f}, {centre.x + r, centre.y + r}, false}, // beside a corner
        {{centre.x + r * 0.6f, centre.y + r * 0.6f}, {centre.x + r, centre.y + r}, true},
    };
    for (const auto& b : boxes)
        EXPECT_EQ(camera.IsInBoundCircle(b.Min, b.Max), b.In) << b.Min.x << ", " << b.Min.y;
}

} // namespace
