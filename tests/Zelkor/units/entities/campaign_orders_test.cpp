// The orders the campaign's briefings ask for, given as the player gives them to the units of the missions that need
// them: an engineer clears a spotted mine, soldiers board a hovering helicopter and a jeep and are put down where it
// went while its crew stays, a right click on the own jeep boards soldiers at once, a rocket soldier takes out a
// bunker, a building falls to the attack order given with the panel and a click through the game's camera and its fall
// wins the mission, every soldier of a squad fires on a house until it falls and none at its ruin, a move order that
// repeats an earlier goal is carried out, a rocket launcher and snipers fire on a far enemy from within their reach, a
// rocket launcher fires on an enemy within its reach from where it stands, a rocket soldier strikes a far bunker from
// beyond its gun's reach, a deployed sentry truck is offered Deploy no more, and a repair truck reaches the tanks along
// its rank. Paths come from the grid path manager, run on this thread, in steps of 50 ms.
#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/api/ZSelectionExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "Zelkor/units/entities/ZHumanEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/weapons/ZLandMine.h"
#include "Zelkor/units/weapons/ZRocketLauncher.h"
#include "tests/Zelkor/engine/selection_world.h"
#include "tests/Zelkor/units/entities/campaign_level_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t Minute = 1200;

// The special options' clock in these tests: the steps taken, 50 ms each.
uint32_t OptionsNow = 1000;
uint32_t OptionsClock() {
    return OptionsNow;
}

class CampaignOrdersTest : public CampaignLevelTest {
protected:
    // Takes every unit of the player's and the enemy's sides out of the scene but these (and those aboard them),
    // so that a case plays out between them alone.
    static void LeaveOnly(const std::vector<ZEntity*>& kept) {
        for (const uint32_t side : {LocalSide, EnemySide}) {
            // A carrier takes those aboard along.
            std::vector<ZEntity*> leaving;
            for (ZEntity* unit : Player(side)->GetUnits())
                if (!unit->GetCarrier() && std::find(kept.begin(), kept.end(), unit) == kept.end())
                    leaving.push_back(unit);
            for (ZEntity* unit : leaving)
                ZSceneManager::GetInstance().RemoveEntity(unit);
        }
    }
    // Stands the unit at the ground point (x, z), on the movement grid and in the scene's quadtree there.
    static void PlaceAt(ZEntity* unit, float x, float z) {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        ZDynamicMap* grid = scene.GetMap()->GetDynamicMap();
        grid->Pop(unit, unit->GetPosition());
        scene.QTreeRemove(unit);
        unit->SetPO(ZVector3(x, scene.GetMap()->GetHeight(x, z), z), ZVector3(0, 0, 1));
        scene.QTreeInsert(unit);
        grid->Push(unit);
    }
    static float Flat(const ZVector3& a, const ZVector3& b) { return ZVector3(a.x - b.x, 0.0f, a.z - b.z).Length(); }
    // The scenery entity of that script name.
    static ZGeneralEntity* Building(const char16_t* scriptName) {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        for (int32_t i = 0; i < scene.GetNumUpdEnt(); ++i)
            if (auto* entity = dynamic_cast<ZGeneralEntity*>(scene.GetUpdEnt(i));
                entity && std::u16string(entity->GetScriptName()) == scriptName)
                return entity;
        return nullptr;
    }
    // The box its model gives a building or a bunker in the game, which these tests load no models for: a right
    // click's ray and the damage sweep of an explosion find them by their boxes.
    static void GiveBox(ZEntity* entity, float side, float height) {
        const ZBoundAABB box(ZVector3(-side / 2.0f, 0.0f, -side / 2.0f), ZVector3(side / 2.0f, height, side / 2.0f));
        if (auto* building = dynamic_cast<ZGeneralEntity*>(entity)) {
            for (ZObject* state : building->GetTransitionEntities())
                if (auto* node = dynamic_cast<ZNode*>(state))
                    node->CopyBoundVolume(&box);
        } else {
            entity->CopyBoundVolume(&box);
        }
        entity->SetPO(entity->GetPosition(), entity->GetOrientation());
    }
    static bool Moving(ZEntity* unit) {
        const auto* mover = dynamic_cast<const ZMovableEntity*>(unit);
        return mover && mover->IsMoving();
    }
    static bool Offers(uint32_t command) { return (ZMisc::GetAvailableCommands() & command) != 0; }

    void TearDown() override {
        if (Zelkor::GetExistingInstance()) {
            ZelkorSetGameState(StateBefore);
            UnloadScenePaths();
            // The central object's global data takes the script host down with it.
            Host.reset();
            Zelkor::DeleteInstance();
        }
        CampaignLevelTest::TearDown();
    }
    // The game's camera over the mission: the central object's viewport looking down on `at` from the south and
    // above, on an 800 x 600 window, whose clicks give the player's orders while the mission plays.
    void ViewFromSouth(const ZVector3& at) {
        D3DXVECTOR3 eye(at.x, 60.0f, at.z - 42.0f), look(at.x, at.y, at.z), up(0.0f, 1.0f, 0.0f);
        D3DXMatrixLookAtRH(&View, &eye, &look, &up);
        D3DXMatrixPerspectiveFovRH(&Projection, 0.8f, float(CameraWindow::Width) / float(CameraWindow::Height), 1.0f,
                                   400.0f);
        Zelkor& engine = Zelkor::GetInstance();
        engine.CreateViewPort(ZVT_GAME, new CameraWindow(View, Projection));
        engine.SetPlayingStatus(true);
        StateBefore = ZelkorGetGameState();
        ZelkorSetGameState(ZGS_PLAYING);
    }
    // The window point where the world point shows.
    ZVector3 OnScreen(const ZVector3& world) const {
        const D3DVIEWPORT9 screen{0, 0, CameraWindow::Width, CameraWindow::Height, 0.0f, 1.0f};
        const D3DXVECTOR3 point(world.x, world.y, world.z);
        D3DXVECTOR3 at;
        D3DXVec3Project(&at, &point, &screen, &Projection, &View, nullptr);
        return {at.x, at.y, at.z};
    }

    D3DXMATRIX View, Projection;
    int32_t StateBefore = 0;
};

