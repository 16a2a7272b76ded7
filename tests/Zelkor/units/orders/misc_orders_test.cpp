/*
 * Tests for the ZMisc order functions: formation moves, Shift-queued moves, attacks at a point,
 * the ground or an entity, right clicks, heal and repair, and formation shape. OrdersTest places
 * HandedUnits in a SelectionWorld, selects them through ZSceneManager and, for the moving test,
 * steps whole frames through the message server, the path thread's handover and each unit's
 * update. AttackOrdersTest uses OrderedUnit, which records each message packet it is sent instead
 * of acting on it. An order reaches a unit one of two ways: queued orders land straight in its
 * command queue, while replacing orders are posted and only arrive on the next message-server
 * update.
 */
#include "tests/Zelkor/engine/selection_world.h"

#include "Zelkor/api/ZSelectionExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/game/mission/ZMissionMenus.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The time step given to every message-server and unit update; 3000 frames of it bound the
// formation test's wait.
constexpr float OrderStep = 0.05f;

class OrdersTest : public ::testing::Test {
protected:
    // Selects each unit in Units, so the ZMisc selection orders reach exactly the units a test
    // added there.
    void SelectAll() {
        for (HandedUnit* unit : Units)
            ZSceneManager::GetInstance().Select(unit, false);
    }
    // One frame: the messages, the path thread's answers awaited, every unit's update.
    void Frame() {
        // Messages go first so a posted order reaches the units in this frame; each unit must then
        // take its path thread's answer before any unit updates.
        ZMessageServer::GetInstance().Update(OrderStep);
        for (HandedUnit* unit : Units)
            ASSERT_TRUE(unit->AwaitHandover());
        for (HandedUnit* unit : Units)
            unit->Update(OrderStep, static_cast<ZMatrix4*>(nullptr));
    }
    // Measures on the ground plane only and ignores height: (0, 5, 0) to (3, 0, 4) gives 5.
    static float Distance2D(const ZVector3& a, const ZVector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    SelectionWorld World;
    // The units a test orders, in the same order as that test's expected slots or cases.
    std::vector<HandedUnit*> Units;
};

TEST_F(OrdersTest, ARightClickSendsTheSelectionOutInFormationAndTheyArrive) {
    // The cars need paths from the level path thread, so it must be running before the click; 0
    // means it started.
    ASSERT_EQ(Zelkor::GetInstance().StartLevelPathThread(), 0);
    // Five cars (2 x 4) stand in three columns and two rows around the truncated target (270, 262): the spacing
    // is ((1 + 10) / 2.5 + (1 + 20) / 2.5) x 0.4 + 1 = 6.12 and the half extents are 6 and 3 (truncated). They
    // start in the same shape farther off.
    const std::vector<ZVector3> slots = {
        {264.0f, 0, 259.0f}, {270.12f, 0, 259.0f}, {276.24f, 0, 259.0f}, {264.0f, 0, 265.12f}, {270.12f, 0, 265.12f}};
    // Each car starts 30 back in x and 20 back in z from its own slot, so Units[i] belongs to
    // slots[i] and the group keeps its shape.
    for (const ZVector3& slot : slots)
        Units.push_back(
            World.AddUnit(ENTID_CAR, slot.x - 30.0f, slot.z - 20.0f, u"Jeep", SelectionWorld::LocalSide, 2.0f, 4.0f));
    const HandedUnit* unselected = World.AddUnit(ENTID_HUMAN, 230.5f, 240.5f);
    SelectAll();
    // With the default action back to the move, the right click below is a move order.
    ZMisc::ResetDefaultAction();
    // The click goes in screen coordinates; the world point it picks is truncated to (270, 262),
    // the centre the slots are built around.
    const ZVector3 click = SelectionWorld::ScreenOf({270.4f, 0.0f, 262.6f});
    ASSERT_EQ(ZelkorEngineClick(uint32_t(click.x), uint32_t(click.y), 1), 0);
    bool arrived = false;
    // The loop ends early only when every unit is within 1 of its slot and no longer in the
    // ZFSM_MOVE state, so a unit merely passing through its slot does not count.
    for (int frame = 0; frame < 3000 && !arrived; ++frame) {
        Frame();
        arrived = true;
        for (size_t i = 0; i < Units.size(); ++i)
            arrived &= Distance2D(Units[i]->GetPosition(), slots[i]) < 1.0f &&
                       !Units[i]->GetStateMachine()->IsStateActive(ZFSM_MOVE);
    }
    // On failure, prints each unit's end point, its moving, searching and halted flags, its path
    // length (-1 without a path) and where it stopped.
    for (size_t i = 0; i < Units.size(); ++i)
        EXPECT_LT(Distance2D(Units[i]->GetPosition(), slots[i]), 1.0f)
            << "unit " << i << " end " << Units[i]->GetEndPoint().x << "," << Units[i]->GetEndPoint().z << " moving "
            << Units[i]->IsMoving() << " searching " << Units[i]->IsSearching() << " halted " << Units[i]->IsHalted()
            << " path " << (Units[i]->GetPath() ? Units[i]->GetPath()->GetCount() : -1) << " at "
            << Units[i]->GetPosition().x << ", " << Units[i]->GetPosition().z;
    EXPECT_TRUE(arrived);
    EXPECT_EQ(Distance2D(unselected->GetPosition(), {230.5f, 0.0f, 240.5f}), 0.0f);
    // A one-off action chosen for the click must not outlast it.
    EXPECT_EQ(ZMisc::DefaultAction, uint32_t(ZUC_MOVE)) << "the click ends with the default action again";
    EXPECT_EQ(ZelkorEngineClearResources(), 0);
}

TEST_F(OrdersTest, QueuedMovesWaitInTheUnitsQueues) {
    for (int i = 0; i < 2; ++i)
        Units.push_back(World.AddUnit(ENTID_HUMAN, 240.5f + 2.0f * float(i), 240.5f));
    SelectAll();
    // True queues the move, so each unit gets it at the back of its command queue and no message
    // is posted.
    ZMisc::UnitMoveSelected({300.0f, 0.0f, 300.0f}, true);
    for (HandedUnit* unit : Units) {
        ASSERT_EQ(unit->GetCommandQueue().size(), 1u);
        EXPECT_EQ(unit->GetCommandQueue().front().CommandKind, uint32_t(ZActiveEntity::ZCommand::Move));
    }
    EXPECT_TRUE(ZMessageServer::GetInstance().IsEmpty()) << "nothing is posted";

    // A plain order empties the queues first; a target off the map orders nothing.
    ZMisc::UnitMoveSelected({600.0f, 0.0f, 300.0f}, false);
    // Still one entry: the target at x 600 is refused before the queue would be emptied.
    EXPECT_EQ(Units[0]->GetCommandQueue().size(), 1u);
    ZMisc::UnitStopAllActions();
    EXPECT_TRUE(Units[0]->GetCommandQueue().empty());
}

// Vehicles come before infantry and cars before tanks, whatever order the units were added in.
TEST_F(OrdersTest, VehiclesTakeTheFirstSlots) {
    HandedUnit* rifleman = World.AddUnit(ENTID_HUMAN, 240.5f, 240.5f);
    HandedUnit* tank = World.AddUnit(ENTID_TANK, 250.5f, 240.5f);
    HandedUnit* car = World.AddUnit(ENTID_CAR, 260.5f, 240.5f);
    Units = {rifleman, tank, car};
    SelectAll();
    ZMisc::UnitMoveSelected({300.0f, 0.0f, 300.0f}, true);
    // Two columns and two rows; the vehicles (1 x 1) make the spacing ((1 + 2) / 1 + (1 + 2) / 1) x 0.4 + 1 = 3.4
    // and the half extents 1 and 1. The car comes first, then the tank, then the rifleman.
    const struct {
        const HandedUnit* Unit;
        float X, Z;
    } expected[] = {{car, 299.0f, 299.0f}, {tank, 302.4f, 299.0f}, {rifleman, 299.0f, 302.4f}};
    for (const auto& e : expected) {
        EXPECT_FLOAT_EQ(e.Unit->GetCommandQueue().front().X, e.X);
        EXPECT_FLOAT_EQ(e.Unit->GetCommandQueue().front().Z, e.Z);
    }
}

// A unit that keeps the orders it receives.
class OrderedUnit : public ZActiveEntity {
public:
    // One received packet: its code, both arguments and, when present, the payload read as unit
    // command data.
    struct Order {
        uint32_t Code, Arg1, Arg2;
        _ZEUnitCommandData Data;
    };
    OrderedUnit() : ZActiveEntity(ENTID_HUMAN) {}
    bool HandleMessage(ZMessagePacket* packet) override {
        Order order{packet->Code, packet->Arg1, packet->Arg2, {}};
        // The payload is copied only when it is at least as large as Data; otherwise Data stays
        // value-initialised.
        if (packet->Payload && packet->PayloadSize >= sizeof order.Data)
            std::memcpy(&order.Data, packet->Payload, sizeof order.Data);
        // Every packet is recorded and reported handled, whatever its code.
        Orders.push_back(order);
        return true;
    }
    std::vector<Order> Orders;
};

// Two selected units of the local side, each with a move waiting in its queue, and an enemy to attack.
class AttackOrdersTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        // Two local units two apart, each given a move to (250, 250) to wait in its queue and then
        // selected.
        for (uint32_t i = 0; i < 2; ++i) {
            OrderedUnit* unit = AddUnit(new OrderedUnit, LocalSide, i + 1);
            unit->InitialSetPO(ZVector3(240.5f + 2.0f * float(i), 0.0f, 240.5f), ZVector3(0.0f, 0.0f, 1.0f));
            unit->AddNewCommand({ZActiveEntity::ZCommand::Move, 250.0f, 0.0f, 250.0f, 0, ZActiveEntity::ZCommand::New});
            ZSceneManager::GetInstance().Select(unit, false);
            Mine.push_back(unit);
        }
        // The enemy is added but not selected, so it can be a target and must never be given an
        // order.
        Enemy = AddUnit(new OrderedUnit, EnemySide, 1);
        Enemy->InitialSetPO(ZVector3(260.5f, 0.0f, 270.5f), ZVector3(0.0f, 0.0f, 1.0f));
        // Exactly two selected shows that the enemy stayed out of the selection.
        ASSERT_EQ(ZSceneManager::GetInstance().SelectedObjectCount(), 2);
    }
    void TearDown() override {
        // The right-click tests change the default action; resetting it stops later tests from
        // inheriting it.
        ZMisc::ResetDefaultAction();
        EntitySceneTest::TearDown();
    }
    // The orders each selected unit received at the next message update.
    void Deliver() { ZMessageServer::GetInstance().Update(OrderStep); }

    std::vector<OrderedUnit*> Mine;
    OrderedUnit* Enemy = nullptr;
};

