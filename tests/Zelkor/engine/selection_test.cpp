#include "tests/Zelkor/engine/selection_world.h"

#include "Zelkor/api/ZSelectionExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/scene/decals/ZRangeDecal.h"
#include "Zelkor/scene/world/ZMiniMap.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "tests/Zelkor/units/entities/test_weapon.h"
#include "tests/support/StubRenderDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <cmath>
#include <set>
#include <vector>

namespace {

class SelectionTest : public ::testing::Test {
protected:
    ZSceneManager& Scene() { return ZSceneManager::GetInstance(); }
    std::set<ZEntity*> Selected() {
        std::set<ZEntity*> out;
        for (int32_t i = 0; i < Scene().SelectionCount(); ++i)
            out.insert(Scene().GetSelectedObject(uint32_t(i)));
        return out;
    }
    // The window point over the middle of a unit's box.
    static ZVector3 Over(const ZEntity* unit) {
        return SelectionWorld::ScreenOf(unit->GetPosition() + ZVector3(0, 1, 0));
    }
    static void Click(const ZVector3& at, uint32_t button = 0) {
        EXPECT_EQ(ZelkorEngineClick(uint32_t(at.x), uint32_t(at.y), button), 0);
    }
    static void Box(const ZVector3& a, const ZVector3& b) {
        ZelkorSetSelectionBox(ZRect(int32_t(std::min(a.x, b.x)), int32_t(std::min(a.y, b.y)),
                                    int32_t(std::max(a.x, b.x)), int32_t(std::max(a.y, b.y))));
        EXPECT_EQ(ZelkorApplySelectionBox(), 0);
    }

