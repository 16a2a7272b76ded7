// String resources found by number in the string-table blocks of a loaded library, as Windows finds them.
#include "Platform/Win/LastError.h"
#include "Platform/Win/Library.h"
#include "Platform/Win/StringResources.h"
#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StringResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Module = LoadLibraryW(Win::Utf8ToUtf16(STRING_RESOURCE_MODULE).c_str());
        ASSERT_NE(Module, nullptr) << Win::LastLibraryError();
    }
    void TearDown() override {
        if (Module)
            FreeLibrary(Module);
    }

    // The string and LoadStringW's answer, with a buffer of `size` units.
    std::pair<std::u16string, int> Load(UINT id, int size = 64) const {
        std::u16string buffer(static_cast<size_t>(size), u'#');
        const int count = LoadStringW(Module, id, buffer.data(), size);
        return {std::u16string(buffer.c_str()), count};
    }

    HMODULE Module = nullptr;
};

TEST_F(StringResourcesTest, StringsAreFoundByNumberInTheirBlocks) {
    const struct {
        UINT Id;
        const char16_t* Text;
    } cases[] = {
        {0, u"zero"},        {15, u"fifteen"}, {16, u"sixteen"}, {103, u"module title"},
        {4000, u"far away"}, {1, u""},         {17, u""},        {110, u""},
        {4001, u""},         {500, u""},       {0x10000, u""},
    };
    for (const auto& c : cases) {
        const auto [text, count] = Load(c.Id);
        EXPECT_EQ(text, c.Text) << c.Id;
        EXPECT_EQ(count, static_cast<int>(std::char_traits<char16_t>::length(c.Text))) << c.Id;
    }
}

TEST_F(StringResourcesTest, AStringIsCutToTheBufferAndEnded) {
    EXPECT_EQ(Load(4000, 4), std::make_pair(std::u16string(u"far"), 3));
    EXPECT_EQ(Load(4000, 1), std::make_pair(std::u16string(), 0));
    char16_t unit = u'#';
    EXPECT_EQ(LoadStringW(Module, 4000, &unit, 0), 0);
    EXPECT_EQ(unit, u'#') << "no room: nothing written";
}

TEST_F(StringResourcesTest, ABlockHoldsSixteenStringsEachAfterItsLength) {
    // Block 1 holds 0 to 15: "zero" and "fifteen" with fourteen empty strings between them.
    const HRSRC first = FindResourceW(Module, MAKEINTRESOURCEW(1), RT_STRING);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SizeofResource(Module, first), (16u + 4u + 7u) * 2u);
    // Block 251 holds 4000 to 4015.
    const HRSRC far = FindResourceW(Module, MAKEINTRESOURCEW(4000 / 16 + 1), RT_STRING);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(SizeofResource(Module, far), (16u + 8u) * 2u);

    EXPECT_EQ(FindResourceW(Module, MAKEINTRESOURCEW(3), RT_STRING), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResourceW(Module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(4)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_EQ(FindResourceW(Module, u"name", RT_STRING), nullptr);
    EXPECT_EQ(SizeofResource(Module, nullptr), 0u);
}

TEST_F(StringResourcesTest, OnlyTheModulesOwnTableCounts) {
    HMODULE dependent = LoadLibraryW(Win::Utf8ToUtf16(STRING_RESOURCE_DEPENDENT).c_str());
    ASSERT_NE(dependent, nullptr) << Win::LastLibraryError();
    char16_t buffer[16] = {u'#'};
    EXPECT_EQ(LoadStringW(dependent, 0, buffer, 16), 0) << "the table of the library it depends on is not its own";
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    FreeLibrary(dependent);

    // This test program carries no strings.
    EXPECT_EQ(LoadStringW(nullptr, 0, buffer, 16), 0);
    EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 0, buffer, 16), 0);
}

TEST_F(StringResourcesTest, AHandleOfNoLoadedModuleFindsNothing) {
    char16_t buffer[16] = {};
    EXPECT_EQ(LoadStringW(reinterpret_cast<HMODULE>(uintptr_t{0x1000}), 0, buffer, 16), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetModuleHandleW(u"libc.so.6"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(GetModuleHandleW(nullptr), GetModuleHandleW(nullptr));

    // Freed, the library's handle names nothing any more.
    ASSERT_TRUE(FreeLibrary(Module));
    const HMODULE freed = Module;
    Module = nullptr;
    EXPECT_EQ(LoadStringW(freed, 0, buffer, 16), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace
