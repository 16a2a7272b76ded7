/*
 * Drives single turning parts (a dome carrying a weapon, wheels and a rotor) through fixed
 * 0.1-second updates and checks the angles, timing and wreck behaviour that result. Each test
 * builds a unit, attaches the part with AddChildren and then calls the part's own Update with the
 * parent's transformation matrix, so no message server or path finding runs. Headings are read
 * back from the part's orientation with atan2, measured from +z toward +x. Parts are released as
 * soon as they are attached and are reached afterwards through the raw pointers the test keeps.
 */
#include <cmath>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Win/Rand.h"
#include "Zelkor/units/vehicles/ZControllEntity.h"
#include "Zelkor/units/vehicles/ZTankEntity.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

namespace {

constexpr float TurnPi = std::numbers::pi_v<float>;
// Seconds per Tick, so a part turning at s rad/s moves s × 0.1 rad each Tick.
constexpr float TurnStep = 0.1f;

class TurningPartTest : public EntitySceneTest {
protected:
    // A tank at (100, 100) facing +z with a dome that carries one weapon.
    void Build(float rotationSpeed, const char16_t* limit = u"0", uint32_t index = 1) {
        tank = AddUnit(new ZTankEntity, LocalSide, index);
        tank->InitialSetPO(ZVector3(100.0f, 0.0f, 100.0f), ZVector3(0.0f, 0.0f, 1.0f));
        dome = new ZControllEntity(ENTID_DOME);
        ASSERT_TRUE(dome->SetProperty(u"RotationSpeed", Text(rotationSpeed).c_str(), true));
        ASSERT_TRUE(dome->SetProperty(u"RotationLimit", limit, true));
        weapon = new ZWeaponEntity(ENTID_GUN);
        ASSERT_TRUE(weapon->SetProperty(u"AimingTolerance", u"0.0001", true));
        dome->AddChildren(weapon);
        weapon->Release();
        tank->AddChildren(dome);
        dome->Release();
    }
    // std::to_string prints six decimals, so 0.5f becomes "0.500000"; its ASCII characters are
    // widened one by one into the UTF-16 text that SetProperty takes.
    static std::u16string Text(float value) {
        const std::string digits = std::to_string(value);
        return std::u16string(digits.begin(), digits.end());
    }
    // An ordered attack on a ground point.
    void Aim(float x, float z) {
        // The tank sits at (100, 100), so the point (200, 100) lies along +x, which is a heading
        // of π/2.
        const _ZEUnitCommandData point{0, x, 0.0f, z, {}};
        ASSERT_TRUE(weapon->SetTarget(&point, true));
    }
    void StopAiming() { (void)weapon->SetTarget(nullptr, false); }
    // The dome's heading on the ground, in radians from +z toward +x.
    float Heading() const {
        const ZVector3 f = dome->GetOrientation();
        return std::atan2(f.x, f.z);
    }
    void Tick() { dome->Update(TurnStep, &tank->GetTransformationM()); }