    SelectionWorld World;
};

TEST_F(SelectionTest, ABoxSelectsTheOwnUnitsInsideIt) {
    ZEntity* inside[] = {World.AddUnit(ENTID_HUMAN, 250, 250), World.AddUnit(ENTID_HUMAN, 255, 256),
                         World.AddUnit(ENTID_CAR, 262, 252)};
    World.AddUnit(ENTID_HUMAN, 290, 250);
    World.AddUnit(ENTID_HUMAN, 256, 254, u"Rifleman", SelectionWorld::EnemySide);
    ZEntity* gone = World.AddUnit(ENTID_HUMAN, 258, 255);
    gone->SetDead(true);
    Box(SelectionWorld::ScreenOf({245, 0, 260}), SelectionWorld::ScreenOf({267, 0, 245}));
    EXPECT_EQ(Selected(), std::set<ZEntity*>(std::begin(inside), std::end(inside)))
        << "the enemy, the dead and the unit outside stay out";
    for (ZEntity* unit : inside)
        EXPECT_TRUE(unit->IsFlagSet(ZEF_SELECTED));
    EXPECT_EQ(ZMisc::DefaultAction, uint32_t(ZUC_MOVE));
    EXPECT_EQ(ZMisc::Pointer, int32_t(ZPK_MOVE));

    // A box that holds nobody empties the selection.
    Box(SelectionWorld::ScreenOf({200, 0, 300}), SelectionWorld::ScreenOf({210, 0, 290}));
    EXPECT_EQ(Scene().SelectionCount(), 0);
    EXPECT_FALSE(inside[0]->IsFlagSet(ZEF_SELECTED));
    EXPECT_EQ(ZMisc::DefaultAction, ZUC_NONE);
    EXPECT_EQ(ZMisc::Pointer, int32_t(ZPK_NORMAL));
}

TEST_F(SelectionTest, ABoxOverFortyUnitsSelectsTwentyEight) {
    for (int i = 0; i < 40; ++i)
        World.AddUnit(ENTID_HUMAN, 246.0f + float(i % 10) * 2.0f, 248.0f + float(i / 10) * 2.0f);
    Box(SelectionWorld::ScreenOf({243, 0, 260}), SelectionWorld::ScreenOf({269, 0, 244}));
    EXPECT_EQ(ZelkorEngineSelectionCount(), ZSceneManager::MAX_NUM_OF_SELECTED_UNITS);
}

TEST_F(SelectionTest, UnitsAddedOneByOneStopAtTwentyEight) {
    // What a click with Shift on an unselected unit does: the 28th is taken, a 29th is not.
    std::vector<ZEntity*> units;
    for (int i = 0; i < 30; ++i)
        units.push_back(World.AddUnit(ENTID_HUMAN, 230.0f + float(i % 10) * 2.0f, 240.0f + float(i / 10) * 2.0f));
    for (int i = 0; i < 27; ++i)
        Scene().Select(units[size_t(i)], false);
    ASSERT_EQ(Scene().SelectionCount(), 27);
    Scene().Select(units[27], false);
    EXPECT_EQ(Scene().SelectionCount(), ZSceneManager::MAX_NUM_OF_SELECTED_UNITS);
    EXPECT_TRUE(units[27]->IsFlagSet(ZEF_SELECTED));
    for (size_t i : {size_t(28), size_t(29)}) {
        Scene().Select(units[i], false);
        EXPECT_EQ(Scene().SelectionCount(), ZSceneManager::MAX_NUM_OF_SELECTED_UNITS);
        EXPECT_FALSE(units[i]->IsFlagSet(ZEF_SELECTED));
    }
    // Room again once one leaves.
    Scene().DeSelect(units[0]);
    Scene().Select(units[28], false);
    EXPECT_EQ(Scene().SelectionCount(), ZSceneManager::MAX_NUM_OF_SELECTED_UNITS);
    EXPECT_TRUE(units[28]->IsFlagSet(ZEF_SELECTED));
}

TEST_F(SelectionTest, ClicksSelectTheUnitUnderThePointerOrNothing) {
    ZEntity* a = World.AddUnit(ENTID_HUMAN, 250, 250);
    ZEntity* b = World.AddUnit(ENTID_HUMAN, 262, 250);
    Click(Over(a));
    EXPECT_EQ(Selected(), std::set<ZEntity*>{a});
    Click(Over(b));
    EXPECT_EQ(Selected(), std::set<ZEntity*>{b}) << "a click without Shift replaces the selection";
    // A box of at most a pixel each way is a click at its centre.
    const ZVector3 at = Over(a);
    ZelkorSetSelectionBox(ZRect(int32_t(at.x), int32_t(at.y), int32_t(at.x) + 1, int32_t(at.y) + 1));
    EXPECT_EQ(ZelkorApplySelectionBox(), 0);
    EXPECT_EQ(Selected(), std::set<ZEntity*>{a});
    Click(SelectionWorld::ScreenOf({270, 0, 240}));
    EXPECT_EQ(Scene().SelectionCount(), 0);
    EXPECT_EQ(ZMisc::DefaultAction, ZUC_NONE);
    EXPECT_EQ(ZMisc::Pointer, int32_t(ZPK_NORMAL));
}

TEST_F(SelectionTest, AClickOnAnEnemyOrNeutralUnitSelectsNothing) {
    ZEntity* own = World.AddUnit(ENTID_HUMAN, 240, 250);
    ZEntity* enemy = World.AddUnit(ENTID_HUMAN, 256, 250, u"Rifleman", SelectionWorld::EnemySide);
    ZEntity* neutral = World.AddUnit(ENTID_CAR, 266, 252, u"Jeep", SelectionWorld::NeutralSide);
    for (ZEntity* other : {enemy, neutral}) {
        SCOPED_TRACE(other == enemy ? "enemy" : "neutral");
        Click(Over(own));
        ASSERT_EQ(Selected(), std::set<ZEntity*>{own});
        Click(Over(other));
        EXPECT_EQ(Scene().SelectionCount(), 0) << "the click only drops the own unit";
        EXPECT_FALSE(other->IsFlagSet(ZEF_SELECTED));
        EXPECT_EQ(ZMisc::DefaultAction, ZUC_NONE);
        // A double click does not take the other side's units of the kind either.
        const ZVector3 at = Over(other);
        EXPECT_EQ(ZelkorEngineDoubleClick(uint32_t(at.x), uint32_t(at.y)), 0);
        EXPECT_EQ(Scene().SelectionCount(), 0);
        // The scene's own selection, where every way of selecting a unit ends, does not take it either.
        Scene().Select(other, false);
        EXPECT_EQ(Scene().SelectionCount(), 0);
        EXPECT_FALSE(other->IsFlagSet(ZEF_SELECTED));
    }
}

TEST_F(SelectionTest, AClickMakesTheUnitTheObjectThePropertyCallsReadAndSet) {
    ZEntity* a = World.AddUnit(ENTID_HUMAN, 250, 250);
    ZEntity* b = World.AddUnit(ENTID_HUMAN, 262, 250);
    Zelkor& engine = Zelkor::GetInstance();
    for (ZEntity* unit : {a, b, a}) {
        Click(Over(unit));
        ZObject* selected = nullptr;
        EXPECT_EQ(engine.GetSelectedObj(&selected), 0);
        EXPECT_EQ(selected, unit);
        uint32_t count = 0;
        EXPECT_EQ(engine.get_PropertyCount(&count), 0);
        EXPECT_EQ(count, uint32_t(unit->GetPropertiesCount()));
    }
    // A click on empty ground keeps the last unit for the property calls.
    Click(SelectionWorld::ScreenOf({270, 0, 240}));
    ZObject* selected = nullptr;
    EXPECT_EQ(engine.GetSelectedObj(&selected), 0);
    EXPECT_EQ(selected, a);
}

TEST_F(SelectionTest, ADoubleClickSelectsTheUnitsOfItsKindOnScreen) {
    ZEntity* riflemen[] = {World.AddUnit(ENTID_HUMAN, 250, 250), World.AddUnit(ENTID_HUMAN, 258, 262),
                           World.AddUnit(ENTID_HUMAN, 264, 245)};
    World.AddUnit(ENTID_HUMAN, 256, 252, u"Sniper");
    ZEntity* farAway = World.AddUnit(ENTID_HUMAN, 60, 60);
    World.AddUnit(ENTID_HUMAN, 252, 256, u"Rifleman", SelectionWorld::EnemySide);
    const ZVector3 at = Over(riflemen[1]);
    EXPECT_EQ(ZelkorEngineDoubleClick(uint32_t(at.x), uint32_t(at.y)), 0);
    EXPECT_EQ(Selected(), std::set<ZEntity*>(std::begin(riflemen), std::end(riflemen)));
    EXPECT_FALSE(farAway->IsFlagSet(ZEF_SELECTED)) << "off the screen";
    EXPECT_EQ(ZMisc::DefaultAction, uint32_t(ZUC_MOVE));
    EXPECT_TRUE(ZelkorEngineIsSelectableBySubType(u"Sniper"));
    EXPECT_FALSE(ZelkorEngineIsSelectableBySubType(u"Medic"));

    Click(at);
    EXPECT_EQ(Selected(), std::set<ZEntity*>{riflemen[1]}) << "the double-click mark lasts one click only";
}

// Selection by kind compares the sub-type with the description's name exactly: another case, a shorter or a longer
// name selects nothing and finds nothing selectable.
TEST_F(SelectionTest, SelectionBySubTypeTakesTheExactName) {
    ZEntity* medic = World.AddUnit(ENTID_HUMAN, 250, 250, u"Marine_Medic");
    World.AddUnit(ENTID_HUMAN, 256, 252);
    const char16_t* const others[] = {u"marine_medic", u"MARINE_MEDIC", u"Marine_Medi", u"Marine_Medic "};
    for (size_t i = 0; i < std::size(others); ++i) {
        const char16_t* other = others[i];
        SCOPED_TRACE(i);
        EXPECT_FALSE(ZelkorEngineIsSelectableBySubType(other));
        EXPECT_EQ(ZelkorEngineSelectBySubType(other, 1), 0);
        EXPECT_TRUE(Selected().empty());
    }
    EXPECT_TRUE(ZelkorEngineIsSelectableBySubType(u"Marine_Medic"));
    EXPECT_EQ(ZelkorEngineSelectBySubType(u"Marine_Medic", 1), 0);
    EXPECT_EQ(Selected(), std::set<ZEntity*>{medic});
}

TEST_F(SelectionTest, GroupKeysRecallTheirGroups) {
    ZEntity* units[] = {World.AddUnit(ENTID_HUMAN, 250, 250), World.AddUnit(ENTID_HUMAN, 255, 250),
                        World.AddUnit(ENTID_HUMAN, 260, 250)};
    EXPECT_EQ(ZelkorEngineCreateGroup(2), 0);
    EXPECT_FALSE(ZelkorEngineGroupExists(2)) << "an empty selection makes no group";
    Click(Over(units[0]));
    ZelkorEngineCreateGroup(2);
    Box(SelectionWorld::ScreenOf({253, 0, 256}), SelectionWorld::ScreenOf({263, 0, 245}));
    ZelkorEngineCreateGroup(5);
    EXPECT_EQ(units[1]->GetSelectionGroup(), 5);

    Click(SelectionWorld::ScreenOf({270, 0, 240}));
    ZelkorEngineSelectGroup(2);
    EXPECT_EQ(Selected(), std::set<ZEntity*>{units[0]});
    EXPECT_EQ(ZMisc::DefaultAction, uint32_t(ZUC_MOVE));
    ZelkorEngineSelectGroup(5);
    EXPECT_EQ(Selected(), (std::set<ZEntity*>{units[1], units[2]}));
    EXPECT_TRUE(Scene().IsGroupSelected(5));

    // Making group 2 of a unit of group 5 moves it there.
    Click(Over(units[2]));
    ZelkorEngineCreateGroup(2);
    EXPECT_EQ(units[0]->GetSelectionGroup(), -1) << "the old members of the group leave it";
    EXPECT_EQ(units[2]->GetSelectionGroup(), 2);
    ZelkorEngineSelectGroup(5);
    EXPECT_EQ(Selected(), std::set<ZEntity*>{units[1]});

    // Numbers outside 0..9 select nothing new but still set the action from the selection.
    Click(SelectionWorld::ScreenOf({270, 0, 240}));
    ZMisc::DefaultAction = ZUC_ATTACK;
    ZelkorEngineSelectGroup(12);
    EXPECT_EQ(ZMisc::DefaultAction, ZUC_NONE);
    EXPECT_FALSE(ZelkorEngineGroupExists(12));

    ZelkorEngineSelectGroup(5);
    ZelkorEngineDisbandGroup(5);
    EXPECT_FALSE(ZelkorEngineGroupExists(5));
    EXPECT_EQ(Scene().SelectionCount(), 0) << "a disbanded group's members leave the selection";
}

TEST_F(SelectionTest, AUnitThatDiesLeavesItsGroupsAndTheSelectionAtOnce) {
    ZEntity* units[] = {World.AddUnit(ENTID_HUMAN, 250, 250), World.AddUnit(ENTID_HUMAN, 255, 250)};
    Box(SelectionWorld::ScreenOf({245, 0, 256}), SelectionWorld::ScreenOf({260, 0, 245}));
    ZelkorEngineCreateGroup(3);
    ASSERT_EQ(Scene().SelectionCount(), 2);
    const _ZEUnitCommandData hit{};
    Scene().KillEntity(units[0], units[1], hit, true);
    ZMessageServer::GetInstance().Update(0.05f);
    EXPECT_EQ(Selected(), std::set<ZEntity*>{units[1]});
    EXPECT_FALSE(units[0]->IsFlagSet(ZEF_SELECTED));
    EXPECT_EQ(Scene().GetGroup(3), std::vector<uint32_t>{units[1]->GetObjID()});
    EXPECT_EQ(units[0]->GetSelectionGroup(), -1);

    // Selecting the group again brings only the living member back; the dead one cannot be selected at all.
    Click(SelectionWorld::ScreenOf({270, 0, 240}));
    ZelkorEngineSelectGroup(3);
    EXPECT_EQ(Selected(), std::set<ZEntity*>{units[1]});
    Scene().Select(units[0], false);
    EXPECT_EQ(Scene().SelectionCount(), 1);

    // A unit that leaves the scene leaves the selection too.
    Scene().RemoveEntity(units[1]);
    EXPECT_EQ(Scene().SelectionCount(), 0);
    EXPECT_FALSE(ZelkorEngineGroupExists(3));
}

TEST_F(SelectionTest, ThePickUnderThePointerFindsUncoveredUnitsAndTheGround) {
    ZEntity* seen = World.AddUnit(ENTID_HUMAN, 250, 250);
    ZEntity* hidden = World.AddUnit(ENTID_HUMAN, 262, 250, u"Rifleman", SelectionWorld::EnemySide);
    hidden->FlagDisable(ZEF_EFFECTS_SHOWN);
    const ZVector3 onSeen = Over(seen);
    EXPECT_EQ(Scene().CollideRay(int32_t(onSeen.x), int32_t(onSeen.y)), seen);
    const ZVector3 ground = SelectionWorld::ScreenOf({240.5f, 0, 270.5f});
    EXPECT_EQ(Scene().CollideRay(int32_t(ground.x), int32_t(ground.y)), nullptr);
    // The terrain is walked in half steps near the ground.
    EXPECT_NEAR(Scene().GetPositionUnderMouse().x, 240.5f, 0.6f);
    EXPECT_NEAR(Scene().GetPositionUnderMouse().z, 270.5f, 0.6f);
    // The hidden unit is not hit by the ray; the ground cell it stands on still names it.
    const ZVector3 footOfHidden = SelectionWorld::ScreenOf(hidden->GetPosition());
    EXPECT_EQ(Scene().CollideRay(int32_t(footOfHidden.x), int32_t(footOfHidden.y)), hidden);
    const ZVector3 onHidden = Over(hidden);
    ZVector3 origin, direction, hit;
    ASSERT_EQ(Global->RenderWindow->Unproject(onHidden.x, onHidden.y, origin, direction), 0);
    ZEntity* list[500];
    int32_t count = -1;
    (void)Scene().PickObjects(origin, direction, hit, list, count);
    EXPECT_EQ(count, 0);
}

TEST_F(SelectionTest, AClickOnAUnitWhileAnOptionIsChosenFiresItAtTheGroundThere) {
    ZEntity* own = World.AddUnit(ENTID_HUMAN, 240, 250);
    ZEntity* enemy = World.AddUnit(ENTID_CAR, 262, 252, u"Jeep", SelectionWorld::EnemySide);
    Scene().Select(own, false);
    // The last pick under the pointer lies elsewhere: the pointer went to the panel and came back within a frame.
    const ZVector3 before = SelectionWorld::ScreenOf({240.5f, 0, 270.5f});
    ASSERT_EQ(Scene().CollideRay(int32_t(before.x), int32_t(before.y)), nullptr);
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    options.Init();
    options.SetSpecialOptionCount(ZSpecialOptions::SPECOPT_ARTILLERY, 1);
    options.SelectSpecOption(ZSpecialOptions::SPECOPT_ARTILLERY);
    Click(Over(enemy));
    const ZSpecialOptions::SpecOptionData& fired = options.GetSpecOptionData()[ZSpecialOptions::SPECOPT_ARTILLERY];
    EXPECT_EQ(fired.State, ZSpecialOptions::Fired);
    // The ground under the unit's box, seen from the camera in the south: just beyond its foot.
    EXPECT_NEAR(fired.Target.x, 262.0f, 1.0f);
    EXPECT_NEAR(fired.Target.z, 252.0f, 3.0f);
    EXPECT_FALSE(options.IsSpecOptionSelected());
    EXPECT_EQ(Selected(), std::set<ZEntity*>{own}) << "the click fires the option and selects nothing";
    ZSpecialOptions::DeleteInstance();
}

// An order chosen in the panel (or by its key) waits for its target: the left click gives it where it lands, as a
// right click would, and the unit that takes it stays selected. Without a chosen order the left click selects again.
TEST_F(SelectionTest, ALeftClickAfterAChosenOrderGivesItThereAndKeepsTheSelection) {
    HandedUnit* own = World.AddUnit(ENTID_HUMAN, 250, 250);
    ZEntity* enemy = World.AddUnit(ENTID_HUMAN, 262, 250, u"Rifleman", SelectionWorld::EnemySide);
    Click(Over(own));
    ASSERT_TRUE(ZMisc::UnitMoveSelected(ZVector3(240, 0, 240), true));
    ASSERT_EQ(own->GetCommandQueue().size(), 1u) << "a queued move";
    ZMisc::SetDefaultAction(ZUC_ATTACK);
    EXPECT_TRUE(ZMisc::IsOrderChosen());
    Click(Over(enemy));
    EXPECT_EQ(Selected(), std::set<ZEntity*>{own});
    EXPECT_TRUE(own->GetCommandQueue().empty()) << "the attack takes the queued move's place";
    EXPECT_EQ(ZMisc::DefaultAction, uint32_t(ZUC_MOVE)) << "the order given, the click moves again";
    EXPECT_FALSE(ZMisc::IsOrderChosen());
    Click(Over(enemy));
    EXPECT_TRUE(Selected().empty()) << "a plain click on an enemy selects nothing";

    // The panel's Move waits for its ground as well; the move a selection has by default does not.
    Click(Over(own));
    ASSERT_TRUE(ZMisc::UnitMoveSelected(ZVector3(240, 0, 240), true));
    ASSERT_FALSE(ZMisc::IsOrderChosen());
    ASSERT_TRUE(ZMisc::ChooseOrder(ZUC_MOVE, ZPK_MOVE));
    EXPECT_TRUE(ZMisc::IsOrderChosen());
    Click(SelectionWorld::ScreenOf({250, 0, 270}));
    EXPECT_EQ(Selected(), std::set<ZEntity*>{own}) << "the move's ground click keeps the selection";
    EXPECT_TRUE(own->GetCommandQueue().empty()) << "the move takes the queued move's place";
    EXPECT_FALSE(ZMisc::IsOrderChosen()) << "the move given, the next click selects again";
    Click(SelectionWorld::ScreenOf({250, 0, 270}));
    EXPECT_TRUE(Selected().empty()) << "a plain click on the ground selects nothing";

    // A double click on the enemy after the chosen order: its first click gives the order, and its second keeps the
    // selection rather than selecting anew (which dropped the whole selection, an enemy not being selectable).
    Click(Over(own));
    ZMisc::SetDefaultAction(ZUC_ATTACK);
    const ZVector3 at = Over(enemy);
    Click(at);
    EXPECT_EQ(ZelkorEngineDoubleClick(uint32_t(at.x), uint32_t(at.y)), 0);
    EXPECT_EQ(Selected(), std::set<ZEntity*>{own}) << "the double click keeps the selection that took the order";
    EXPECT_EQ(ZMisc::DefaultAction, uint32_t(ZUC_MOVE));
    // A plain click after the order: its double click selects the units of the kind as before.
    HandedUnit* other = World.AddUnit(ENTID_HUMAN, 244, 256);
    const ZVector3 onOther = Over(other);
    Click(onOther);
    EXPECT_EQ(ZelkorEngineDoubleClick(uint32_t(onOther.x), uint32_t(onOther.y)), 0);
    EXPECT_EQ(Selected(), (std::set<ZEntity*>{own, other}));
}

// A device whose viewport is a 1024 x 768 screen, for the minimap's place on it.
class ScreenDevice : public TestSupport::StubRenderDevice {
public:
    ScreenDevice() : StubRenderDevice(nullptr) {}
    int32_t GetViewport(uint32_t* x, uint32_t* y, uint32_t* width, uint32_t* height) override {
        *x = *y = 0;
        *width = 1024;
        *height = 768;
        return 0;
    }
};

TEST_F(SelectionTest, ARightClickOnTheMinimapOrdersTheSelectionToThatGroundPoint) {
    ScreenDevice device;
    ZMiniMap minimap(128, &device, nullptr);
    HandedUnit* unit = World.AddUnit(ENTID_HUMAN, 250, 250);
    Scene().Select(unit, false);
    ZMisc::ResetDefaultAction();
    const ZVector3 onMap(94, 669, 0);
    const ZVector3 ground = minimap.GroundPoint(onMap);
    ASSERT_TRUE(minimap.CatchClick(onMap, true, true));
    ASSERT_EQ(unit->GetCommandQueue().size(), 1u) << "the queued move of a click with Shift";
    EXPECT_FLOAT_EQ(unit->GetCommandQueue().front().X, float(int32_t(ground.x)));
    EXPECT_FLOAT_EQ(unit->GetCommandQueue().front().Z, float(int32_t(ground.z)));
}

// A soldier that a level placed beyond an edge of the playable rectangle, clicked on to select him, then ordered to
// its middle: by a right click on the ground in the view, and by a right click on the minimap after the pointer went
// over the ground beyond that edge beside him (where nothing may go) and on over the panel, where the hover picks
// nothing. Each way he takes the order, past each of the four edges: the minimap's click takes the action that its
// own ground point gives, where it took the one the pointer last showed over the view and ordered nothing.
TEST_F(SelectionTest, ASoldierBeyondAnyEdgeTakesTheMoveOfAGroundClickAndOfTheMinimap) {
    // The rectangle a little beyond the camera's look-at point, put back as the world made it when the case ends.
    struct PlayableRect {
        ZRect Saved = ZGlobal::MapRect;
        ~PlayableRect() { ZGlobal::MapRect = Saved; }
    } restore;
    const ZRect playable(246, 246, 266, 266);
    const struct {
        const char* Edge;
        ZVector3 At, Beside; // where he stands, and the ground beyond the edge that the pointer passes over
    } edges[] = {{"low x", {242.5f, 0.0f, 256.0f}, {240.0f, 0.0f, 258.0f}},
                 {"high x", {269.5f, 0.0f, 256.0f}, {272.0f, 0.0f, 258.0f}},
                 {"low z", {256.0f, 0.0f, 242.5f}, {258.0f, 0.0f, 240.0f}},
                 {"high z", {256.0f, 0.0f, 269.5f}, {258.0f, 0.0f, 272.0f}}};
    for (const auto& edge : edges)
        for (const bool onTheMinimap : {false, true}) {
            SCOPED_TRACE(std::string("beyond the ") + edge.Edge + " edge, by a right click on the " +
                         (onTheMinimap ? "minimap" : "ground"));
            ZGlobal::MapRect = playable;
            HandedUnit* soldier = World.AddUnit(ENTID_HUMAN, edge.At.x, edge.At.z);
            ZelkorEngineMouseOverGUI(false);
            Click(Over(soldier));
            ASSERT_EQ(Selected(), std::set<ZEntity*>{soldier});
            const ZVector3 middle(256.0f, 0.0f, 256.0f);
            if (onTheMinimap) {
                const ZVector3 beside = SelectionWorld::ScreenOf(edge.Beside);
                Scene().UpdateCursorPick(int32_t(beside.x), int32_t(beside.y));
                ASSERT_EQ(ZelkorEngineHover(), 0);
                ZelkorEngineMouseOverGUI(true);
                ASSERT_EQ(ZelkorEngineHover(), 0);
                ScreenDevice device;
                ZMiniMap minimap(128, &device, nullptr);
                const ZRect& rect = minimap.GetScreenRect();
                const ZVector3 onMap(float(rect.left + rect.right) * 0.5f, float(rect.top + rect.bottom) * 0.5f, 0.0f);
                const ZVector3 ground = minimap.GroundPoint(onMap);
                ASSERT_LT(std::hypot(ground.x - middle.x, ground.z - middle.z), 1.0f);
                ASSERT_TRUE(minimap.CatchClick(onMap, true, false));
            } else {
                Click(SelectionWorld::ScreenOf(middle), 1);
            }
            EXPECT_TRUE(soldier->IsSearching()) << "sent toward the middle";
            soldier->ClearSearchingPath();
            Scene().RemoveEntity(soldier);
        }
    ZelkorEngineMouseOverGUI(false);
}

TEST_F(SelectionTest, TheRangeRingFollowsASingleSelectedUnit) {
    HandedUnit* gunner = World.AddUnit(ENTID_HUMAN, 250, 250);
    auto* weapon = new TestWeapon(40.0f);
    gunner->AddWeapon(weapon);
    weapon->Release();
    HandedUnit* other = World.AddUnit(ENTID_HUMAN, 260, 250);
    Scene().Select(gunner, false);
    Scene().RenderRangeDecals();
    ASSERT_NE(Scene().GetRangeDecal(), nullptr);
    EXPECT_TRUE(Scene().GetRangeDecal()->IsVisible());
    EXPECT_FLOAT_EQ(Scene().GetRangeDecal()->GetOuterRadius(), 40.0f);
    Scene().Select(other, false);
    Scene().RenderRangeDecals();
    EXPECT_FALSE(Scene().GetRangeDecal()->IsVisible()) << "several selected units show no ring";
}

} // namespace
