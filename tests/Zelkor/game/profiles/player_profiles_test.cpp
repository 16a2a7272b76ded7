#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/game/profiles/ZProgressCode.h"
#include "tests/Zelkor/game/profiles/profile_fixture.h"
#include "Zelkor/game/profiles/ZPendingProfiles.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/HeldProfileWrite.h"
#include "tests/support/PlantedLinks.h"

#include "Platform/Win/Files/FileLock.h"
#include "Platform/Win/Rand.h"
#include "Platform/Win/WideString.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::u16string Name(const ZPlayerProfileManager& manager, int index) {
    return manager.GetPlayerName(index);
}

void ExpectNewRecord(const ZPlayerProfileManager& manager, int index) {
    EXPECT_EQ(manager.GetPlayerCampaignStatus(index, 1), 0);
    EXPECT_EQ(manager.GetPlayerCampaignStatus(index, 2), 0);
    EXPECT_EQ(manager.GetPlayerCurrentCampaign(index), 0);
    EXPECT_EQ(manager.GetPlayerDifficulty(index), 1);
    int32_t master = 0, music = 0, sfx2D = 0, sfx3D = 0;
    bool voice = false;
    manager.GetPlayerVolumes(index, master, music, sfx2D, sfx3D, voice);
    EXPECT_EQ(master, 255);
    EXPECT_EQ(music, 255);
    EXPECT_EQ(sfx2D, 255);
    EXPECT_EQ(sfx3D, 255);
    EXPECT_TRUE(voice);
    EXPECT_TRUE(manager.GetPlayerVoiceConfirmEnable(index));
    EXPECT_TRUE(manager.GetPlayerHWCursorEnable(index));
}

using PlayerProfilesTest = ProfileStoreTest;

TEST_F(PlayerProfilesTest, AnEmptyStoreGivesTheSingleDefaultProfile) {
    ZPlayerProfileManager manager;
    ASSERT_EQ(manager.GetPlayersCount(), 1);
    EXPECT_EQ(manager.GetDefaultPlayer(), 0);
    EXPECT_EQ(Name(manager, 0), u"Default");
    ExpectNewRecord(manager, 0);
}

TEST_F(PlayerProfilesTest, AMissingProfileKeyKeepsANewRecord) {
    SetDword(MainKey, u"players count", 3);
    SetDword(MainKey, u"default player", 2);
    SetText(PlayerKey(0), u"name", u"Anna");
    SetText(PlayerKey(2), u"name", u"Cleo");
    SetDword(PlayerKey(2), u"difficulty", 3);
    SetDword(PlayerKey(2), u"voiceenable", 7);
    SetDword(PlayerKey(2), u"voiceconfirmenable", 0);
    ZPlayerProfileManager manager;
    ASSERT_EQ(manager.GetPlayersCount(), 3);
    EXPECT_EQ(manager.GetDefaultPlayer(), 2);
    EXPECT_EQ(Name(manager, 0), u"Anna");
    EXPECT_EQ(Name(manager, 1), u"");
    ExpectNewRecord(manager, 1);
    EXPECT_EQ(Name(manager, 2), u"Cleo");
    EXPECT_EQ(manager.GetPlayerDifficulty(2), 3);
    EXPECT_TRUE(manager.GetPlayerVoiceEnable(2));
    EXPECT_FALSE(manager.GetPlayerVoiceConfirmEnable(2));
}

TEST_F(PlayerProfilesTest, EveryProgressSurvivesASaveAndLoad) {
    for (int32_t progress = 0; progress <= 10; ++progress) {
        {
            ZPlayerProfileManager manager;
            manager.SetPlayerCampaignStatus(0, progress, 1);
            manager.SetPlayerCampaignStatus(0, 10 - progress, 2);
        }
        ZPlayerProfileManager reloaded;
        EXPECT_EQ(reloaded.GetPlayerCampaignStatus(0, 1), progress);
        EXPECT_EQ(reloaded.GetPlayerCampaignStatus(0, 2), 10 - progress);
        EXPECT_EQ(reloaded.GetPlayerCurrentCampaign(0), 2);
    }
}

TEST_F(PlayerProfilesTest, ProgressIsStoredEncodedAndAnEditedCodeReadsAsZero) {
    {
        ZPlayerProfileManager manager;
        manager.SetPlayerCampaignStatus(0, 7, 1);
        manager.SetPlayerCampaignStatus(0, 5, 2);
    }
    std::u16string status1, status2;
    ASSERT_TRUE(GetText(PlayerKey(0), u"status1", status1));
    ASSERT_TRUE(GetText(PlayerKey(0), u"status2", status2));
    EXPECT_EQ(status1, ZEncodeProgress(7));
    EXPECT_EQ(status2, ZEncodeProgress(15));
    EXPECT_EQ(status2.size(), 14u);

    status1[3] = status1[3] == u'x' ? u'y' : u'x';
    SetText(PlayerKey(0), u"status1", status1);
    ZPlayerProfileManager reloaded;
    EXPECT_EQ(reloaded.GetPlayerCampaignStatus(0, 1), 0);
    EXPECT_EQ(reloaded.GetPlayerCampaignStatus(0, 2), 5);
}