struct AttackCase {
    const char* Name;
    // Attack the enemy rather than a point.
    bool AtEntity;
    // Attack the ground at the point, not whatever stands there.
    bool Ground;
    // Shift: ask to queue the order behind the waiting move.
    bool Append;
    // A queued command of this kind after the waiting move, or (-1) an attack message with this first argument.
    int32_t Queued;
    // The Arg1 expected on the attack message: 1 only for a plain attack at a point, 0 for the
    // ground or an entity.
    uint32_t FirstArgument;
};

TEST_F(AttackOrdersTest, AttacksAtAPointOrTheGroundReplaceTheQueueUnlessQueuedWithShift) {
    const AttackCase cases[] = {
        {"an attack at a point", false, false, false, -1, 1},
        {"an attack at a point with Shift is not queued", false, false, true, -1, 1},
        {"an attack on the ground", false, true, false, -1, 0},
        {"an attack on the ground with Shift", false, true, true, ZActiveEntity::ZCommand::AttackPoint, 0},
        {"an attack at an entity", true, false, false, -1, 0},
        {"an attack at an entity with Shift", true, false, true, ZActiveEntity::ZCommand::AttackEntity, 0},
    };
    const ZVector3 point(255.0f, 0.0f, 265.0f);
    // Each case rebuilds the orders and queues, so no case sees what the previous one left behind.
    for (const AttackCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (OrderedUnit* unit : Mine) {
            unit->Orders.clear();
            unit->ClearAllCommands();
            unit->AddNewCommand({ZActiveEntity::ZCommand::Move, 250.0f, 0.0f, 250.0f, 0, ZActiveEntity::ZCommand::New});
        }
        // The entity overload aims at the enemy; the point overload takes the ground flag.
        EXPECT_TRUE(c.AtEntity ? ZMisc::UnitAttackSelected(Enemy, c.Append)
                               : ZMisc::UnitAttackSelected(point, c.Ground, c.Append));
        // Replacing orders are posted, so they reach HandleMessage only on this update.
        Deliver();
        const ZVector3 aim = c.AtEntity ? Enemy->GetPosition() : point;
        // A point attack carries target 0; an entity attack carries the enemy's id and position.
        const uint32_t target = c.AtEntity ? Enemy->GetObjID() : 0u;
        for (OrderedUnit* unit : Mine) {
            const auto& queue = unit->GetCommandQueue();
            // A queued attack posts nothing and sits behind the move, keeping the target and aim.
            if (c.Queued >= 0) {
                EXPECT_TRUE(unit->Orders.empty());
                ASSERT_EQ(queue.size(), 2u) << "appended behind the waiting move";
                EXPECT_EQ(queue.front().CommandKind, uint32_t(ZActiveEntity::ZCommand::Move));
                EXPECT_EQ(queue.back().CommandKind, uint32_t(c.Queued));
                EXPECT_EQ(queue.back().Target, target);
                EXPECT_EQ(queue.back().X, aim.x);
                EXPECT_EQ(queue.back().Z, aim.z);
                continue;
            }
            // Otherwise the queue is emptied and exactly one ZEM_ATTACK arrives, marked as an
            // order by Arg2 ZFSMP_ORDER.
            EXPECT_TRUE(queue.empty()) << "the order replaces the waiting move";
            ASSERT_EQ(unit->Orders.size(), 1u);
            const OrderedUnit::Order& order = unit->Orders.front();
            EXPECT_EQ(order.Code, uint32_t(ZEM_ATTACK));
            EXPECT_EQ(order.Arg1, c.FirstArgument);
            EXPECT_EQ(order.Arg2, uint32_t(ZFSMP_ORDER));
            EXPECT_EQ(order.Data.Target, target);
            EXPECT_EQ(order.Data.X, aim.x);
            EXPECT_EQ(order.Data.Z, aim.z);
        }
        // The target itself is never sent anything.
        EXPECT_TRUE(Enemy->Orders.empty());
    }
}

