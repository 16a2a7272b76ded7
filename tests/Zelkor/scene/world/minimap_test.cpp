// The minimap: the mapping of the map rectangle into the picture, its screen rectangle and clicks, the full update
// over the scene's units and its base picture in savegames.
#include "Zelkor/scene/world/ZMiniMap.h"

#include "Platform/Win/Files/FileHandle.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StubRenderDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

namespace {

// A device whose viewport is the screen of the given size.
class ScreenDevice : public TestSupport::StubRenderDevice {
public:
    ScreenDevice(uint32_t width, uint32_t height) : StubRenderDevice(nullptr), Width(width), Height(height) {}
    int32_t GetViewport(uint32_t* x, uint32_t* y, uint32_t* width, uint32_t* height) override {
        *x = *y = 0;
        *width = Width;
        *height = Height;
        return 0;
    }

private:
    uint32_t Width, Height;
};

// Sets the global map rectangle for a scope; the destructor puts back the 512 by 512 square, not
// the earlier value, so nested guards both end on that square.
struct MapRectGuard {
    explicit MapRectGuard(const ZRect& rect) { ZGlobal::MapRect = rect; }
    ~MapRectGuard() { ZGlobal::MapRect = ZRect(0, 0, 512, 512); }
};

// The scale is 128 texels over the map rectangle's longer side, and the shorter side is centred.
// For 512 by 256: 128 / 512 = 0.25, the map is 64 texels deep, so (128 - 64) / 2 = 32 rows of band
// lie above and below it and world (0, 0) lands on texel (0, 32).
TEST(MiniMap, TheMapRectangleIsCentredInTheSquarePicture) {
    struct Case {
        const char* Name;
        ZRect Map;
        float Scale, OffsetX, OffsetZ;
        ZVector3 World;
        int32_t TexelX, TexelZ;
    };
    // Texels are cut down, not rounded: 511.9 * 0.25 = 127.975 gives 127; for 256 by 512, x 255
    // gives 63.75, so 63 plus the side band of 32 is 95; in the inner 256 square (scale 0.5) the
    // point (100.9, 51.5) is (0.45, 0.75) texels from the rectangle's corner, giving (0, 0).
    const Case cases[] = {
        {"square map fills the picture", ZRect(0, 0, 512, 512), 0.25f, 0.0f, 0.0f, ZVector3(511.9f, 0, 100.5f), 127,
         25},
        {"twice as wide as deep: bands of 32 above and below", ZRect(0, 0, 512, 256), 0.25f, 0.0f, 32.0f,
         ZVector3(0, 0, 0), 0, 32},
        {"twice as deep as wide: bands at the sides", ZRect(0, 0, 256, 512), 0.25f, 32.0f, 0.0f, ZVector3(255, 0, 511),
         95, 127},
        {"an inner rectangle starts at its corner", ZRect(100, 50, 356, 306), 0.5f, 0.0f, 0.0f,
         ZVector3(100.9f, 0, 51.5f), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MapRectGuard guard(c.Map);
        ZMiniMap minimap(128, nullptr, nullptr);
        EXPECT_FLOAT_EQ(minimap.GetScaleX(), c.Scale);
        EXPECT_FLOAT_EQ(minimap.GetOffsetX(), c.OffsetX);
        EXPECT_FLOAT_EQ(minimap.GetOffsetZ(), c.OffsetZ);
        int32_t x = -1, z = -1;
        minimap.WorldToTexel(c.World.x, c.World.z, x, z);
        EXPECT_EQ(x, c.TexelX);
        EXPECT_EQ(z, c.TexelZ);
    }
}

// A point far off the map, or no number at all, lands off the picture near its edge instead of on an undefined
// texel.
TEST(MiniMap, PointsFarOffTheMapLandOffThePicture) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Any texel from -128 to -1 counts as low and from 128 to 256 as high; NaN must land low on
    // both axes and each infinity on its own sign's side.
    const struct {
        float X, Z;
        bool LowX, LowZ;
    } cases[] = {{1e28f, 1e28f, false, false},
                 {-1e28f, 1e24f, true, false},
                 {1e20f, -inf, false, true},
                 {nan, nan, true, true},
                 {inf, -1e24f, false, true}};
    MapRectGuard guard(ZRect(0, 0, 512, 512));
    ZMiniMap minimap(128, nullptr, nullptr);
    for (const auto& c : cases) {
        int32_t x = 0, z = 0;
        minimap.WorldToTexel(c.X, c.Z, x, z);
        EXPECT_TRUE(c.LowX ? x < 0 && x >= -128 : x >= 128 && x <= 256) << c.X << " gives " << x;
        EXPECT_TRUE(c.LowZ ? z < 0 && z >= -128 : z >= 128 && z <= 256) << c.Z << " gives " << z;
    }
}

// On a 1024 by 768 viewport the screen rectangle is 160 pixels square, from (14, 589) to (174,
// 749). Both edges take clicks, and so does 174.9, still in column 174; 175, 13 and rows 588 and
// 750 do not. A disabled minimap takes none.
TEST(MiniMap, TheScreenRectangleFollowsTheViewportAndTakesClicksOnItsEdges) {
    ScreenDevice device(1024, 768);
    ZMiniMap minimap(128, &device, nullptr);
    const ZRect& rect = minimap.GetScreenRect();
    EXPECT_EQ(rect.left, 14);
    EXPECT_EQ(rect.top, 589);
    EXPECT_EQ(rect.right, 174);
    EXPECT_EQ(rect.bottom, 749);
    struct Point {
        float X, Y;
        bool Over;
    };
    for (const Point& p : {Point{14, 589, true}, Point{174, 749, true}, Point{174.9f, 600, true}, Point{13, 600, false},
                           Point{175, 600, false}, Point{100, 588, false}, Point{100, 750, false}}) {
        EXPECT_EQ(minimap.IsCursorOverMiniMap(ZVector3(p.X, p.Y, 0)), p.Over) << p.X << ", " << p.Y;
        // CatchClick must claim exactly the points the cursor check reports; with both flags false
        // it is the left click that the next test uses to move the camera.
        EXPECT_EQ(minimap.CatchClick(ZVector3(p.X, p.Y, 0), false, false), p.Over) << p.X << ", " << p.Y;
    }
    minimap.Enable(false);
    EXPECT_FALSE(minimap.IsCursorOverMiniMap(ZVector3(100, 600, 0)));
    EXPECT_FALSE(minimap.CatchClick(ZVector3(100, 600, 0), false, false));
}

TEST(MiniMap, ALeftClickCentresTheCameraThereAndARightClickLeavesIt) {
    ZGlobal global;
    // Global points at a local ZGlobal whose Camera is the test's camera, and is set back to
    // nullptr at the end.
    Global = &global;
    MapRectGuard square(ZRect(0, 0, 512, 512));
    // The two edge settings are static, so their values are saved, zeroed for this test and
    // written back at the end.
    const float edge = ZCamera::EdgeDistance, zoomOut = ZCamera::EdgeDistanceZoomOutScale;
    ZCamera::EdgeDistance = ZCamera::EdgeDistanceZoomOutScale = 0.0f;
    ZCamera camera;
    // Looking from (100, 80, 60) at (100, 0, 100) puts the position 40 units before the look-at on
    // z, an offset the left click keeps: 256 - 40 = 216.
    camera.SetPositionAndLookAt(ZVector3(100, 80, 60), ZVector3(100, 0, 100));
    global.Camera = &camera;
    ScreenDevice device(1024, 768);
    {
        MapRectGuard guard(ZRect(0, 0, 512, 256));
        ZMiniMap minimap(128, &device, nullptr);
        // Across the middle of the rectangle; a quarter of the way down is the wide map's top edge plus a half band.
        const ZVector3 ground = minimap.GroundPoint(ZVector3(94, 629, 0));
        // 94 - 14 = 80 of the rectangle's 160 pixels is half of 512 on x.
        EXPECT_NEAR(ground.x, 256.0f, 0.01f);
        EXPECT_NEAR(ground.z, 0.0f, 0.01f);
        // (174, 709) is 120 of 160 pixels down, picture row 96; less the band of 32 that is 64
        // rows, and 64 / 0.25 = 256, the map's far edge.
        EXPECT_NEAR(minimap.GroundPoint(ZVector3(174, 709, 0)).z, 256.0f, 0.01f);
    }
    // On the square map the same point, 80 pixels down, is the middle: (256, 256).
    ZMiniMap minimap(128, &device, nullptr);
    EXPECT_TRUE(minimap.CatchClick(ZVector3(94, 669, 0), true, false));
    EXPECT_EQ(camera.GetLookAt(), ZVector3(100, 0, 100));
    EXPECT_TRUE(minimap.CatchClick(ZVector3(94, 669, 0), false, false));
    EXPECT_NEAR(camera.GetLookAt().x, 256.0f, 0.01f);
    EXPECT_NEAR(camera.GetLookAt().z, 256.0f, 0.01f);
    EXPECT_NEAR(camera.GetPosition().x, 256.0f, 0.01f);
    EXPECT_NEAR(camera.GetPosition().z, 216.0f, 0.01f) << "the position moves with the look-at";
    ZCamera::EdgeDistance = edge;
    ZCamera::EdgeDistanceZoomOutScale = zoomOut;
    Global = nullptr;
}

// A unit whose position and disabled state the test sets.
class MapUnit : public ZEntity {
public:
    MapUnit(uint32_t side, uint32_t index, ZVector3 position) : ZEntity(ENTID_HUMAN) {
        // Side from bit 9, index from bit 12; the viewing range of 40 is ten texels on the 512
        // square.
        SetObjID(ZCLSID_ENTITY | (side << 9) | (index << 12));
        FlagEnable(ZEF_UNIT);
        SetProperty(u"ViewingRange", u"40", false);
        Position = position;
    }
    ZVector3 GetPosition() const override { return Position; }
    bool IsDisabled() const override { return Disabled; }
    // Marks the unit under fire with the time given; the ring test passes the attack's age here.
    void Attacked(float time) { SetUnderFire(true, time); }

    ZVector3 Position;
    bool Disabled = false;
};

class MiniMapUpdateTest : public ::testing::Test {
protected:
    // Sides 0, 1 and 2 all get players, since units of the neutral side 0 are placed too; only
    // side 1 is human.
    void SetUp() override {
        ZGlobal::MapRect = ZRect(0, 0, 512, 512);
        for (uint32_t side : {0u, 1u, 2u}) {
            auto* player = new ZPlayer(side == 1 ? ZPK_HUMAN : ZPK_AI, side);
            player->SetObjID(ZCLSID_PLAYER | (side << 12));
            ZSceneManager::GetInstance().AddObject(player);
            Players[side] = player;
            player->Release();
        }
    }
    void TearDown() override { ZSceneManager::DeleteInstance(); }

    MapUnit* Add(uint32_t side, ZVector3 position) {
        auto* unit = new MapUnit(side, ++Index, position);
        Players[side]->AddEntity(unit);
        unit->Release();
        return unit;
    }
    // Four world units per texel on the 512 square SetUp sets: (200, 200) reads index 50 * 128 +
    // 50 = 6450.
    static uint16_t At(const std::vector<uint16_t>& picture, const ZVector3& world) {
        return picture[size_t(world.z / 4) * 128 + size_t(world.x / 4)];
    }

    ZPlayer* Players[3] = {};
    uint32_t Index = 0;
};

// After all eight steps, 0 to 7, each unit of side 1 also covers the texel right of it and the one
// below-right, and its range of 40 shows as SeenNow around it. The enemy at (200, 232) is 32 units
// from the own unit and the neutral at (220, 180) about 28, both inside 40, so both are drawn; the
// disabled unit is drawn yet lights nothing beside it.
TEST_F(MiniMapUpdateTest, UnitsShowInTheirColoursWhereThePlayersSideSees) {
    MapUnit* own = Add(1, ZVector3(200, 0, 200));
    MapUnit* selected = Add(1, ZVector3(240, 0, 200));
    selected->FlagEnable(ZEF_SELECTED);
    MapUnit* disabled = Add(1, ZVector3(400, 0, 400));
    disabled->Disabled = true;
    MapUnit* seenEnemy = Add(2, ZVector3(200, 0, 232));
    MapUnit* hiddenEnemy = Add(2, ZVector3(100, 0, 420));
    MapUnit* neutral = Add(0, ZVector3(220, 0, 180));
    MapUnit* edge = Add(2, ZVector3(0, 0, 200));
    edge->FlagEnable(0x200);

    ZMiniMap minimap(128, nullptr, nullptr);
    for (uint32_t frame = 0; frame < 8; ++frame)
        minimap.UpdateMiniMap(frame);
    const auto& display = minimap.GetDisplay();
    const auto& base = minimap.GetBase();
    struct Expect {
        const char* Name;
        ZVector3 At;
        uint16_t Display;
    };
    for (const Expect& e :
         {Expect{"own unit", own->Position, ZMiniMap::OwnSide},
          Expect{"right of it", own->Position + ZVector3(4, 0, 0), ZMiniMap::OwnSide},
          Expect{"below-right of it", own->Position + ZVector3(4, 0, 4), ZMiniMap::OwnSide},
          Expect{"inside its sight", own->Position + ZVector3(-20, 0, 0), ZMiniMap::SeenNow},
          Expect{"selected unit", selected->Position, ZMiniMap::SelectedUnit},
          Expect{"disabled unit", disabled->Position, ZMiniMap::DisabledUnit},
          Expect{"beside the disabled unit", disabled->Position + ZVector3(-12, 0, 0), ZMiniMap::NeverSeen},
          Expect{"enemy in sight", seenEnemy->Position, ZMiniMap::OtherSide},
          Expect{"enemy unseen", hiddenEnemy->Position, ZMiniMap::NeverSeen},
          Expect{"neutral in sight", neutral->Position, ZMiniMap::NeutralSide},
          Expect{"enemy on the map's edge", edge->Position, ZMiniMap::NeverSeen}}) {
        SCOPED_TRACE(e.Name);
        EXPECT_EQ(At(display, e.At), e.Display);
    }
    EXPECT_EQ(At(base, own->Position + ZVector3(-20, 0, 0)), ZMiniMap::Explored);
    EXPECT_EQ(At(base, hiddenEnemy->Position), ZMiniMap::NeverSeen);
    EXPECT_TRUE(disabled->IsFlagSet(0x300)) << "a disabled unit is still marked visible";
    EXPECT_TRUE(seenEnemy->IsFlagSet(0x300));
    EXPECT_FALSE(hiddenEnemy->IsFlagSet(0x100));
    EXPECT_FALSE(edge->IsFlagSet(0x200)) << "the full update clears the marks it does not set again";

    // What was seen stays explored after the unit has gone; the display follows at the next full update.
    own->Position = ZVector3(480, 0, 40);
    minimap.UpdateMiniMap(3);
    EXPECT_EQ(At(minimap.GetDisplay(), ZVector3(180, 0, 200)), ZMiniMap::SeenNow) << "only step 7 rebuilds";
    minimap.UpdateMiniMap(7);
    EXPECT_EQ(At(minimap.GetDisplay(), ZVector3(180, 0, 200)), ZMiniMap::Explored);
    EXPECT_EQ(At(minimap.GetDisplay(), ZVector3(236, 0, 200)), ZMiniMap::SeenNow) << "the selected unit still sees";
    EXPECT_EQ(At(minimap.GetDisplay(), own->Position), ZMiniMap::OwnSide);
}

// A unit of the player's side under attack gets a ring of radius trunc(21.25 t) texels, t the attack's age, until
// the attack is three seconds old; other sides' units get none.
TEST_F(MiniMapUpdateTest, AttacksOnThePlayersUnitsShowAsGrowingRings) {
    // The own unit at (256, 256) is texel (64, 64); the enemy at (100, 100), texel (25, 25), is
    // under fire too, to show that only side 1's units get rings.
    MapUnit* own = Add(1, ZVector3(256, 0, 256));
    MapUnit* enemy = Add(2, ZVector3(100, 0, 100));
    enemy->Attacked(1.0f);
    ZMiniMap minimap(128, nullptr, nullptr);
    const auto texel = [&minimap](int32_t x, int32_t z) { return minimap.GetDisplay()[size_t(z) * 128 + size_t(x)]; };
    const struct {
        float Age;
        int32_t Radius;
    } cases[] = {{0.5f, 10}, {1.0f, 21}, {2.5f, 53}};
    for (const auto& c : cases) {
        own->Attacked(c.Age);
        minimap.UpdateMiniMap(ZMiniMap::FullUpdateStep);
        SCOPED_TRACE(c.Age);
        for (const auto& [dx, dz] : {std::pair(c.Radius, 0), std::pair(-c.Radius, 0), std::pair(0, c.Radius)})
            EXPECT_EQ(texel(64 + dx, 64 + dz), ZMiniMap::AttackWarning);
        EXPECT_NE(texel(64 + c.Radius - 2, 64), ZMiniMap::AttackWarning) << "a ring, not a disc";
        EXPECT_EQ(texel(64, 64), ZMiniMap::OwnSide) << "the unit is drawn over its ring";
        EXPECT_NE(minimap.GetBase()[64 * 128 + size_t(64 + c.Radius)], ZMiniMap::AttackWarning)
            << "the base is left alone";
    }
    EXPECT_NE(texel(25 + 21, 25), ZMiniMap::AttackWarning) << "no ring around another side's unit";
    // At 3.1 s the attack is over three seconds old, so no texel of row 64 may show a ring.
    own->Attacked(3.1f);
    minimap.UpdateMiniMap(ZMiniMap::FullUpdateStep);
    for (int32_t x = 0; x < 128; ++x)
        EXPECT_NE(texel(x, 64), ZMiniMap::AttackWarning) << x;
}

// Of three mines only the first, discovered and not removed, is drawn, at (100, 100) and (104,
// 104), texels 25 and 26; of two objectives only the pending one at (300, 300) gets a white disc.
TEST_F(MiniMapUpdateTest, DiscoveredMinesAndPendingObjectivesAreMarked) {
    ZClassFarm::GetInstance().Init();
    ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZEntityManager::GetInstancePtr()));
    ZLandMineManager& mines = ZLandMineManager::GetInstance();
    mines.AddMine(ZLMT_ANTIPERSONNEL, 100.0f, 100.0f);
    mines.AddMine(ZLMT_ANTIVEHICLE, 140.0f, 100.0f);
    mines.AddMine(ZLMT_ANTIPERSONNEL, 180.0f, 100.0f);
    ASSERT_EQ(mines.GetMineCount(), 3);
    mines.GetMineIndexed(0)->SetVisible(true);
    mines.GetMineIndexed(2)->SetVisible(true);
    mines.GetMineIndexed(2)->SetRemoved(true);
    ZObjectivesManager& objectives = ZSceneManager::GetInstance().GetObjectivesManager();
    for (const auto& [title, state, x] :
         {std::tuple{u"Take the bridge", ZOS_PENDING, 300.0f}, std::tuple{u"Hold the hill", ZOS_ACOMPLISHED, 400.0f}}) {
        ZObjectiveItem objective;
        objective.SetTitle(title);
        objective.SetState(state);
        objective.SetCoords(ZVector2(x, 300.0f));
        ASSERT_TRUE(objectives.Add(objective));
    }

    ZMiniMap minimap(128, nullptr, nullptr);
    // The pulse follows the scene's clock: half a second after the start the disc has half its full radius.
    ZSceneManager::GetInstance().Update(0.5f, false);
    // With its centre at texel 75, the disc at 0.5 s reaches texel 77 (x 308) but not 79 (x 316).
    minimap.UpdateMiniMap(ZMiniMap::FullUpdateStep);
    const auto& display = minimap.GetDisplay();
    EXPECT_EQ(At(display, ZVector3(100, 0, 100)), ZMiniMap::Mine) << "a discovered mine";
    EXPECT_EQ(At(display, ZVector3(104, 0, 104)), ZMiniMap::Mine);
    EXPECT_EQ(At(display, ZVector3(140, 0, 100)), ZMiniMap::NeverSeen) << "an undiscovered one";
    EXPECT_EQ(At(display, ZVector3(180, 0, 100)), ZMiniMap::NeverSeen) << "one that went off";
    EXPECT_EQ(At(display, ZVector3(300, 0, 300)), ZMiniMap::White) << "the pending objective";
    EXPECT_EQ(At(display, ZVector3(308, 0, 300)), ZMiniMap::White);
    EXPECT_EQ(At(display, ZVector3(316, 0, 300)), ZMiniMap::NeverSeen) << "beyond half the full radius";
    EXPECT_EQ(At(display, ZVector3(400, 0, 300)), ZMiniMap::NeverSeen) << "an accomplished objective";

    // ShowAllMines is a static switch, turned off straight after the one update it is for; with it
    // on the undiscovered mine shows, the removed one still does not.
    ZMiniMap::ShowAllMines(true);
    minimap.UpdateMiniMap(ZMiniMap::FullUpdateStep);
    ZMiniMap::ShowAllMines(false);
    EXPECT_EQ(At(minimap.GetDisplay(), ZVector3(140, 0, 100)), ZMiniMap::Mine);
    EXPECT_EQ(At(minimap.GetDisplay(), ZVector3(180, 0, 100)), ZMiniMap::NeverSeen);
    ZLandMineManager::DeleteInstance();
    ZSceneManager::DeleteInstance();
    ZClassFarm::DeleteInstance();
}

