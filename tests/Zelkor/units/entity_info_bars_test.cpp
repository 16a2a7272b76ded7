// The units' information overlay as quads in the scene's info-bar batch on a recording device: the health bar's
// colours and width, when the bars show and how transparent, the side marks, a carrier's places and ammunition,
// an enemy building under the player's fire, the group digit, what draws nothing, and the batch's limit with many
// units in view.
#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Win/User/SendInput.h"
#include "Platform/Win/User/Window.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/core/messages/ZMessage.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "tests/Zelkor/engine/selection_world.h"
#include "tests/support/TestDevice.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using D3D9::RecordedCall;
using Quad = ZBatchManager::InfoQuad;

// The overlay texture's size the engine falls back on when it has none loaded.
constexpr float TexelsWide = 128.0f;
// ExpectCell divides texel positions by these sizes to get the expected u and v. No texture is
// loaded here, so the batch uses the fallback size.
constexpr float TexelsHigh = 32.0f;

// Each test gets a recording Direct3D device the size of the camera window, installed as
// ZRenderDevice::Device so the engine draws on it. It also gets a SelectionWorld whose camera is
// applied to that device, and a freshly initialised batch manager. TearDown undoes these steps,
// releasing the device before the Direct3D object it came from.
class EntityInfoBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d = TestSupport::CreateRecordingDirect3D(recorder);
        ASSERT_NE(d3d, nullptr);
        device = TestSupport::CreateRecordingDevice(d3d, CameraWindow::Width, CameraWindow::Height);
        ASSERT_NE(device, nullptr);
        ZRenderDevice::Device = device;
        World = std::make_unique<SelectionWorld>();
        SelectionWorld::ApplyCamera(device);
        Batches().Init();
    }
    void TearDown() override {
        // EditorMode is a global; resetting it here keeps a failed editor case from leaking into
        // later tests.
        ZGlobal::EditorMode = false;
        World.reset();
        ZRenderDevice::Device = nullptr;
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }

    static ZSceneManager& Scene() { return ZSceneManager::GetInstance(); }
    static ZBatchManager& Batches() { return Scene().GetBatchManager(); }

    // Units go on a grid of 8 per row, 4 world units apart from (256, 250), so each call in one
    // test gets its own spot; the ninth unit (Placed 8) lands at (256, 254). Health, hit points
    // and armour are set because they decide the bar's colour and width.
    HandedUnit* Unit(int32_t typeCode = ENTID_HUMAN, uint32_t side = SelectionWorld::LocalSide, float health = 100.0f,
                     uint32_t hitPoints = 5000, uint32_t armour = 0) {
        HandedUnit* unit = World->AddUnit(typeCode, 256.0f + 4.0f * float(Placed % 8),
                                          250.0f + 4.0f * float(Placed / 8), u"Rifleman", side);
        ++Placed;
        unit->SetHealth(health);
        unit->GetHitPoints() = hitPoints;
        unit->GetArmor() = armour;
        return unit;
    }

    // The anchor: the screen point 1.3 box heights (2 units) above the unit.
    static void Anchor(const ZEntity& unit, float& x, float& y) {
        const ZVector3 at = SelectionWorld::ScreenOf(unit.GetPosition() + ZVector3(0.0f, 2.6f, 0.0f));
        // Rounds to the nearest pixel: 100.5 becomes 101 and 100.4 becomes 100.
        x = std::floor(at.x + 0.5f);
        y = std::floor(at.y + 0.5f);
    }

    // The quads that the entity's overlay writes into the batch, in pixel rectangles.
    static std::vector<Quad> Overlay(ZEntity& entity) {
        ZBatchManager& batches = Batches();
        // Beginning the batch resets its write pointer, so the vertices read below are only this
        // entity's.
        batches.BeginBatch(ZBatchManager::InfoBars, 0);
        const ZBatchManager::BatchStruct& bars = batches.GetBatch(ZBatchManager::InfoBars);
        const uint8_t* base = bars.VertexWrite;
        entity.RenderInfo(nullptr);
        std::vector<Quad> quads;
        // Corners 0 and 3 give the quad's top-left and bottom-right, with 0.5 added so the
        // rectangles compare as whole pixel edges. If the batch was never locked, base is null and
        // the result is empty.
        for (uint32_t q = 0; base && q < bars.VertexCount / 4; ++q) {
            ZVERTEXSPRITE corners[4];
            std::memcpy(corners, base + size_t(q) * 4 * sizeof(ZVERTEXSPRITE), sizeof corners);
            quads.push_back({corners[0].x + 0.5f, corners[0].y + 0.5f, corners[3].x + 0.5f, corners[3].y + 0.5f,
                             corners[0].colour, corners[0].u, corners[0].v, corners[3].u, corners[3].v});
        }
        // Six indices per quad, for its two triangles.
        EXPECT_EQ(bars.IndexCount, bars.VertexCount / 4 * 6);
        batches.EndBatch(ZBatchManager::InfoBars);
        return quads;
    }

    // The rectangle relative to the anchor: x offsets and heights above it.
    static void ExpectPlace(const Quad& quad, const ZEntity& unit, float left, float right, float top, float bottom) {
        float x, y;
        Anchor(unit, x, y);
        EXPECT_EQ(quad.Left, x + left);
        EXPECT_EQ(quad.Right, x + right);
        EXPECT_EQ(quad.Top, y - top);
        EXPECT_EQ(quad.Bottom, y - bottom);
    }
    // For example, column 6 of a 128-texel-wide texture gives u0 = 0.046875.
    static void ExpectCell(const Quad& quad, float column, float row, float columns, float rows) {
        EXPECT_FLOAT_EQ(quad.U0, column / TexelsWide);
        EXPECT_FLOAT_EQ(quad.V0, row / TexelsHigh);
        EXPECT_FLOAT_EQ(quad.U1, (column + columns) / TexelsWide);
        EXPECT_FLOAT_EQ(quad.V1, (row + rows) / TexelsHigh);
    }
    // A zero-sized cell at texel (2.5, 2.5): frames and fillings sample a single point and take
    // their colour from the vertices.
    static void ExpectSolid(const Quad& quad) { ExpectCell(quad, 2.5f, 2.5f, 0.0f, 0.0f); }

    D3D9::RecordingBackend* recorder = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::unique_ptr<SelectionWorld> World;
    // Counts the units placed by Unit and feeds the grid position.
    int Placed = 0;
};