// Quarry Road: the engineer walks up to the mines on the road, which he spots on his way (the anti-personnel mine
// too, though the anti-vehicle one lies nearer), and is ordered with the panel's Demine button and a right click on
// a mine's mark: on the rim of the anti-vehicle mine's mark, on the middle of the anti-personnel mine's, and where
// the anti-personnel mine's mark overlaps that of the anti-vehicle mine listed before it, nearer the anti-personnel
// mine. He lifts the mine nearest the click within seconds of reaching it; its mark goes from the ground and the
// minimap (both draw only mines not yet lifted); he and the others stay unhurt, and the other mines stay.
TEST_F(CampaignOrdersTest, AnEngineerOrderedOntoASpottedMineLiftsIt) {
    const struct {
        const char* Name;
        float MineX, MineZ;
        float ClickX, ClickZ; // the click's offset from the mine
        float ApproachX, ApproachZ;
        size_t Marks; // the marks the click lies on: the mine's, and that of a mine listed before it
    } cases[] = {{"anti-vehicle mine, clicked on its mark's rim", 50.0f, 56.0f, 1.8f, 0.0f, 46.0f, 50.0f, 1},
                 {"anti-personnel mine, clicked on its middle", 58.0f, 58.0f, 0.0f, 0.0f, 54.0f, 52.0f, 1},
                 {"anti-personnel mine, clicked where the mark of a mine listed before it overlaps", 58.0f, 58.0f,
                  -0.8f, 0.8f, 54.0f, 52.0f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        Load("Vardane - Quarry Road - Alpha.map");
        ZEntity* engineer = Named(u"squad_1");
        ASSERT_NE(engineer, nullptr);
        ASSERT_NE(dynamic_cast<ZActiveEntity*>(engineer)->GetAvailableCommands() & ZUC_DEMINE, 0u)
            << "the squad's engineer";
        ZLandMineManager& mines = ZLandMineManager::GetInstance();
        ZLandMine* mine = nullptr;
        for (int32_t i = 0; i < mines.GetMineCount(); ++i)
            if (Flat(mines.GetMineIndexed(i)->GetPosition(), ZVector3(c.MineX, 0.0f, c.MineZ)) < 1.0f)
                mine = mines.GetMineIndexed(i);
        ASSERT_NE(mine, nullptr);
        // The mines whose marks the click lies on, in the order the mines are listed: the nearest need not be first.
        const ZVector3 click(c.MineX + c.ClickX, 0.0f, c.MineZ + c.ClickZ);
        std::vector<ZLandMine*> marked;
        for (int32_t i = 0; i < mines.GetMineCount(); ++i)
            if (Flat(mines.GetMineIndexed(i)->GetPosition(), click) <= mines.GetMineIndexed(i)->GetMarkSize())
                marked.push_back(mines.GetMineIndexed(i));
        ASSERT_EQ(marked.size(), c.Marks);
        ASSERT_EQ(marked.back(), mine) << "the click lies on the mine's mark, listed last of those it lies on";
        const std::vector<ZEntity*> squad = Player(LocalSide)->GetUnits();

        SelectOnly({engineer});
        RightClickAt(c.ApproachX, c.ApproachZ);
        ASSERT_LE(StepUntil([&] { return mine->IsVisible() && !Moving(engineer); }, Minute), Minute)
            << "the engineer spots the mine on his way; he stands at " << engineer->GetPosition().x << ", "
            << engineer->GetPosition().z << (engineer->IsDead() ? ", dead" : "") << ", the mine seen "
            << mine->IsVisible() << " removed " << mine->IsRemoved();
        ZMisc::SetDefaultAction(ZUC_DEMINE);
        RightClickAt(click.x, click.z);
        const int32_t steps = StepUntil([&] { return mine->IsRemoved(); }, Minute);
        ASSERT_LE(steps, Minute) << "the engineer stands " << Flat(engineer->GetPosition(), mine->GetPosition())
                                 << " from the mine";
        EXPECT_LE(steps, 400) << "a walk of a few metres and five seconds' work";
        EXPECT_LE(Flat(engineer->GetPosition(), mine->GetPosition()), 2.0f);
        for (ZEntity* unit : squad) {
            EXPECT_FALSE(unit->IsDead()) << Win::Utf16ToUtf8(unit->GetScriptName());
            EXPECT_EQ(unit->GetHealth(), 100.0f) << Win::Utf16ToUtf8(unit->GetScriptName());
        }
        int32_t left = 0;
        for (int32_t i = 0; i < mines.GetMineCount(); ++i)
            left += mines.GetMineIndexed(i)->IsRemoved() ? 0 : 1;
        EXPECT_EQ(left, mines.GetMineCount() - 1) << "the other mines lie where they were";
    }
}

// Depot's transport helicopter and Quarry Road's jeep, each with a crew of two aboard: the helicopter, seen empty
// first (its crew from the level taken off, handed to the player empty) and crewed by two raiders, hovers over the
// raid's start, at least ten metres up, and two more raiders board it; three soldiers board the jeep. They are ordered
// onto it as a right click on it with the enter pointer orders them. Unload is offered only while someone beyond the
// crew is aboard: with the crew alone the order puts nobody out, and the carrier stays the player's. The carrier is
// then sent elsewhere, and Unload there puts the soldiers down on the ground beside it; the crew it needs to move and
// fire stays.
TEST_F(CampaignOrdersTest, SoldiersBoardAHoveringHelicopterAndAJeepAndAreUnloadedWhereItWent) {
    const struct {
        const char* Level;
        const char16_t* Carrier;
        std::vector<std::u16string> Crew; // put aboard here in place of the level's crew
        std::vector<std::u16string> Riders;
        ZVector3 Destination;
    } cases[] = {{"Veved - Depot - Alpha.map",
                  u"raid_helicopter",
                  {u"raid_1", u"raid_2"},
                  {u"raid_3", u"raid_4"},
                  ZVector3(80.0f, 0.0f, 40.0f)},
                 {"Vardane - Quarry Road - Alpha.map",
                  u"squad_5",
                  {},
                  {u"squad_2", u"squad_3", u"squad_4"},
                  ZVector3(44.0f, 0.0f, 50.0f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Level);
        Restart();
        Load(c.Level);
        ZEntity* carrier = Named(c.Carrier);
        ASSERT_NE(carrier, nullptr);
        std::vector<ZEntity*> riders;
        for (const std::u16string& name : c.Riders) {
            riders.push_back(Named(name.c_str()));
            ASSERT_NE(riders.back(), nullptr);
        }
        std::vector<ZEntity*> kept = riders;
        kept.push_back(carrier);
        for (const std::u16string& name : c.Crew)
            kept.push_back(Named(name.c_str()));
        LeaveOnly(kept);
        ZSceneManager& scene = ZSceneManager::GetInstance();
        ZTerrain* terrain = scene.GetMap();
        if (!c.Crew.empty()) {
            const std::vector<ZEntity*> levelCrew = carrier->GetPassengers();
            for (ZEntity* member : levelCrew)
                scene.RemoveEntity(member);
            // Left empty it passed to no side; a mission's script may hand it to the player so.
            carrier->Captured(int32_t(LocalSide));
            SelectOnly({carrier});
            ASSERT_EQ(scene.SelectedObjectCount(), 1) << "the player's empty carrier selected";
            EXPECT_TRUE(Offers(ZUC_MOVE));
            EXPECT_FALSE(Offers(ZUC_UNLOAD)) << "no Unload while nobody is aboard";
            for (const std::u16string& name : c.Crew)
                ASSERT_TRUE(dynamic_cast<ZHumanEntity*>(Named(name.c_str()))->InstantEnterObject(carrier));
            SelectOnly({carrier});
            RightClickAt(46.0f, 40.0f);
            ASSERT_LE(
                StepUntil([&] { return Flat(carrier->GetPosition(), ZVector3(46, 0, 40)) < 3.0f && !Moving(carrier); },
                          Minute),
                Minute);
            const ZVector3 at = carrier->GetPosition();
            ASSERT_GE(at.y - terrain->GetHeight(at.x, at.z), 10.0f) << "the helicopter hovers";
        }
        const std::vector<ZEntity*> crew = carrier->GetPassengers();
        ASSERT_EQ(crew.size(), 2u);
        SelectOnly({carrier});
        EXPECT_FALSE(Offers(ZUC_UNLOAD)) << "no Unload with only the crew aboard";
        auto* active = dynamic_cast<ZActiveEntity*>(carrier);
        ASSERT_NE(active, nullptr);
        static_cast<void>(active->ProcessCommand(ZUC_UNLOAD));
        EXPECT_EQ(carrier->GetPassengers(), crew) << "the crew stays aboard";
        EXPECT_EQ(SideOfObjID(carrier->GetObjID()), LocalSide) << "the carrier stays the player's";

        scene.DeSelect(nullptr);
        for (ZEntity* rider : riders)
            scene.Select(rider, false);
        ZMisc::ResetDefaultAction();
        ZMisc::SetActionOverride(PO_OWN_ENTITY, carrier);
        ASSERT_EQ(ZMisc::GetAction(), uint32_t(ZUC_ENTER)) << "the enter pointer over the carrier";
        ZMisc::UnitEnterSelected(carrier);
        const auto aboard = [&] {
            return std::all_of(riders.begin(), riders.end(), [&](ZEntity* r) { return r->GetCarrier() == carrier; });
        };
        ASSERT_LE(StepUntil(aboard, Minute), Minute) << "the soldiers board";
        EXPECT_EQ(carrier->GetPassengers().size(), crew.size() + riders.size());
        ASSERT_EQ(scene.SelectedObjectCount(), 1);
        EXPECT_EQ(scene.GetSelectedObject(0), carrier) << "the carrier selected in their place";
        EXPECT_TRUE(Offers(ZUC_UNLOAD)) << "Unload with soldiers aboard beyond the crew";

        RightClickAt(c.Destination.x, c.Destination.z);
        ASSERT_LE(
            StepUntil([&] { return Flat(carrier->GetPosition(), c.Destination) < 4.0f && !Moving(carrier); }, Minute),
            Minute)
            << "the carrier stands at " << carrier->GetPosition().x << ", " << carrier->GetPosition().z;
        static_cast<void>(active->ProcessCommand(ZUC_UNLOAD));
        for (int32_t step = 0; step < 20; ++step)
            RunSceneFrame(Step);
        for (ZEntity* rider : riders) {
            EXPECT_EQ(rider->GetCarrier(), nullptr) << "out";
            const ZVector3 at = rider->GetPosition();
            EXPECT_LT(Flat(at, carrier->GetPosition()), 8.0f) << "put down beside the carrier";
            EXPECT_NEAR(at.y, terrain->GetHeight(at.x, at.z), 0.5f) << "on the ground";
        }
        for (ZEntity* member : crew)
            EXPECT_EQ(member->GetCarrier(), carrier) << "the crew stays aboard";
    }
}

// The jeep of the tutorial and of Quarry Road, right-clicked through the game's camera by the player whose soldiers
// are selected, the pointer come onto the jeep from open ground just before the click, before the scene's pick under
// the cursor (every fourth frame) has seen it: the soldiers board at the first click, rather than walking up beside
// the jeep as a move there would take them.
TEST_F(CampaignOrdersTest, ARightClickOnTheOwnJeepBoardsTheSelectedSoldiersAtOnce) {
    const struct {
        const char* Level;
        const char16_t* Jeep;
        std::vector<std::u16string> Riders;
    } cases[] = {{"Tutorial.map", u"recruit_jeep", {u"recruit_1", u"recruit_2", u"recruit_3"}},
                 {"Vardane - Quarry Road - Alpha.map", u"squad_5", {u"squad_2", u"squad_3"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Level);
        Restart();
        Load(c.Level);
        ZEntity* jeep = Named(c.Jeep);
        ASSERT_NE(jeep, nullptr);
        std::vector<ZEntity*> riders;
        for (const std::u16string& name : c.Riders) {
            riders.push_back(Named(name.c_str()));
            ASSERT_NE(riders.back(), nullptr);
        }
        const size_t crew = jeep->GetPassengers().size();
        ViewFromSouth(jeep->GetPosition());
        ZSceneManager& scene = ZSceneManager::GetInstance();
        scene.DeSelect(nullptr);
        for (ZEntity* rider : riders)
            scene.Select(rider, false);
        Zelkor::UpdateSelectionActions();
        const ZVector3 ground = OnScreen(jeep->GetPosition() + ZVector3(6.0f, 0.0f, 0.0f));
        scene.UpdateCursorPick(int32_t(ground.x), int32_t(ground.y));
        ASSERT_EQ(scene.GetEntityUnderMouse(), nullptr) << "the pointer rested on open ground";
        ASSERT_EQ(ZelkorEngineHover(), 0);
        const ZVector3 onJeep = OnScreen(jeep->GetPosition());
        ASSERT_EQ(ZelkorEngineClick(uint32_t(onJeep.x), uint32_t(onJeep.y), 1), 0);
        const auto aboard = [&] {
            return std::all_of(riders.begin(), riders.end(), [&](ZEntity* r) { return r->GetCarrier() == jeep; });
        };
        EXPECT_LE(StepUntil(aboard, Minute), Minute) << "the soldiers board at the first click";
        EXPECT_EQ(jeep->GetPassengers().size(), crew + riders.size());
    }
}

// An enemy bunker with its crew aboard, right-clicked with the attack pointer by a rocket soldier standing below the
// rise it holds: High Pass's and Pine Ridge's. His rockets leave from his shoulder from the first (not from his
// feet, where the first one would blow up). Hit after hit the bunker loses health; below a fifth its crew leaves it
// (and is fought apart: taken off here), and the bunker, abandoned to no side, falls to the Attack button and a right
// click on it. The soldier is not hurt by his own rockets (the bunker's crew holds its fire).
TEST_F(CampaignOrdersTest, ARightClickOnAnEnemyBunkerAttacksItUntilItIsDestroyed) {
    const struct {
        const char* Level;
        const char16_t* Bunker;
        const char16_t* Soldier;
        float X, Z;
    } cases[] = {{"Veved - High Pass - Alpha.map", u"pass_bunker", u"climbers_3", 66.5f, 80.5f},
                 {"Vardane - Pine Ridge - Alpha.map", u"bunker_west", u"squad_1", 54.5f, 82.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Level);
        Restart();
        Load(c.Level);
        auto* bunker = dynamic_cast<ZActiveEntity*>(Named(c.Bunker));
        ZEntity* soldier = Named(c.Soldier);
        ASSERT_NE(bunker, nullptr);
        ASSERT_NE(soldier, nullptr);
        ASSERT_EQ(bunker->GetPassengersCount(), 1) << "its crew aboard";
        const std::vector<ZEntity*> crew = bunker->GetPassengers();
        bunker->SetFireMode(ZFM_HOLD_FIRE);
        GiveBox(bunker, 4.0f, 2.5f);
        LeaveOnly({bunker, soldier});
        PlaceAt(soldier, c.X, c.Z);
        RunSceneFrame(Step);
        auto* launcher = dynamic_cast<ZRocketLauncher*>(dynamic_cast<ZActiveEntity*>(soldier)->GetWeapon(0));
        ASSERT_NE(launcher, nullptr);
        ZVector3 rest;
        ASSERT_TRUE(launcher->GetRocketPosition(0, rest));
        EXPECT_EQ(rest, dynamic_cast<ZHumanEntity*>(soldier)->GetFireOrigin())
            << "fired from the shoulder from the first";
        SelectOnly({soldier});
        RightClickOn(bunker, PO_OTHER_ENTITY);
        ASSERT_LE(StepUntil([&] { return bunker->IsDead() || bunker->GetPassengersCount() == 0; }, 2 * Minute),
                  2 * Minute)
            << "the bunker's health is " << bunker->GetHealth();
        if (!bunker->IsDead()) {
            EXPECT_LT(bunker->GetHealth(), 20.0f);
            for (ZEntity* member : crew)
                ZSceneManager::GetInstance().RemoveEntity(member);
            EXPECT_EQ(SideOfObjID(bunker->GetObjID()), NeutralSide);
            SelectOnly({soldier});
            ZMisc::SetDefaultAction(ZUC_ATTACK);
            RightClickOn(bunker, PO_OTHER_ENTITY);
            EXPECT_LE(StepUntil([&] { return bunker->IsDead(); }, Minute), Minute)
                << "the bunker's health is " << bunker->GetHealth();
        }
        EXPECT_EQ(soldier->GetHealth(), 100.0f);
    }
}

// Depot's two store houses and the fuel depot, Vardane's buildings, attacked by the raid's rocket soldier from beyond
// his reach as the player orders it through the game's camera, which looks down on them from the south: the panel's
// Attack and a left click on the roof's far edge, whose ray meets the ground behind the building; a right click on
// the roof with the pointer the hover gives over it, the attack's; and the panel's Attack with a right click. Each
// time he closes in and fires on the building until it is destroyed, through its damage states, and stays selected;
// the building shows its health bars while it is hit. The fall of all three is the mission's goal.
TEST_F(CampaignOrdersTest, TheAttackOrderOnABuildingDestroysItAndTheDepotsFallWinsTheRaid) {
    Load("Veved - Depot - Alpha.map");
    ZGeneralEntity* house = Building(u"store_1");
    ZGeneralEntity* otherHouse = Building(u"store_2");
    ZGeneralEntity* depot = Building(u"supply_depot");
    auto* soldier = dynamic_cast<ZActiveEntity*>(Named(u"raid_3"));
    ASSERT_NE(house, nullptr);
    ASSERT_NE(otherHouse, nullptr);
    ASSERT_NE(depot, nullptr);
    ASSERT_NE(soldier, nullptr);
    GiveBox(house, 6.0f, 4.0f);
    GiveBox(otherHouse, 6.0f, 4.0f);
    GiveBox(depot, 8.0f, 5.0f);
    LeaveOnly({soldier});
    PlaceAt(soldier, 58.5f, 50.5f);
    ViewFromSouth(ZVector3(64.0f, 0.0f, 102.0f));
    ZObjectiveItem* goal = ZSceneManager::GetInstance().GetObjectivesManager().Find(u"Destroy the depot");
    ASSERT_NE(goal, nullptr);

    enum class Order { PanelAndLeftClick, RightClickWithItsPointer, PanelAndRightClick };
    const struct {
        ZGeneralEntity* Target;
        float Height, Half;
        Order Given;
    } cases[] = {{house, 4.0f, 3.0f, Order::PanelAndLeftClick},
                 {otherHouse, 4.0f, 3.0f, Order::RightClickWithItsPointer},
                 {depot, 5.0f, 4.0f, Order::PanelAndRightClick}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Win::Utf16ToUtf8(c.Target->GetScriptName()));
        EXPECT_NE(goal->GetState(), ZOS_ACOMPLISHED);
        SelectOnly({soldier});
        const ZVector3 roof = OnScreen(c.Target->GetPosition() + ZVector3(0.0f, c.Height, c.Half - 0.5f));
        ZSceneManager::GetInstance().UpdateCursorPick(int32_t(roof.x), int32_t(roof.y));
        ASSERT_EQ(ZSceneManager::GetInstance().GetEntityUnderMouse(), c.Target) << "the pointer rests on it";
        if (c.Given != Order::RightClickWithItsPointer)
            ZMisc::SetDefaultAction(ZUC_ATTACK);
        ASSERT_EQ(ZelkorEngineHover(), 0);
        EXPECT_EQ(ZMisc::GetPointer(), int32_t(ZPK_ATTACK));
        EXPECT_EQ(ZMisc::GetAction(), uint32_t(ZUC_ATTACK));
        ASSERT_EQ(ZelkorEngineClick(uint32_t(roof.x), uint32_t(roof.y), c.Given == Order::PanelAndLeftClick ? 0 : 1),
                  0);
        EXPECT_EQ(ZSceneManager::GetInstance().SelectedObjectCount(), 1) << "the soldier stays selected";
        bool damaged = false, barsShown = false;
        const int32_t steps = StepUntil(
            [&] {
                damaged = damaged || (c.Target->GetHealth() < 100.0f && !c.Target->IsDead());
                barsShown = barsShown || (c.Target->IsUnderFire() && !c.Target->IsDead());
                return c.Target->IsDead();
            },
            2 * Minute);
        EXPECT_LE(steps, 2 * Minute) << "its health is " << c.Target->GetHealth() << "; the soldier stands at "
                                     << soldier->GetPosition().x << ", " << soldier->GetPosition().z;
        EXPECT_TRUE(damaged) << "hit after hit";
        EXPECT_TRUE(barsShown) << "its bars show while it is hit";
        EXPECT_EQ(c.Target->GetHealth(), 0.0f);
    }
    EXPECT_FALSE(soldier->IsDead());
    EXPECT_LE(StepUntil([&] { return goal->GetState() == ZOS_ACOMPLISHED; }, 100), 100)
        << "the mission's condition sees the depot destroyed";
}

// The tutorial's six recruits, bunched by the range tower and on the sand square, ordered with the panel's Attack and
// a right click onto the old store: each closes to his weapon's reach of it, and one whose line of fire a squad mate
// stands in walks on until he sees it, also where he walked toward it once before, so that every one of them fires
// (at least half as many rounds as the busiest); the store falls, and the fire stops at its ruin. The recruits'
// weapons fire every half second (one round a shot, without reloading), whatever the roster's rates are.
TEST_F(CampaignOrdersTest, EverySoldierOfASquadOrderedOntoAHouseFiresUntilItFallsAndNotAtItsRuin) {
    const struct {
        const char* Name;
        float X, Z;
    } spots[] = {{"by the range tower", 60.0f, 84.0f}, {"on the sand square", 40.0f, 50.0f}};
    // The rounds each weapon holds, as its "Ammunition" says.
    constexpr int32_t Rounds = 1000;
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.Name);
        Restart();
        Load("Tutorial.map");
        ZGeneralEntity* house = Building(u"old_store");
        ASSERT_NE(house, nullptr);
        GiveBox(house, 6.0f, 4.0f);
        std::vector<ZActiveEntity*> squad;
        for (const char16_t* name :
             {u"recruit_1", u"recruit_2", u"recruit_3", u"recruit_4", u"recruit_5", u"recruit_6"}) {
            squad.push_back(dynamic_cast<ZActiveEntity*>(Named(name)));
            ASSERT_NE(squad.back(), nullptr);
        }
        LeaveOnly({squad.begin(), squad.end()});
        ZSceneManager::GetInstance().DeSelect(nullptr);
        for (size_t i = 0; i < squad.size(); ++i) {
            PlaceAt(squad[i], spot.X + float(i % 3) * 1.5f, spot.Z + float(i / 3) * 1.5f);
            for (int32_t w = 0; w < squad[i]->GetWeaponsCount(); ++w) {
                ZWeaponEntity* weapon = squad[i]->GetWeapon(w);
                ASSERT_TRUE(weapon->SetProperty(u"FireRate", u"0.5", true));
                ASSERT_TRUE(weapon->SetProperty(u"Ammunition", u"1000", true));
                weapon->GetAmmunition() = weapon->GetMaxAmmunition();
            }
            ZSceneManager::GetInstance().Select(squad[i], false);
        }
        RunSceneFrame(Step);
        ZMisc::SetDefaultAction(ZUC_ATTACK);
        RightClickOn(house, PO_OTHER_ENTITY);
        // The rounds each soldier has fired, read from his weapons' ammunition; the squad's sum.
        std::vector<int32_t> fired(squad.size(), 0);
        const auto countRounds = [&] {
            int32_t all = 0;
            for (size_t i = 0; i < squad.size(); ++i) {
                fired[i] = 0;
                for (int32_t w = 0; w < squad[i]->GetWeaponsCount(); ++w)
                    fired[i] += Rounds - squad[i]->GetWeapon(w)->GetAmmunition();
                all += fired[i];
            }
            return all;
        };
        ASSERT_LE(StepUntil([&] { return house->IsDead(); }, 4 * Minute), 4 * Minute)
            << "the store's health is " << house->GetHealth();
        const int32_t atTheFall = countRounds();
        const int32_t most = *std::max_element(fired.begin(), fired.end());
        for (size_t i = 0; i < squad.size(); ++i)
            EXPECT_GE(fired[i] * 2, most) << Win::Utf16ToUtf8(squad[i]->GetScriptName()) << " fired " << fired[i]
                                          << " rounds, from " << Flat(squad[i]->GetPosition(), house->GetPosition());
        for (int32_t step = 0; step < 10 * 20; ++step)
            RunSceneFrame(Step);
        EXPECT_EQ(countRounds(), atTheFall) << "no round at the ruin";
    }
}

