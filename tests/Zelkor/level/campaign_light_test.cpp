// The light of the campaigns' missions as the engine reads it from the level files the game's data holds: Night
// Convoy, a mission played "at dusk", keeps its sun low and its light dim at every key of its sun's course, well below
// the noon of the other missions (a sun 60 degrees up with a light of about 0.9 and an ambient of 0.3 to 0.35); no
// mission, at any hour it is set in, lights level ground so dimly that its units are lost in the dark; and no shipped
// mission's ground is split into blocks of two textures, whose straight edge reads across the screen as a seam.
#include "tests/Zelkor/level/level_fixture.h"
#include "tests/RenderEngine/Plugins/Geometry/ShippedMissions.h"
#include "tools/content/levels/CampaignLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace {

constexpr const char* kConvoyLevel = "Vardane - Night Convoy - Alpha.map";
// The highest a dusk sun stands (the sine of 20 degrees), the brightest its light is on average over the three
// channels, and the brightest any channel of the ambient light is.
constexpr float kDuskSunHeight = 0.342f, kDuskLight = 0.6f, kDuskAmbient = 0.3f;
// The least light, on average over the three channels, that level ground takes from the ambient light and the sun
// at any key: the dusk that once ended at about 0.27 (a sun 8 degrees up) drew the ground and the units on it
// nearly black.
constexpr float kLeastGroundLight = 0.35f;

float AverageOfChannels(const ZColorRGB& c) {
    return (c.r + c.g + c.b) / 3.0f;
}

} // namespace

class CampaignLightTest : public LevelTest {
protected:
    // Loads the campaign level of that file name with the roster's entities.
    ::testing::AssertionResult LoadCampaignLevel(const std::string& level) {
        for (const auto& [name, text] : RosterEntities())
            Folder.Write("Entities/" + name, text);
        for (const auto& [name, bytes] : CampaignLevelFiles())
            if (name == level)
                Folder.Write("Levels/" + name, bytes);
        if (LoadLevelFiles(Level, LevelPath(level), false) != 0)
            return ::testing::AssertionFailure() << Win::Utf16ToUtf8(Level.LastError);
        return ::testing::AssertionSuccess();
    }
};

TEST_F(CampaignLightTest, NightConvoyIsLitAsAtDusk) {
    ASSERT_TRUE(LoadCampaignLevel(kConvoyLevel));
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

class EveryCampaignLevelLightTest : public CampaignLightTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryCampaignLevelLightTest, EveryHourLightsTheGroundEnoughToReadItsUnits) {
    ASSERT_TRUE(LoadCampaignLevel(GetParam()));
    const ZSunMorpher& sun = ZSunMorpher::GetInstance();
    ASSERT_GE(sun.GetKeyCount(), 1);
    for (int32_t i = 0; i < sun.GetKeyCount(); ++i) {
        float time = 0.0f;
        ZVector3 direction;
        ZColorRGB ambient, diffuse;
        ASSERT_TRUE(sun.GetValue(i, time, direction, ambient, diffuse));
        const float length =
            std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        ASSERT_GT(length, 0.0f);
        const float ground =
            AverageOfChannels(ambient) + AverageOfChannels(diffuse) * std::max(direction.y / length, 0.0f);
        EXPECT_GE(ground, kLeastGroundLight) << "the key at " << time << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Campaigns, EveryCampaignLevelLightTest,
                         ::testing::Values("Vardane - Quarry Road - Alpha.map", "Vardane - Signal Hill - Alpha.map",
                                           "Vardane - Night Convoy - Alpha.map", "Vardane - Pine Ridge - Alpha.map",
                                           "Vardane - Dam Works - Alpha.map", "Vardane - Airfield - Alpha.map",
                                           "Vardane - Old Harbour - Alpha.map", "Vardane - Last Stand - Alpha.map",
                                           "Veved - Cold Start - Alpha.map", "Veved - Salt Flats - Alpha.map",
                                           "Veved - Iron Bridge - Alpha.map", "Veved - Marsh Line - Alpha.map",
                                           "Veved - Relay Station - Alpha.map", "Veved - Red Valley - Alpha.map",
                                           "Veved - Depot - Alpha.map", "Veved - High Pass - Alpha.map",
                                           "Veved - Capital Gate - Alpha.map", "Veved - Brevmark - Alpha.map"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c && *c != '.'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

TEST(ShippedMissionGroundTest, EveryMissionsGroundIsOneTexture) {
    for (const ShippedMission& shipped : ShippedMissions()) {
        const Missions::Mission mission = shipped.Make();
        ASSERT_FALSE(mission.Textures.empty()) << shipped.Name;
        for (const std::string& texture : mission.Textures)
            EXPECT_EQ(texture, mission.Textures.front()) << shipped.Name;
    }
}
