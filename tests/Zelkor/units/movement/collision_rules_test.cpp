// The movement controller's rules for the units around it: which units a car or tank crushes under its footprint,
// and how near another unit must stand before a collision is predicted with it.
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/units/movement/ZMovableEntityControlor.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/paths/path_world.h"

#include <gtest/gtest.h>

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

} // namespace