struct RightClickCase {
    const char* Name;
    // The default action in force when the right click lands.
    uint32_t Action;
    bool Shift;
    int32_t Queued;
    uint32_t FirstArgument;
};

TEST_F(AttackOrdersTest, ARightClickOnTheGroundAttacksThePointOrTheGroundAsItsActionSays) {
    // The attack action on the ground never queues: Shift makes it an attack on the ground.
    const RightClickCase cases[] = {
        {"attack", ZUC_ATTACK, false, -1, 1},
        {"attack with Shift", ZUC_ATTACK, true, -1, 0},
        {"attack the ground", ZUC_ATTACK_GROUND, false, -1, 0},
        {"attack the ground with Shift", ZUC_ATTACK_GROUND, true, ZActiveEntity::ZCommand::AttackPoint, 0},
    };
    for (const RightClickCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (OrderedUnit* unit : Mine) {
            unit->Orders.clear();
            unit->ClearAllCommands();
        }
        // Each of these actions is accepted as a default action.
        ASSERT_TRUE(ZMisc::SetDefaultAction(c.Action));
        // A ray straight down from height 100 meets the ground at (255.5, 265.5), which the
        // message's aim must match to within 0.01.
        ZMisc::RClick(ZVector3(255.5f, 100.0f, 265.5f), ZVector3(0.0f, -1.0f, 0.0f), c.Shift);
        Deliver();
        for (OrderedUnit* unit : Mine) {
            if (c.Queued >= 0) {
                EXPECT_TRUE(unit->Orders.empty());
                // Here the queues were cleared without a waiting move, so a queued attack is the
                // only entry.
                ASSERT_EQ(unit->GetCommandQueue().size(), 1u);
                EXPECT_EQ(unit->GetCommandQueue().front().CommandKind, uint32_t(c.Queued));
                continue;
            }
            ASSERT_EQ(unit->Orders.size(), 1u);
            EXPECT_EQ(unit->Orders.front().Code, uint32_t(ZEM_ATTACK));
            EXPECT_EQ(unit->Orders.front().Arg1, c.FirstArgument);
            EXPECT_NEAR(unit->Orders.front().Data.X, 255.5f, 0.01f);
            EXPECT_NEAR(unit->Orders.front().Data.Z, 265.5f, 0.01f);
        }
    }
}

