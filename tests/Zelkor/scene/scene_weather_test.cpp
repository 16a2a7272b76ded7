// The weather's effect on a unit the level places: rain and a sky without sun each take a third off its sight, its
// speed and its weapons' accuracy; the scaled values are not saved with the unit.
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"

#include <gtest/gtest.h>

namespace {

// The central object's weather flags.
constexpr uint32_t Sun = 0x1, Rain = 0x2, Fog = 0x4, Clouds = 0x8, Thunder = 0x10;

class UnitWeatherTest : public EntitySceneTest {
protected:
    void TearDown() override {
        EXPECT_EQ(ZelkorEngineRelease(), 0);
        EntitySceneTest::TearDown();
    }
};

} // namespace

TEST_F(UnitWeatherTest, RainAndASunlessSkyEachScaleSightSpeedAndAccuracy) {
    const struct {
        uint32_t Weather;
        float Factor;
    } cases[] = {{Sun, 1.0f}, {Sun | Fog, 1.0f}, {Sun | Rain, 0.66f}, {Clouds, 0.66f}, {Rain | Thunder, 0.66f * 0.66f}};
    for (const auto& c : cases) {
        ASSERT_EQ(Zelkor::GetInstance().SetWeather(c.Weather), 0);
        auto* unit = new ZMovableEntity(ENTID_TANK);
        auto* weapon = new ZWeaponEntity;
        ASSERT_TRUE(unit->SetProperty(u"ViewingRange", u"40", true));
        ASSERT_TRUE(unit->SetProperty(u"MaxSpeed", u"10", true));
        ASSERT_TRUE(weapon->SetProperty(u"Accuracy", u"2", true));
        unit->AddWeapon(weapon);
        ZSceneManager::GetInstance().AdjustUnitParamsForWeather(unit);
        EXPECT_FLOAT_EQ(unit->GetViewingRange(), 40.0f * c.Factor) << "weather " << c.Weather;
        EXPECT_FLOAT_EQ(unit->GetMaxSpeed(), 10.0f * c.Factor) << "weather " << c.Weather;
        EXPECT_FLOAT_EQ(weapon->GetAccuracy(), 2.0f * c.Factor) << "weather " << c.Weather;
        EXPECT_EQ(unit->GetProperty(u"MaxSpeed")->GetSetFlag(), c.Factor == 1.0f) << "weather " << c.Weather;
        weapon->Release();
        unit->Release();
    }
}
