#include "tests/Zelkor/engine/selection_world.h"

#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

#include <gtest/gtest.h>

namespace {

class PointerTest : public ::testing::Test {
protected:
    ZSceneManager& Scene() { return ZSceneManager::GetInstance(); }
    SelectionWorld World;
};

TEST_F(PointerTest, TheDefaultActionChoosesItsPointer) {
    const struct {
        uint32_t Action;
        int32_t Pointer;
    } cases[] = {{ZUC_MOVE, ZPK_MOVE},         {ZUC_ATTACK, ZPK_ATTACK},   {ZUC_GUARD, ZPK_GUARD},
                 {ZUC_ENTER, ZPK_ENTER},       {ZUC_LEAVE, ZPK_NORMAL},    {ZUC_HEAL, ZPK_HEAL},
                 {ZUC_REPAIR, ZPK_REPAIR},     {ZUC_PLANT_BOMB, ZPK_BOMB}, {ZUC_DETONATE, ZPK_RADIO_BOMB},
                 {ZUC_BOMB_OTHER, ZPK_ATTACK}, {ZUC_DEMINE, ZPK_DEMINE},   {ZUC_ATTACK_GROUND, ZPK_ATTACK},
                 {ZUC_NONE, ZPK_NORMAL}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ZMisc::SetDefaultAction(c.Action));
        EXPECT_EQ(ZMisc::Pointer, c.Pointer) << std::hex << c.Action;
        EXPECT_EQ(ZMisc::PointerOverride, c.Pointer);
        EXPECT_EQ(ZMisc::GetAction(), c.Action);
    }
    ZMisc::SetDefaultAction(ZUC_HEAL);
    ZMisc::SetDefaultAction(ZUC_STOP);
    EXPECT_EQ(ZMisc::Pointer, int32_t(ZPK_HEAL)) << "an action without a pointer of its own keeps the pointer";
}

TEST_F(PointerTest, TheOverrideFollowsWhatLiesUnderTheCursor) {
    ZEntity* own = World.AddUnit(ENTID_HUMAN, 250, 250);
    ZEntity* enemy = World.AddUnit(ENTID_HUMAN, 260, 250, u"Rifleman", SelectionWorld::EnemySide);
    Scene().Select(own, false);
    ZMisc::AvailableCommands = ZUC_MOVE | ZUC_ATTACK | ZUC_HEAL;
    const struct {
        int32_t Pointer;
        POINTEROVERRIDE What;
        ZEntity* Entity;
        float Health;
        int32_t ExpectedPointer;
        uint32_t ExpectedAction;
    } cases[] = {
        {ZPK_MOVE, PO_GROUND, nullptr, 100, ZPK_NO_OVERRIDE, ZUC_NONE},
        {ZPK_MOVE, PO_OWN_ENTITY, own, 100, ZPK_SELECTION, ZUC_NONE},
        {ZPK_MOVE, PO_OWN_ENTITY, own, 50, ZPK_HEAL, ZUC_HEAL},
        {ZPK_MOVE, PO_OTHER_ENTITY, nullptr, 100, ZPK_ATTACK, ZUC_ATTACK},
        {ZPK_MOVE, PO_BLOCKED, nullptr, 100, ZPK_NO_ACTION, ZUC_NONE},
        {ZPK_MOVE, PO_NO_ACTION, nullptr, 100, ZPK_NO_ACTION, ZUC_BLOCKED},
        {ZPK_MOVE, PO_NOTHING, nullptr, 100, ZPK_NORMAL, ZUC_NONE},
        {ZPK_ENTER, PO_OWN_ENTITY, own, 100, ZPK_NO_ACTION, ZUC_NONE},
        {ZPK_HEAL, PO_OWN_ENTITY, own, 50, ZPK_NO_OVERRIDE, ZUC_NONE},
        {ZPK_NORMAL, PO_OWN_ENTITY, own, 100, ZPK_SELECTION, ZUC_NONE},
    };
    for (const auto& c : cases) {
        ZMisc::Pointer = c.Pointer;
        ZMisc::OverrideAction = ZUC_NONE;
        if (c.Entity)
            c.Entity->SetHealth(c.Health);
        ZMisc::SetActionOverride(c.What, c.Entity);
        EXPECT_EQ(ZMisc::PointerOverride, c.ExpectedPointer) << c.Pointer << " " << std::hex << c.What;
        EXPECT_EQ(ZMisc::OverrideAction, c.ExpectedAction) << c.Pointer << " " << std::hex << c.What;
    }
    // An enemy unit under the move pointer is attacked; a neutral one is not, nor is a destroyed enemy.
    ZEntity* neutral = World.AddUnit(ENTID_HUMAN, 270, 250, u"Rifleman", Scene().GetNeutralPlayerNumber());
    ZMisc::Pointer = ZPK_MOVE;
    ZMisc::OverrideAction = ZUC_NONE;
    ZMisc::SetActionOverride(PO_OTHER_ENTITY, enemy);
    EXPECT_EQ(ZMisc::PointerOverride, int32_t(ZPK_ATTACK));
    EXPECT_EQ(ZMisc::OverrideAction, uint32_t(ZUC_ATTACK));
    ZMisc::SetActionOverride(PO_OTHER_ENTITY, neutral);
    EXPECT_EQ(ZMisc::PointerOverride, int32_t(ZPK_NO_OVERRIDE));
    EXPECT_EQ(ZMisc::OverrideAction, uint32_t(ZUC_NONE));
    enemy->SetDead(true);
    ZMisc::SetActionOverride(PO_OTHER_ENTITY, enemy);
    EXPECT_EQ(ZMisc::OverrideAction, uint32_t(ZUC_NONE));
}

