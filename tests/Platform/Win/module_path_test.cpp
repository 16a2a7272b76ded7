#include "Platform/Win/LastError.h"
#include "Platform/Win/Files/ModulePath.h"
#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

namespace {

TEST(ModulePath, NamesTheRunningExecutable) {
    const std::string path = Win::GetModulePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "PlatformWinTests");

    char16_t buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    EXPECT_EQ(Win::Utf16ToUtf8(std::u16string(buffer, n)), path);
}

TEST(ModulePath, ShortBufferIsCutAndTerminated) {
    char16_t buffer[4];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 4), 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(Win::WideLength(buffer), 3u);

    int otherModule = 0;
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(&otherModule), buffer, 4), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

} // namespace