TEST(ProgressCodeTest, DrawsFromThePlatformGeneratorAndLeavesItReseeded) {
    Win::SRand(3);
    std::u16string expected;
    const std::u16string alphabet = u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < 14; ++i)
        expected.push_back(alphabet[static_cast<size_t>(Win::Rand() % 72)]);
    const int next = Win::Rand();
    EXPECT_EQ(ZEncodeProgress(3), expected);
    EXPECT_EQ(Win::Rand(), next);
    EXPECT_EQ(ZDecodeProgress(expected, 0, 10), 3);
    EXPECT_EQ(ZDecodeProgress(expected, 4, 10), -1);
}

TEST_F(PlayerProfilesTest, TheHardwareCursorSwitchIsNotStored) {
    {
        ZPlayerProfileManager manager;
        manager.SetPlayerHWCursorEnable(0, false);
        manager.SetPlayerVolumes(0, 10, 20, 30, 40, false);
    }
    ZPlayerProfileManager reloaded;
    EXPECT_TRUE(reloaded.GetPlayerHWCursorEnable(0));
    EXPECT_EQ(reloaded.GetPlayerVolumeMaster(0), 10);
    EXPECT_EQ(reloaded.GetPlayerVolumeMusic(0), 20);
    EXPECT_EQ(reloaded.GetPlayerVolumeSFX2D(0), 30);
    EXPECT_EQ(reloaded.GetPlayerVolumeSFX3D(0), 40);
    EXPECT_FALSE(reloaded.GetPlayerVoiceEnable(0));
}

TEST_F(PlayerProfilesTest, ANinthProfileIsRefused) {
    ZPlayerProfileManager manager;
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(manager.AddPlayer(), i);
    EXPECT_EQ(manager.GetDefaultPlayer(), 7);
    EXPECT_EQ(manager.AddPlayer(), -1);
    EXPECT_EQ(manager.GetPlayersCount(), 8);
    EXPECT_EQ(manager.GetDefaultPlayer(), 7);
}

struct RemoveCase {
    int Count;
    int Default;
    int Removed;
    std::u16string Left;
    int DefaultAfter;
};

TEST_F(PlayerProfilesTest, RemovingMovesTheDefaultPlayer) {
    const RemoveCase cases[] = {
        {1, 0, 0, u"A", 0}, {3, 2, 1, u"AC", 0}, {3, 2, 0, u"BC", 1}, {3, 1, 2, u"AB", 1}, {3, 0, 1, u"AC", 0},
    };
    for (const RemoveCase& c : cases) {
        ZPlayerProfileManager manager;
        manager.SetDefaults();
        manager.SetPlayerName(0, u"A");
        for (int i = 1; i < c.Count; ++i) {
            const char16_t name[] = {static_cast<char16_t>(u'A' + i), 0};
            manager.SetPlayerName(manager.AddPlayer(), name);
        }
        manager.SetDefaultPlayer(c.Default);
        manager.RemovePlayer(c.Removed);
        std::u16string left;
        for (int i = 0; i < manager.GetPlayersCount(); ++i)
            left += Name(manager, i);
        EXPECT_EQ(left, c.Left) << "remove " << c.Removed << " of " << c.Count;
        EXPECT_EQ(manager.GetDefaultPlayer(), c.DefaultAfter) << "remove " << c.Removed << " of " << c.Count;
    }
}

TEST_F(PlayerProfilesTest, ARemovedProfileKeyStaysUnread) {
    {
        ZPlayerProfileManager manager;
        manager.SetPlayerName(manager.AddPlayer(), u"Second");
        manager.SetPlayerName(manager.AddPlayer(), u"Third");
    }
    {
        ZPlayerProfileManager manager;
        ASSERT_EQ(manager.GetPlayersCount(), 3);
        manager.RemovePlayer(0);
    }
    std::u16string stale;
    EXPECT_TRUE(GetText(PlayerKey(2), u"name", stale));
    EXPECT_EQ(stale, u"Third");
    ZPlayerProfileManager reloaded;
    ASSERT_EQ(reloaded.GetPlayersCount(), 2);
    EXPECT_EQ(Name(reloaded, 0), u"Second");
    EXPECT_EQ(Name(reloaded, 1), u"Third");
}

