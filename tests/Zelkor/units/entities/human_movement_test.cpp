// Infantry on the move: a soldier sent into a vehicle beyond its reach walks there and gets in; a bomb ordered out
// of the launcher's range is thrown once the soldier has walked into range; a blocked soldier steps aside. Paths come
// from the grid path manager, run on this thread.
#include "Zelkor/units/entities/ZHumanEntity.h"

#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/vehicles/ZCarEntity.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/entities/test_weapon.h"
#include "tests/Zelkor/units/paths/path_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float WalkStep = 0.05f;

class HumanMovementTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        FillRandomTable(11);
        ASSERT_TRUE(LoadScenePaths());
    }
    void TearDown() override {
        UnloadScenePaths();
        EntitySceneTest::TearDown();
    }
    static ZHumanEntity* Soldier(float x, float z) {
        auto* soldier = AddUnit(new ZHumanEntity, LocalSide, 1);
        soldier->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        return soldier;
    }
    static void Post(ZObject* to, uint32_t code, uint32_t arg1, uint32_t target, ZVector3 at) {
        const _ZEUnitCommandData data{target, at.x, at.y, at.z, {}};
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{code, arg1, ZFSMP_ORDER}, to, to, 0.0f, ZMP_HIGH,
                                                       reinterpret_cast<const uint8_t*>(&data), sizeof data);
    }
    static void Frame() { RunSceneFrame(WalkStep); }
};

TEST_F(HumanMovementTest, ASoldierWalksToAFarVehicleAndGetsIn) {
    ZHumanEntity* soldier = Soldier(100.5f, 100.5f);
    auto* truck = AddUnit(new ZActiveEntity(ENTID_CAR), LocalSide, 2);
    ASSERT_TRUE(truck->SetProperty(u"Capacity", u"2", true));
    truck->InitialSetPO(ZVector3(140.5f, 0.0f, 100.5f), ZVector3(0.0f, 0.0f, 1.0f));
    Post(soldier, ZEM_ENTER, 0, truck->GetObjID(), truck->GetPosition());
    bool walked = false;
    for (int frame = 0; frame < 2000 && !soldier->InVehicle(); ++frame) {
        Frame();
        walked |= soldier->GetStateMachine()->IsStateActive(ZFSM_MOVE) != nullptr;
    }
    EXPECT_TRUE(walked);
    ASSERT_TRUE(soldier->InVehicle());
    EXPECT_EQ(soldier->GetCarrier(), truck);
    EXPECT_FALSE(soldier->GoingClose());
}

TEST_F(HumanMovementTest, ABombOrderedOutOfRangeIsThrownOnceTheSoldierIsInRange) {
    ZHumanEntity* soldier = Soldier(100.5f, 100.5f);
    auto* bombs = new TestWeapon(10.0f);
    bombs->SetName(u"Bombs");
    bombs->GetMaxAmmunition() = 3;
    soldier->AddChildren(bombs);
    soldier->AddWeapon(bombs);
    bombs->Release();
    ASSERT_EQ(soldier->GetBombLauncher(), bombs);
    const ZVector3 target(130.5f, 0.0f, 100.5f);
    Post(soldier, ZEM_BOMB, 0, 0, target);
    float distanceAtThrow = -1.0f;
    for (int frame = 0; frame < 2000 && distanceAtThrow < 0.0f; ++frame) {
        Frame();
        if (soldier->GetBombTimer() > 0.0f && soldier->GetBombTimer() < 3.0f)
            distanceAtThrow = soldier->GetPosition().Distance(target);
    }
    ASSERT_GE(distanceAtThrow, 0.0f) << "the bomb was thrown";
    EXPECT_LE(distanceAtThrow, 10.0f);
}