// Each tile inside a region goal's rectangle less its border tile moves its texel's channels 15 % of the way to
// 0xF0AF, rounded toward the texel: a texel tinted by all its 16 tiles stops at 0xB049 (never seen), one tinted by
// 4 tiles at 0xB045 and by 3 at 0xB034. Other kinds and the failure goals tint nothing.
TEST_F(MiniMapUpdateTest, RegionGoalsTintTheirInsideTowardTheGoalColour) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const auto goal = [&](bool success, int32_t kind, ZRect rect) {
        scene.AddMissionGoal(success, ZMISSIONGOALTYPE(kind), 0, &rect, 0.0f);
    };
    // Texel 26 covers x 104 to 107, the first past the border column 103; texel 34 covers 136 to
    // 139, where the inside has ended; row 59 covers z 236 to 239 likewise.
    goal(true, 2, ZRect(103, 203, 137, 237));
    // Texel 50 covers x 200 to 203, of which only 203 lies inside (202 is the border), so a texel
    // there counts one column; row 76 (z 304 to 307) gives four tiles and row 75 (z 300 to 303,
    // 300 the border) three.
    goal(true, 8, ZRect(202, 300, 210, 340));
    goal(true, 4, ZRect(400, 400, 440, 440));
    // Kind 1, kind 16 and the failure goal are the rectangles under texels (10, 10), (10, 105) and
    // (105, 10).
    goal(true, 1, ZRect(20, 20, 60, 60));
    goal(true, 16, ZRect(20, 400, 60, 440));
    goal(false, 2, ZRect(400, 20, 440, 60));
    ZMiniMap minimap(128, nullptr, nullptr);
    minimap.UpdateMiniMap(ZMiniMap::FullUpdateStep);
    const auto& display = minimap.GetDisplay();
    const auto texel = [&](int32_t x, int32_t z) { return display[size_t(z) * 128 + size_t(x)]; };
    const struct {
        const char* Name;
        int32_t X, Z;
        uint16_t Expected;
    } cases[] = {
        {"inside", 30, 55, 0xB049},
        {"first texel inside the border tile", 26, 55, 0xB049},
        {"left of the border tile", 25, 55, ZMiniMap::NeverSeen},
        {"last texel inside the border tile", 33, 58, 0xB049},
        {"right of the border tile", 34, 55, ZMiniMap::NeverSeen},
        {"below the border tile", 30, 59, ZMiniMap::NeverSeen},
        {"one column of four tiles", 50, 76, 0xB045},
        {"one column of three tiles", 50, 75, 0xB034},
        {"kind 4", 105, 105, 0xB049},
        {"kind 1", 10, 10, ZMiniMap::NeverSeen},
        {"kind 16", 10, 105, ZMiniMap::NeverSeen},
        {"a failure goal", 105, 10, ZMiniMap::NeverSeen},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texel(c.X, c.Z), c.Expected) << c.Name;
}