// The half-width is the hit points over 1000, rounded: 10000 gives 10, 2500 gives 3 and 1400 gives
// 1; armour changes it as well (2000 with armour 50 gives 3). The filling starts one pixel inside
// the frame and covers the health share of the inner width. For health 50 and half 3, that is -2 +
// 4 × 0.5 = 0. Each frame channel is 0.3 of the filling's, truncated: 0xFF becomes 0x4C and 0x7F
// becomes 0x26.
TEST_F(EntityInfoBarsTest, TheHealthBarTakesItsColourFromHealthAndItsWidthFromHitPointsAndArmour) {
    const struct {
        float Health;
        uint32_t HitPoints, Armour;
        float Half, FillRight;
        uint32_t Fill, Frame;
        size_t Quads;
    } cases[] = {
        {100.0f, 10000, 0, 10.0f, 9.0f, 0xFF00FF00u, 0xFF004C00u, 2},
        {50.0f, 2500, 0, 3.0f, 0.0f, 0xFFFFFF00u, 0xFF4C4C00u, 2}, // 2.5 rounds up
        {25.0f, 2000, 50, 3.0f, -1.0f, 0xFFFF7F00u, 0xFF4C2600u, 2},
        {90.0f, 1600, 0, 2.0f, 1.0f, 0xFF33FF00u, 0xFF0F4C00u, 2},
        {1.0f, 1400, 0, 1.0f, 0.0f, 0, 0xFF4C0100u, 1}, // 1.4 rounds down: a filling without width
        {100.0f, 100, 0, 0.0f, 0.0f, 0, 0, 0},          // no width at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.HitPoints);
        HandedUnit* unit = Unit(ENTID_HUMAN, SelectionWorld::LocalSide, c.Health, c.HitPoints, c.Armour);
        Scene().Select(unit, false);
        const std::vector<Quad> quads = Overlay(*unit);
        ASSERT_EQ(quads.size(), c.Quads) << "frame and filling; no side mark for a selected unit";
        if (c.Quads > 0) {
            // The frame fills the rows from 16 down to 12 above the anchor; the filling is one
            // pixel inside it on the left, top and bottom.
            ExpectPlace(quads[0], *unit, -c.Half, c.Half, 16.0f, 12.0f);
            EXPECT_EQ(quads[0].Colour, c.Frame);
            ExpectSolid(quads[0]);
        }
        if (c.Quads > 1) {
            ExpectPlace(quads[1], *unit, -(c.Half - 1.0f), c.FillRight, 15.0f, 13.0f);
            EXPECT_EQ(quads[1].Colour, c.Fill);
        }
        // Deselecting keeps the next case's unit from counting as selected.
        Scene().DeSelect(nullptr);
    }
}