TEST_F(PlayerProfilesTest, ALongNameComesBackWhole) {
    const std::u16string longName(300, u'n');
    {
        ZPlayerProfileManager manager;
        manager.SetPlayerName(0, longName.c_str());
        EXPECT_EQ(Name(manager, 0), longName.substr(0, 255));
    }
    ZPlayerProfileManager reloaded;
    EXPECT_EQ(Name(reloaded, 0), longName.substr(0, 255));
}

TEST_F(PlayerProfilesTest, AStoredDefaultPlayerOutsideTheListBecomesTheFirst) {
    for (DWORD stored : {DWORD{2}, DWORD{0xFFFFFFFF}}) {
        SetDword(MainKey, u"players count", 2);
        SetDword(MainKey, u"default player", stored);
        ZPlayerProfileManager manager;
        EXPECT_EQ(manager.GetDefaultPlayer(), 0) << stored;
    }
}

TEST_F(PlayerProfilesTest, ADamagedStoreIsSetAsideNotEmptied) {
    {
        ZPlayerProfileManager manager;
        manager.SetPlayerName(0, u"Kept");
    }
    const std::string store = Folder.Path("registry/registry");
    const std::string damaged = Folder.Read("registry/registry") + "\nnot a registry line\n";
    Folder.Write("registry/registry", damaged);
    Win::SetRegistryFolderForTests(Folder.Path("registry"));
    ZPlayerProfileManager manager;
    EXPECT_EQ(Name(manager, 0), u"Default");
    EXPECT_EQ(Folder.Read("registry/registry.damaged"), damaged);
    EXPECT_NE(manager.TakeStoreReport().find(u"registry.damaged"), std::u16string::npos) << "the player is told";
    EXPECT_EQ(manager.TakeStoreReport(), u"") << "once";
}

TEST_F(PlayerProfilesTest, AnImpossibleProfileCountKeepsACopyOfTheStoreBeforeItIsWrittenOver) {
    SetDword(MainKey, u"players count", 5000);
    SetText(PlayerKey(0), u"name", u"Kept");
    {
        ZPlayerProfileManager manager;
        EXPECT_EQ(manager.GetPlayersCount(), 1);
        EXPECT_EQ(Name(manager, 0), u"Default");
        EXPECT_NE(manager.TakeStoreReport().find(u"registry.damaged"), std::u16string::npos);
    }
    // The copy still holds the old profile after the manager saved over the store.
    ScratchFolder restored;
    restored.Write("registry", Folder.Read("registry/registry.damaged"));
    Win::SetRegistryFolderForTests(restored.Path());
    std::u16string name;
    ASSERT_TRUE(GetText(PlayerKey(0), u"name", name));
    EXPECT_EQ(name, u"Kept");
}

TEST_F(PlayerProfilesTest, ASoundStoreHasNothingToReport) {
    SetDword(MainKey, u"players count", 1);
    SetText(PlayerKey(0), u"name", u"Fine");
    ZPlayerProfileManager manager;
    EXPECT_EQ(Name(manager, 0), u"Fine");
    EXPECT_EQ(manager.TakeStoreReport(), u"");
    EXPECT_FALSE(std::filesystem::exists(Folder.Path("registry/registry.damaged")));
}

std::vector<std::u16string> Names(const ZPlayerProfileManager& manager) {
    std::vector<std::u16string> names;
    for (int i = 0; i < manager.GetPlayersCount(); ++i)
        names.push_back(manager.GetPlayerName(i));
    std::sort(names.begin(), names.end());
    return names;
}

// Two copies of the game, each holding the store it read at its start, create profiles at once: both keep theirs.
TEST_F(PlayerProfilesTest, TwoCopiesCreatingProfilesAtOnceKeepBoth) {
    ASSERT_TRUE(RunInChildProcesses(2, [](int copy) {
        ZPlayerProfileManager manager;
        for (int i = 0; i < 3; ++i) {
            const int32_t index = manager.AddPlayer();
            if (index < 0)
                return false;
            const std::string name = "Copy " + std::to_string(copy) + " player " + std::to_string(i);
            manager.SetPlayerName(index, std::u16string(name.begin(), name.end()).c_str());
            manager.Save();
        }
        return true;
    }));
    ZPlayerProfileManager manager;
    EXPECT_EQ(Names(manager),
              (std::vector<std::u16string>{u"Copy 0 player 0", u"Copy 0 player 1", u"Copy 0 player 2",
                                           u"Copy 1 player 0", u"Copy 1 player 1", u"Copy 1 player 2", u"Default"}));
}

