#include "tests/Zelkor/engine/selection_world.h"

#include "Zelkor/api/ZSelectionExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/entities/ZFStateMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float Step = 0.05f;

class OrdersTest : public ::testing::Test {
protected:
    void SelectAll() {
        for (HandedUnit* unit : Units)
            ZSceneManager::GetInstance().Select(unit, false);
    }
    // One frame: the messages, the path thread's answers awaited, every unit's update.
    void Frame() {
        ZMessageServer::GetInstance().Update(Step);
        for (HandedUnit* unit : Units)
            ASSERT_TRUE(unit->AwaitHandover());
        for (HandedUnit* unit : Units)
            unit->Update(Step, static_cast<ZMatrix4*>(nullptr));
    }
    static float Distance2D(const ZVector3& a, const ZVector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    SelectionWorld World;
    std::vector<HandedUnit*> Units;
};

TEST_F(OrdersTest, ARightClickSendsTheSelectionOutInFormationAndTheyArrive) {
    ASSERT_EQ(Zelkor::GetInstance().StartLevelPathThread(), 0);
    // Five cars (2 x 4) stand in three columns and two rows around the truncated target (270, 262): the spacing
    // is ((1 + 10) / 2.5 + (1 + 20) / 2.5) x 0.4 + 1 = 6.12 and the half extents are 6 and 3 (truncated). They
    // start in the same shape farther off.
    const std::vector<ZVector3> slots = {
        {264.0f, 0, 259.0f}, {270.12f, 0, 259.0f}, {276.24f, 0, 259.0f}, {264.0f, 0, 265.12f}, {270.12f, 0, 265.12f}};
    for (const ZVector3& slot : slots)
        Units.push_back(
            World.AddUnit(ENTID_CAR, slot.x - 30.0f, slot.z - 20.0f, u"Jeep", SelectionWorld::LocalSide, 2.0f, 4.0f));
    const HandedUnit* unselected = World.AddUnit(ENTID_HUMAN, 230.5f, 240.5f);
    SelectAll();
    ZMisc::ResetDefaultAction();
    const ZVector3 click = SelectionWorld::ScreenOf({270.4f, 0.0f, 262.6f});
    ASSERT_EQ(ZelkorEngineClick(uint32_t(click.x), uint32_t(click.y), 1), 0);
    bool arrived = false;
    for (int frame = 0; frame < 3000 && !arrived; ++frame) {
        Frame();
        arrived = true;
        for (size_t i = 0; i < Units.size(); ++i)
            arrived &= Distance2D(Units[i]->GetPosition(), slots[i]) < 1.0f &&
                       !Units[i]->GetStateMachine()->IsStateActive(ZFSM_MOVE);
    }
    for (size_t i = 0; i < Units.size(); ++i)
        EXPECT_LT(Distance2D(Units[i]->GetPosition(), slots[i]), 1.0f)
            << "unit " << i << " end " << Units[i]->GetEndPoint().x << "," << Units[i]->GetEndPoint().z << " moving "
            << Units[i]->IsMoving() << " searching " << Units[i]->IsSearching() << " halted " << Units[i]->IsHalted()
            << " path " << (Units[i]->GetPath() ? Units[i]->GetPath()->GetCount() : -1) << " at "
            << Units[i]->GetPosition().x << ", " << Units[i]->GetPosition().z;
    EXPECT_TRUE(arrived);
    EXPECT_EQ(Distance2D(unselected->GetPosition(), {230.5f, 0.0f, 240.5f}), 0.0f);
    EXPECT_EQ(ZMisc::DefaultAction, uint32_t(ZUC_MOVE)) << "the click ends with the default action again";
    EXPECT_EQ(ZelkorEngineClearResources(), 0);
}

TEST_F(OrdersTest, QueuedMovesWaitInTheUnitsQueues) {
    for (int i = 0; i < 2; ++i)
        Units.push_back(World.AddUnit(ENTID_HUMAN, 240.5f + 2.0f * float(i), 240.5f));
    SelectAll();
    ZMisc::UnitMoveSelected({300.0f, 0.0f, 300.0f}, true);
    for (HandedUnit* unit : Units) {
        ASSERT_EQ(unit->GetCommandQueue().size(), 1u);
        EXPECT_EQ(unit->GetCommandQueue().front().CommandKind, uint32_t(ZActiveEntity::ZCommand::Move));
    }
    EXPECT_TRUE(ZMessageServer::GetInstance().IsEmpty()) << "nothing is posted";

    // A plain order empties the queues first; a target off the map orders nothing.
    ZMisc::UnitMoveSelected({600.0f, 0.0f, 300.0f}, false);
    EXPECT_EQ(Units[0]->GetCommandQueue().size(), 1u);
    ZMisc::UnitStopAllActions();
    EXPECT_TRUE(Units[0]->GetCommandQueue().empty());
}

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

TEST(FormationColumnsTest, FollowTheSelectionsSize) {
    // (count, columns, rows): columns and rows as square as may be, columns never fewer.
    const struct {
        int32_t Count, Columns, Rows;
    } cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {5, 3, 2}, {9, 3, 3}, {10, 4, 3}, {28, 6, 5}};
    for (const auto& c : cases) {
        SelectionWorld world;
        std::vector<HandedUnit*> units;
        for (int32_t i = 0; i < c.Count; ++i)
            units.push_back(world.AddUnit(ENTID_HUMAN, 100.5f + float(i % 10) * 2.0f, 100.5f + float(i / 10) * 2.0f));
        for (HandedUnit* unit : units)
            ZSceneManager::GetInstance().Select(unit, false);
        ZMisc::UnitMoveSelected({300.0f, 0.0f, 300.0f}, true);
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (HandedUnit* unit : units) {
            const auto& command = unit->GetCommandQueue().front();
            minX = std::min(minX, command.X), maxX = std::max(maxX, command.X);
            minZ = std::min(minZ, command.Z), maxZ = std::max(maxZ, command.Z);
        }
        EXPECT_NEAR(maxX - minX, float(c.Columns - 1) * 1.8f, 1e-3f) << c.Count << " units";
        EXPECT_NEAR(maxZ - minZ, float(c.Rows - 1) * 1.8f, 1e-3f) << c.Count << " units";
    }
}

} // namespace
