// The movement controller's rules for the units around it: which units a car or tank crushes under its footprint,
// how near another unit must stand before a collision is predicted with it, when two courses meet in time, and which
// unit lets another pass.
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/units/detours/NoviPathManager.h"
#include "Zelkor/units/movement/ZMovableEntityControlor.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/paths/path_world.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace {

// A unit that keeps the codes of the messages it receives.
class RecordingVictim : public ZActiveEntity {
public:
    explicit RecordingVictim(int32_t typeCode) : ZActiveEntity(typeCode) {}
    bool HandleMessage(ZMessagePacket* packet) override {
        Codes.push_back(packet->Code);
        return true;
    }
    std::vector<uint32_t> Codes;
};

class CollisionRulesTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        ASSERT_NE(ZSceneManager::GetInstance().GetMap(), nullptr);
    }
    // A mover of the side at (x, 0, z) facing `facing`, its controller placed there.
    static RecordingUnit* Mover(int32_t type, uint32_t side, uint32_t index, float x, float z, ZVector3 facing,
                                float size, int32_t strength) {
        auto* unit = AddUnit(new RecordingUnit(type, EntityID(side, index), x, z, size), side, index);
        unit->SetStrength(strength);
        unit->InitialSetPO(ZVector3(x, 0.0f, z), facing);
        unit->GetControler().Reset(*unit);
        return unit;
    }
    static RecordingVictim* Victim(int32_t type, uint32_t side, uint32_t index, float x, float z, int32_t strength,
                                   bool foliage) {
        auto* victim = AddUnit(new RecordingVictim(type), side, index);
        victim->SetFootprint(1.0f, 1.0f);
        victim->SetStrength(strength);
        if (foliage) {
            EXPECT_TRUE(victim->SetProperty(u"Foliage", u"true", true));
        }
        victim->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        return victim;
    }
    // A unit of the local side, `width` across and `length` along, driving at `speed` the way it faces (it follows
    // no route: its course is where it faces).
    static RecordingUnit* Driver(int32_t type, uint32_t index, float x, float z, ZVector3 facing, float width,
                                 float length, float speed) {
        auto* unit = AddUnit(new RecordingUnit(type, EntityID(LocalSide, index), x, z, width), LocalSide, index);
        unit->SetFootprint(width, length);
        unit->InitialSetPO(ZVector3(x, 0.0f, z), facing);
        unit->GetControler().Reset(*unit);
        unit->GetControler().SetSpeed(speed);
        return unit;
    }
};

struct CrushCase {
    const char* Name;
    int32_t MoverType;
    int32_t VictimType;
    uint32_t VictimSide;
    int32_t VictimStrength;
    bool Foliage;
    float Offset;
    bool Crushed;
};

TEST_F(CollisionRulesTest, ACarOrTankCrushesOnlyWeakerInfantryOfOtherSidesAndFoliageUnderItsFootprint) {
    // The mover (strength 100, 3 x 3) stands on the victim, or beside it by the offset.
    const CrushCase cases[] = {
        {"a weaker enemy soldier", ENTID_TANK, ENTID_HUMAN, EnemySide, 99, false, 0.0f, true},
        {"an enemy soldier of equal strength", ENTID_TANK, ENTID_HUMAN, EnemySide, 100, false, 0.0f, false},
        {"a stronger enemy soldier", ENTID_TANK, ENTID_HUMAN, EnemySide, 101, false, 0.0f, false},
        {"an own soldier", ENTID_TANK, ENTID_HUMAN, LocalSide, 0, false, 0.0f, false},
        {"a neutral soldier", ENTID_TANK, ENTID_HUMAN, NeutralSide, 10, false, 0.0f, true},
        {"a car over a weaker enemy soldier", ENTID_CAR, ENTID_HUMAN, EnemySide, 99, false, 0.0f, true},
        {"a car over an own soldier", ENTID_CAR, ENTID_HUMAN, LocalSide, 10, false, 0.0f, false},
        {"own foliage", ENTID_TANK, ENTID_GENERAL, LocalSide, 10, true, 0.0f, true},
        {"own scenery that is no foliage", ENTID_TANK, ENTID_GENERAL, LocalSide, 10, false, 0.0f, false},
        {"an enemy vehicle", ENTID_TANK, ENTID_CAR, EnemySide, 10, false, 0.0f, false},
        {"a weaker enemy soldier beside the footprint", ENTID_TANK, ENTID_HUMAN, EnemySide, 10, false, 3.0f, false},
        {"a soldier walking into an enemy soldier", ENTID_HUMAN, ENTID_HUMAN, EnemySide, 10, false, 0.0f, false},
    };
    uint32_t index = 1;
    float x = 100.5f;
    for (const CrushCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RecordingUnit* mover = Mover(c.MoverType, LocalSide, index++, x, 100.5f, {1.0f, 0.0f, 0.0f}, 3.0f, 100);
        RecordingVictim* victim =
            Victim(c.VictimType, c.VictimSide, index++, x, 100.5f + c.Offset, c.VictimStrength, c.Foliage);
        mover->GetControler().AvoidObstacles(0.05f);
        ZMessageServer::GetInstance().Update(0.05f);
        EXPECT_EQ(victim->Codes, c.Crushed ? std::vector<uint32_t>{ZEM_DESTROYED} : std::vector<uint32_t>{});
        x += 40.0f;
    }
}

