/*
 * Tests the flat profile exports. The first test expects these calls to act only on the player
 * chosen as default and to write each change to the store, since a second manager reads the
 * changes back. The second test expects the voice switch to turn the engine's voice display on and
 * off as well, and releasing the engine to return 0.
 */
#include "Zelkor/api/ZProfileExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "tests/Zelkor/game/profiles/profile_fixture.h"

#include <string>

namespace {

using ProfileExportsTest = ProfileStoreTest;

TEST_F(ProfileExportsTest, TheFlatFunctionsActOnTheDefaultPlayerAndSave) {
    ZPlayerProfileManager& manager = *ZelkorGetPlayerProfileManager();
    manager.Load();
    // Load is expected to give one player, index 0, so the added player is index 1, and the stored
    // count is later asserted as 2.
    manager.SetPlayerName(manager.AddPlayer(), u"Second");
    ZelkorGameSetDefaultPlayer(1);

    // A level of 7 is expected to read back as 3, so out-of-range levels are not stored as given.
    ZelkorGameSetSkillLevel(7);
    EXPECT_EQ(ZelkorGameGetSkillLevel(), 3);
    ZelkorGameSetSkillLevel(2);
    ZelkorGameVoiceEnable(false);
    // Stores a mission count of 4 for campaign 2, which is also expected to become the current
    // campaign while campaign 1 stays at 0.
    ZelkorGameSetCurrentPlayerMissionCount(4, 2);
    ZelkorGameSetCurrentPlayerName(u"Renamed");
    EXPECT_EQ(std::u16string(ZelkorGameGetCurrentPlayerName()), u"Renamed");
    EXPECT_EQ(ZelkorGameGetCurrentPlayerMissionCount(2), 4);
    EXPECT_EQ(ZelkorGameGetCurrentPlayerMissionCount(1), 0);
    EXPECT_EQ(ZelkorGameGetCurrentPlayerCurrentCampaign(), 2);
    // Player 0 keeps difficulty 1, which shows that the calls touch only the default player.
    EXPECT_EQ(manager.GetPlayerDifficulty(0), 1);

    // This manager is never loaded in the test, yet it is expected to see every saved change.
    ZPlayerProfileManager stored;
    ASSERT_EQ(stored.GetPlayersCount(), 2);
    EXPECT_EQ(stored.GetDefaultPlayer(), 1);
    EXPECT_EQ(std::u16string(stored.GetPlayerName(1)), u"Renamed");
    EXPECT_EQ(stored.GetPlayerDifficulty(1), 2);
    EXPECT_FALSE(stored.GetPlayerVoiceEnable(1));
    EXPECT_EQ(stored.GetPlayerCampaignStatus(1, 2), 4);
}

TEST_F(ProfileExportsTest, TheVoiceSwitchAlsoTurnsTheEnginesVoiceTextOnAndOff) {
    ZelkorGetPlayerProfileManager()->Load();
    Zelkor& engine = Zelkor::GetInstance();
    // The engine's voice display is expected to be on right after Load.
    ASSERT_TRUE(engine.GetDisplayVoice());
    ZelkorGameVoiceEnable(false);
    EXPECT_FALSE(engine.GetDisplayVoice());
    EXPECT_FALSE(ZelkorGameIsVoiceEnabled());
    ZelkorGameVoiceEnable(true);
    EXPECT_TRUE(engine.GetDisplayVoice());
    EXPECT_EQ(ZelkorEngineRelease(), 0);
}

} // namespace
