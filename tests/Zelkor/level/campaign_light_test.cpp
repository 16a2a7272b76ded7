// The light of Night Convoy, a mission played "at dusk", as the engine reads it from the level file the game's data
// holds: every key of its sun's course keeps the sun low and its light and the ambient light dim, well below the
// noon of the other missions (a sun 60 degrees up with a light of about 0.9 and an ambient of 0.3 to 0.35).
#include "tests/Zelkor/level/level_fixture.h"
#include "tools/content/levels/CampaignLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kConvoyLevel = "Vardane - Night Convoy - Alpha.map";
// The highest a dusk sun stands (the sine of 20 degrees), the brightest its light is on average over the three
// channels, and the brightest any channel of the ambient light is.
constexpr float kDuskSunHeight = 0.342f, kDuskLight = 0.6f, kDuskAmbient = 0.3f;

} // namespace

TEST_F(LevelTest, NightConvoyIsLitAsAtDusk) {
    for (const auto& [name, text] : RosterEntities())
        Folder.Write("Entities/" + name, text);
    for (const auto& [name, bytes] : CampaignLevelFiles())
        if (name == kConvoyLevel)
            Folder.Write("Levels/" + name, bytes);
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(kConvoyLevel), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    const ZSunMorpher& sun = ZSunMorpher::GetInstance();
    ASSERT_GE(sun.GetKeyCount(), 1);
    for (int32_t i = 0; i < sun.GetKeyCount(); ++i) {
        float time = 0.0f;
        ZVector3 direction;
        ZColorRGB ambient, diffuse;
        ASSERT_TRUE(sun.GetValue(i, time, direction, ambient, diffuse));
        SCOPED_TRACE("the key at " + std::to_string(time) + " s");
        const float length =
            std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        ASSERT_GT(length, 0.0f);
        EXPECT_GT(direction.y, 0.0f) << "the sun is up";
        EXPECT_LE(direction.y / length, kDuskSunHeight) << "the sun stands low";
        EXPECT_LE((diffuse.r + diffuse.g + diffuse.b) / 3.0f, kDuskLight);
        EXPECT_LE(std::max({ambient.r, ambient.g, ambient.b}), kDuskAmbient);
    }
}