struct MarginCase {
    int32_t Type;
    float Gap;
    bool Collides;
};

TEST_F(CollisionRulesTest, InfantryPredictsCollisionsWithinOneUnitAndVehiclesWithinOneAndAHalf) {
    // Two units one long drive head on; the gap lies between their footprints.
    const MarginCase cases[] = {
        {ENTID_HUMAN, 0.8f, true}, {ENTID_HUMAN, 1.2f, false}, {ENTID_HUMAN, 1.7f, false}, {ENTID_CAR, 0.8f, true},
        {ENTID_CAR, 1.2f, true},   {ENTID_CAR, 1.7f, false},   {ENTID_TANK, 1.3f, true},   {ENTID_TANK, 1.7f, false},
    };
    uint32_t index = 1;
    float z = 100.5f;
    for (const MarginCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.Type << " gap " << c.Gap);
        RecordingUnit* me = Mover(c.Type, LocalSide, index++, 100.5f, z, {1.0f, 0.0f, 0.0f}, 1.0f, 100);
        Mover(c.Type, LocalSide, index++, 101.5f + c.Gap, z, {-1.0f, 0.0f, 0.0f}, 1.0f, 100);
        me->GetControler().AvoidObstacles(0.05f);
        EXPECT_EQ(me->GetControler().GetCollisions().size(), c.Collides ? 1u : 0u);
        z += 40.0f;
    }
}

TEST_F(CollisionRulesTest, ASoldierPredictsCollisionsWithTheLongestUnitAroundIt) {
    // A long vehicle's centre lies far from a soldier at its end: the soldier's search for the units around it
    // reaches as far as the longest unit on the grid needs, in either order of the two units' arrival.
    const float lengths[] = {6.0f, 12.0f, 20.0f};
    uint32_t index = 1;
    float z = 100.5f;
    for (const bool soldierFirst : {true, false})
        for (const float length : lengths) {
            SCOPED_TRACE(testing::Message() << "length " << length << (soldierFirst ? ", soldier first" : ""));
            const float soldierX = 100.5f;
            const float vehicleX = soldierX + 0.5f + 0.8f + 0.5f * length;
            RecordingUnit* soldier = nullptr;
            if (soldierFirst)
                soldier = Mover(ENTID_HUMAN, LocalSide, index++, soldierX, z, {1.0f, 0.0f, 0.0f}, 1.0f, 100);
            auto* vehicle =
                AddUnit(new RecordingUnit(ENTID_TANK, EntityID(EnemySide, index), vehicleX, z, 2.0f), EnemySide, index);
            ++index;
            vehicle->SetFootprint(2.0f, length);
            vehicle->InitialSetPO(ZVector3(vehicleX, 0.0f, z), ZVector3(-1.0f, 0.0f, 0.0f));
            vehicle->GetControler().Reset(*vehicle);
            if (!soldierFirst)
                soldier = Mover(ENTID_HUMAN, LocalSide, index++, soldierX, z, {1.0f, 0.0f, 0.0f}, 1.0f, 100);
            soldier->GetControler().AvoidObstacles(0.05f);
            const auto& collisions = soldier->GetControler().GetCollisions();
            ASSERT_EQ(collisions.size(), 1u);
            EXPECT_EQ(collisions[0].Other, &vehicle->GetControler());
            z += 40.0f;
        }
}

// This unit drives east at its speed; the other stands at the offset from it, driving at its own speed.
struct CourseCase {
    const char* Name;
    float MySpeed;
    float TheirX, TheirZ;
    float TheirSpeed;
    bool Collides;
};

