// Changes to the player profiles kept beside their store for the next start ("profiles.pending.<n>"): what the next
// start applies, what it refuses and sets aside with the reason on screen, and the words the player reads of them.
#include "Zelkor/game/profiles/ZPendingProfiles.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/game/profiles/ZProfileStore.h"
#include "tests/Zelkor/game/profiles/profile_fixture.h"
#include "tests/support/ChildProcesses.h"

#include "Platform/Win/WideString.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::u16string> SortedProfileNames(const ZPlayerProfileManager& manager) {
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < manager.GetPlayersCount(); ++i)
        names.emplace_back(manager.GetPlayerName(i));
    std::sort(names.begin(), names.end());
    return names;
}

PLAYERPROFILE ProfileNamed(const std::u16string& name) {
    PLAYERPROFILE profile;
    name.substr(0, ZPROFILE_NAME_UNITS - 1).copy(profile.name, ZPROFILE_NAME_UNITS - 1);
    return profile;
}

class KeptChangeTest : public ProfileStoreTest {
protected:
    std::string Store(const std::string& name = "") const { return Folder.Path("registry/" + name); }

    // A store of those profiles, the last one the default player.
    void MakeStore(const std::vector<std::u16string>& names) {
        fs::remove_all(Store());
        Win::SetRegistryFolderForTests(Store());
        ZPlayerProfileManager manager;
        manager.SetPlayerName(0, names.front().c_str());
        for (size_t i = 1; i < names.size(); ++i)
            manager.SetPlayerName(manager.AddPlayer(), names[i].c_str());
        ASSERT_TRUE(manager.Save());
    }
    // A change against the store as it is now that adds a profile of that name and makes it the default player.
    static ZPendingProfileChange Adding(const std::u16string& name) {
        ZProfileStoreContents stored;
        EXPECT_TRUE(ZReadProfileStore(stored));
        ZPendingProfileChange change{stored.Profiles, stored.Profiles, name, stored.StoreId};
        change.After.push_back(ProfileNamed(name));
        return change;
    }
    // What the next start tells the player, the registry read afresh.
    std::u16string NextStartReport(std::vector<std::u16string>* names = nullptr) {
        Win::SetRegistryFolderForTests(Store());
        ZPlayerProfileManager manager;
        if (names)
            *names = SortedProfileNames(manager);
        return manager.TakeStoreReport();
    }
};