// A right click whose ray meets no ground (the sky above the map's edge) or meets it beyond the playable rectangle
// gives the selection no ground order: each unit keeps its waiting move, and the player is told why. A click on the
// ground inside gives the order in the waiting move's place and says nothing.
TEST_F(AttackOrdersTest, ARightClickOnTheSkyOrBeyondTheMapsEdgeGivesNoOrderAndSaysWhy) {
    struct MessageMenus : ZMissionMenus {
        void AddReport(const std::u16string&, int32_t) override {}
        void ShowMessage(const std::u16string& text) override { Messages.push_back(text); }
        void ShowMissionEnd(const char16_t*, bool) override {}
        std::vector<std::u16string> Messages;
    } menus;
    // Installed for this test only and removed at the end, so the refusal messages can be read.
    ZMissionMenus::Set(&menus);
    const ZRect savedMapRect = ZGlobal::MapRect;
    // With this rectangle the ground at x 255.5 lies beyond the east edge and x 245.5 lies inside,
    // as the cases need.
    ZGlobal::MapRect = ZRect(8, 8, 250, 504);
    // Cast from height 30 and pointing upward, upAcross never meets the ground.
    const ZVector3 down(0.0f, -1.0f, 0.0f), upAcross(1.0f, 0.2f, 0.0f);
    const struct {
        const char* Name;
        uint32_t Action;
        ZVector3 Origin, Direction;
        const char16_t* Said; // null when the order is given
    } cases[] = {
        {"a move on the sky",
         ZUC_MOVE,
         {245.5f, 30.0f, 265.5f},
         upAcross,
         u" The order cannot be given there: no ground lies under the pointer."},
        {"an attack on the sky",
         ZUC_ATTACK,
         {245.5f, 30.0f, 265.5f},
         upAcross,
         u" The order cannot be given there: no ground lies under the pointer."},
        {"a move beyond the east edge",
         ZUC_MOVE,
         {255.5f, 100.0f, 265.5f},
         down,
         u" The order cannot be given there: that ground lies off the map."},
        {"an attack on the ground beyond the east edge",
         ZUC_ATTACK_GROUND,
         {255.5f, 100.0f, 265.5f},
         down,
         u" The order cannot be given there: that ground lies off the map."},
        {"an attack on the ground inside", ZUC_ATTACK_GROUND, {245.5f, 100.0f, 265.5f}, down, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        menus.Messages.clear();
        for (OrderedUnit* unit : Mine) {
            unit->Orders.clear();
            unit->ClearAllCommands();
            unit->AddNewCommand({ZActiveEntity::ZCommand::Move, 250.0f, 0.0f, 250.0f, 0, ZActiveEntity::ZCommand::New});
        }
        ASSERT_TRUE(ZMisc::SetDefaultAction(c.Action));
        ZMisc::RClick(c.Origin, c.Direction, false);
        Deliver();
        for (OrderedUnit* unit : Mine) {
            // An order is given exactly when no message was said, and the waiting move survives
            // exactly when a message was said.
            EXPECT_EQ(unit->Orders.empty(), c.Said != nullptr) << "an order given";
            EXPECT_EQ(unit->GetCommandQueue().size(), c.Said ? 1u : 0u) << "the waiting move kept";
        }
        if (c.Said) {
            // Exactly one message, the expected one, so a refusal is reported once.
            EXPECT_EQ(menus.Messages, std::vector<std::u16string>{c.Said});
        } else {
            EXPECT_TRUE(menus.Messages.empty());
        }
    }
    ZGlobal::MapRect = savedMapRect;
    ZMissionMenus::Set(nullptr);
}

// Heal and Repair to a selection that holds one unit able to carry them out: the order goes to that unit alone, whose
// queue it empties; the other selected unit keeps its queued move and is given nothing.
TEST_F(AttackOrdersTest, HealAndRepairGoToTheHealerAloneAndLeaveTheOthersQueues) {
    const struct {
        const char* Name;
        const char16_t* Commands; // the healer's: move and the order
        // The ZMisc function that gives the order to the selection for the given target.
        bool (*Give)(ZEntity*);
    } cases[] = {
        {"heal", u"65", ZMisc::UnitHealSelected},
        {"repair", u"129", ZMisc::UnitRepairSelected},
    };
    OrderedUnit* healer = Mine[0];
    OrderedUnit* other = Mine[1];
    // A third local unit, never selected, to be healed or repaired.
    OrderedUnit* patient = AddUnit(new OrderedUnit, LocalSide, 3);
    patient->InitialSetPO(ZVector3(250.5f, 0.0f, 250.5f), ZVector3(0.0f, 0.0f, 1.0f));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Only the healer gets the command list for the order, which makes it the one selected
        // unit able to carry it out.
        ASSERT_TRUE(healer->SetProperty(u"AvailableCommands", c.Commands, true));
        for (OrderedUnit* unit : Mine) {
            unit->Orders.clear();
            unit->ClearAllCommands();
            unit->AddNewCommand({ZActiveEntity::ZCommand::Move, 250.0f, 0.0f, 250.0f, 0, ZActiveEntity::ZCommand::New});
        }
        EXPECT_TRUE(c.Give(patient));
        Deliver();
        EXPECT_TRUE(healer->GetCommandQueue().empty()) << "the order replaces the healer's waiting move";
        ASSERT_EQ(healer->Orders.size(), 1u);
        // Heal and repair both arrive as ZEM_HEAL, aimed at the patient.
        EXPECT_EQ(healer->Orders.front().Code, uint32_t(ZEM_HEAL));
        EXPECT_EQ(healer->Orders.front().Data.Target, patient->GetObjID());
        EXPECT_TRUE(other->Orders.empty()) << "the other unit is given nothing";
        ASSERT_EQ(other->GetCommandQueue().size(), 1u) << "and keeps its waiting move";
        EXPECT_EQ(other->GetCommandQueue().front().CommandKind, uint32_t(ZActiveEntity::ZCommand::Move));
        EXPECT_TRUE(patient->Orders.empty());
    }
}