// A special option's unit that reports where its strike is, or nothing.
class StrikeUnit : public MapUnit {
public:
    // All strike units belong to side 0 and differ by name and by whether they report a strike.
    StrikeUnit(uint32_t index, const char16_t* name, ZVector3 position, bool strikes, ZVector3 strike)
        : MapUnit(0, index, position), Strikes(strikes), Strike(strike) {
        SetName(name);
    }
    // Writes `at` only when Strikes is true; otherwise it is left as passed and false is returned.
    bool GetStrikePosition(ZVector3& at) const override {
        if (Strikes)
            at = Strike;
        return Strikes;
    }
    bool Strikes;
    ZVector3 Strike;
};

// Options 0 (the air strike, at its unit), 2 (the laser bomb) and 7 (the cruise missile, each where its strike is)
// show as white 2 x 2 blocks; option 1 (the artillery) and a unit that reports no strike do not.
TEST_F(MiniMapUpdateTest, SpecialOptionsShowAsWhiteBlocks) {
    ZClassFarm& farm = ZClassFarm::GetInstance();
    farm.Init();
    ASSERT_TRUE(farm.RegisterManager(ZEntityManager::GetInstancePtr()));
    // The units go to the class farm rather than to a player, each under its option's name.
    farm.ForbidenAddObject(new StrikeUnit(1, u"AirStrike", ZVector3(100, 0, 100), true, ZVector3(300, 0, 300)));
    farm.ForbidenAddObject(new StrikeUnit(2, u"LaserBomb", ZVector3(60, 0, 60), true, ZVector3(200, 0, 120)));
    farm.ForbidenAddObject(new StrikeUnit(3, u"ALCM", ZVector3(400, 0, 400), false, ZVector3()));
    farm.ForbidenAddObject(new StrikeUnit(4, u"Artillery", ZVector3(20, 0, 400), true, ZVector3(20, 0, 440)));
    {
        // The minimap lives inside these braces so it is gone before the scene and class farm are
        // deleted below.
        ZMiniMap minimap(128, nullptr, nullptr);
        minimap.UpdateMiniMap(ZMiniMap::FullUpdateStep);
        minimap.DrawSpecialOptions();
        const auto& display = minimap.GetDisplay();
        // The air strike's block covers texels 25 and 26 on both axes but not texel 27, at x 108.
        for (const auto& [name, at, expected] : {
                 std::tuple{"the air strike's unit", ZVector3(100, 0, 100), ZMiniMap::White},
                 std::tuple{"below-right of it", ZVector3(104, 0, 104), ZMiniMap::White},
                 std::tuple{"past its block", ZVector3(108, 0, 100), ZMiniMap::NeverSeen},
                 std::tuple{"the air strike's own strike", ZVector3(300, 0, 300), ZMiniMap::NeverSeen},
                 std::tuple{"the laser bomb's strike", ZVector3(200, 0, 120), ZMiniMap::White},
                 std::tuple{"the laser bomb's unit", ZVector3(60, 0, 60), ZMiniMap::NeverSeen},
                 std::tuple{"a cruise missile without a strike", ZVector3(400, 0, 400), ZMiniMap::NeverSeen},
                 std::tuple{"the artillery's strike", ZVector3(20, 0, 440), ZMiniMap::NeverSeen},
             })
            EXPECT_EQ(At(display, at), expected) << name;
    }
    ZSceneManager::DeleteInstance();
    ZClassFarm::DeleteInstance();
}