// Dam Works' rifleman is sent toward the crest and stopped on the way; the same order again takes him there.
TEST_F(CampaignOrdersTest, AMoveOrderRepeatingAGoalNotYetReachedIsCarriedOut) {
    Load("Vardane - Dam Works - Alpha.map");
    ZEntity* soldier = Named(u"squad_1");
    ASSERT_NE(soldier, nullptr);
    const ZVector3 crest(70.0f, 0.0f, 60.0f);
    SelectOnly({soldier});
    RightClickAt(crest.x, crest.z);
    ASSERT_LE(StepUntil([&] { return Moving(soldier); }, 100), 100);
    for (int32_t step = 0; step < 10; ++step)
        RunSceneFrame(Step);
    ZMisc::UnitStopAllActions();
    ASSERT_LE(StepUntil([&] { return !Moving(soldier); }, 100), 100);
    const float stopped = Flat(soldier->GetPosition(), crest);
    ASSERT_GT(stopped, 3.0f);
    RightClickAt(crest.x, crest.z);
    EXPECT_LE(StepUntil([&] { return Flat(soldier->GetPosition(), crest) < 1.5f; }, Minute), Minute)
        << "he stopped " << stopped << " from the crest and stands " << Flat(soldier->GetPosition(), crest)
        << " from it";
}