// A soldier whose way is blocked steps aside: he turns off his heading to a point three units away and walks on
// from there to his goal, where a unit without the side-step would only look for a new way along the same line.
TEST_F(HumanMovementTest, ABlockedSoldierStepsAsideAndWalksOn) {
    ZHumanEntity* soldier = Soldier(100.5f, 100.5f);
    const ZVector3 goal(100.5f, 0.0f, 140.5f);
    Post(soldier, ZEM_MOVE, 0, 0, goal);
    for (int frame = 0; frame < 200 && soldier->GetPosition().z < 104.0f; ++frame)
        Frame();
    ASSERT_GE(soldier->GetPosition().z, 104.0f) << "the soldier walks toward his goal";
    soldier->Obstacle(soldier->GetPosition(), ZVector3(0.0f, 0.0f, 1.0f), nullptr);
    float aside = 0.0f;
    int frame = 0;
    for (; frame < 2000 && soldier->GetPosition().Distance(goal) > 1.0f; ++frame) {
        Frame();
        aside = std::max(aside, std::fabs(soldier->GetPosition().x - 100.5f));
    }
    EXPECT_GT(aside, 1.5f) << "he stepped off the straight line";
    EXPECT_LE(soldier->GetPosition().Distance(goal), 1.0f) << "and reached his goal after " << frame << " frames";
}

// Heal and repair orders on a patient far beyond the healer's reach, as the panel's button and a click give them: the
// medic walks to the wounded soldier, the repair truck drives to the damaged car, each stops next to its patient and
// brings him back to full health. The player's units move in strict mode, the computer's in loose mode. A patient
// much longer than his healer is one the healer comes close enough to for the work to start, not one he waits beside
// just out of its reach.
TEST_F(HumanMovementTest, AHealerOrderedOntoAFarPatientGoesToHimAndHealsHim) {
    struct Case {
        const char* Name;
        bool Medic;
        const char16_t* Commands;
        const char16_t* PatientLength; // null: the kind's own
    };
    for (const Case& c : {Case{"medic", true, u"64", nullptr}, Case{"repair truck", false, u"128", nullptr},
                          Case{"repair truck, a long patient", false, u"128", u"12"}})
        for (const uint32_t mode : {ZMM_STRICT, ZMM_LOOSE}) {
            SCOPED_TRACE(c.Name + std::string(mode == ZMM_STRICT ? ", strict" : ", loose"));
            TearDown();
            SetUp();
            ZMovableEntity* healer = c.Medic ? static_cast<ZMovableEntity*>(new ZHumanEntity) : new ZCarEntity;
            ZMovableEntity* patient = c.Medic ? static_cast<ZMovableEntity*>(new ZHumanEntity) : new ZCarEntity;
            AddUnit(healer, LocalSide, 1);
            AddUnit(patient, LocalSide, 2);
            healer->InitialSetPO(ZVector3(100.5f, 0.0f, 100.5f), ZVector3(0.0f, 0.0f, 1.0f));
            patient->InitialSetPO(ZVector3(140.5f, 0.0f, 110.5f), ZVector3(0.0f, 0.0f, 1.0f));
            ASSERT_TRUE(healer->SetProperty(u"AvailableCommands", c.Commands, true));
            ASSERT_TRUE(healer->SetProperty(u"HealSpeed", u"20", true));
            healer->SetMovingMode(mode);
            patient->SetMovingMode(mode);
            if (c.PatientLength) {
                ASSERT_TRUE(patient->SetProperty(u"Length", c.PatientLength, true));
            }
            patient->SetHealth(30.0f);
            Post(healer, ZEM_HEAL, 0, patient->GetObjID(), patient->GetPosition());
            int frame = 0;
            for (; frame < 3000 && patient->GetHealth() < 100.0f; ++frame)
                Frame();
            const float apart = healer->GetPosition().Distance(patient->GetPosition());
            EXPECT_FLOAT_EQ(patient->GetHealth(), 100.0f) << "after " << frame << " frames, " << apart << " apart";
            EXPECT_LE(apart, patient->GetLength() + 8.0f) << "the healer came to his patient";
        }
}

} // namespace