TEST_F(EntityInfoBarsTest, NothingIsDrawnForTheDeadTheUnflaggedInTheEditorOrOutsideTheGame) {
    const struct {
        const char* Case;
        std::function<void(HandedUnit&)> Make;
        std::function<void()> Undo;
    } cases[] = {
        {"dead", [](HandedUnit& u) { u.SetHealth(0.0f); }, [] {}},
        {"hidden from the player", [](HandedUnit& u) { u.FlagDisable(ZEF_VISIBLE); }, [] {}},
        {"not a unit", [](HandedUnit& u) { u.FlagDisable(ZEF_UNIT); }, [] {}},
        {"editor", [](HandedUnit&) { ZGlobal::EditorMode = true; }, [] { ZGlobal::EditorMode = false; }},
        {"not playing", [](HandedUnit&) { Zelkor::GetInstance().SetPlayingStatus(false); },
         [] { Zelkor::GetInstance().SetPlayingStatus(true); }},
    };
    // Each case makes a new unit with a show request, applies its condition, and then undoes any
    // global change. Since nothing is drawn, the request is still pending afterwards.
    for (const auto& c : cases) {
        HandedUnit* unit = Unit();
        unit->SetShowInfo(true);
        c.Make(*unit);
        EXPECT_TRUE(Overlay(*unit).empty()) << c.Case;
        EXPECT_TRUE(unit->GetShowInfo()) << c.Case << ": the request waits for a drawing";
        c.Undo();
    }
    // A general entity of another side shows only when let.
    HandedUnit* building = Unit(ENTID_GENERAL, SelectionWorld::EnemySide);
    building->SetShowInfo(true);
    EXPECT_TRUE(Overlay(*building).empty());
    EXPECT_FALSE(building->IsOverlayShown());
    building->SetOtherSideOverlay(true);
    EXPECT_EQ(Overlay(*building).size(), 2u) << "frame and filling";
    EXPECT_TRUE(building->IsOverlayShown());
}

// An unselected unit with no request and no hover shows only its side mark. A request or a hover
// adds the frame and filling, at full alpha or at 0x7F respectively. A selected unit shows the
// frame and filling without a side mark, at full alpha even when hovered.
TEST_F(EntityInfoBarsTest, BarsShowWhenSelectedRequestedOrHoveredAndAHoveredUnitsAreHalfTransparent) {
    const struct {
        bool Selected, Requested, Hovered;
        size_t Quads;
        uint32_t Alpha;
    } cases[] = {
        {false, false, false, 1, 0}, // the side mark alone
        {false, true, false, 3, 0xFF}, {false, false, true, 3, 0x7F},
        {true, false, true, 2, 0xFF},  {true, false, false, 2, 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Selected << c.Requested << c.Hovered);
        HandedUnit* unit = Unit();
        if (c.Selected)
            Scene().Select(unit, false);
        unit->SetShowInfo(c.Requested);
        // The point one unit above the unit's position projects onto it; world (10, 0, 10) is far
        // from every unit placed here.
        const ZVector3 cursor = SelectionWorld::ScreenOf(c.Hovered ? unit->GetPosition() + ZVector3(0.0f, 1.0f, 0.0f)
                                                                   : ZVector3(10, 0, 10));
        Scene().UpdateCursorPick(int32_t(cursor.x), int32_t(cursor.y));
        ASSERT_EQ(Scene().GetEntityUnderMouse() == unit, c.Hovered);
        const std::vector<Quad> quads = Overlay(*unit);
        ASSERT_EQ(quads.size(), c.Quads);
        if (c.Alpha != 0) {
            EXPECT_EQ(quads[0].Colour >> 24, c.Alpha);
            EXPECT_EQ(quads[1].Colour >> 24, c.Alpha);
        }
        // Drawing consumes the request, so it holds for a single drawing.
        EXPECT_FALSE(unit->GetShowInfo()) << "the request lasts one drawing";
        Scene().DeSelect(nullptr);
        unit->FlagDisable(ZEF_VISIBLE);
    }
}

TEST_F(EntityInfoBarsTest, EitherAltKeyShowsTheBarsOfEveryUnitWhileHeld) {
    // Input starts up on an SDL video subsystem and a foreground window, so both are set up before
    // ZelkorInputInit.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    HWND window = TestSupport::CreateHiddenWindow(64, 64);
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);
    ASSERT_TRUE(ZelkorInputInit(nullptr, window));
    // Sends one key event with the same scan code for both keys; the extended flag selects the
    // right-hand key. The input state is updated right after, so the next Overlay sees the key's
    // new state.
    const auto key = [](bool extended, bool down) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = 0x38;
        input.ki.dwFlags = KEYEVENTF_SCANCODE | (extended ? KEYEVENTF_EXTENDEDKEY : 0u) | (down ? 0u : KEYEVENTF_KEYUP);
        ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
        ZelkorInputUpdate();
    };
    HandedUnit* enemy = Unit(ENTID_HUMAN, SelectionWorld::EnemySide);
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        key(right, true);
        // While the key is held, an unselected enemy shows frame, filling and side mark at full
        // alpha; once released, only the mark is left.
        const std::vector<Quad> held = Overlay(*enemy);
        ASSERT_EQ(held.size(), 3u) << "frame, filling and side mark";
        EXPECT_EQ(held[0].Colour >> 24, 0xFFu);
        key(right, false);
        EXPECT_EQ(Overlay(*enemy).size(), 1u);
    }
    ZelkorInputDestroy();
    DestroyWindow(window);
}

// Each mark is a 6 × 5 texel cell in row 0 of the texture: column 6 for the player's own units, 29
// for the player's computer-led ones and 11 for enemies. Side 1 gets no mark. The vertex colour is
// white, so the texture alone gives the mark its colour.
TEST_F(EntityInfoBarsTest, SideMarksTellOwnComputerLedAndEnemyUnitsApart) {
    const struct {
        uint32_t Side;
        bool Computer;
        float Column;
    } cases[] = {{SelectionWorld::LocalSide, false, 6.0f},
                 {SelectionWorld::LocalSide, true, 29.0f},
                 {SelectionWorld::EnemySide, false, 11.0f},
                 {1, false, -1.0f}}; // neutral: no mark
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Column);
        HandedUnit* unit = Unit(ENTID_HUMAN, c.Side);
        unit->SetComputerControlled(c.Computer);
        const std::vector<Quad> quads = Overlay(*unit);
        if (c.Column < 0.0f) {
            EXPECT_TRUE(quads.empty());
            continue;
        }
        ASSERT_EQ(quads.size(), 1u);
        ExpectPlace(quads[0], *unit, -3.0f, 3.0f, 22.0f, 17.0f);
        EXPECT_EQ(quads[0].Colour, 0xFFFFFFFFu);
        ExpectCell(quads[0], c.Column, 0.0f, 6.0f, 5.0f);
    }
}