// A unit with a ranged weapon ordered to attack an enemy beyond its reach, with the panel's Attack and a right click:
// Red Valley's rocket launcher on a tank of the platoon, High Pass's sniper on a rifleman on the western cliff, Signal
// Hill's sniper on a rifleman of the post by the tower. It closes in until the enemy is within its weapon's reach,
// fires from there and comes no nearer, never within the enemy's own reach, until the enemy is out of the fight. The
// enemy holds his fire and his ground.
TEST_F(CampaignOrdersTest, ARangedUnitOrderedOntoAFarEnemyFiresFromWithinItsReach) {
    const struct {
        const char* Level;
        const char16_t* Attacker;
        const char16_t* Enemy;
        float X, Z; // where the attacker starts
        float Reach, EnemyReach;
    } cases[] = {{"Veved - Red Valley - Alpha.map", u"armour_4", u"platoon_1", 122.0f, 90.0f, 70.0f, 40.0f},
                 {"Veved - High Pass - Alpha.map", u"climbers_1", u"cliff_1", 60.0f, 16.0f, 45.0f, 25.0f},
                 {"Vardane - Signal Hill - Alpha.map", u"squad_3", u"hill_1", 40.0f, 30.0f, 45.0f, 25.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Level);
        Restart();
        Load(c.Level);
        auto* attacker = dynamic_cast<ZActiveEntity*>(Named(c.Attacker));
        auto* enemy = dynamic_cast<ZActiveEntity*>(Named(c.Enemy));
        ASSERT_NE(attacker, nullptr);
        ASSERT_NE(enemy, nullptr);
        ASSERT_NEAR(attacker->GetMinMaxWeaponRange().y, c.Reach, 0.01f);
        enemy->SetFireMode(ZFM_HOLD_FIRE);
        LeaveOnly({attacker, enemy});
        PlaceAt(attacker, c.X, c.Z);
        RunSceneFrame(Step);
        const float start = Flat(attacker->GetPosition(), enemy->GetPosition());
        ASSERT_GT(start, c.Reach + 5.0f) << "the enemy stands beyond the weapon's reach";
        SelectOnly({attacker});
        ZMisc::SetDefaultAction(ZUC_ATTACK);
        RightClickOn(enemy, PO_OTHER_ENTITY);
        float closest = start;
        float firedFrom = -1.0f;
        const int32_t steps = StepUntil(
            [&] {
                ZSceneManager::GetInstance().GetMap()->UpdateFogAndMiniMap();
                closest = std::min(closest, Flat(attacker->GetPosition(), enemy->GetPosition()));
                if (firedFrom < 0.0f && enemy->GetHealth() < 100.0f)
                    firedFrom = Flat(attacker->GetPosition(), enemy->GetPosition());
                return enemy->IsDead() || enemy->IsDisabled();
            },
            2 * Minute);
        EXPECT_LE(steps, 2 * Minute) << "the enemy's health is " << enemy->GetHealth() << "; the attacker came within "
                                     << closest;
        EXPECT_GT(firedFrom, 0.0f) << "hit";
        EXPECT_LE(firedFrom, c.Reach) << "from within the weapon's reach";
        EXPECT_GT(closest, c.EnemyReach) << "and never within the enemy's";
        EXPECT_FALSE(attacker->IsDead());
    }
}