TEST_F(CollisionRulesTest, ACollisionIsPredictedOnlyWhenBothUnitsAreInTheCrossingAtOnce) {
    // Tanks 2 wide and 4 long, the other crossing this one's course northward a little to the east of it.
    const CourseCase crossings[] = {
        {"the other has left the crossing before this one reaches it", 1.0f, 4.0f, 2.0f, 10.0f, false},
        {"the other is still in the crossing when this one reaches it", 1.0f, 4.0f, 2.0f, 0.5f, true},
        {"this one has left the crossing before the other reaches it", 10.0f, 4.0f, -3.5f, 0.5f, false},
        {"the other reaches the crossing while this one is in it", 1.0f, 4.0f, -3.5f, 1.0f, true},
    };
    // Soldiers 1 x 1, the other driving east too, a cell and a half ahead of this one.
    const CourseCase followers[] = {
        {"a follower at the same speed", 1.0f, 1.5f, 0.0f, 1.0f, false},
        {"a follower slower than the one ahead", 0.8f, 1.5f, 0.0f, 1.0f, false},
        {"a follower faster than the one ahead", 1.2f, 1.5f, 0.0f, 1.0f, true},
    };
    const struct {
        std::span<const CourseCase> Cases;
        int32_t Type;
        float Width, Length;
        ZVector3 TheirFacing;
    } groups[] = {{crossings, ENTID_TANK, 2.0f, 4.0f, {0.0f, 0.0f, 1.0f}},
                  {followers, ENTID_HUMAN, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f}}};
    uint32_t index = 1;
    float z = 100.5f;
    for (const auto& group : groups)
        for (const CourseCase& c : group.Cases) {
            SCOPED_TRACE(c.Name);
            RecordingUnit* me =
                Driver(group.Type, index++, 100.5f, z, {1.0f, 0.0f, 0.0f}, group.Width, group.Length, c.MySpeed);
            Driver(group.Type, index++, 100.5f + c.TheirX, z + c.TheirZ, group.TheirFacing, group.Width, group.Length,
                   c.TheirSpeed);
            me->GetControler().AvoidObstacles(0.05f);
            EXPECT_EQ(me->GetControler().GetCollisions().size(), c.Collides ? 1u : 0u);
            z += 40.0f;
        }
}

// The units around a soldier of the local side can search a detour through the detour finder.
class GivingWayTest : public CollisionRulesTest {
protected:
    void SetUp() override {
        CollisionRulesTest::SetUp();
        NoviPathManager::GetInstance().LoadFromZMap(ZSceneManager::GetInstance().GetMap());
    }
    void TearDown() override {
        NoviPathManager::DeleteInstance();
        CollisionRulesTest::TearDown();
    }
    // Sends the unit along a straight route from where it stands to the goal.
    static void Send(RecordingUnit* unit, const ZVector2& goal) {
        ZMovableEntityControlor& controller = unit->GetControler();
        controller.AppendRoutePoint(controller.GetPosition());
        controller.AppendRoutePoint(goal);
        controller.SetRouteIndex(0);
        controller.SetMode(ZMovableEntityControlor::MODE_FOLLOWING);
    }
};

// Two soldiers meet head on: the first, on its way east, goes around the second; the second, sent west then, lets the
// first pass (it waits rather than search a way around it), whichever of the two was filed first.
TEST_F(GivingWayTest, AUnitThatAnotherGoesAroundLetsItPassWhicheverWasFiledFirst) {
    uint32_t index = 1;
    float z = 100.5f;
    for (const bool goerFirst : {true, false}) {
        SCOPED_TRACE(goerFirst ? "the one going around filed first" : "the one going around filed later");
        const uint32_t goerIndex = goerFirst ? index : index + 1;
        const uint32_t standerIndex = goerFirst ? index + 1 : index;
        index += 2;
        RecordingUnit* goer = Mover(ENTID_HUMAN, LocalSide, goerIndex, 100.5f, z, {1.0f, 0.0f, 0.0f}, 1.0f, 100);
        RecordingUnit* stander = Mover(ENTID_HUMAN, LocalSide, standerIndex, 102.0f, z, {-1.0f, 0.0f, 0.0f}, 1.0f, 100);
        ZMovableEntityControlor& going = goer->GetControler();
        ZMovableEntityControlor& standing = stander->GetControler();
        Send(goer, ZVector2(120.5f, z));
        going.AvoidObstacles(0.05f);
        ASSERT_TRUE(going.HasHandled(&standing)) << "the first went around the second";
        ASSERT_EQ(going.GetMode(), ZMovableEntityControlor::MODE_FOLLOWING);

        Send(stander, ZVector2(80.5f, z));
        const std::vector<ZVector2> route = standing.GetRoute();
        standing.AvoidObstacles(0.05f);
        ASSERT_EQ(standing.GetCollisions().size(), 1u);
        ASSERT_EQ(standing.GetCollisions()[0].Other, &going);
        ASSERT_EQ(standing.GetCollisions()[0].Kind, ZMovableEntityControlor::COLLISION_BLOCK);
        EXPECT_FALSE(standing.HasHandled(&going)) << "no way is searched around the one passing";
        EXPECT_EQ(standing.GetRoute(), route);
        EXPECT_FALSE(standing.IsActive()) << "it waits";
        z += 40.0f;
    }
}

} // namespace