    ZTankEntity* tank = nullptr;
    ZControllEntity* dome = nullptr;
    ZWeaponEntity* weapon = nullptr;
};

TEST_F(TurningPartTest, ADomeTurnsToItsTargetAtItsRotationSpeed) {
    uint32_t index = 1;
    // Expected step counts are π/2 / (0.1 × speed) rounded up: 31.4 gives 32 at 0.5, 15.7 gives 16
    // at 1 and 7.85 gives 8 at 2. The heading after each step is speed × elapsed time, capped at
    // π/2.
    for (const float speed : {0.5f, 1.0f, 2.0f}) {
        Build(speed, u"0", index++);
        Aim(200.0f, 100.0f);
        int steps = 0;
        while (!weapon->IsTargetLocked() && steps < 100) {
            Tick();
            ++steps;
            EXPECT_NEAR(Heading(), std::min(steps * TurnStep * speed, TurnPi / 2.0f), 1e-3f) << speed << " rad/s";
        }
        EXPECT_TRUE(weapon->IsTargetLocked()) << speed;
        // Subtracting 1e-3 keeps ceil from adding a step when the quotient lands a rounding error
        // above a whole number.
        EXPECT_EQ(steps, static_cast<int>(std::ceil(TurnPi / 2.0f / (TurnStep * speed) - 1e-3f))) << speed;
        EXPECT_NEAR(Heading(), TurnPi / 2.0f, 1e-3f) << speed;
        tank->SetDead(true);
    }
}

TEST_F(TurningPartTest, ADomeTurnsTheShortWayAndStopsAtItsLimit) {
    // The limit: a deviation of 45 degrees from the rest orientation.
    Build(1.0f, Text((1.0f - std::cos(TurnPi / 4.0f)) / 2.0f + 1e-4f).c_str());
    // (0, 100) lies along −x, 90° from rest. Forty ticks at 1 rad/s (4 s) could cover that, so
    // only the limit can hold the dome at −π/4 and leave the target unlocked.
    Aim(0.0f, 100.0f);
    for (int i = 0; i < 40; ++i)
        Tick();
    EXPECT_NEAR(Heading(), -TurnPi / 4.0f, TurnStep) << "turned left, toward -x, no further than the limit";
    EXPECT_LE(Heading(), -TurnPi / 4.0f + TurnStep);
    EXPECT_FALSE(weapon->IsTargetLocked());
}

TEST_F(TurningPartTest, AnIdleDomeWaitsFiveSecondsThenTurnsBackToRest) {
    Build(1.0f);
    Aim(200.0f, 100.0f);
    // Two seconds at 1 rad/s covers the 1.57 rad that are needed.
    for (int i = 0; i < 20; ++i)
        Tick();
    ASSERT_NEAR(Heading(), TurnPi / 2.0f, 1e-3f);
    StopAiming();
    // These 49 ticks are 4.9 s, just short of the five-second wait; the next 20 ticks (2 s) cover
    // the end of the wait and the 1.57 rad back to heading 0.
    for (int i = 0; i < 49; ++i)
        Tick();
    EXPECT_NEAR(Heading(), TurnPi / 2.0f, 1e-3f) << "still for five seconds";
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_NEAR(Heading(), 0.0f, 1e-3f);
    // Forcing alignment clears the aligned flag even at rest, and one Tick restores it.
    dome->ForceAlignDome();
    EXPECT_FALSE(dome->IsDomeAligned());
    Tick();
    EXPECT_TRUE(dome->IsDomeAligned()) << "already at rest";
}

TEST_F(TurningPartTest, TheDomeOfADestroyedTankIsThrownOffAndLandsDetached) {
    Build(1.0f);
    tank->SetHealth(0.0f);
    tank->SetDead(true);
    const ZVector3 start = dome->GetPosition();
    // The peak height is tracked over the first second (10 ticks), and detachment is checked 1.2 s
    // later.
    float highest = start.y;
    for (int i = 0; i < 10; ++i) {
        Tick();
        highest = std::max(highest, dome->GetPosition().y);
    }
    EXPECT_NEAR(highest - start.y, 6.0f, 0.2f) << "it rises six above its seat";
    EXPECT_FALSE(dome->IsDetached());
    for (int i = 0; i < 12; ++i)
        Tick();
    EXPECT_TRUE(dome->IsDetached());
    EXPECT_TRUE(dome->IsDead());
}

// A tank whose speed a test sets.
class RollingTank : public ZTankEntity {
public:
    using ZTankEntity::SetSpeed;
};

TEST_F(TurningPartTest, WheelsRollWithTheVehicleAndStandStillOnAWreck) {
    auto* tank = AddUnit(new RollingTank, LocalSide, 1);
    tank->InitialSetPO(ZVector3(100.0f, 0.0f, 100.0f), ZVector3(0.0f, 0.0f, 1.0f));
    auto* wheel = new ZControllEntity(ENTID_WHEEL);
    // The two points give the wheel a bounding box 1.0 high in y (−0.5 to 0.5), which is the
    // height the roll is divided by.
    wheel->GetBoundingVolume()->AddPoint(ZVector3(0.0f, -0.5f, -0.5f));
    wheel->GetBoundingVolume()->AddPoint(ZVector3(0.2f, 0.5f, 0.5f));
    tank->AddChildren(wheel);
    wheel->Release();
    const auto roll = [&] { return std::atan2(-wheel->GetOrientation().y, wheel->GetOrientation().z); };
    tank->SetSpeed(2.0f);
    wheel->Update(TurnStep, &tank->GetTransformationM());
    // 2 units/s × 0.1 s = 0.2 travelled, and 0.2 over a height of 1.0 gives 0.2 rad.
    EXPECT_NEAR(std::fabs(roll()), 0.2f, 1e-4f) << "speed x time over the wheel's height";
    tank->SetHealth(0.0f);
    tank->SetDead(true);
    const float before = roll();
    for (int i = 0; i < 5; ++i)
        wheel->Update(TurnStep, &tank->GetTransformationM());
    EXPECT_FLOAT_EQ(roll(), before);
}

TEST_F(TurningPartTest, AStandingVehiclesWheelsStandAndItsRotorsSpin) {
    Build(1.0f);
    auto* wheel = new ZControllEntity(ENTID_WHEEL);
    wheel->GetBoundingVolume()->AddPoint(ZVector3(0.0f, -0.5f, -0.5f));
    wheel->GetBoundingVolume()->AddPoint(ZVector3(0.2f, 0.5f, 0.5f));
    auto* rotor = new ZControllEntity(ENTID_HORIZONTAL_PROPELLER);
    ASSERT_TRUE(rotor->SetProperty(u"RotationSpeed", u"3", true));
    tank->AddChildren(wheel);
    tank->AddChildren(rotor);
    wheel->Release();
    rotor->Release();
    wheel->Update(TurnStep, &tank->GetTransformationM());
    EXPECT_FLOAT_EQ(wheel->GetOrientation().z, 1.0f) << "a standing vehicle's wheels stand";
    rotor->Update(TurnStep, &tank->GetTransformationM());
    // RotationSpeed 3 rad/s × 0.1 s gives 0.3 rad about the vertical axis.
    EXPECT_NEAR(std::atan2(rotor->GetOrientation().x, rotor->GetOrientation().z), 0.3f, 1e-4f);
}

TEST_F(TurningPartTest, AboutOneWheelInThreeOfADestroyedCarFliesOff) {
    auto* car = AddUnit(new ZMovableEntity(ENTID_CAR), LocalSide, 1);
    car->InitialSetPO(ZVector3(100.0f, 0.0f, 100.0f), ZVector3(0.0f, 0.0f, 1.0f));
    // Seeding the platform generator fixes which wheels fly off, so the count is the same on every
    // run.
    Win::SRand(7);
    int flown = 0;
    constexpr int Wheels = 300;
    for (int i = 0; i < Wheels; ++i) {
        auto* wheel = new ZControllEntity(ENTID_WHEEL);
        car->AddChildren(wheel);
        wheel->Release();
    }
    car->SetDead(true);
    for (int frame = 0; frame < 90; ++frame)
        for (int i = 0; i < Wheels; ++i)
            car->GetChild(i)->Update(TurnStep, &car->GetTransformationM());
    for (int i = 0; i < Wheels; ++i) {
        auto* wheel = static_cast<ZControllEntity*>(car->GetChild(i));
        EXPECT_TRUE(wheel->IsDead());
        flown += wheel->IsDetached() ? 1 : 0;
    }
    // About 100 of the 300 wheels, within ±30.
    EXPECT_NEAR(flown, Wheels / 3, Wheels / 10);
}

} // namespace