TEST(FormationColumnsTest, FollowTheSelectionsSize) {
    // (count, columns, rows): columns and rows as square as may be, columns never fewer.
    const struct {
        int32_t Count, Columns, Rows;
    } cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {5, 3, 2}, {9, 3, 3}, {10, 4, 3}, {28, 6, 5}};
    for (const auto& c : cases) {
        // A fresh world per case, so each count starts from a selection of exactly its own units.
        SelectionWorld world;
        std::vector<HandedUnit*> units;
        for (int32_t i = 0; i < c.Count; ++i)
            units.push_back(world.AddUnit(ENTID_HUMAN, 100.5f + float(i % 10) * 2.0f, 100.5f + float(i / 10) * 2.0f));
        for (HandedUnit* unit : units)
            ZSceneManager::GetInstance().Select(unit, false);
        // Queued so each unit's slot can be read from the front of its queue.
        ZMisc::UnitMoveSelected({300.0f, 0.0f, 300.0f}, true);
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (HandedUnit* unit : units) {
            const auto& command = unit->GetCommandQueue().front();
            minX = std::min(minX, command.X), maxX = std::max(maxX, command.X);
            minZ = std::min(minZ, command.Z), maxZ = std::max(maxZ, command.Z);
        }
        // The slots' spread in x is (columns - 1) steps of 1.8 and in z (rows - 1) steps: 10 units
        // give 4 columns and 3 rows, so spreads of 5.4 and 3.6.
        EXPECT_NEAR(maxX - minX, float(c.Columns - 1) * 1.8f, 1e-3f) << c.Count << " units";
        EXPECT_NEAR(maxZ - minZ, float(c.Rows - 1) * 1.8f, 1e-3f) << c.Count << " units";
    }
}

} // namespace