// Red Valley's rocket launcher 55 from a tank of the platoon, within its rockets' reach, right-clicked on the tank
// through the game's camera, which looks down on it from the south, with the pointer the hover gives over it: the
// move pointer while the fog hides the tank (the click's ray still meets it), the attack pointer while it is shown
// where it fired from. Either way the launcher fires on it from where it stands, where the move onto the tank drove
// it up to the tank's guns. The tank holds its fire and its ground.
TEST_F(CampaignOrdersTest, ARangedUnitOrderedOntoAnEnemyWithinItsReachFiresFromWhereItStands) {
    const struct {
        const char* Name;
        bool Shown;
    } cases[] = {{"hidden by the fog", false}, {"shown where it fired from", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        Load("Veved - Red Valley - Alpha.map");
        auto* launcher = dynamic_cast<ZActiveEntity*>(Named(u"armour_4"));
        auto* tank = dynamic_cast<ZActiveEntity*>(Named(u"platoon_1"));
        ASSERT_NE(launcher, nullptr);
        ASSERT_NE(tank, nullptr);
        tank->SetFireMode(ZFM_HOLD_FIRE);
        LeaveOnly({launcher, tank});
        const ZVector3 at = tank->GetPosition();
        PlaceAt(launcher, at.x, at.z - 55.0f);
        ASSERT_GT(launcher->GetMinMaxWeaponRange().y, 55.0f) << "within the rockets' reach";
        ViewFromSouth(at);
        if (c.Shown)
            tank->RevealUntil(ZelkorGameGetTimeElapsed() + 5.0f);
        for (int32_t step = 0; step < 8; ++step) {
            ZSceneManager::GetInstance().GetMap()->UpdateFogAndMiniMap();
            RunSceneFrame(Step);
        }
        ASSERT_EQ(tank->IsFlagSet(ZEF_VISIBLE), c.Shown);
        SelectOnly({launcher});
        const ZVector3 start = launcher->GetPosition();
        const ZVector3 onTank = OnScreen(at + ZVector3(0.0f, 1.0f, 0.0f));
        ZSceneManager::GetInstance().UpdateCursorPick(int32_t(onTank.x), int32_t(onTank.y));
        ASSERT_EQ(ZelkorEngineHover(), 0);
        EXPECT_EQ(ZMisc::GetPointer(), int32_t(c.Shown ? ZPK_ATTACK : ZPK_MOVE));
        ASSERT_EQ(ZelkorEngineClick(uint32_t(onTank.x), uint32_t(onTank.y), 1), 0);
        float farthest = 0.0f;
        const int32_t steps = StepUntil(
            [&] {
                ZSceneManager::GetInstance().GetMap()->UpdateFogAndMiniMap();
                farthest = std::max(farthest, Flat(launcher->GetPosition(), start));
                return tank->GetHealth() < 100.0f;
            },
            Minute);
        EXPECT_LE(steps, Minute) << "hit";
        EXPECT_LT(farthest, 1.0f) << "from where it stood";
    }
}

// A rocket soldier ordered with the panel's Attack and a right click onto an enemy bunker beyond his reach: Pine
// Ridge's two bunkers on the ridge's slope, from the south and the south-west, and High Pass's bunker in the pass,
// each from below. He closes in until the bunker is within his launcher's reach, which is a little longer than the
// bunker's machine gun's, and his rockets strike it from there: they flew along the line to it into the ridge's
// slope before it, and fell short. He never walks into the machine gun's reach. The bunker, as its model is, stands
// 1.5 high; its crew holds its fire.
TEST_F(CampaignOrdersTest, ARocketSoldierOrderedOntoAFarBunkerFiresFromBeyondItsGunsReach) {
    const struct {
        const char* Level;
        const char16_t* Bunker;
        const char16_t* Soldier;
        float X, Z; // where the soldier starts
    } cases[] = {{"Vardane - Pine Ridge - Alpha.map", u"bunker_east", u"squad_1", 72.0f, 44.0f},
                 {"Vardane - Pine Ridge - Alpha.map", u"bunker_east", u"squad_1", 36.0f, 40.0f},
                 {"Vardane - Pine Ridge - Alpha.map", u"bunker_west", u"squad_1", 50.0f, 48.0f},
                 {"Veved - High Pass - Alpha.map", u"pass_bunker", u"climbers_3", 66.0f, 60.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Level);
        Restart();
        Load(c.Level);
        auto* bunker = dynamic_cast<ZActiveEntity*>(Named(c.Bunker));
        auto* soldier = dynamic_cast<ZActiveEntity*>(Named(c.Soldier));
        ASSERT_NE(bunker, nullptr);
        ASSERT_NE(soldier, nullptr);
        const float reach = soldier->GetMinMaxWeaponRange().y;
        const float gunReach = bunker->GetMinMaxWeaponRange().y;
        ASSERT_GT(reach, gunReach) << "the launcher outreaches the bunker's gun";
        bunker->SetFireMode(ZFM_HOLD_FIRE);
        GiveBox(bunker, 4.0f, 1.5f);
        LeaveOnly({bunker, soldier});
        PlaceAt(soldier, c.X, c.Z);
        RunSceneFrame(Step);
        const float start = Flat(soldier->GetPosition(), bunker->GetPosition());
        ASSERT_GT(start, reach + 5.0f) << "the bunker stands beyond the launcher's reach";
        const float health = bunker->GetHealth();
        SelectOnly({soldier});
        ZMisc::SetDefaultAction(ZUC_ATTACK);
        RightClickOn(bunker, PO_OTHER_ENTITY);
        float closest = start;
        float firedFrom = -1.0f;
        StepUntil(
            [&] {
                ZSceneManager::GetInstance().GetMap()->UpdateFogAndMiniMap();
                closest = std::min(closest, Flat(soldier->GetPosition(), bunker->GetPosition()));
                if (firedFrom < 0.0f && bunker->GetHealth() < health)
                    firedFrom = Flat(soldier->GetPosition(), bunker->GetPosition());
                return firedFrom > 0.0f && !Moving(soldier);
            },
            Minute);
        EXPECT_GT(firedFrom, 0.0f) << "hit; the soldier came within " << closest;
        EXPECT_LE(firedFrom, reach) << "from within the launcher's reach";
        EXPECT_GT(closest, gunReach) << "and never within the bunker gun's";
        EXPECT_EQ(soldier->GetHealth(), 100.0f);
    }
}

// Dam Works' sentry truck driven onto the crest and deployed there with the panel's Deploy: it sets up where it
// stopped on the crest, and once deploying has begun the panel offers Deploy no more, also after the selection is
// made again; it was offered while the truck stood undeployed.
TEST_F(CampaignOrdersTest, TheSentryTruckDeploysOnTheCrestAndDeployIsOfferedNoMore) {
    Load("Vardane - Dam Works - Alpha.map");
    auto* truck = dynamic_cast<ZActiveEntity*>(Named(u"squad_5"));
    ASSERT_NE(truck, nullptr);
    ASSERT_TRUE(truck->IsDeployable());
    const ZVector3 crest(64.0f, 0.0f, 60.0f);
    SelectOnly({truck});
    EXPECT_TRUE(Offers(ZUC_DEPLOY));
    RightClickAt(crest.x, crest.z);
    ASSERT_LE(StepUntil([&] { return Moving(truck); }, 100), 100);
    ASSERT_LE(StepUntil([&] { return !Moving(truck); }, Minute), Minute);
    const ZVector3 stopped = truck->GetPosition();
    EXPECT_LE(Flat(stopped, crest), 4.0f) << "the truck stopped at " << stopped.x << ", " << stopped.z;
    (void)truck->ProcessCommand(ZUC_DEPLOY);
    EXPECT_FALSE(Offers(ZUC_DEPLOY)) << "deploying";
    ASSERT_LE(StepUntil([&] { return truck->GetDeploymentStatus() == ZDS_DEPLOYED; }, Minute), Minute);
    EXPECT_FALSE(Offers(ZUC_DEPLOY)) << "deployed";
    SelectOnly({truck});
    EXPECT_FALSE(Offers(ZUC_DEPLOY)) << "selected again";
    EXPECT_FALSE(Offers(ZUC_UNDEPLOY)) << "a sentry truck stays set up";
    EXPECT_LE(Flat(truck->GetPosition(), stopped), 0.01f) << "set up where it stopped";
}

} // namespace