// A kept change is applied while the store it gives holds at most the 1,024 profiles its reader takes: 1,022 added
// to a store of two are applied; one more (1,025) or two more (1,026) are never applied, the store stays whole and
// readable, and the change is set aside once with the reason on screen. Nor does the store's writer write such a list.
TEST_F(KeptChangeTest, AChangePastTheProfilesAStoreIsReadWithIsSetAsideAndTheStoreStaysWhole) {
    const struct {
        int Added;
        const char16_t* Said; // null: applied
    } cases[] = {
        {1022, nullptr},
        {1023, u"1025 profiles, more than the 1024"},
        {1024, u"1026 profiles, more than the 1024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Added);
        MakeStore({u"Anna", u"Bert"});
        ZPendingProfileChange change = Adding(u"Added 0");
        change.Before.clear();
        change.After.clear();
        std::vector<std::u16string> expected{u"Anna", u"Bert"};
        for (int i = 0; i < c.Added; ++i) {
            const std::string name = "Added " + std::to_string(i);
            change.After.push_back(ProfileNamed(std::u16string(name.begin(), name.end())));
            expected.emplace_back(name.begin(), name.end());
        }
        std::sort(expected.begin(), expected.end());
        Folder.Write("registry/profiles.pending.1", ZFormatPendingProfiles(change));
        std::vector<std::u16string> names;
        const std::u16string report = NextStartReport(&names);
        EXPECT_TRUE(ZPendingProfileFiles(Store()).empty());
        if (!c.Said) {
            EXPECT_EQ(report, u"");
            EXPECT_EQ(names.size(), expected.size());
            EXPECT_TRUE(names == expected);
            (void)NextStartReport(&names);
            EXPECT_EQ(names.size(), size_t(ZPROFILE_STORE_MOST_PROFILES)) << "the store read whole";
            continue;
        }
        EXPECT_EQ(names, (std::vector<std::u16string>{u"Anna", u"Bert"}));
        EXPECT_NE(report.find(c.Said), std::u16string::npos) << Win::Utf16ToUtf8(report);
        EXPECT_NE(report.find(u"set aside as " + Win::Utf8ToUtf16(Store("profiles.unsaved.1"))), std::u16string::npos)
            << Win::Utf16ToUtf8(report);
        EXPECT_EQ(NextStartReport(&names), u"") << "the store read whole, the change set aside once";
        EXPECT_EQ(names, (std::vector<std::u16string>{u"Anna", u"Bert"}));
        EXPECT_FALSE(fs::exists(Store("registry.damaged")));
    }

    const std::string before = Folder.Read("registry/registry");
    Win::SetRegistryFolderForTests(Store());
    EXPECT_EQ(ZWriteProfileStore(std::vector<PLAYERPROFILE>(ZPROFILE_STORE_MOST_PROFILES + 1), 0, 1),
              ERROR_TOO_MANY_NAMES);
    EXPECT_TRUE(Folder.Read("registry/registry") == before);
}

// Kept files that cannot be saved: a game killed while writing one, one cut inside a line or at a line's end, one
// whose end line counts lines that are not there, one of a newer version, one larger than is read, and a link, a
// named pipe or a folder in a kept file's place. Each is said on screen and set aside once, under a name no start
// reads again; what it led to stays as it was.
TEST_F(KeptChangeTest, AKeptChangeThatCannotBeSavedIsSaidOnScreenAndSetAsideOnce) {
    const auto writeText = [this](std::function<std::string(const std::string&)> edit) {
        return [this, edit](const std::string& path, const std::string& whole) { Folder.Write(path, edit(whole)); };
    };
    const struct {
        const char* What;
        std::function<void(const std::string& path, const std::string& whole)> Plant;
        const char16_t* Said;
    } cases[] = {
        {"an empty file", writeText([](const std::string&) { return std::string(); }), u"it is empty"},
        {"a file cut inside a line",
         writeText([](const std::string& whole) { return whole.substr(0, whole.size() - 3); }),
         u"it ends inside a line"},
        {"a file cut at a line's end",
         writeText([](const std::string& whole) { return whole.substr(0, whole.rfind("E ")); }), u"it has no end line"},
        {"a file whose end line counts lines it lost", writeText([](const std::string& whole) {
             const size_t added = whole.rfind("\nA ");
             return whole.substr(0, added) + whole.substr(whole.find('\n', added + 1));
         }),
         u"its end line counts 5 lines where it holds 4 (lines were lost)"},
        {"a newer version's file", writeText([](const std::string& whole) {
             return "VardanePendingProfiles 2" + whole.substr(whole.find('\n'));
         }),
         u"kept by a newer version of the game"},
        {"a file larger than is read",
         writeText([](const std::string& whole) { return whole + std::string(4u << 20, '\n'); }),
         u"larger than the 4 MiB a kept change may hold"},
        {"a link",
         [this](const std::string& path, const std::string& whole) {
             Folder.Write("elsewhere/change", whole);
             fs::create_symlink(Folder.Path("elsewhere/change"), Folder.Path(path));
         },
         u"it is a link, not a file"},
        {"a named pipe",
         [this](const std::string& path, const std::string&) { mkfifo(Folder.Path(path).c_str(), 0600); },
         u"it is a named pipe, not a file"},
        {"a folder",
         [this](const std::string& path, const std::string&) { fs::create_directories(Folder.Path(path) + "/inside"); },
         u"it is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MakeStore({u"Anna"});
        fs::remove_all(Folder.Path("elsewhere"));
        const std::string whole = ZFormatPendingProfiles(Adding(u"Cleo"));
        c.Plant("registry/profiles.pending.1", whole);
        std::vector<std::u16string> names;
        ::testing::internal::CaptureStderr();
        const std::u16string report = NextStartReport(&names);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(names, std::vector<std::u16string>{u"Anna"});
        EXPECT_NE(report.find(u"kept in " + Win::Utf8ToUtf16(Store("profiles.pending.1")) + u" could not be saved: "),
                  std::u16string::npos)
            << Win::Utf16ToUtf8(report);
        EXPECT_NE(report.find(c.Said), std::u16string::npos) << Win::Utf16ToUtf8(report);
        EXPECT_NE(report.find(u"It is set aside as " + Win::Utf8ToUtf16(Store("profiles.unsaved.1"))),
                  std::u16string::npos)
            << Win::Utf16ToUtf8(report);
        EXPECT_NE(said.find("set aside as " + Store("profiles.unsaved.1")), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(fs::symlink_status(Store("profiles.pending.1"))));
        EXPECT_TRUE(fs::exists(fs::symlink_status(Store("profiles.unsaved.1"))));
        EXPECT_EQ(NextStartReport(&names), u"") << "set aside once";
        EXPECT_EQ(names, std::vector<std::u16string>{u"Anna"});
        if (fs::exists(Folder.Path("elsewhere/change"))) {
            EXPECT_TRUE(Folder.Read("elsewhere/change") == whole) << "what the link leads to stays as it was";
        }
    }
}

// A kept change that cannot be saved while every name it could be set aside under is taken stays where it is and is
// refused again at the next start: each time the player is told why and which folder to clear; once a name is free,
// it is set aside.
TEST_F(KeptChangeTest, AChangeWithEveryAsideNameTakenSaysWhichFolderToClear) {
    MakeStore({u"Anna"});
    for (int n = 1; n <= 1000; ++n)
        Folder.Write("registry/profiles.unsaved." + std::to_string(n), "");
    Folder.Write("registry/profiles.pending.1", "");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const std::u16string report = NextStartReport();
        for (const std::u16string& words :
             {std::u16string(u"could not be saved: it is empty"),
              u"It could not be set aside either (every name for it in " + Win::Utf8ToUtf16(Folder.Path("registry")),
              u"so this is said at every start: move it, or the profiles.unsaved files beside it, out of " +
                  Win::Utf8ToUtf16(Folder.Path("registry")) + u"."})
            EXPECT_NE(report.find(words), std::u16string::npos) << Win::Utf16ToUtf8(report);
        EXPECT_TRUE(fs::exists(Store("profiles.pending.1")));
    }
    fs::remove(Store("profiles.unsaved.7"));
    EXPECT_NE(NextStartReport().find(u"It is set aside as " + Win::Utf8ToUtf16(Store("profiles.unsaved.7"))),
              std::u16string::npos);
    EXPECT_EQ(NextStartReport(), u"");
}

// Only the names the game gives its kept files are read: "profiles.pending.1" to "profiles.pending.1000", written
// without leading zeros. A file under another name that begins alike is left as it is, and the player is told on
// screen, as of the other kept files that are not saved, where it is and what to do with it.
TEST_F(KeptChangeTest, OnlyTheNamesTheGameGivesItsKeptFilesAreRead) {
    const struct {
        const char* Name;
        bool Read;
    } cases[] = {
        {"profiles.pending.1", true},   {"profiles.pending.1000", true},  {"profiles.pending.0", false},
        {"profiles.pending.01", false}, {"profiles.pending.1001", false}, {"profiles.pending.+1", false},
        {"profiles.pending.1 ", false}, {"profiles.pending.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeStore({u"Anna"});
        const std::string change = ZFormatPendingProfiles(Adding(u"Stray"));
        Folder.Write(std::string("registry/") + c.Name, change);
        std::vector<std::u16string> names;
        ::testing::internal::CaptureStderr();
        const std::u16string report = NextStartReport(&names);
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (c.Read) {
            EXPECT_EQ(report, u"");
            EXPECT_EQ(names, (std::vector<std::u16string>{u"Anna", u"Stray"}));
            EXPECT_FALSE(fs::exists(Store(c.Name)));
            continue;
        }
        EXPECT_EQ(names, std::vector<std::u16string>{u"Anna"});
        EXPECT_TRUE(Folder.Read(std::string("registry/") + c.Name) == change) << "left as it is";
        EXPECT_NE(said.find(Store(c.Name) + " is not read"), std::string::npos) << said;
        for (const std::u16string& words : {u"The file " + Win::Utf8ToUtf16(Store(c.Name)) + u" is not read",
                                            std::u16string(u"profiles.pending.1 to profiles.pending.1000 only"),
                                            u"move it out of " + Win::Utf8ToUtf16(Folder.Path("registry")) + u"."})
            EXPECT_NE(report.find(words), std::u16string::npos) << Win::Utf16ToUtf8(report);
    }
}

// A kept change is held to what the menus make of a profile it makes or changes: a name that shows (not empty, not
// blank, not direction marks alone) and numbers in their ranges, none at the limits of an int. Two profiles of one
// name are taken, as the profile dialog makes them after asking; a profile the change found in the store and left
// alone is taken as the store holds it.
TEST(KeptChangeRulesTest, AChangeIsHeldToWhatTheMenusMakeOfAProfile) {
    const auto changed = [](std::function<void(PLAYERPROFILE&)> edit) {
        return [edit](ZPendingProfileChange& change) { edit(change.After.back()); };
    };
    const struct {
        const char* What;
        std::function<void(ZPendingProfileChange&)> Edit;
        const char* Said; // null: taken
    } cases[] = {
        {"a sound change", changed([](PLAYERPROFILE&) {}), nullptr},
        {"an empty name", changed([](PLAYERPROFILE& p) { p = ProfileNamed(u""); }), "no name that shows"},
        {"a blank name", changed([](PLAYERPROFILE& p) { p = ProfileNamed(u"   "); }), "no name that shows"},
        {"direction marks alone", changed([](PLAYERPROFILE& p) { p = ProfileNamed(u"\u202E\u200F\u2066"); }),
         "no name that shows"},
        {"a second profile of a name", changed([](PLAYERPROFILE& p) { p = ProfileNamed(u"Anna"); }), nullptr},
        {"campaign 1 progress at the int limit", changed([](PLAYERPROFILE& p) { p.status1 = INT_MAX; }),
         "campaign 1 progress of 2147483647"},
        {"campaign 2 progress at the int limit", changed([](PLAYERPROFILE& p) { p.status2 = INT_MAX; }),
         "campaign 2 progress of 2147483647"},
        {"campaign 2 progress below 0", changed([](PLAYERPROFILE& p) { p.status2 = INT_MIN; }),
         "campaign 2 progress of -2147483648"},
        {"campaign 1 progress past the campaign", changed([](PLAYERPROFILE& p) { p.status1 = 11; }),
         "campaign 1 progress of 11, where the game gives 0 to 10"},
        {"a current campaign of 3", changed([](PLAYERPROFILE& p) { p.status = 3; }), "current campaign of 3"},
        {"a difficulty of 99", changed([](PLAYERPROFILE& p) { p.difficulty = 99; }),
         "difficulty of 99, where the game gives 0 to 3"},
        {"a difficulty below 0", changed([](PLAYERPROFILE& p) { p.difficulty = INT_MIN; }),
         "difficulty of -2147483648"},
        {"a master volume at the int limit", changed([](PLAYERPROFILE& p) { p.volumeMaster = INT_MAX; }),
         "master volume of 2147483647, where the game gives 0 to 255"},
        {"a music volume below 0", changed([](PLAYERPROFILE& p) { p.volumeMusic = INT_MIN; }), "music volume of"},
        {"a 2-D effects volume of 256", changed([](PLAYERPROFILE& p) { p.volumeSFX2D = 256; }),
         "2-D effects volume of 256"},
        {"a 3-D effects volume at the int limit", changed([](PLAYERPROFILE& p) { p.volumeSFX3D = INT_MAX; }),
         "3-D effects volume of 2147483647"},
        {"a stored profile left alone",
         [](ZPendingProfileChange& change) {
             change.Before.front().difficulty = 7;
             change.After.front().difficulty = 7;
         },
         nullptr},
        {"a stored profile changed",
         [](ZPendingProfileChange& change) {
             change.Before.front().difficulty = 7;
             change.After.front().difficulty = 8;
         },
         "\"Anna\", has a difficulty of 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ZPendingProfileChange change{
            {ProfileNamed(u"Anna")}, {ProfileNamed(u"Anna"), ProfileNamed(u"Bert")}, u"Bert", 7};
        c.Edit(change);
        ZPendingProfileChange read;
        std::string why;
        const bool taken = ZParsePendingProfiles(ZFormatPendingProfiles(change), read, why);
        EXPECT_EQ(taken, c.Said == nullptr) << why;
        if (c.Said) {
            EXPECT_NE(why.find(c.Said), std::string::npos) << why;
        } else {
            EXPECT_EQ(read.After.size(), change.After.size());
        }
    }
}

// A kept name fills the name field with its terminator: 255 units are taken, 256 (no room for the terminator) are
// refused, also in a profile the change found in the store and left alone, which the menus' rules do not hold.
TEST(KeptChangeRulesTest, AKeptNameOfMoreThan255UnitsIsRefused) {
    const PLAYERPROFILE longest = ProfileNamed(std::u16string(255, u'a'));
    const std::string text255 = ZFormatPendingProfiles({{longest}, {longest}, u"", 0});
    const struct {
        size_t Units;
        bool Taken;
    } cases[] = {{255, true}, {256, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Units);
        std::string name = "x";
        for (size_t i = 0; i < c.Units; ++i)
            name += "61";
        std::string text = text255;
        for (const char* kind : {"\nB x", "\nA x"})
            text.replace(text.find(kind) + 3, 1 + 2 * 255, name);
        ZPendingProfileChange read;
        std::string why;
        EXPECT_EQ(ZParsePendingProfiles(text, read, why), c.Taken) << why;
        if (c.Taken) {
            EXPECT_EQ(std::u16string(read.After.at(0).name), std::u16string(255, u'a'));
        }
    }
}

// A change kept against a store that another start then found damaged and started anew (another store id) keeps
// every profile it holds, the ones it left alone too: the reset store lacks them because of the damage.
TEST_F(KeptChangeTest, AChangeKeptAgainstAStoreResetSinceKeepsTheProfilesItLeftAlone) {
    MakeStore({u"Anna", u"Bert"});
    Folder.Write("registry/profiles.pending.1", ZFormatPendingProfiles(Adding(u"Cleo")));
    Folder.Write("registry/registry", Folder.Read("registry/registry") + "not a registry line\n");
    std::vector<std::u16string> names;
    const std::u16string report = NextStartReport(&names);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Anna", u"Bert", u"Cleo", u"Default"}));
    EXPECT_NE(report.find(u"registry.damaged"), std::u16string::npos) << Win::Utf16ToUtf8(report);
}

// A change tagged with another store's id makes every profile it holds in the store it is applied to, so each of them
// is held to the menus' rules, those it found and left alone too: one that breaks them is never applied, and the
// change is set aside with the reason on screen. Against its own store, a profile left alone is taken as it is.
TEST_F(KeptChangeTest, AChangeTaggedWithAnotherStoresIdIsHeldToTheRulesInEveryProfile) {
    const auto leftAlone = [](std::function<void(PLAYERPROFILE&)> edit) {
        return [edit](ZPendingProfileChange& change) {
            PLAYERPROFILE found = ProfileNamed(u"Dora");
            edit(found);
            change.Before.push_back(found);
            change.After.insert(change.After.begin() + 1, found);
        };
    };
    const struct {
        const char* What;
        std::function<void(ZPendingProfileChange&)> Edit;
        bool OwnStore;
        const char16_t* Said; // null: applied
    } cases[] = {
        {"a profile that keeps the rules", leftAlone([](PLAYERPROFILE&) {}), false, nullptr},
        {"a blank name", leftAlone([](PLAYERPROFILE& p) { p = ProfileNamed(u"   "); }), false, u"no name that shows"},
        {"direction marks alone", leftAlone([](PLAYERPROFILE& p) { p = ProfileNamed(u"\u202E\u200F"); }), false,
         u"no name that shows"},
        {"a difficulty of 99", leftAlone([](PLAYERPROFILE& p) { p.difficulty = 99; }), false,
         u"\"Dora\", has a difficulty of 99"},
        {"a master volume at the int limit", leftAlone([](PLAYERPROFILE& p) { p.volumeMaster = INT_MAX; }), false,
         u"master volume of 2147483647"},
        {"a 3-D effects volume at the int limit", leftAlone([](PLAYERPROFILE& p) { p.volumeSFX3D = INT_MIN; }), false,
         u"3-D effects volume of -2147483648"},
        {"a difficulty of 7 left alone in its own store", leftAlone([](PLAYERPROFILE& p) { p.difficulty = 7; }), true,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MakeStore({u"Anna"});
        ZPendingProfileChange change = Adding(u"Cleo");
        c.Edit(change);
        if (!c.OwnStore)
            change.StoreId ^= 0x5A5A;
        Folder.Write("registry/profiles.pending.1", ZFormatPendingProfiles(change));
        std::vector<std::u16string> names;
        const std::u16string report = NextStartReport(&names);
        if (!c.Said) {
            EXPECT_EQ(report, u"");
            EXPECT_EQ(names.size(), c.OwnStore ? 2u : 3u) << "a profile left alone in its own store stays away";
            EXPECT_NE(std::find(names.begin(), names.end(), u"Cleo"), names.end());
            continue;
        }
        EXPECT_EQ(names, std::vector<std::u16string>{u"Anna"});
        EXPECT_NE(report.find(c.Said), std::u16string::npos) << Win::Utf16ToUtf8(report);
        EXPECT_NE(report.find(u"It is set aside as " + Win::Utf8ToUtf16(Store("profiles.unsaved.1"))),
                  std::u16string::npos)
            << Win::Utf16ToUtf8(report);
        EXPECT_EQ(NextStartReport(&names), u"") << "set aside once";
        EXPECT_EQ(names, std::vector<std::u16string>{u"Anna"});
    }
}

// A progress at the limits of an int, which the engine's setter stores as it is given, is written without
// overflowing (the encoded progress of campaign 2 adds 10) and reads back as no progress, as any value outside the
// campaign does.
TEST_F(KeptChangeTest, AProgressAtTheIntLimitsIsWrittenAndReadsBackAsNone) {
    for (const int32_t progress : {INT32_MAX, INT32_MAX - 9, INT32_MIN}) {
        SCOPED_TRACE(progress);
        MakeStore({u"Anna"});
        {
            ZPlayerProfileManager manager;
            manager.SetPlayerCampaignStatus(0, progress, 1);
            manager.SetPlayerCampaignStatus(0, progress, 2);
            EXPECT_TRUE(manager.Save());
        }
        Win::SetRegistryFolderForTests(Store());
        const ZPlayerProfileManager reloaded;
        EXPECT_EQ(reloaded.GetPlayerCampaignStatus(0, 1), 0);
        EXPECT_EQ(reloaded.GetPlayerCampaignStatus(0, 2), 0);
    }
}

// The words of a change the store refuses, at every save until the game ends: each names the one file the change is
// kept in, which is the file left for the next start; the registry promises nothing of its own beside them. The
// next start, while the store is still held, does not say the change is saved.
TEST_F(KeptChangeTest, EveryReportOfARefusedChangeNamesTheFileItIsLeftIn) {
    MakeStore({u"Anna"});
    const auto previousWait = Win::SetRegistryLockWaitForTests(std::chrono::milliseconds(50));
    const pid_t holder = StoppedLockHolder(Store("registry.lock"));
    ASSERT_GT(holder, 0);
    const std::u16string kept = u"kept in " + Win::Utf8ToUtf16(Store("profiles.pending.1")) + u" and saved";
    ::testing::internal::CaptureStderr();
    {
        ZPlayerProfileManager manager;
        manager.SetPlayerName(manager.AddPlayer(), u"Bravo");
        for (int save = 0; save < 3; ++save) {
            EXPECT_FALSE(manager.Save());
            const std::u16string report = manager.TakeStoreReport();
            EXPECT_NE(report.find(kept), std::u16string::npos) << save << ": " << Win::Utf16ToUtf8(report);
            EXPECT_NE(report.find(u"saved with your next change"), std::u16string::npos) << Win::Utf16ToUtf8(report);
        }
    }
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ZPendingProfileFiles(Store()), std::vector<std::string>{Store("profiles.pending.1")});
    EXPECT_EQ(said.find("profiles.pending.2"), std::string::npos) << said;
    EXPECT_EQ(said.find("for this run only"), std::string::npos) << said;

    ::testing::internal::CaptureStderr();
    std::vector<std::u16string> names;
    const std::u16string report = NextStartReport(&names);
    said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("saved now"), std::string::npos) << said;
    EXPECT_NE(said.find("not saved yet"), std::string::npos) << said;
    EXPECT_NE(report.find(kept), std::u16string::npos) << Win::Utf16ToUtf8(report);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    Win::SetRegistryLockWaitForTests(previousWait);
    EXPECT_EQ(NextStartReport(&names), u"");
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Anna", u"Bravo"}));
    EXPECT_TRUE(ZPendingProfileFiles(Store()).empty());
}

} // namespace
