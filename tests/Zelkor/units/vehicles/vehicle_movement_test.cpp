#include <cmath>

#include <gtest/gtest.h>

#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/NoviPathManager.h"
#include "Zelkor/units/ZPathManager.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/vehicles/ZTankEntity.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/path_world.h"

namespace {

constexpr float Frame = 0.05f;

// A flat level with both path finders loaded; units updated frame by frame.
class VehicleMovementTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        terrain = ZSceneManager::GetInstance().GetMap();
        ASSERT_NE(terrain, nullptr);
        manager = ZPathManager::Get();
        ASSERT_EQ(manager->LoadFromZMap(terrain), ZPM_OK);
        NoviPathManager::GetInstance().LoadFromZMap(terrain);
    }
    void TearDown() override {
        units.clear();
        ZPathManager::DeleteInstance();
        NoviPathManager::DeleteInstance();
        EntitySceneTest::TearDown();
    }
    template <class T> T* Place(T* unit, uint32_t side, uint32_t index, float x, float z, ZVector3 facing) {
        AddUnit(unit, side, index);
        unit->InitialSetPO(ZVector3(x, 0.0f, z), facing);
        units.push_back(unit);
        return unit;
    }
    static void Order(ZMovableEntity* unit, float x, float z) {
        const _ZEUnitCommandData order{0, x, 0.0f, z, {}};
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_MOVE, unit->GetObjID(), ZFSMP_ORDER}, unit, unit,
                                                       0.0f, ZMP_HIGH, reinterpret_cast<const uint8_t*>(&order),
                                                       sizeof order);
    }
    void Step() {
        ZMessageServer::GetInstance().Update(Frame);
        RunPathPasses(*manager);
        for (ZMovableEntity* unit : units)
            unit->Update(Frame, static_cast<ZMatrix4*>(nullptr));
    }

    ZTerrain* terrain = nullptr;
    ZPathManager* manager = nullptr;
    std::vector<ZMovableEntity*> units;
};

TEST_F(VehicleMovementTest, ATankRunsOverAnEnemyInfantrymanInItsWay) {
    ZTankEntity* tank = Place(new ZTankEntity, LocalSide, 1, 100.5f, 100.5f, {1.0f, 0.0f, 0.0f});
    tank->SetFootprint(2.0f, 3.0f);
    Order(tank, 125.5f, 100.5f);
    for (int frame = 0; frame < 100 && !tank->IsMoving(); ++frame)
        Step();
    ASSERT_TRUE(tank->IsMoving()) << "the path is found before the soldier steps into it";
    auto* soldier = Place(new ZMovableEntity(ENTID_HUMAN), EnemySide, 2, 112.5f, 100.5f, {0.0f, 0.0f, 1.0f});
    soldier->SetStrength(1);
    bool passed = false;
    for (int frame = 0; frame < 2000 && !passed; ++frame) {
        Step();
        passed = tank->GetPosition().x > 116.0f;
    }
    ASSERT_TRUE(passed) << tank->GetPosition().x << ", " << tank->GetPosition().z;
    EXPECT_LT(std::fabs(tank->GetPosition().z - 100.5f), 1.0f) << "it kept its line";
    EXPECT_TRUE(soldier->IsDead());
    EXPECT_NE(soldier->GetStateMachine()->IsStateActive(ZFSM_DYING), nullptr);
}

} // namespace