// What one copy changed, removed or left alone against what another copy stored meanwhile.
TEST_F(PlayerProfilesTest, ACopysSaveKeepsWhatAnotherStoredMeanwhile) {
    SetDword(MainKey, u"players count", 3);
    SetText(PlayerKey(0), u"name", u"Anna");
    SetText(PlayerKey(1), u"name", u"Bert");
    SetText(PlayerKey(2), u"name", u"Cleo");
    ZPlayerProfileManager first;
    ZPlayerProfileManager second;
    // The second copy removes Bert, raises Cleo's difficulty and adds Dora.
    second.RemovePlayer(1);
    second.SetPlayerDifficulty(1, 3);
    const int32_t dora = second.AddPlayer();
    ASSERT_GE(dora, 0);
    second.SetPlayerName(dora, u"Dora");
    second.Save();
    // The first, which read the store before, changes Anna's volume and adds Emil.
    first.SetPlayerVolumeMusic(0, 17);
    const int32_t emil = first.AddPlayer();
    ASSERT_GE(emil, 0);
    first.SetPlayerName(emil, u"Emil");
    first.Save();
    ZPlayerProfileManager reloaded;
    ASSERT_EQ(Names(reloaded), (std::vector<std::u16string>{u"Anna", u"Cleo", u"Dora", u"Emil"}));
    EXPECT_EQ(reloaded.GetPlayerVolumeMusic(0), 17);
    EXPECT_EQ(Name(reloaded, 1), u"Cleo");
    EXPECT_EQ(reloaded.GetPlayerDifficulty(1), 3) << "the first copy left Cleo alone";
    EXPECT_EQ(Name(reloaded, reloaded.GetDefaultPlayer()), u"Emil");
}

// A store cut at a line end is refused and kept, not read as fewer profiles that the next save writes without
// names; a second damage keeps its own copy.
TEST_F(PlayerProfilesTest, ACutStoreIsRefusedAndKeptEachTime) {
    {
        ZPlayerProfileManager manager;
        manager.SetPlayerName(0, u"Anna");
        const int32_t bert = manager.AddPlayer();
        ASSERT_GE(bert, 0);
        manager.SetPlayerName(bert, u"Bert");
        manager.Save();
    }
    const std::string whole = Folder.Read("registry/registry");
    const std::string cut = whole.substr(0, whole.find('\n', whole.size() / 2) + 1);
    for (const char* copy : {"registry/registry.damaged", "registry/registry.damaged.2"}) {
        Folder.Write("registry/registry", cut);
        Win::SetRegistryFolderForTests(Folder.Path("registry"));
        ZPlayerProfileManager manager;
        EXPECT_EQ(Names(manager), std::vector<std::u16string>{u"Default"});
        EXPECT_NE(manager.TakeStoreReport().find(u"registry.damaged"), std::u16string::npos);
        EXPECT_EQ(Folder.Read(copy), cut) << copy;
        manager.Save();
        std::u16string name;
        EXPECT_FALSE(GetText(PlayerKey(1), u"name", name)) << "no nameless profile written";
    }
    EXPECT_EQ(Folder.Read("registry/registry.damaged"), cut) << "the first copy stays";
}

// Copies of the store's file in the registry's first layout, which had no end line: each cut at a line end from the
// first key on, one cut inside its last value (a DWORD) after four of its eight hex digits, then the whole file.
std::vector<std::string> FirstLayoutCuts(const std::string& store) {
    const std::string header = "VardaneRegistry 2\n";
    const size_t end = store.rfind("E ");
    if (store.rfind(header, 0) != 0 || end == std::string::npos)
        return {};
    const std::string whole = "VardaneRegistry 1\n" + store.substr(header.size(), end - header.size());
    std::vector<std::string> copies;
    for (size_t line = whole.find('\n', whole.find('\n') + 1); line != std::string::npos;
         line = whole.find('\n', line + 1))
        copies.push_back(whole.substr(0, line + 1));
    copies.insert(copies.end() - 1, whole.substr(0, whole.size() - 5));
    return copies;
}

