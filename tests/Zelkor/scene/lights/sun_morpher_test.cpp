// The sun's time of day: keys kept in order, blending by the clock, long frames, lightning flashes.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/lights/ZLight.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const ZVector3 Up(0.0f, 1.0f, 0.0f);
const ZColorRGB Dark(0.0f, 0.0f, 0.0f);
const ZColorRGB Bright(1.0f, 0.8f, 0.6f);

// Each test starts from a morpher that has been Reset. The destructor deletes the singleton, so
// the reference taken here is to a new instance every time.
class SunMorpherTest : public ::testing::Test {
protected:
    SunMorpherTest() {
        Global = &Engine;
        Engine.Sun = &Sun;
        Morpher.Reset();
    }
    ~SunMorpherTest() override {
        Engine.Sun = nullptr;
        Global = nullptr;
        ZSunMorpher::DeleteInstance();
    }

    ZGlobal Engine;
    ZSun Sun;
    ZSunMorpher& Morpher = ZSunMorpher::GetInstance();
};

TEST_F(SunMorpherTest, BlendsBetweenKeysAndHoldsTheLastOne) {
    Morpher.UpdateValue(0, 0.0f, Up, Dark, Dark);
    Morpher.AddValue(60.0f, ZVector3(1, 0, 0), Bright, Bright);
    for (int i = 0; i < 60; ++i)
        Morpher.Calculate(0.5f);
    // 60 steps of 0.5 s bring the clock to 30, halfway between the keys at 0 and 60.
    EXPECT_FLOAT_EQ(Morpher.GetClock(), 30.0f);
    // Halfway between the keys, each value is the mean of the two ends: diffuse red 0.5 (0 to 1),
    // ambient green 0.4 (0 to 0.8), direction x 0.5 (0 to 1).
    EXPECT_NEAR(Sun.GetDiffuse().r, 0.5f, 1e-5f);
    EXPECT_NEAR(Sun.GetAmbient().g, 0.4f, 1e-5f);
    EXPECT_NEAR(Sun.GetDirection().x, 0.5f, 1e-5f);
    for (int i = 0; i < 100; ++i)
        Morpher.Calculate(0.5f);
    // The clock, now at 80, is past the last key, which holds.
    EXPECT_EQ(Sun.GetDiffuse(), Bright);
    Morpher.Calculate(1.2f);
    // A single step of 1.2 s does not move the clock.
    EXPECT_FLOAT_EQ(Morpher.GetClock(), 80.0f) << "a long frame leaves the clock";
}

TEST_F(SunMorpherTest, KeysStaySortedAndEqualTimesAreReplaced) {
    Morpher.AddValue(30.0f, Up, Dark, Dark);
    Morpher.AddValue(10.0f, Up, Dark, Dark);
    Morpher.AddValue(10.0f, Up, Bright, Bright);
    // The Reset key plus those at 30 and 10 make three. The second key at time 10 replaced the
    // first.
    ASSERT_EQ(Morpher.GetKeyCount(), 3);
    float time = 0;
    ZVector3 direction;
    ZColorRGB ambient, diffuse;
    ASSERT_TRUE(Morpher.GetValue(1, time, direction, ambient, diffuse));
    EXPECT_EQ(time, 10.0f);
    EXPECT_EQ(diffuse, Bright);
    EXPECT_FALSE(Morpher.GetValue(3, time, direction, ambient, diffuse));
    // Key 0 is given time 50, which places it after the key at 30.
    Morpher.UpdateValue(0, 50.0f, Up, Dark, Dark);
    ASSERT_TRUE(Morpher.GetValue(2, time, direction, ambient, diffuse));
    EXPECT_EQ(time, 50.0f) << "an updated key moves to its place";
    // An index beyond the keys deletes nothing.
    Morpher.DeleteValue(7);
    Morpher.DeleteValue(0);
    EXPECT_EQ(Morpher.GetKeyCount(), 2);
}

TEST_F(SunMorpherTest, LightningOfKindOneFlashesAgainATenthOfASecondLater) {
    // Seeding rand makes the lightning's random choices repeat from run to run.
    std::srand(1);
    Morpher.AddLightning();
    bool seenKindOne = false;
    for (int frame = 0; frame < 20000 && !seenKindOne; ++frame) {
        Morpher.Calculate(0.05f);
        seenKindOne = Morpher.GetFlashKind() == 1;
    }
    ASSERT_TRUE(seenKindOne);
    EXPECT_EQ(Sun.GetDirection(), ZVector3(0.14f, 0.86f, 0.49f));
    EXPECT_FLOAT_EQ(Morpher.GetNextFlashTimer(), 0.1f);
    // The next flash is due 0.1 s later. After 0.06 s it has not come yet.
    Morpher.Calculate(0.06f);
    EXPECT_EQ(Morpher.GetFlashKind(), 1);
    // At 0.12 s the 0.1 s mark has passed. Kind 0 follows, and the sun's direction swaps its x and
    // z.
    Morpher.Calculate(0.06f);
    EXPECT_EQ(Morpher.GetFlashKind(), 0);
    EXPECT_FLOAT_EQ(Morpher.GetFlashTimer(), 0.05f);
    EXPECT_EQ(Sun.GetDirection(), ZVector3(0.49f, 0.86f, 0.14f));
}

TEST(Light, DefaultsAndCopies) {
    ZLight light;
    EXPECT_EQ(light.GetType(), ZLT_DIRECTIONAL);
    // A default light is directional, points along +z, reaches 1000, has a constant attenuation of
    // 1, and has no shadow map (−1).
    EXPECT_EQ(light.GetDirection(), ZVector3(0, 0, 1));
    EXPECT_EQ(light.GetRange(), 1000.0f);
    EXPECT_EQ(light.GetAttenuationConstant(), 1.0f);
    EXPECT_EQ(light.GetShadowMap(), -1);
    light.SetType(ZLT_SPOT);
    light.SetCone(0.8f, 0.4f);
    light.SetPosition({1, 2, 3});
    // A copy keeps the type, cone angles and position.
    const ZLight copy(light);
    EXPECT_EQ(copy.GetType(), ZLT_SPOT);
    EXPECT_EQ(copy.GetPhi(), 0.8f);
    EXPECT_EQ(copy.GetTheta(), 0.4f);
    EXPECT_EQ(copy.GetPosition(), ZVector3(1, 2, 3));
}

} // namespace