TEST_F(EntityInfoBarsTest, ACarrierShowsItsAmmunitionAndItsCrewAndPassengerPlaces) {
    // With 5000 hit points the half-width is 5, so the inner width runs from -4 to 4.
    HandedUnit* tank = Unit(ENTID_TANK, SelectionWorld::LocalSide, 100.0f, 5000, 0); // half-width 5
    ASSERT_TRUE(tank->SetProperty(u"Capacity", u"4", true));
    auto* cannon = new ZWeaponEntity;
    cannon->GetMaxAmmunition() = 10;
    cannon->GetAmmunition() = 5;
    tank->AddWeapon(cannon);
    cannon->Release();
    HandedUnit* driver = Unit();
    tank->ShipMe(driver);
    Scene().Select(tank, false);
    const std::vector<Quad> quads = Overlay(*tank);
    ASSERT_EQ(quads.size(), 7u) << "frame, filling, ammunition and four places";
    // The ammunition bar covers 5 of 10 rounds over the 8-pixel inner width, from -4 to 0, in the
    // rows from 12 down to 10.
    ExpectPlace(quads[2], *tank, -4.0f, 0.0f, 12.0f, 10.0f);
    EXPECT_EQ(quads[2].Colour, 0xFFFF7F00u);
    // One weapon: two crew places, the first taken, then two free passenger places.
    const float columns[] = {20.0f, 17.0f, 23.0f, 23.0f};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Quad& tick = quads[size_t(3 + i)];
        ExpectPlace(tick, *tank, -5.0f + 3.0f * float(i), -3.0f + 3.0f * float(i), 6.0f, 1.0f);
        ExpectCell(tick, columns[i], 0.0f, 2.0f, 5.0f);
    }

    // An occupied building of the player's shows its places without being selected, all of them passengers'.
    HandedUnit* house = Unit(ENTID_GENERAL);
    ASSERT_TRUE(house->SetProperty(u"Capacity", u"2", true));
    house->ShipMe(Unit());
    const std::vector<Quad> places = Overlay(*house);
    ASSERT_EQ(places.size(), 2u);
    // A building's places are all passengers': column 26 for the taken one and 23 for the free
    // one.
    ExpectCell(places[0], 26.0f, 0.0f, 2.0f, 5.0f);
    ExpectCell(places[1], 23.0f, 0.0f, 2.0f, 5.0f);
}

// A building of the enemy's that the player's fire strikes shows its health bars from the first hit on, as long as the
// hits go on and five seconds more; hits by its own side do not show them. Hovered, it shows them from then on.
TEST_F(EntityInfoBarsTest, AnEnemyBuildingShowsItsBarsWhileThePlayersFireStrikesIt) {
    // The object id packs 900 above bit 12, the enemy side from bit 9, and the class id in the low
    // bits. The box gives the building a 6 × 2 × 6 extent around its position, so the cursor pick
    // later in this test can hit it.
    auto* building = new ZGeneralEntity(ENTID_GENERAL);
    building->SetObjID((900u << 12) | (SelectionWorld::EnemySide << 9) | ZCLSID_ENTITY);
    building->FlagEnable(ZEF_UNIT | ZEF_VISIBLE | ZEF_EFFECTS_SHOWN);
    if (auto* box = dynamic_cast<ZBoundAABB*>(building->GetBoundingVolume())) {
        box->AddPoint(ZVector3(-3.0f, 0.0f, -3.0f));
        box->AddPoint(ZVector3(3.0f, 2.0f, 3.0f));
    }
    Scene().AddObject(building);
    building->InitialSetPO(ZVector3(262.0f, 0.0f, 262.0f), ZVector3(1.0f, 0.0f, 0.0f));
    building->Release();
    building->SetHealth(70.0f);
    building->GetHitPoints() = 12000;
    building->GetArmor() = 400;
    // Sends ZEM_HIT_BY_EXPLOSION carrying the shooter's id and the building's own position; the
    // shooter's side decides whether the bars appear.
    const auto hitBy = [&](const ZEntity& shooter) {
        _ZEUnitCommandData report{shooter.GetObjID(), 262.0f, 0.0f, 262.0f, {}};
        ZMessagePacket packet{};
        packet.Code = ZEM_HIT_BY_EXPLOSION;
        packet.Payload = reinterpret_cast<uint8_t*>(&report);
        packet.PayloadSize = sizeof report;
        EXPECT_TRUE(building->HandleMessage(&packet));
    };
    // Advances the building's own clock in steps of 0.1 seconds.
    const auto wait = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.1f)
            building->Update(0.1f, nullptr);
    };
    EXPECT_TRUE(Overlay(*building).empty()) << "untouched";
    hitBy(*Unit(ENTID_HUMAN, SelectionWorld::EnemySide));
    EXPECT_TRUE(Overlay(*building).empty()) << "struck by its own side";

    HandedUnit* raider = Unit();
    hitBy(*raider);
    std::vector<Quad> quads = Overlay(*building);
    ASSERT_EQ(quads.size(), 2u) << "frame and filling";
    // At health 70 the filling's red is 0x99, and the green is full.
    EXPECT_EQ(quads[1].Colour, 0xFF99FF00u) << "70 of 100, in full colour";
    wait(3.0f);
    // The hit at the 3-second mark restarts the five-second window, which is then checked just
    // before (4.5 s) and just after (5.5 s) it runs out.
    hitBy(*raider);
    wait(4.5f);
    EXPECT_EQ(Overlay(*building).size(), 2u) << "four and a half seconds after the last hit";
    wait(1.0f);
    EXPECT_TRUE(Overlay(*building).empty()) << "five seconds after it";
    const ZVector3 cursor = SelectionWorld::ScreenOf(building->GetPosition() + ZVector3(0.0f, 1.0f, 0.0f));
    Scene().UpdateCursorPick(int32_t(cursor.x), int32_t(cursor.y));
    ASSERT_EQ(Scene().GetEntityUnderMouse(), building);
    EXPECT_EQ(Overlay(*building).size(), 2u) << "hovered";
}

