// A group of soldiers sent across open ground in formation, as a player sends a squad with a right click: every
// soldier reaches its own slot and stops moving, at the frame lengths of a quick machine and of a loaded one.
// Paths come from the grid path manager run on this thread, detours from the detour finder; the random table is
// seeded, so each run plays the same.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/entities/ZHumanEntity.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/paths/path_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {

constexpr int Soldiers = 5;
constexpr float Spacing = 1.8f;
// Seconds of play the group is given: several times what the walk takes.
constexpr float PlayTime = 60.0f;
// How near its slot a soldier ends (soldiers stop at the centre of their slot's cell).
constexpr float SlotReach = 1.5f;

struct GroupCase {
    const char* Name;
    float Step;
    // Where the soldiers stand (a row 1.8 apart along x, or along z when `Across`) and the clicked point.
    float StartX, StartZ;
    bool Across;
    float TargetX, TargetZ;
};

void PrintTo(const GroupCase& c, std::ostream* out) {
    *out << c.Name;
}

class GroupMoveTest : public EntitySceneTest, public ::testing::WithParamInterface<GroupCase> {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        FillRandomTable(11);
        ASSERT_TRUE(LoadScenePaths());
        SavedMapRect = ZGlobal::MapRect;
        ZGlobal::MapRect = ZRect(0, 0, 511, 511);
    }
    void TearDown() override {
        ZGlobal::MapRect = SavedMapRect;
        UnloadScenePaths();
        EntitySceneTest::TearDown();
    }
    static ZHumanEntity* Soldier(uint32_t index, float x, float z) {
        auto* soldier = AddUnit(new ZHumanEntity, LocalSide, index);
        soldier->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        return soldier;
    }

    ZRect SavedMapRect;
};

// The soldiers stand in a row in the reverse of the order their slots take (the first selected stands where the
// last slot lies), so that their ways cross and some meet head on.
TEST_P(GroupMoveTest, EverySoldierReachesItsSlotAndStops) {
    const GroupCase& c = GetParam();
    std::vector<ZHumanEntity*> squad;
    for (int i = 0; i < Soldiers; ++i) {
        const float offset = Spacing * static_cast<float>(Soldiers - 1 - i);
        squad.push_back(Soldier(static_cast<uint32_t>(i + 1), c.StartX + (c.Across ? 0.0f : offset),
                                c.StartZ + (c.Across ? offset : 0.0f)));
    }
    for (ZHumanEntity* soldier : squad)
        ZSceneManager::GetInstance().Select(soldier, false);
    const Zelkor* engine = Zelkor::GetExistingInstance();
    ZMisc::UnitMoveSelected({c.TargetX, 0.0f, c.TargetZ}, false);
    EXPECT_EQ(Zelkor::GetExistingInstance(), engine) << "an order makes no engine of its own";
    // Five soldiers take three columns and two rows, 1.8 apart, around the truncated target: the half extents are
    // 1 and 0 (truncated).
    std::vector<ZVector3> slots;
    for (int i = 0; i < Soldiers; ++i)
        slots.emplace_back(std::floor(c.TargetX) - 1.0f + Spacing * static_cast<float>(i % 3), 0.0f,
                           std::floor(c.TargetZ) + Spacing * static_cast<float>(i / 3));
    const int frames = static_cast<int>(PlayTime / c.Step);
    for (int frame = 0; frame < frames; ++frame)
        RunSceneFrame(c.Step);
    for (int i = 0; i < Soldiers; ++i) {
        const ZHumanEntity& soldier = *squad[static_cast<size_t>(i)];
        const ZVector3 at = soldier.GetPosition();
        std::ostringstream state;
        state << "soldier " << i << " at " << at.x << ", " << at.z << " for slot " << slots[i].x << ", " << slots[i].z
              << "; moving " << soldier.IsMoving() << " halted " << soldier.IsHalted() << " searching "
              << soldier.IsSearching();
        EXPECT_LT(std::hypot(at.x - slots[i].x, at.z - slots[i].z), SlotReach) << state.str();
        EXPECT_FALSE(soldier.IsMoving()) << state.str();
    }
}

// Across open ground 30 to 60 m, along an axis, diagonally, across the row's line and along it, at a quick machine's
// frame, common ones and a loaded machine's long frames.
const GroupCase Cases[] = {
    {"AlongXQuick", 1.0f / 60.0f, 100.5f, 100.5f, false, 140.4f, 100.6f},
    {"AlongXCommon", 1.0f / 20.0f, 100.5f, 100.5f, false, 140.4f, 100.6f},
    {"AlongXLoaded", 0.25f, 100.5f, 100.5f, false, 140.4f, 100.6f},
    {"DiagonalQuick", 1.0f / 60.0f, 100.5f, 100.5f, true, 130.4f, 132.6f},
    {"DiagonalCommon", 1.0f / 20.0f, 100.5f, 100.5f, true, 130.4f, 132.6f},
    {"DiagonalLoaded", 0.25f, 100.5f, 100.5f, true, 130.4f, 132.6f},
    {"NorthQuick", 1.0f / 60.0f, 100.5f, 100.5f, false, 100.7f, 140.2f},
    {"NorthWestQuick", 1.0f / 60.0f, 100.5f, 100.5f, false, 70.3f, 110.9f},
    {"EastFromAColumnQuick", 1.0f / 60.0f, 100.5f, 100.5f, true, 140.4f, 100.6f},
    {"EastFromAColumnCommon", 1.0f / 30.0f, 100.5f, 100.5f, true, 140.4f, 100.6f},
    {"NorthTenth", 0.1f, 100.5f, 100.5f, false, 100.7f, 140.2f},
    {"HeadOnQuick", 1.0f / 60.0f, 150.5f, 120.5f, true, 150.4f, 170.6f},
    {"HeadOnCommon", 1.0f / 20.0f, 150.5f, 120.5f, true, 150.4f, 170.6f},
    {"HeadOnLoaded", 0.25f, 150.5f, 120.5f, true, 150.4f, 170.6f},
};

INSTANTIATE_TEST_SUITE_P(Steps, GroupMoveTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.Name); });

// A level whose playable rectangle lies 8 cells in from the sides of a 128-cell map, as the shipped levels' do: the
// squad and its orders by the rectangle's edge.
class EdgeMoveTest : public EntitySceneTest {
protected:
    static constexpr int32_t Edge = 120;
    void SetUp() override {
        EntitySceneTest::SetUp();
        FillRandomTable(11);
        SavedMapRect = ZGlobal::MapRect;
        ZGlobal::MapRect = ZRect(8, 8, Edge, Edge);
    }
    void TearDown() override {
        ZGlobal::MapRect = SavedMapRect;
        UnloadScenePaths();
        EntitySceneTest::TearDown();
    }
    static ZHumanEntity* Soldier(uint32_t index, float x, float z) {
        auto* soldier = AddUnit(new ZHumanEntity, LocalSide, index);
        soldier->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        return soldier;
    }
    static bool Inside(const ZVector3& at) {
        return at.x >= 8.0f && at.x <= float(Edge) && at.z >= 8.0f && at.z <= float(Edge);
    }

    ZRect SavedMapRect;
};

// Five soldiers sent to a point right by the east edge take their formation's slots inside the rectangle, each its
// own, where slots pushed onto the edge one by one fell together.
TEST_F(EdgeMoveTest, AFormationOrderedByTheEdgeKeepsItsShapeInside) {
    ASSERT_TRUE(LoadScenePaths());
    std::vector<ZHumanEntity*> squad;
    for (int i = 0; i < Soldiers; ++i) {
        squad.push_back(Soldier(static_cast<uint32_t>(i + 1), 100.5f + Spacing * float(i), 60.5f));
        ZSceneManager::GetInstance().Select(squad.back(), false);
    }
    ZMisc::UnitMoveSelected({119.6f, 0.0f, 60.4f}, false);
    for (int frame = 0; frame < 600; ++frame)
        RunSceneFrame(0.05f);
    for (size_t i = 0; i < squad.size(); ++i) {
        const ZVector3 at = squad[i]->GetPosition();
        EXPECT_TRUE(Inside(at)) << "soldier " << i << " at " << at.x << ", " << at.z;
        EXPECT_GT(at.x, 110.0f) << "soldier " << i << " went to the edge";
        for (size_t j = 0; j < i; ++j) {
            const ZVector3 other = squad[j]->GetPosition();
            EXPECT_GT(std::hypot(at.x - other.x, at.z - other.z), 1.0f) << "soldiers " << j << " and " << i;
        }
    }
}

// A wall across the rectangle up to its east edge leaves a way round only beyond it: the soldier sent past the wall
// never sets foot there. A soldier that the level placed beyond the edge comes back in at his first order.
TEST_F(EdgeMoveTest, NoWayLeadsBeyondTheEdgeAndAnOrderBringsAUnitBackIn) {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    ASSERT_NE(terrain, nullptr);
    for (int32_t x = 60; x < Edge; ++x)
        ASSERT_TRUE(terrain->GetDynamicMap()->PutStaticObstacle(x, 64));
    ASSERT_TRUE(LoadScenePaths());
    ZHumanEntity* walker = Soldier(1, 115.5f, 50.5f);
    ZHumanEntity* outsider = Soldier(2, 124.5f, 30.5f);
    const struct {
        ZHumanEntity* Unit;
        ZVector3 Goal;
    } orders[] = {{walker, {115.5f, 0.0f, 80.5f}}, {outsider, {100.5f, 0.0f, 30.5f}}};
    for (const auto& order : orders) {
        ZSceneManager::GetInstance().DeSelect(nullptr);
        ZSceneManager::GetInstance().Select(order.Unit, false);
        ZMisc::UnitMoveSelected(order.Goal, false);
    }
    for (int frame = 0; frame < 1200; ++frame) {
        RunSceneFrame(0.05f);
        const ZVector3 at = walker->GetPosition();
        ASSERT_TRUE(Inside(at)) << "frame " << frame << ": the walker at " << at.x << ", " << at.z;
    }
    const ZVector3 back = outsider->GetPosition();
    EXPECT_LT(std::hypot(back.x - 100.5f, back.z - 30.5f), SlotReach) << back.x << ", " << back.z;
}

} // namespace