// Ground that cannot be stood on takes the move (it goes to the nearest free place); off the map it is blocked.
TEST_F(PointerTest, TheHoverTakesMovesOntoObstaclesAndBlocksThemOffTheMap) {
    // The scene's update picks what lies under the cursor; the hover acts on that pick.
    const auto hover = [this] {
        const Zelkor& engine = Zelkor::GetInstance();
        Scene().UpdateCursorPick(int32_t(engine.GetCursorPosX()), int32_t(engine.GetCursorPosY()));
        return Zelkor::GetInstance().Hover();
    };
    const int32_t state = ZelkorGetGameState();
    ZelkorSetGameState(ZGS_PLAYING);
    ZEntity* own = World.AddUnit(ENTID_HUMAN, 250, 250);
    Scene().Select(own, false);
    ZMisc::ResetDefaultAction();
    ZTerrain* terrain = Scene().GetMap();
    ASSERT_TRUE(terrain->GetDynamicMap()->PutStaticObstacle(255, 262));
    const struct {
        ZVector3 Ground;
        int32_t Pointer;
        uint32_t Action;
    } cases[] = {{{255.5f, 0, 262.5f}, ZPK_MOVE, ZUC_MOVE}, {{245.5f, 0, 262.5f}, ZPK_MOVE, ZUC_MOVE}};
    for (const auto& c : cases) {
        const ZVector3 at = SelectionWorld::ScreenOf(c.Ground);
        ZelkorEngineSetCursorPos(uint32_t(at.x), uint32_t(at.y));
        ASSERT_EQ(hover(), 0);
        EXPECT_EQ(ZMisc::GetPointer(), c.Pointer) << c.Ground.x;
        EXPECT_EQ(ZMisc::GetAction(), c.Action) << c.Ground.x;
    }
    // A point outside the map rectangle is no place to go either.
    const ZRect map = ZGlobal::MapRect;
    ZGlobal::MapRect = ZRect(0, 0, 240, 512);
    ASSERT_EQ(hover(), 0);
    EXPECT_EQ(ZMisc::GetPointer(), int32_t(ZPK_NO_ACTION));
    ZGlobal::MapRect = map;
    // Over an own unit with nothing selected the selection pointer shows.
    Scene().DeSelect(nullptr);
    ZMisc::ResetDefaultAction();
    const ZVector3 onOwn = SelectionWorld::ScreenOf(own->GetPosition() + ZVector3(0, 1, 0));
    ZelkorEngineSetCursorPos(uint32_t(onOwn.x), uint32_t(onOwn.y));
    ASSERT_EQ(hover(), 0);
    EXPECT_EQ(ZMisc::GetPointer(), int32_t(ZPK_SELECTION));
    ZelkorSetGameState(state);
}

TEST_F(PointerTest, RightClicksCarryOutTheActionAgainstWhatTheRayMeets) {
    ZEntity* own = World.AddUnit(ENTID_HUMAN, 250, 250);
    ZEntity* enemy = World.AddUnit(ENTID_HUMAN, 262, 250, u"Rifleman", SelectionWorld::EnemySide);
    Scene().Select(own, false);
    const auto* active = dynamic_cast<const ZActiveEntity*>(own);
    // Attack with Shift at a unit queues an attack on it; at the ground it never queues.
    ZMisc::SetDefaultAction(ZUC_ATTACK);
    const ZVector3 onEnemy = SelectionWorld::ScreenOf(enemy->GetPosition() + ZVector3(0, 1, 0));
    ZMisc::RClick(ZVector2(onEnemy.x, onEnemy.y), true);
    ASSERT_EQ(active->GetCommandQueue().size(), 1u);
    EXPECT_EQ(active->GetCommandQueue().front().CommandKind, uint32_t(ZActiveEntity::ZCommand::AttackEntity));
    EXPECT_EQ(active->GetCommandQueue().front().Target, enemy->GetObjID());
    EXPECT_EQ(ZMisc::DefaultAction, uint32_t(ZUC_MOVE)) << "the click resets the action";
    ZMisc::SetDefaultAction(ZUC_ATTACK);
    const ZVector3 ground = SelectionWorld::ScreenOf({240.5f, 0, 262.5f});
    ZMisc::RClick(ZVector2(ground.x, ground.y), true);
    EXPECT_TRUE(active->GetCommandQueue().empty()) << "an attack at the ground is posted, emptying the queue";
    EXPECT_FALSE(ZMessageServer::GetInstance().IsEmpty());
    // An action that needs an entity orders nothing over the ground, and still resets.
    ZMisc::SetDefaultAction(ZUC_HEAL);
    ZMessageServer::GetInstance().Kill();
    ZMisc::RClick(ZVector2(ground.x, ground.y), false);
    EXPECT_TRUE(ZMessageServer::GetInstance().IsEmpty());
    EXPECT_EQ(ZMisc::DefaultAction, uint32_t(ZUC_MOVE));
}

} // namespace
