#include "Zelkor/game/profiles/ZCampaignLevels.h"

#include <gtest/gtest.h>

#include <string>

TEST(CampaignLevelsTest, CodesAndNamesFollowTheCampaigns) {
    const struct {
        int32_t Index;
        std::u16string Code;
        std::u16string NameStart;
    } cases[] = {
        {0, u"a01", u"Vardane - "}, {9, u"a10", u"Vardane - "}, {10, u"g01", u"Veved - "},
        {19, u"g10", u"Veved - "},  {20, u"ttt", u"Tutorial"},
    };
    for (const auto& c : cases) {
        const ZCampaignLevel* level = ZGetCampaignLevel(c.Index);
        ASSERT_NE(level, nullptr) << c.Index;
        EXPECT_EQ(std::u16string(level->Code), c.Code);
        EXPECT_EQ(std::u16string(level->FileName).substr(0, c.NameStart.size()), c.NameStart);
    }
    EXPECT_EQ(ZGetCampaignLevel(-1), nullptr);
    EXPECT_EQ(ZGetCampaignLevel(21), nullptr);
}