// A store of the first layout cut at a line end is refused and kept, as a store of the present layout is, not read
// as fewer profiles or as a profile without its name; the whole one reads.
TEST_F(PlayerProfilesTest, AFirstLayoutStoreCutAtALineEndIsRefusedAndKept) {
    SetDword(MainKey, u"players count", 2);
    SetDword(MainKey, u"default player", 1);
    for (int i = 0; i < 2; ++i) {
        SetText(PlayerKey(i), u"name", i == 0 ? u"Anna" : u"Bert");
        SetText(PlayerKey(i), u"status1", ZEncodeProgress(3));
        SetText(PlayerKey(i), u"status2", ZEncodeProgress(12));
        for (const char16_t* value : {u"status", u"difficulty", u"volumemaster", u"volumemusic", u"volumesfx2d",
                                      u"volumesfx3d", u"voiceenable", u"voiceconfirmenable"})
            SetDword(PlayerKey(i), value, 1);
    }
    const std::vector<std::string> copies = FirstLayoutCuts(Folder.Read("registry/registry"));
    ASSERT_GT(copies.size(), 20u);
    for (size_t i = 0; i < copies.size(); ++i) {
        const bool whole = i + 1 == copies.size();
        SCOPED_TRACE(copies[i]);
        Folder.Write("registry/registry", copies[i]);
        Win::SetRegistryFolderForTests(Folder.Path("registry"));
        ZPlayerProfileManager manager;
        const std::u16string report = manager.TakeStoreReport();
        if (whole) {
            EXPECT_EQ(Names(manager), (std::vector<std::u16string>{u"Anna", u"Bert"}));
            EXPECT_EQ(report, u"");
            continue;
        }
        EXPECT_EQ(Names(manager), std::vector<std::u16string>{u"Default"});
        const size_t kept = report.find(u"/registry.damaged");
        ASSERT_NE(kept, std::u16string::npos) << Win::Utf16ToUtf8(report);
        EXPECT_EQ(Folder.Read("registry" + Win::Utf16ToUtf8(report.substr(kept))), copies[i]);
    }
}

// A copy holds Anna and Bert while another finds the store damaged and starts it anew: whichever of them saves
// first, the first keeps its profiles, for the reset store did not remove them.
TEST_F(PlayerProfilesTest, ACopyKeepsItsProfilesWhenAnotherResetTheDamagedStore) {
    const struct {
        const char* What;
        std::function<void(const std::string&)> Damage;
        bool ResettingSavesFirst;
    } cases[] = {
        {"a line of no store, the resetting copy saving first",
         [&](const std::string& store) { Folder.Write(store + "/registry", Folder.Read(store + "/registry") + "?\n"); },
         true},
        {"a line of no store, the holding copy saving first",
         [&](const std::string& store) { Folder.Write(store + "/registry", Folder.Read(store + "/registry") + "?\n"); },
         false},
        {"an impossible profile count", [&](const std::string&) { SetDword(MainKey, u"players count", 5000); }, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].What);
        const std::string store = "store" + std::to_string(i);
        Win::SetRegistryFolderForTests(Folder.Path(store));
        {
            ZPlayerProfileManager earlier;
            earlier.SetPlayerName(0, u"Anna");
            const int32_t bert = earlier.AddPlayer();
            ASSERT_GE(bert, 0);
            earlier.SetPlayerName(bert, u"Bert");
        }
        {
            ZPlayerProfileManager holding;
            cases[i].Damage(store);
            ZPlayerProfileManager resetting;
            EXPECT_EQ(Names(resetting), std::vector<std::u16string>{u"Default"});
            if (cases[i].ResettingSavesFirst) {
                resetting.Save();
                holding.Save();
            } else {
                holding.Save();
                resetting.Save();
            }
        }
        ZPlayerProfileManager reloaded;
        EXPECT_EQ(Names(reloaded), (std::vector<std::u16string>{u"Anna", u"Bert", u"Default"}));
    }
}

// Two real copies of the game: copy A's write is held at its rename (a slow disk, a copy stopped there) while it
// holds the store's lock, and copy B, which waits for the lock no longer than its wait, makes "Bravo". Whatever
// lands first, Bravo is kept: B, told that it was not saved, writes it with its next save once A has let go.
TEST_F(PlayerProfilesTest, AProfileMadeWhileAnotherCopysWriteIsHeldAtItsRenameIsKept) {
    (void)ZPlayerProfileManager().Save();
    HeldProfileWrite copyA(Folder.Path("registry"), u"Alpha");
    ASSERT_TRUE(copyA.IsHeld()) << "copy A reached its rename";
    const auto previousWait = Win::SetRegistryLockWaitForTests(std::chrono::milliseconds(50));
    {
        ZPlayerProfileManager copyB;
        const int32_t bravo = copyB.AddPlayer();
        ASSERT_GE(bravo, 0);
        copyB.SetPlayerName(bravo, u"Bravo");
        if (!copyB.Save()) {
            EXPECT_NE(copyB.TakeStoreReport().find(u"not saved"), std::u16string::npos) << "the player is told";
        }
        // A's rename lands.
        EXPECT_TRUE(copyA.Finish()) << "copy A wrote Alpha";
        // B's next change, to another profile.
        copyB.SetPlayerDifficulty(0, 2);
        EXPECT_TRUE(copyB.Save());
    }
    Win::SetRegistryLockWaitForTests(previousWait);
    ZPlayerProfileManager reloaded;
    EXPECT_EQ(Names(reloaded), (std::vector<std::u16string>{u"Alpha", u"Bravo", u"Default"}));
}