// A team shows the digit of the key that selects it: teams 0 to 8 are the keys 1 to 9, team 9 the key 0.
TEST_F(EntityInfoBarsTest, TheSelectionGroupsDigitSitsAboveTheLeftOfTheBars) {
    const struct {
        int32_t Team;
        float Column; // of the key's digit: 8 x the digit
    } cases[] = {{0, 8.0f}, {7, 64.0f}, {9, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Team);
        HandedUnit* unit = Unit();
        unit->SetSelectionGroup(c.Team);
        const std::vector<Quad> quads = Overlay(*unit);
        ASSERT_EQ(quads.size(), 2u) << "side mark and digit";
        ExpectPlace(quads[1], *unit, -14.0f, -6.0f, 29.0f, 21.0f);
        ExpectCell(quads[1], c.Column, 13.0f, 8.0f, 8.0f);
    }
}

TEST_F(EntityInfoBarsTest, ManyUnitsFillTheBatchToItsLimitAndTheRestIsDropped) {
    // Three quads a unit (frame, filling, side mark): 400 units would need 1200 quads of the batch's 1000.
    for (int i = 0; i < 400; ++i) {
        // A grid 40 units wide and 10 deep, 1 unit apart, all in the camera's view as the next
        // check asserts.
        HandedUnit* unit = World->AddUnit(ENTID_HUMAN, 236.0f + float(i % 40), 250.0f + float(i / 40));
        unit->GetHitPoints() = 5000;
        unit->SetShowInfo(true);
    }
    Scene().CollectVisible(*Global->Camera);
    ASSERT_GE(Scene().VisibleNodeCountDynamic(), 400);
    Scene().RenderSprites();
    const ZBatchManager::BatchStruct& bars = Batches().GetBatch(ZBatchManager::InfoBars);
    // The batch stops at its vertex and index limits instead of growing.
    EXPECT_EQ(bars.VertexCount, ZBatchManager::InfoBarVertices);
    EXPECT_EQ(bars.IndexCount, ZBatchManager::InfoBarIndices);
    // The batch is unlocked before it is drawn, so its write pointer is cleared.
    EXPECT_EQ(bars.VertexWrite, nullptr) << "unlocked before the draw";
    const auto draws = recorder->Calls(RecordedCall::Kind::Draw);
    // All collected quads go out in one draw call, using every vertex and indices / 3 triangles.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->draw.numVertices, ZBatchManager::InfoBarVertices);
    EXPECT_EQ(draws[0]->draw.primitiveCount, ZBatchManager::InfoBarIndices / 3);
}

} // namespace