// State 3 is set only around the step 2 update and reset before the asserts, so a failing ASSERT
// cannot leave it set. The whole display turns White while the base stays NeverSeen, even with a
// side 1 unit on the map.
TEST_F(MiniMapUpdateTest, WithTheMenuActiveTheOverlayIsWhite) {
    Add(1, ZVector3(200, 0, 200));
    ZMiniMap minimap(128, nullptr, nullptr);
    ZelkorSetGameState(3);
    minimap.UpdateMiniMap(2);
    ZelkorSetGameState(0);
    for (uint16_t texel : minimap.GetDisplay())
        ASSERT_EQ(texel, ZMiniMap::White);
    for (uint16_t texel : minimap.GetBase())
        ASSERT_EQ(texel, ZMiniMap::NeverSeen);
}

// On the 512 by 256 map the picture's map area starts at row 32. A radius-20 disc at texel (10,
// 40) is cut to column 3 and up, three in from the picture's side, and to row 35 and down, three
// past the band's end.
TEST(MiniMap, DiscsStayInsideTheMapAreaOfThePicture) {
    MapRectGuard guard(ZRect(0, 0, 512, 256));
    ZMiniMap minimap(128, nullptr, nullptr);
    minimap.UpdateMiniMap(ZMiniMap::FullUpdateStep);
    // With the last argument true the disc also marks the base; with false, as below, only the
    // display changes.
    minimap.DrawCircle(10, 40, 20, ZMiniMap::SeenNow, ZMiniMap::Explored, true);
    const auto& display = minimap.GetDisplay();
    auto at = [&display](int x, int z) { return display[size_t(z) * 128 + size_t(x)]; };
    EXPECT_EQ(at(3, 40), ZMiniMap::SeenNow) << "three texels in from the picture's side";
    EXPECT_EQ(at(2, 40), ZMiniMap::NeverSeen);
    EXPECT_EQ(at(10, 35), ZMiniMap::SeenNow) << "three texels inside the upper band";
    EXPECT_EQ(at(10, 34), ZMiniMap::NeverSeen);
    EXPECT_EQ(minimap.GetBase()[40 * 128 + 10], ZMiniMap::Explored);
    minimap.DrawCircle(60, 60, 2, ZMiniMap::White, ZMiniMap::White, false);
    EXPECT_EQ(at(60, 60), ZMiniMap::White);
    EXPECT_EQ(minimap.GetBase()[60 * 128 + 60], ZMiniMap::NeverSeen) << "the display only";
    ZSceneManager::DeleteInstance();
}

// A 256 by 128 terrain gets a minimap 128 texels across, which, unlike the fog, Clear frees;
// loading 128 by 128 heights makes a new one.
TEST(MiniMap, TheTerrainMakesItsMinimapWithItsBlocksAndFreesItWhenCleared) {
    ZTerrain terrain(256, 128);
    ASSERT_NE(terrain.GetMiniMap(), nullptr);
    EXPECT_EQ(terrain.GetMiniMap()->GetSize(), 128u);
    terrain.Clear();
    EXPECT_EQ(terrain.GetMiniMap(), nullptr);
    const std::vector<float> heights(128u * 128u, 1.0f);
    ASSERT_EQ(terrain.LoadFromData(heights.data(), 128, 128), 0);
    EXPECT_NE(terrain.GetMiniMap(), nullptr);
}

class MiniMapSaveTest : public ::testing::Test {
protected:
    // Creates or truncates the file, requires SaveFOW to return 0, closes the handle so the file
    // can be opened again, and returns its bytes.
    std::string Save(const ZMiniMap& minimap, const char* name) const {
        const std::string path = Folder.Path(name);
        const std::u16string wide(path.begin(), path.end());
        HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(minimap.SaveFOW(file), 0);
        CloseHandle(file);
        return Folder.Read(name);
    }
    int32_t Load(ZMiniMap& minimap, const char* name) const {
        FILE* in = std::fopen(Folder.Path(name).c_str(), "rb");
        EXPECT_NE(in, nullptr);
        const int32_t result = minimap.LoadFOW(in);
        std::fclose(in);
        return result;
    }
    ScratchFolder Folder;
};

