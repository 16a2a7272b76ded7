#include "WideString.h"

#include <gtest/gtest.h>

namespace {

struct RoundTrip {
    std::string utf8;
    std::u16string utf16;
};

TEST(WideString, ConvertsBothWays) {
    const RoundTrip cases[] = {
        {"", u""},
        {"Vardane", u"Vardane"},
        {"Gr\xC3\xBC\xC3\x9F" "e", u"Gr\u00FC\u00DFe"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Win::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(Win::Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(WideString, MalformedInputBecomesReplacement) {
    EXPECT_EQ(Win::Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(Win::Utf8ToUtf16("\xC3"), u"\uFFFD");
    EXPECT_EQ(Win::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD"); // overlong '/'
    EXPECT_EQ(Win::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

} // namespace
