#include "Platform/Win/LastError.h"
#include "Platform/Win/NamedMutex.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

TEST(NamedMutex, SecondHolderSeesAlreadyExists) {
    const ScratchFolder scratch;
    const std::filesystem::path folder = std::filesystem::path(scratch.Path()).parent_path();
    const ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", folder.string());
    EXPECT_EQ(Win::MutexLockPath(u"Global\\Vardane game"), folder.string() + "/vardane-Global_Vardane_game.lock");

    HANDLE first = CreateMutexW(nullptr, TRUE, u"Vardane");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateMutexW(nullptr, TRUE, u"vardane/../Vardane");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "another name, another lock file";
    HANDLE third = CreateMutexW(nullptr, TRUE, u"Vardane");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    CloseHandle(third);
    CloseHandle(first);
    HANDLE again = CreateMutexW(nullptr, TRUE, u"Vardane");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(again);
    CloseHandle(second);
    runtimeDir.Set(std::nullopt);
    EXPECT_EQ(Win::MutexLockPath(u"x"), "/tmp/vardane-" + std::to_string(getuid()) + "-x.lock");
}

} // namespace
