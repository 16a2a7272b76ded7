#include "Platform/Win/Files/FileLock.h"
#include "Platform/Win/LastError.h"
#include "Platform/Win/Registry.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/PlantedLinks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char16_t* kMainKey = u"SOFTWARE\\Tamsel Interactive\\Vardane - Brevmark";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("registry-" + std::to_string(getpid()));
        fs::remove_all(folder);
        Win::SetRegistryFolderForTests(folder.string());
    }
    void TearDown() override { fs::remove_all(folder); }

    HKEY Create(const char16_t* path) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    LONG Open(const char16_t* path, HKEY& key) { return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key); }
    // The main key with three values "value 0" to "value 2"; the store's text as written.
    std::string WriteStoreOfThreeValues() {
        HKEY main = Create(kMainKey);
        for (DWORD value = 0; value < 3; ++value) {
            const std::u16string name = u"value " + std::u16string(1, static_cast<char16_t>(u'0' + value));
            EXPECT_EQ(RegSetValueExW(main, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
                      ERROR_SUCCESS);
        }
        RegCloseKey(main);
        return ReadFile(folder / "registry");
    }

    fs::path folder;
};

TEST_F(RegistryTest, StoresValuesAndKeepsThemAcrossLoads) {
    HKEY missing = nullptr;
    EXPECT_EQ(Open(kMainKey, missing), ERROR_FILE_NOT_FOUND);

    HKEY main = Create(kMainKey);
    const DWORD count = 3;
    EXPECT_EQ(RegSetValueExW(main, u"players count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4),
              ERROR_SUCCESS);
    HKEY player = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(RegCreateKeyExW(main, u"player 0", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &player, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    const char16_t name[] = u"Kim";
    EXPECT_EQ(RegSetValueExW(player, u"name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), 6), ERROR_SUCCESS);
    const BYTE blob[] = {0, 1, 2, 255};
    EXPECT_EQ(RegSetValueExW(player, u"blob", 0, REG_BINARY, blob, 4), ERROR_SUCCESS);
    RegCloseKey(player);
    RegCloseKey(main);

    Win::SetRegistryFolderForTests(folder.string()); // forget the memory, read the file again
    ASSERT_EQ(Open(u"software\\TAMSEL interactive\\vardane - brevmark\\PLAYER 0", player), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(player, u"NAME", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 6u);
    char16_t text[8] = {};
    size = 4;
    EXPECT_EQ(RegQueryValueExW(player, u"name", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    size = sizeof text;
    EXPECT_EQ(RegQueryValueExW(player, u"name", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"Kim");
    BYTE readBlob[4] = {};
    size = 4;
    EXPECT_EQ(RegQueryValueExW(player, u"blob", nullptr, &type, readBlob, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::memcmp(readBlob, blob, 4), 0);
    EXPECT_EQ(RegQueryValueExW(player, u"status1", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(player);

    ASSERT_EQ(Open(kMainKey, main), ERROR_SUCCESS);
    DWORD readCount = 0;
    size = 4;
    EXPECT_EQ(RegQueryValueExW(main, u"Players Count", nullptr, &type, reinterpret_cast<BYTE*>(&readCount), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(readCount, 3u);
    HKEY reopened = nullptr;
    EXPECT_EQ(RegCreateKeyExW(main, u"Player 0", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &reopened, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(reopened);
    RegCloseKey(main);
    EXPECT_FALSE(fs::exists(folder / "registry.damaged"));
}

TEST_F(RegistryTest, BadCallsGetErrorCodes) {
    HKEY key = Create(u"Test");
    const DWORD value = 1;
    EXPECT_EQ(RegSetValueExW(key, u"v", 0, 7, reinterpret_cast<const BYTE*>(&value), 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_DWORD, nullptr, 4), ERROR_INVALID_PARAMETER);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, reinterpret_cast<BYTE*>(&size), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Test", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    const char* damaged[] = {"", "VardaneRegistry 1\nK xzz\n", "VardaneRegistry 1\nV x41 4 x01000000\n",
                             "VardaneRegistry 1\nK x41\nV x41 4 x0100000\n", "not a registry"};
    for (const char* content : damaged) {
        fs::create_directories(folder);
        std::ofstream(folder / "registry") << content;
        Win::SetRegistryFolderForTests(folder.string());
        ::testing::internal::CaptureStderr();
        HKEY key = nullptr;
        EXPECT_EQ(Open(u"A", key), ERROR_FILE_NOT_FOUND) << content;
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("damaged"), std::string::npos) << content;
        EXPECT_TRUE(fs::exists(folder / "registry.damaged")) << content;
        fs::remove_all(folder);
    }
}

// A sound store beyond the 16 MiB that are read is set aside as a damaged one is, but said to be too large.
TEST_F(RegistryTest, AStoreTooLargeToReadIsSaidToBeTooLarge) {
    fs::create_directories(folder);
    {
        std::ofstream out(folder / "registry", std::ios::binary);
        out << "VardaneRegistry 2\nK x41\nV x42 3 x" << std::string(17u << 20, '0') << "\nE 2\n";
    }
    Win::SetRegistryFolderForTests(folder.string());
    ::testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(Open(u"A", key), ERROR_FILE_NOT_FOUND);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("is larger"), std::string::npos) << said;
    EXPECT_EQ(said.find("damaged;"), std::string::npos) << said;
    EXPECT_TRUE(fs::exists(folder / "registry.damaged"));
}

// A store cut at any line end is refused, and each damage is kept as a copy of its own beside the store.
TEST_F(RegistryTest, ACutStoreIsRefusedAndEachDamageIsKeptApart) {
    const std::string whole = WriteStoreOfThreeValues();
    std::vector<std::string> cuts;
    for (size_t end = whole.find('\n'); end + 1 < whole.size(); end = whole.find('\n', end + 1))
        cuts.push_back(whole.substr(0, end + 1));
    ASSERT_GE(cuts.size(), 2u);
    for (size_t round = 0; round < cuts.size(); ++round) {
        SCOPED_TRACE(cuts[round]);
        std::ofstream(folder / "registry", std::ios::binary | std::ios::trunc) << cuts[round];
        Win::SetRegistryFolderForTests(folder.string());
        ::testing::internal::CaptureStderr();
        HKEY key = nullptr;
        EXPECT_EQ(Open(kMainKey, key), ERROR_FILE_NOT_FOUND);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("damaged"), std::string::npos);
        const std::string keptAs = round == 0 ? "registry.damaged" : "registry.damaged." + std::to_string(round + 1);
        EXPECT_EQ(Win::RegistrySetAsideFile(), (folder / keptAs).string());
        for (size_t earlier = 0; earlier <= round; ++earlier) {
            const std::string copy =
                earlier == 0 ? "registry.damaged" : "registry.damaged." + std::to_string(earlier + 1);
            EXPECT_EQ(ReadFile(folder / copy), cuts[earlier]) << copy;
        }
    }
    // The whole store still reads.
    std::ofstream(folder / "registry", std::ios::binary | std::ios::trunc) << whole;
    Win::SetRegistryFolderForTests(folder.string());
    HKEY key = nullptr;
    EXPECT_EQ(Open(kMainKey, key), ERROR_SUCCESS);
    RegCloseKey(key);
}

// A store whose end line is whole but counts other lines than the store holds, a line in the middle lost or written
// twice, is refused as damaged; the store as written reads.
TEST_F(RegistryTest, AStoreWhoseLinesDisagreeWithItsEndLineIsRefused) {
    const std::string whole = WriteStoreOfThreeValues();
    std::vector<std::string> lines;
    for (size_t start = 0, end; start < whole.size(); start = end + 1) {
        end = whole.find('\n', start);
        lines.push_back(whole.substr(start, end - start + 1));
    }
    ASSERT_GE(lines.size(), 4u) << whole;
    ASSERT_EQ(lines.back().rfind("E ", 0), 0u) << whole;
    const size_t middle = lines.size() / 2;
    const struct {
        const char* What;
        size_t Copies;
    } cases[] = {{"a line lost", 0}, {"a line written twice", 2}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.What);
        std::string changed;
        for (size_t line = 0; line < lines.size(); ++line)
            for (size_t copy = 0; copy < (line == middle ? test.Copies : 1); ++copy)
                changed += lines[line];
        std::ofstream(folder / "registry", std::ios::binary | std::ios::trunc) << changed;
        Win::SetRegistryFolderForTests(folder.string());
        ::testing::internal::CaptureStderr();
        HKEY key = nullptr;
        EXPECT_EQ(Open(kMainKey, key), ERROR_FILE_NOT_FOUND);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("damaged"), std::string::npos);
    }
    std::ofstream(folder / "registry", std::ios::binary | std::ios::trunc) << whole;
    Win::SetRegistryFolderForTests(folder.string());
    HKEY key = nullptr;
    EXPECT_EQ(Open(kMainKey, key), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Copies of the program writing the store at once keep every value that each of them wrote, and each sees what
// the other wrote.
TEST_F(RegistryTest, CopiesOfTheProgramKeepEachOthersValues) {
    constexpr int Copies = 2;
    constexpr DWORD Values = 20;
    HKEY main = Create(kMainKey);
    RegCloseKey(main);
    ASSERT_TRUE(RunInChildProcesses(Copies, [&](int copy) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMainKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return false;
        bool written = true;
        for (DWORD value = 0; value < Values; ++value) {
            const std::string name = "copy " + std::to_string(copy) + " value " + std::to_string(value);
            written = RegSetValueExW(key, std::u16string(name.begin(), name.end()).c_str(), 0, REG_DWORD,
                                     reinterpret_cast<const BYTE*>(&value), 4) == ERROR_SUCCESS &&
                      written;
        }
        RegCloseKey(key);
        return written;
    }));
    ASSERT_EQ(Open(kMainKey, main), ERROR_SUCCESS);
    for (int copy = 0; copy < Copies; ++copy)
        for (DWORD value = 0; value < Values; ++value) {
            const std::string name = "copy " + std::to_string(copy) + " value " + std::to_string(value);
            DWORD read = 0, size = 4;
            EXPECT_EQ(RegQueryValueExW(main, std::u16string(name.begin(), name.end()).c_str(), nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(&read), &size),
                      ERROR_SUCCESS)
                << name;
            EXPECT_EQ(read, value) << name;
        }
    RegCloseKey(main);
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A lock file that a stopped copy holds for ever, or that is a folder: the store says so once on stderr and goes on
// after waiting at most the wait it is given. A folder in the lock file's place leaves the store's folder locked in
// its stead, so the change is written; the holder of a lock may rename its own write over this copy's at any time,
// so nothing is written and the calls say so once, when the wait runs out, however late a busy machine lets the
// tries come.
TEST_F(RegistryTest, ALockThatCannotBeTakenIsNamedAndAHeldOneKeepsTheFileUnwritten) {
    const auto previousWait = Win::SetRegistryLockWaitForTests(std::chrono::milliseconds(50));
    const struct {
        const char* What;
        std::function<pid_t()> Hold;
        const char* Said;
        LONG Result;
    } cases[] = {
        {"held by a stopped copy", [&] { return StoppedLockHolder((folder / "registry.lock").string()); },
         "registry.lock is still held after 50 ms", ERROR_LOCK_VIOLATION},
        {"a folder",
         [&] {
             fs::create_directories(folder / "registry.lock");
             return pid_t(0);
         },
         "is a folder, not a lock file", ERROR_SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(folder);
        fs::create_directories(folder);
        Win::SetRegistryFolderForTests(folder.string());
        const pid_t holder = c.Hold();
        ASSERT_GE(holder, 0);
        ::testing::internal::CaptureStderr();
        HKEY main = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMainKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &main, nullptr),
                  c.Result);
        const DWORD count = 7;
        EXPECT_EQ(RegSetValueExW(main, u"players count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4),
                  c.Result);
        RegCloseKey(main);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(said, c.Said), 1u) << "said once, not at every call: " << said;
        EXPECT_LE(Occurrences(said, "waiting up to"), 1u) << said;
        EXPECT_NE(said.find((folder / "registry.lock").string()), std::string::npos) << said;
        if (holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
        Win::SetRegistryFolderForTests(folder.string());
        DWORD read = 0, size = 4;
        const bool written = Open(kMainKey, main) == ERROR_SUCCESS;
        EXPECT_EQ(written, c.Result == ERROR_SUCCESS);
        if (written) {
            EXPECT_EQ(RegQueryValueExW(main, u"players count", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size),
                      ERROR_SUCCESS);
            EXPECT_EQ(read, count);
            RegCloseKey(main);
        }
    }
    Win::SetRegistryLockWaitForTests(previousWait);
}

// A lock file that cannot be used: a folder in its place, a file of another user left by a run under sudo (which
// the tests, that may run as root, stand in for with a refused opening), a link planted there (leading nowhere, or
// to a file elsewhere). The store's folder is locked in its stead: a copy stopped while it holds the folder keeps
// the store unwritten, and with the folder free the change is written. No link is followed: nothing is made or
// changed where one leads.
TEST_F(RegistryTest, ALockFileThatCannotBeUsedLeavesTheFoldersLockAndNeverNoLock) {
    const auto previousWait = Win::SetRegistryLockWaitForTests(std::chrono::milliseconds(50));
    const fs::path victim = fs::temp_directory_path() / ("registry-victim-" + std::to_string(getpid()));
    const struct {
        const char* What;
        std::function<void()> Plant;
        const char* Said;
    } cases[] = {
        {"a folder", [&] { fs::create_directories(folder / "registry.lock"); }, "is a folder, not a lock file"},
        {"another user's file",
         [&] {
             std::ofstream(folder / "registry.lock") << "";
             fs::permissions(folder / "registry.lock", fs::perms::none);
             (void)Win::SetRegistryLockFileRefusalForTests(EACCES);
         },
         "cannot be opened (Permission denied)"},
        {"a link that leads nowhere", [&] { fs::create_symlink(victim, folder / "registry.lock"); },
         "is a link, not a lock file"},
        {"a link to a file elsewhere",
         [&] {
             std::ofstream(victim) << "the player's own file";
             fs::create_symlink(victim, folder / "registry.lock");
         },
         "is a link, not a lock file"},
    };
    for (const auto& c : cases) {
        for (const bool folderHeld : {true, false}) {
            SCOPED_TRACE(std::string(c.What) + (folderHeld ? ", the folder held" : ", the folder free"));
            fs::remove_all(folder);
            fs::remove(victim);
            fs::create_directories(folder);
            c.Plant();
            Win::SetRegistryFolderForTests(folder.string());
            const pid_t holder = folderHeld ? StoppedLockHolder(folder.string()) : pid_t(0);
            ASSERT_GE(holder, 0);
            ::testing::internal::CaptureStderr();
            HKEY main = nullptr;
            const LONG result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMainKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                KEY_ALL_ACCESS, nullptr, &main, nullptr);
            RegCloseKey(main);
            const std::string said = ::testing::internal::GetCapturedStderr();
            if (holder > 0) {
                kill(holder, SIGKILL);
                waitpid(holder, nullptr, 0);
            }
            (void)Win::SetRegistryLockFileRefusalForTests(0);
            EXPECT_EQ(result, folderHeld ? ERROR_LOCK_VIOLATION : ERROR_SUCCESS) << said;
            EXPECT_EQ(Occurrences(said, c.Said), 1u) << said;
            EXPECT_EQ(fs::exists(folder / "registry"), !folderHeld);
            if (fs::exists(victim))
                EXPECT_EQ(ReadFile(victim), "the player's own file");
            else
                EXPECT_FALSE(fs::exists(fs::symlink_status(victim))) << "made through the link";
        }
    }
    fs::remove(victim);
    Win::SetRegistryLockWaitForTests(previousWait);
}

// Neither the lock file nor the folder can be locked (another user's file, and a folder whose lock is refused):
// nothing is written, and the refusal says why in words, not that another copy holds the store.
TEST_F(RegistryTest, AStoreThatCannotBeLockedAtAllIsNotWritten) {
    fs::create_directories(folder);
    Win::SetRegistryFolderForTests(folder.string());
    (void)Win::SetRegistryLockFileRefusalForTests(EACCES);
    const int previous = Win::SetLockFailureForTests(EBADF);
    ::testing::internal::CaptureStderr();
    HKEY main = nullptr;
    const LONG result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMainKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS, nullptr, &main, nullptr);
    RegCloseKey(main);
    const std::string said = ::testing::internal::GetCapturedStderr();
    Win::SetLockFailureForTests(previous);
    (void)Win::SetRegistryLockFileRefusalForTests(0);
    EXPECT_EQ(result, ERROR_NOT_LOCKED) << said;
    EXPECT_FALSE(fs::exists(folder / "registry"));
    const std::string why = Win::RegistryWriteRefusal();
    EXPECT_NE(why.find("nor its folder can be locked"), std::string::npos) << why;
    EXPECT_EQ(why.find("another process"), std::string::npos) << why;
}

// A file system that keeps no locks (every lock answered with ENOLCK, as on a network home without a lock service):
// the store is written as by a single copy, not refused as if another copy held it, and that is said once, on
// stderr and in words for the player.
TEST_F(RegistryTest, WhereNoLocksAreKeptTheStoreIsWrittenAloneAndThatIsSaid) {
    fs::create_directories(folder);
    Win::SetRegistryFolderForTests(folder.string());
    const int previous = Win::SetLockFailureForTests(ENOLCK);
    ::testing::internal::CaptureStderr();
    for (const char16_t* name : {u"First", u"Second"})
        EXPECT_EQ(RegCloseKey(Create(name)), ERROR_SUCCESS);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string notice = Win::TakeRegistryLockNotice();
    Win::SetLockFailureForTests(previous);
    EXPECT_EQ(Occurrences(said, "Registry: its folder " + folder.string() + " keeps no file locks"), 1u) << said;
    EXPECT_EQ(said.find("another process"), std::string::npos) << said;
    EXPECT_NE(notice.find("keeps no file locks (No locks available)"), std::string::npos) << notice;
    EXPECT_EQ(Win::TakeRegistryLockNotice(), "") << "once";
    Win::SetRegistryFolderForTests(folder.string());
    for (const char16_t* name : {u"First", u"Second"}) {
        HKEY key = nullptr;
        EXPECT_EQ(Open(name, key), ERROR_SUCCESS);
        RegCloseKey(key);
    }
}

// A damaged store with no free name to keep it under (registry.damaged to registry.damaged.1000 all taken) is never
// replaced, not even by the first write after it was found: it may be the only copy of what it holds.
TEST_F(RegistryTest, ADamagedStoreThatCannotBeKeptIsNeverWrittenOver) {
    fs::create_directories(folder);
    const std::string damaged = "VardaneRegistry 2\nK x41\n" + std::string(4096, 'z');
    std::ofstream(folder / "registry") << damaged;
    std::ofstream(folder / "registry.damaged") << "an earlier damage";
    for (int number = 2; number <= 1000; ++number)
        std::ofstream(folder / ("registry.damaged." + std::to_string(number))) << "an earlier damage";
    Win::SetRegistryFolderForTests(folder.string());
    ::testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(Open(u"A", key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMainKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_FILE_CORRUPT);
    RegCloseKey(key);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(folder / "registry"), damaged) << said;
    EXPECT_NE(Win::RegistryUnkeptDamage().find("registry.damaged.1000 are taken"), std::string::npos)
        << Win::RegistryUnkeptDamage();
    EXPECT_NE(said.find("is damaged, and no name is free"), std::string::npos) << said;
}

// Temporaries of store writes killed before their rename go with the next write, whatever their age and whatever
// process their name carries (pid 1's always runs; a writer in another pid namespace carries one that names nothing
// here, or another process): only one whose writer holds its lock stays. A link under a temporary's name is neither
// followed nor removed.
TEST_F(RegistryTest, TemporariesGoWithTheNextWriteUnlessTheirWriterHoldsThem) {
    fs::create_directories(folder);
    std::ofstream(folder / "elsewhere") << "not a temporary";
    const struct {
        std::string Name;
        bool Link;
        bool Swept;
    } cases[] = {
        {"registry.tmp999999999", false, true},    {"registry.tmp999999999-3", false, true},
        {"registry.tmp1-0", false, true},          {"registry.tmp" + std::to_string(getpid()) + "-99", false, true},
        {"registry.tmp999999998-0", false, false}, {"registry.tmp999999997-0", true, false},
    };
    for (const auto& c : cases) {
        if (c.Link)
            fs::create_symlink(folder / "elsewhere", folder / c.Name);
        else
            std::ofstream(folder / c.Name) << "half a store";
    }
    // A live writer, in whatever process, holds its temporary's lock.
    const int held = ::open((folder / "registry.tmp999999998-0").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    RegCloseKey(Create(u"Test"));
    ::close(held);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / c.Name)), !c.Swept) << c.Name;
    EXPECT_EQ(ReadFile(folder / "elsewhere"), "not a temporary");
}

// A store that is a link into a dotfiles folder, named whole or from the link's own folder, is written where the link
// leads, the link staying; links planted under the names of the store's next temporaries are never followed, so the
// file they lead to stays as it was.
TEST_F(RegistryTest, AStoreThatIsALinkIsWrittenWhereItLeadsAndNoTemporaryFollowsALink) {
    const fs::path home = folder / "home";
    const fs::path dotfile = folder / "dotfiles" / "registry";
    for (const fs::path& leads : {dotfile, fs::path("../dotfiles/registry")}) {
        SCOPED_TRACE(leads.string());
        fs::remove_all(folder);
        fs::create_directories(home);
        fs::create_directories(dotfile.parent_path());
        fs::create_symlink(leads, home / "registry");
        std::ofstream(folder / "victim") << "the player's own file";
        PlantLinksUnderNextTemporaries(dotfile.string(), (folder / "victim").string(), 8);
        Win::SetRegistryFolderForTests(home.string());
        for (int write = 0; write < 2; ++write)
            RegCloseKey(Create(write == 0 ? u"First" : u"Second"));
        EXPECT_TRUE(fs::is_symlink(home / "registry"));
        EXPECT_EQ(ReadFile(dotfile).rfind("VardaneRegistry 2\n", 0), 0u);
        EXPECT_EQ(ReadFile(folder / "victim"), "the player's own file");
        Win::SetRegistryFolderForTests(home.string());
        for (const char16_t* name : {u"First", u"Second"}) {
            HKEY key = nullptr;
            EXPECT_EQ(Open(name, key), ERROR_SUCCESS);
            RegCloseKey(key);
        }
    }
}

// A rewritten store keeps the permissions its player gave it (two modes, which no one umask hands out both).
TEST_F(RegistryTest, ARewrittenStoreKeepsItsPermissions) {
    RegCloseKey(Create(u"First"));
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640)}) {
        fs::permissions(folder / "registry", mode);
        const std::string before = ReadFile(folder / "registry");
        HKEY main = Create(kMainKey);
        const DWORD value = static_cast<DWORD>(mode);
        EXPECT_EQ(RegSetValueExW(main, u"mode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
        RegCloseKey(main);
        EXPECT_NE(ReadFile(folder / "registry"), before) << "rewritten";
        EXPECT_EQ(unsigned(fs::status(folder / "registry").permissions()), unsigned(mode));
    }
}

} // namespace