// Two discs mark the base, the second with 0x1234 rather than Explored; the picture is saved,
// loaded into a fresh minimap and must save to the same bytes.
TEST_F(MiniMapSaveTest, ALoadedBlockIsSavedBackByteForByte) {
    MapRectGuard guard(ZRect(0, 0, 512, 512));
    ZMiniMap minimap(128, nullptr, nullptr);
    minimap.UpdateMiniMap(ZMiniMap::FullUpdateStep);
    minimap.DrawCircle(30, 40, 10, ZMiniMap::SeenNow, ZMiniMap::Explored, true);
    minimap.DrawCircle(90, 100, 5, ZMiniMap::SeenNow, 0x1234, true);
    const std::string saved = Save(minimap, "first.mmp");
    // Only the base is saved, two bytes per texel: 128 * 128 * 2 = 32768 bytes.
    ASSERT_EQ(saved.size(), 128u * 128u * 2u);
    // Offset (40 * 128 + 30) * 2 is texel (30, 40), the first disc's centre; offset 0 is the
    // corner texel, which neither disc reaches.
    EXPECT_EQ(saved.substr((40 * 128 + 30) * 2, 2), std::string("\x00\x70", 2));
    EXPECT_EQ(saved.substr(0, 2), std::string("\x00\xB0", 2));

    ZMiniMap loaded(128, nullptr, nullptr);
    EXPECT_EQ(Load(loaded, "first.mmp"), 0);
    EXPECT_EQ(loaded.GetBase(), minimap.GetBase());
    EXPECT_EQ(Save(loaded, "second.mmp"), saved);
    ZSceneManager::DeleteInstance();
}

// 1000 bytes fall short of the 32768 a 128 by 128 base takes; the load is refused with a nonzero
// result and no texel of the base is left explored.
TEST_F(MiniMapSaveTest, AShortBlockIsRefusedAndLeavesTheMapUnexplored) {
    Folder.Write("short.mmp", std::string(1000, '\0'));
    ZMiniMap minimap(128, nullptr, nullptr);
    EXPECT_NE(Load(minimap, "short.mmp"), 0);
    for (uint16_t texel : minimap.GetBase())
        ASSERT_EQ(texel, ZMiniMap::NeverSeen);
}

} // namespace