// The tutorial's firing range: the whole squad, boxed as the first lesson teaches and sent to the firing line by the
// watch tower, holds its fire while the dummies stand there, since they neither fire nor move, so that no dummy lies
// fallen for a right click to send the squad onto the range; on the player's right click on each dummy it fires on
// it until it falls, and nobody comes within a grenade's blast of the dummies or is hurt.
TEST_F(CampaignOrdersTest, TheTutorialsRecruitsFireOnTheRangesDummiesFromTheFiringLineWhenOrdered) {
    Load("Tutorial.map");
    std::vector<ZEntity*> squad;
    for (const char16_t* name : {u"recruit_1", u"recruit_2", u"recruit_3", u"recruit_4", u"recruit_5", u"recruit_6"}) {
        squad.push_back(Named(name));
        ASSERT_NE(squad.back(), nullptr);
    }
    ZEntity* dummies[] = {Named(u"target_1"), Named(u"target_2")};
    ASSERT_NE(dummies[0], nullptr);
    ASSERT_NE(dummies[1], nullptr);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    scene.DeSelect(nullptr);
    for (ZEntity* recruit : squad)
        scene.Select(recruit, false);
    ZMisc::ResetDefaultAction();
    RightClickAt(66.0f, 82.0f);
    ASSERT_LE(StepUntil([&] { return std::none_of(squad.begin(), squad.end(), Moving); }, Minute), Minute);
    for (int32_t step = 0; step < Minute / 2; ++step)
        RunSceneFrame(Step);
    for (ZEntity* dummy : dummies)
        EXPECT_EQ(dummy->GetHealth(), 100.0f) << "the dummies stand until the player orders the attack";
    for (ZEntity* dummy : dummies) {
        SCOPED_TRACE(Win::Utf16ToUtf8(dummy->GetScriptName()));
        RightClickOn(dummy, PO_OTHER_ENTITY);
        EXPECT_LE(StepUntil([&] { return dummy->IsDead(); }, 2 * Minute), 2 * Minute);
    }
    for (ZEntity* recruit : squad) {
        SCOPED_TRACE(Win::Utf16ToUtf8(recruit->GetScriptName()));
        EXPECT_EQ(recruit->GetHealth(), 100.0f);
        for (ZEntity* dummy : dummies)
            EXPECT_GT(Flat(recruit->GetPosition(), dummy->GetPosition()), 4.0f) << "kept off the dummies";
    }
}

