#include "Platform/Win/Files/FileSearch.h"
#include "Platform/Win/LastError.h"
#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class FileSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("search-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Plugins" / "Sub.zp");
        for (const char* name : {"Vexel.zp", "brindor.ZP", "readme", "Carvale.zpx", "a.b.zp"})
            std::ofstream(root / "Plugins" / name) << "12345";
    }
    void TearDown() override { fs::remove_all(root); }

    std::vector<std::string> Find(const std::string& pattern) {
        const std::u16string wide = Win::Utf8ToUtf16(root.string() + "/" + pattern);
        std::vector<std::string> names;
        WIN32_FIND_DATAW data;
        HANDLE search = FindFirstFileW(wide.c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do
            names.push_back(Win::Utf16ToUtf8(data.cFileName));
        while (FindNextFileW(search, &data));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_EQ(FindClose(search), TRUE);
        return names;
    }

    fs::path root;
};

TEST_F(FileSearchTest, MatchesWildcardsWithoutCase) {
    const struct {
        std::string pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"plugins\\*.zp", {"a.b.zp", "brindor.ZP", "Sub.zp", "Vexel.zp"}},
        {"PLUGINS/?exel.Z?", {"Vexel.zp"}},
        {"plugins\\*.zp?", {"Carvale.zpx"}},
        {"plugins\\READ*", {"readme"}},
        {"plugins\\readme.*", {"readme"}},
        {"plugins\\*", {".", "..", "a.b.zp", "brindor.ZP", "Carvale.zpx", "readme", "Sub.zp", "Vexel.zp"}},
        {"plugins\\*.dll", {}},
        {"nofolder\\*.zp", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Find(c.pattern), c.names) << c.pattern;
}

TEST_F(FileSearchTest, ReportsKindSizeAndErrors) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(Win::Utf8ToUtf16(root.string() + "/plugins/vexel.zp").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(search);

    search = FindFirstFileW(Win::Utf8ToUtf16(root.string() + "/plugins/sub.ZP").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(search);

    EXPECT_EQ(FindFirstFileW(Win::Utf8ToUtf16(root.string() + "/plugins/*.dll").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileW(Win::Utf8ToUtf16(root.string() + "/none/*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(FindClose(INVALID_HANDLE_VALUE), FALSE);
}

} // namespace