// A store near the 16 MiB that are read: a new profile would make it larger, and a store the reader would refuse at
// the next start is never written, so the profile is not kept; the player is told, with the store named.
TEST_F(PlayerProfilesTest, AProfileThatWouldGrowTheStorePastWhatIsReadIsNotWrittenAndThePlayerIsTold) {
    const std::string head = "VardaneRegistry 2\nK x41\nV x42 3 x", tail = "\nE 2\n";
    const size_t hexDigits = ((16u << 20) - 600 - head.size() - tail.size()) / 2 * 2;
    const std::string store = head + std::string(hexDigits, '0') + tail;
    Folder.Write("registry/registry", store);
    Win::SetRegistryFolderForTests(Folder.Path("registry"));
    ZPlayerProfileManager manager;
    const int32_t bravo = manager.AddPlayer();
    ASSERT_GE(bravo, 0);
    manager.SetPlayerName(bravo, u"Bravo");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(manager.Save());
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::u16string report = manager.TakeStoreReport();
    EXPECT_NE(report.find(u"16 MiB"), std::u16string::npos) << Win::Utf16ToUtf8(report);
    EXPECT_NE(report.find(Win::Utf8ToUtf16(Folder.Path("registry/registry"))), std::u16string::npos);
    EXPECT_NE(said.find("16 MiB"), std::string::npos) << said;
    EXPECT_TRUE(Folder.Read("registry/registry") == store) << "the store is left as it was";
}

// A store larger than is read is set aside, and the player's message and stderr say so, not that it was damaged.
TEST_F(PlayerProfilesTest, AStoreTooLargeToReadIsSaidToBeTooLargeToThePlayer) {
    Folder.Write("registry/registry", "VardaneRegistry 2\nK x41\nV x42 3 x" + std::string(17u << 20, '0') + "\nE 2\n");
    Win::SetRegistryFolderForTests(Folder.Path("registry"));
    ::testing::internal::CaptureStderr();
    ZPlayerProfileManager manager;
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::u16string report = manager.TakeStoreReport();
    EXPECT_NE(report.find(u"is larger"), std::u16string::npos) << Win::Utf16ToUtf8(report);
    EXPECT_NE(report.find(u"registry.damaged"), std::u16string::npos) << Win::Utf16ToUtf8(report);
    EXPECT_EQ(report.find(u"is damaged"), std::u16string::npos) << Win::Utf16ToUtf8(report);
    EXPECT_EQ(said.find("is damaged"), std::string::npos) << said;
}

// A change that the store refused because another copy holds it (a profile made, one removed) is kept beside the
// store, the player told where; the next start of the game, once the other copy has let go, saves it: nothing made
// or removed is lost, and the kept file goes.
TEST_F(PlayerProfilesTest, ARefusedChangeIsKeptBesideTheStoreAndSavedAtTheNextStart) {
    const struct {
        const char* What;
        std::function<void(ZPlayerProfileManager&)> Change;
        std::vector<std::u16string> Kept;
        const char16_t* DefaultPlayer;
    } cases[] = {
        {"a profile made",
         [](ZPlayerProfileManager& manager) { manager.SetPlayerName(manager.AddPlayer(), u"Bravo"); },
         {u"Anna", u"Bravo", u"Default"},
         u"Bravo"},
        {"a profile removed",
         [](ZPlayerProfileManager& manager) { manager.RemovePlayer(1); },
         {u"Default"},
         u"Default"},
        {"another default player",
         [](ZPlayerProfileManager& manager) { manager.SetDefaultPlayer(0); },
         {u"Anna", u"Default"},
         u"Default"},
    };
    const auto previousWait = Win::SetRegistryLockWaitForTests(std::chrono::milliseconds(50));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(Folder.Path("registry"));
        Win::SetRegistryFolderForTests(Folder.Path("registry"));
        {
            ZPlayerProfileManager manager;
            manager.SetPlayerName(manager.AddPlayer(), u"Anna");
            ASSERT_TRUE(manager.Save());
        }
        const pid_t holder = StoppedLockHolder(Folder.Path("registry/registry.lock"));
        ASSERT_GT(holder, 0);
        {
            ZPlayerProfileManager manager;
            c.Change(manager);
            EXPECT_FALSE(manager.Save());
            const std::u16string report = manager.TakeStoreReport();
            EXPECT_NE(report.find(u"another copy of the game holds their store"), std::u16string::npos)
                << Win::Utf16ToUtf8(report);
            EXPECT_NE(report.find(u"kept in " + Win::Utf8ToUtf16(Folder.Path("registry/profiles.pending.1"))),
                      std::u16string::npos)
                << Win::Utf16ToUtf8(report);
            EXPECT_TRUE(manager.HasUnsavedChange());
        }
        EXPECT_EQ(ZPendingProfileFiles(Folder.Path("registry")).size(), 1u) << "kept for the next start";
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        Win::SetRegistryFolderForTests(Folder.Path("registry"));
        {
            ZPlayerProfileManager nextStart;
            EXPECT_EQ(Names(nextStart), c.Kept);
            EXPECT_EQ(Name(nextStart, nextStart.GetDefaultPlayer()), c.DefaultPlayer);
            EXPECT_FALSE(nextStart.HasUnsavedChange());
        }
        EXPECT_TRUE(ZPendingProfileFiles(Folder.Path("registry")).empty()) << "saved, the kept file goes";
        Win::SetRegistryFolderForTests(Folder.Path("registry"));
        const ZPlayerProfileManager stored;
        EXPECT_EQ(Names(stored), c.Kept) << "in the store";
        EXPECT_EQ(Name(stored, stored.GetDefaultPlayer()), c.DefaultPlayer) << "in the store";
    }
    Win::SetRegistryLockWaitForTests(previousWait);
}