// The tutorial's engineer sent from his start straight up the track to the gravel pit walks over the mine on it,
// which is one against vehicles, unhurt; he marks it on his way, and it lies there still for him to lift.
TEST_F(CampaignOrdersTest, TheTutorialsEngineerWalksOverTheMineOnTheTrackUnhurt) {
    Load("Tutorial.map");
    ZEntity* engineer = Named(u"recruit_6");
    ASSERT_NE(engineer, nullptr);
    ZLandMineManager& mines = ZLandMineManager::GetInstance();
    ASSERT_EQ(mines.GetMineCount(), 1);
    ZLandMine* mine = mines.GetMineIndexed(0);
    SelectOnly({engineer});
    RightClickAt(98.0f, 32.0f);
    ASSERT_LE(StepUntil([&] { return Flat(engineer->GetPosition(), ZVector3(98, 0, 32)) < 3.0f && !Moving(engineer); },
                        2 * Minute),
              2 * Minute)
        << "he stands at " << engineer->GetPosition().x << ", " << engineer->GetPosition().z;
    EXPECT_EQ(engineer->GetHealth(), 100.0f);
    EXPECT_FALSE(mine->IsRemoved()) << "the mine waits to be lifted";
    EXPECT_TRUE(mine->IsVisible()) << "marked on his way";
}

// The tutorial's air strike called on the old jeep west of the dirt square, with the recruits where the lessons leave
// them: group 1 put down at the gravel pit, the engineer at the mine, the others at the firing line and on the dirt
// square's edge nearest the jeep. The jeep is wrecked within twenty seconds of the call, and nobody
// of the player's is hurt.
TEST_F(CampaignOrdersTest, TheTutorialsAirStrikeWrecksTheOldJeepSoonAndHurtsNoRecruit) {
    Load("Tutorial.map");
    const struct {
        const char16_t* Recruit;
        float X, Z;
    } spots[] = {{u"recruit_1", 96.5f, 30.5f}, {u"recruit_2", 98.5f, 30.5f}, {u"recruit_3", 100.5f, 30.5f},
                 {u"recruit_4", 66.5f, 82.5f}, {u"recruit_5", 72.5f, 71.5f}, {u"recruit_6", 80.5f, 34.5f}};
    std::vector<ZEntity*> recruits;
    for (const auto& spot : spots) {
        recruits.push_back(Named(spot.Recruit));
        ASSERT_NE(recruits.back(), nullptr);
        PlaceAt(recruits.back(), spot.X, spot.Z);
    }
    ZEntity* jeep = Named(u"old_jeep");
    ASSERT_NE(jeep, nullptr);
    OptionsNow = 1000;
    ZSpecialOptions::SetClock(OptionsClock);
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    options.PreloadResources();
    options.SetSpecialOptionCount(ZSpecialOptions::SPECOPT_UCAV, 1);
    options.SelectSpecOption(ZSpecialOptions::SPECOPT_UCAV);
    options.ActivateSpecialOption(jeep->GetPosition());
    const int32_t steps = StepUntil(
        [&] {
            OptionsNow += uint32_t(Step * 1000.0f);
            return jeep->IsDead();
        },
        Minute);
    EXPECT_LE(steps, 400) << "the jeep's health is " << jeep->GetHealth();
    for (int32_t step = 0; step < Minute; ++step) {
        OptionsNow += uint32_t(Step * 1000.0f);
        RunSceneFrame(Step);
    }
    ZSpecialOptions::SetClock(nullptr);
    for (ZEntity* recruit : recruits)
        EXPECT_EQ(recruit->GetHealth(), 100.0f) << Win::Utf16ToUtf8(recruit->GetScriptName());
}

