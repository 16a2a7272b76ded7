#include "Platform/Win/Files/FullPathName.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Full(const char16_t* name) {
    char16_t buffer[512];
    const DWORD length = GetFullPathNameW(name, 512, buffer, nullptr);
    return std::u16string(buffer, length);
}

TEST(FullPathNameTest, ResolvesDotsByTheirText) {
    const std::u16string current = Win::Utf8ToUtf16(Win::CurrentFolder());
    struct Case {
        const char16_t* name;
        std::u16string full;
    };
    const Case cases[] = {
        {u"/a/b/../c", u"/a/c"}, {u"\\a\\.\\b\\\\c\\", u"/a/b/c"},     {u"/..", u"/"},
        {u"/a/../..", u"/"},     {u"x\\y.dds", current + u"/x/y.dds"}, {u".", current},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Full(c.name), c.full);
}

TEST(FullPathNameTest, BufferSizeAndFilePart) {
    EXPECT_EQ(GetFullPathNameW(u"/ab/cd", 0, nullptr, nullptr), 7u);
    char16_t small[6];
    EXPECT_EQ(GetFullPathNameW(u"/ab/cd", 6, small, nullptr), 7u);
    char16_t buffer[7];
    char16_t* file = nullptr;
    EXPECT_EQ(GetFullPathNameW(u"/ab/cd", 7, buffer, &file), 6u);
    EXPECT_EQ(std::u16string(file), u"cd");
    EXPECT_EQ(GetFullPathNameW(u"", 7, buffer, nullptr), 0u);
    EXPECT_EQ(GetFullPathNameW(nullptr, 7, buffer, nullptr), 0u);
}

} // namespace