// Links planted under the names of the kept changes' files are never written through nor read: a refused change is
// kept under the next free name, and a link to a file that holds a change elsewhere is not taken for one.
TEST_F(PlayerProfilesTest, AKeptChangeIsNeitherWrittenNorReadThroughALink) {
    ZPendingProfileChange planted;
    planted.After.resize(1);
    std::u16string(u"Planted").copy(planted.After[0].name, 7);
    Folder.Write("elsewhere/change", ZFormatPendingProfiles(planted));
    Folder.Write("elsewhere/victim", "the player's own file");
    std::filesystem::create_directories(Folder.Path("registry"));
    std::filesystem::create_symlink(Folder.Path("elsewhere/victim"), Folder.Path("registry/profiles.pending.1"));
    std::filesystem::create_symlink(Folder.Path("elsewhere/nowhere"), Folder.Path("registry/profiles.pending.2"));
    Win::SetRegistryFolderForTests(Folder.Path("registry"));
    const auto previousWait = Win::SetRegistryLockWaitForTests(std::chrono::milliseconds(50));
    const pid_t holder = StoppedLockHolder(Folder.Path("registry/registry.lock"));
    ASSERT_GT(holder, 0);
    {
        ZPlayerProfileManager manager;
        manager.SetPlayerName(manager.AddPlayer(), u"Bravo");
        EXPECT_FALSE(manager.Save());
    }
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    Win::SetRegistryLockWaitForTests(previousWait);
    EXPECT_EQ(Folder.Read("elsewhere/victim"), "the player's own file");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Folder.Path("elsewhere/nowhere"))));
    size_t kept = 0;
    for (const std::string& file : ZPendingProfileFiles(Folder.Path("registry")))
        kept += std::filesystem::is_regular_file(std::filesystem::symlink_status(file)) ? 1 : 0;
    EXPECT_EQ(kept, 1u) << "the change kept under a free name";
    std::filesystem::create_symlink(Folder.Path("elsewhere/change"), Folder.Path("registry/profiles.pending.99"));
    Win::SetRegistryFolderForTests(Folder.Path("registry"));
    EXPECT_EQ(Names(ZPlayerProfileManager()), (std::vector<std::u16string>{u"Bravo", u"Default"}));
}

// A damaged store with no free name to keep it under (registry.damaged to registry.damaged.1000 taken), whether the
// registry found it damaged or the profiles did: the player is told, a change is refused and kept beside it, and the
// store stays as it was, however many saves come.
TEST_F(PlayerProfilesTest, ADamagedStoreThatCannotBeKeptIsNeverReplaced) {
    Win::SetRegistryFolderForTests(Folder.Path("count"));
    SetDword(MainKey, u"players count", 5000);
    const struct {
        const char* What;
        std::string Store;
    } cases[] = {
        {"a damaged file", "VardaneRegistry 2\nK x41\n" + std::string(1000, 'z')},
        {"an impossible count", Folder.Read("count/registry")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(Folder.Path("registry"));
        Folder.Write("registry/registry", c.Store);
        Folder.Write("registry/registry.damaged", "an earlier damage");
        for (int number = 2; number <= 1000; ++number)
            Folder.Write("registry/registry.damaged." + std::to_string(number), "an earlier damage");
        Win::SetRegistryFolderForTests(Folder.Path("registry"));
        {
            ZPlayerProfileManager manager;
            const std::u16string report = manager.TakeStoreReport();
            EXPECT_NE(report.find(u"no name is free to keep it under"), std::u16string::npos)
                << Win::Utf16ToUtf8(report);
            EXPECT_NE(report.find(u"nothing is saved to it"), std::u16string::npos) << Win::Utf16ToUtf8(report);
            manager.SetPlayerName(manager.AddPlayer(), u"Bravo");
            EXPECT_FALSE(manager.Save());
            const std::u16string refused = manager.TakeStoreReport();
            EXPECT_NE(refused.find(u"kept in"), std::u16string::npos) << Win::Utf16ToUtf8(refused);
            EXPECT_NE(refused.find(u"no name is free to keep it under"), std::u16string::npos)
                << "the refusal says why: " << Win::Utf16ToUtf8(refused);
            EXPECT_EQ(refused.find(u"with your next change"), std::u16string::npos)
                << "no change is saved to it: " << Win::Utf16ToUtf8(refused);
        }
        EXPECT_TRUE(Folder.Read("registry/registry") == c.Store) << "the store as it was";
    }
}

// Where the store's folder keeps no locks (every lock answered with ENOLCK), a change is saved as by a single copy,
// not refused as if another copy held the store, and the player is told, once, that copies running at once are not
// kept apart.
TEST_F(PlayerProfilesTest, WhereNoLocksAreKeptAChangeIsSavedAndThePlayerTold) {
    const int previous = Win::SetLockFailureForTests(ENOLCK);
    ZPlayerProfileManager manager;
    std::u16string report = manager.TakeStoreReport();
    manager.SetPlayerName(manager.AddPlayer(), u"Bravo");
    const bool saved = manager.Save();
    report += manager.TakeStoreReport();
    Win::SetLockFailureForTests(previous);
    EXPECT_TRUE(saved);
    EXPECT_NE(report.find(u"The player profiles' store is written as by a single copy of the game: its folder "),
              std::u16string::npos)
        << Win::Utf16ToUtf8(report);
    EXPECT_NE(report.find(u"keeps no file locks"), std::u16string::npos) << Win::Utf16ToUtf8(report);
    EXPECT_EQ(report.find(u"another copy"), std::u16string::npos) << Win::Utf16ToUtf8(report);
    EXPECT_EQ(Names(ZPlayerProfileManager()), (std::vector<std::u16string>{u"Bravo", u"Default"}));
}

// A store write that fails says its real cause: a link that leads round in a loop, names for the new file that are
// all taken, a store that no lock can be taken for (neither its lock file, another user's here, nor its folder).
// Room on the disk or the right to write the folder would mend none of them, so the player is not told to make room.
TEST_F(PlayerProfilesTest, AFailedWriteSaysItsRealCause) {
    int previousFailure = 0;
    const struct {
        const char* What;
        std::function<void()> Plant;
        const char16_t* Said;
    } cases[] = {
        {"no lock at all",
         [&] {
             (void)Win::SetRegistryLockFileRefusalForTests(EACCES);
             previousFailure = Win::SetLockFailureForTests(EBADF);
         },
         u"is not written without a lock, and neither its lock file"},
        {"a link loop",
         [&] {
             std::filesystem::create_symlink("registry.loop", Folder.Path("registry/registry"));
             std::filesystem::create_symlink("registry", Folder.Path("registry/registry.loop"));
         },
         u"leads round in a loop"},
        {"every temporary name taken",
         [&] {
             Folder.Write("registry/registry", "");
             PlantLinksUnderNextTemporaries(Folder.Path("registry/registry"), Folder.Path("elsewhere"), 100);
         },
         u"every name for a new file beside it is taken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(Folder.Path("registry"));
        std::filesystem::create_directories(Folder.Path("registry"));
        c.Plant();
        Win::SetRegistryFolderForTests(Folder.Path("registry"));
        ZPlayerProfileManager manager;
        (void)manager.TakeStoreReport();
        manager.SetPlayerName(manager.AddPlayer(), u"Bravo");
        EXPECT_FALSE(manager.Save());
        const std::u16string report = manager.TakeStoreReport();
        (void)Win::SetRegistryLockFileRefusalForTests(0);
        Win::SetLockFailureForTests(previousFailure);
        EXPECT_NE(report.find(c.Said), std::u16string::npos) << Win::Utf16ToUtf8(report);
        EXPECT_EQ(report.find(u"Make room"), std::u16string::npos) << Win::Utf16ToUtf8(report);
    }
}

TEST(ProfileNameTest, NamesAreBoundedAndChecked) {
    const std::u16string longest(255, u'a');
    const std::u16string tooLong(256, u'a');
    const struct {
        std::u16string Name;
        bool Valid;
    } cases[] = {
        {u"Anna", true},
        {u"  Bo ", true},
        {longest, true},
        {u"", false},
        {u"   ", false},
        {u"A\tB", false},
        {u"A\nB", false},
        {tooLong, false},
        {u"\u00c5sa", true},
        // Direction marks, joiners and spaces of other widths show nothing of their own.
        {u"\u202E\u200F", false},
        {u"\u00A0\u200B\u2066", false},
        {u"\u202EAnna", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZIsValidProfileName(c.Name.c_str()), c.Valid) << c.Name.size();
}

} // namespace