// Old Harbour's squad, boxed whole as a new player selects it (riflemen, a grenadier, the medic, the jeep and the
// repair truck), and a wounded soldier or the damaged jeep standing some fifteen metres off: the panel offers Heal and
// Repair to the squad, and Heal or Repair with a left click on the patient, or a right click on him with the pointer
// the hover gives over him, sends the medic or the repair truck to him, who brings him back to full health. The rest
// of the squad stays where it stood, the patient too: he is not sent to treat himself. A soldier standing against the
// harbour office's south wall is clicked on his body, whose ray goes on to the ground on the office's footprint: the
// click is his, not the office's.
TEST_F(CampaignOrdersTest, TheSquadsHealerGoesToAFarPatientAndHealsHimWhenTheWholeSquadIsOrdered) {
    enum class Order { PanelAndLeftClick, RightClickWithItsPointer };
    const struct {
        const char* Name;
        const char16_t* Patient;
        const char16_t* Healer;
        float X, Z;
        uint32_t Action;
        int32_t Pointer;
        Order Given;
        bool AgainstTheOffice = false; // (X, Z) then lies west and south of the office's footprint
    } cases[] = {
        {"a soldier, Heal and a left click", u"squad_1", u"squad_4", 86.5f, 47.5f, ZUC_HEAL, ZPK_HEAL,
         Order::PanelAndLeftClick},
        {"a soldier, a right click", u"squad_1", u"squad_4", 86.5f, 47.5f, ZUC_HEAL, ZPK_HEAL,
         Order::RightClickWithItsPointer},
        {"the jeep, Repair and a left click", u"squad_jeep", u"squad_repair", 104.5f, 60.5f, ZUC_REPAIR, ZPK_REPAIR,
         Order::PanelAndLeftClick},
        {"a soldier against a building's wall, Heal and a left click", u"squad_1", u"squad_4", 0.0f, 0.0f, ZUC_HEAL,
         ZPK_HEAL, Order::PanelAndLeftClick, true},
        {"a soldier against a building's wall, a right click", u"squad_1", u"squad_4", 0.0f, 0.0f, ZUC_HEAL, ZPK_HEAL,
         Order::RightClickWithItsPointer, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        Load("Vardane - Old Harbour - Alpha.map");
        ZEntity* patient = Named(c.Patient);
        auto* healer = dynamic_cast<ZActiveEntity*>(Named(c.Healer));
        ASSERT_NE(patient, nullptr);
        ASSERT_NE(healer, nullptr);
        std::vector<ZEntity*> squad;
        for (const char16_t* name : {u"squad_1", u"squad_2", u"squad_3", u"squad_4", u"squad_jeep", u"squad_repair"}) {
            squad.push_back(Named(name));
            ASSERT_NE(squad.back(), nullptr);
            GiveBox(squad.back(), squad.back()->GetEntityID() == ENTID_HUMAN ? 1.0f : 3.0f, 2.0f);
        }
        ZGeneralEntity* office = Building(u"harbour_office");
        ASSERT_NE(office, nullptr);
        GiveBox(office, 6.0f, 4.0f);
        float x = c.X, z = c.Z;
        if (c.AgainstTheOffice) {
            // The tile just south of the footprint's middle column.
            const ZDynamicMap* grid = ZSceneManager::GetInstance().GetMap()->GetDynamicMap();
            ZEntity* occupant = nullptr;
            const int32_t column = int32_t(office->GetPosition().x);
            int32_t row = int32_t(office->GetPosition().z);
            while (grid->GetObstacle(column, row - 1, &occupant) && occupant == office)
                --row;
            ASSERT_TRUE(grid->GetObstacle(column, row, &occupant) && occupant == office) << "the office's footprint";
            x = float(column) + 0.5f;
            z = float(row) - 0.5f;
        }
        PlaceAt(patient, x, z);
        patient->SetHealth(40.0f);
        std::vector<ZVector3> stood;
        for (ZEntity* unit : squad)
            stood.push_back(unit->GetPosition());
        ViewFromSouth(patient->GetPosition());
        ZSceneManager& scene = ZSceneManager::GetInstance();
        scene.DeSelect(nullptr);
        for (ZEntity* unit : squad)
            scene.Select(unit, false);
        Zelkor::UpdateSelectionActions();
        EXPECT_TRUE(Offers(c.Action)) << "the panel offers the order to the squad";
        const ZVector3 on = OnScreen(patient->GetPosition() + ZVector3(0.0f, 1.0f, 0.0f));
        if (c.AgainstTheOffice) {
            ZVector3 origin, direction, ground;
            ZEntity* occupant = nullptr;
            ASSERT_EQ(CameraWindow(View, Projection).Unproject(on.x, on.y, origin, direction), 0);
            ASSERT_EQ(scene.GetMap()->IntersectTerrain(origin, direction.Normalized(), ground), 0);
            ASSERT_TRUE(scene.GetMap()->GetDynamicMap()->GetObstacle(int32_t(ground.x), int32_t(ground.z), &occupant) &&
                        occupant == office)
                << "the ray through his body meets the ground on the office's footprint, at " << ground.x << ", "
                << ground.z;
        }
        scene.UpdateCursorPick(int32_t(on.x), int32_t(on.y));
        ASSERT_EQ(scene.GetEntityUnderMouse(), patient) << "the pointer rests on the patient";
        if (c.Given == Order::PanelAndLeftClick)
            ZMisc::SetDefaultAction(c.Action);
        ASSERT_EQ(ZelkorEngineHover(), 0);
        EXPECT_EQ(ZMisc::GetPointer(), c.Pointer);
        ASSERT_EQ(ZelkorEngineClick(uint32_t(on.x), uint32_t(on.y), c.Given == Order::PanelAndLeftClick ? 0u : 1u), 0);
        EXPECT_EQ(scene.SelectedObjectCount(), int32_t(squad.size())) << "the squad stays selected";
        const int32_t steps = StepUntil([&] { return patient->GetHealth() == 100.0f; }, 2 * Minute);
        EXPECT_LE(steps, 2 * Minute) << "the patient's health is " << patient->GetHealth() << "; the healer stands "
                                     << Flat(healer->GetPosition(), patient->GetPosition()) << " from him";
        EXPECT_LT(healer->GetPosition().Distance(patient->GetPosition()), healer->GetHealReach(*patient));
        for (size_t i = 0; i < squad.size(); ++i) {
            if (squad[i] == healer)
                continue;
            SCOPED_TRACE(Win::Utf16ToUtf8(squad[i]->GetScriptName()));
            EXPECT_LT(Flat(squad[i]->GetPosition(), stood[i]), 0.5f) << "stays where he stood";
            EXPECT_EQ(dynamic_cast<ZActiveEntity*>(squad[i])->GetHealTarget(), 0u) << "sent to treat nobody";
        }
    }
}

// Brevmark's first rank stands as the level places it: two tanks, the rocket launcher and the repair truck side by
// side, eight units apart. The first or second tank, damaged, is repaired by the truck, ordered alone or with the
// rank's vehicles boxed: it drives out of the rank and round to its patient, past the launcher beside it, where the
// ground a quarter of the way from the first tank lies between the tanks, too narrow for the truck; it brings the tank
// back to full health within a generous time, and the other vehicles stay where they stood.
TEST_F(CampaignOrdersTest, TheRepairTruckRepairsATankFartherAlongItsRank) {
    const struct {
        const char* Name;
        const char16_t* Patient;
        bool RankSelected;
    } cases[] = {
        {"the first tank, the truck alone", u"army_1", false},
        {"the first tank, the rank's vehicles", u"army_1", true},
        {"the second tank, the truck alone", u"army_2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        Load("Veved - Brevmark - Alpha.map");
        std::vector<ZEntity*> rank;
        for (const char16_t* name : {u"army_1", u"army_2", u"army_3", u"army_4"}) {
            rank.push_back(Named(name));
            ASSERT_NE(rank.back(), nullptr) << Win::Utf16ToUtf8(name);
        }
        ZEntity* patient = Named(c.Patient);
        auto* truck = dynamic_cast<ZActiveEntity*>(Named(u"army_4"));
        ASSERT_NE(truck, nullptr);
        ASSERT_EQ(truck->GetCommands() & ZUC_REPAIR, uint32_t(ZUC_REPAIR));
        patient->SetHealth(40.0f);
        std::vector<ZVector3> stood;
        for (ZEntity* unit : rank)
            stood.push_back(unit->GetPosition());
        ZSceneManager& scene = ZSceneManager::GetInstance();
        scene.DeSelect(nullptr);
        if (c.RankSelected) {
            for (ZEntity* unit : rank)
                scene.Select(unit, false);
        } else {
            scene.Select(truck, false);
        }
        ZMisc::SetDefaultAction(ZUC_REPAIR);
        RightClickOn(patient, PO_OWN_ENTITY);
        const int32_t steps = StepUntil([&] { return patient->GetHealth() == 100.0f; }, 2 * Minute);
        EXPECT_LE(steps, 2 * Minute) << "the tank's health is " << patient->GetHealth() << "; the truck stands at "
                                     << truck->GetPosition().x << ", " << truck->GetPosition().z << ", "
                                     << Flat(truck->GetPosition(), patient->GetPosition()) << " from it";
        for (size_t i = 0; i < rank.size(); ++i) {
            if (rank[i] == truck)
                continue;
            SCOPED_TRACE(Win::Utf16ToUtf8(rank[i]->GetScriptName()));
            EXPECT_LT(Flat(rank[i]->GetPosition(), stood[i]), 0.5f) << "stays where it stood";
        }
    }
}
