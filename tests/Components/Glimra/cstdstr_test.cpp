// The GUI library's wide string class against its documented behaviour.
#include "Components/Glimra/CStdStr.h"

#include "Platform/Win/Library.h"
#include "Platform/Win/StringResources.h"
#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(CStdStrTest, ConstructionFromEveryKind) {
    EXPECT_EQ(CStdStrW(), u"");
    EXPECT_EQ(CStdStrW(static_cast<const char16_t*>(nullptr)), u"");
    EXPECT_EQ(CStdStrW(u"dialog"), u"dialog");
    EXPECT_EQ(CStdStrW(u"dialog", 3), u"dia");
    EXPECT_EQ(CStdStrW(3, u'x'), u"xxx");
    EXPECT_EQ(CStdStrW("caf\xC3\xA9"), u"caf\u00E9"); // UTF-8
    EXPECT_EQ(CStdStrW("caf\xE9"), u"caf\u00E9");     // the system code page
    EXPECT_EQ(CStdStrW(std::string("id")), u"id");
    EXPECT_EQ(CStdStrW(std::u16string(u"wide")), u"wide");
    static_assert(sizeof(CStdStrW) == sizeof(std::u16string));
}

// This program carries strings 7 and 101 (test_program_strings.cpp); the loaded library carries 103.
class CStdStrResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Module = LoadLibraryW(Win::Utf8ToUtf16(STRING_RESOURCE_MODULE).c_str());
        ASSERT_NE(Module, nullptr) << Win::LastLibraryError();
    }
    void TearDown() override {
        CStdStrW::SetResourceHandle(nullptr);
        if (Module)
            FreeLibrary(Module);
    }
    HMODULE Module = nullptr;
};

TEST_F(CStdStrResourceTest, SmallEightBitPointerLoadsTheProgramsStringAndIsNeverRead) {
    EXPECT_EQ(CStdStrW::GetResourceHandle(), GetModuleHandleW(nullptr));
    EXPECT_EQ(CStdStrW(reinterpret_cast<const char*>(uintptr_t{101})), u"program's title");
    CStdStrW text(u"kept");
    text = reinterpret_cast<const char*>(uintptr_t{7});
    EXPECT_EQ(text, u"program's seventh");
    // Missing numbers: an empty string is built, an assigned one stays as it was.
    for (const uintptr_t number : {uintptr_t{1}, uintptr_t{103}, uintptr_t{0xFFFF}}) {
        CStdStrW kept(u"kept");
        kept = reinterpret_cast<const char*>(number);
        EXPECT_EQ(kept, u"kept") << number;
        EXPECT_EQ(CStdStrW(reinterpret_cast<const char*>(number)), u"") << number;
    }
}

TEST_F(CStdStrResourceTest, LoadReadsTheGivenModuleOrTheResourceModule) {
    CStdStrW text(u"before");
    EXPECT_FALSE(text.Load(103)) << "the program has no string 103";
    EXPECT_EQ(text, u"before");
    EXPECT_TRUE(text.Load(103, Module));
    EXPECT_EQ(text, u"module title");
    EXPECT_TRUE(text.LoadStringW(7));
    EXPECT_EQ(text, u"program's seventh");

    CStdStrW::SetResourceHandle(Module);
    EXPECT_EQ(CStdStrW::GetResourceHandle(), Module);
    EXPECT_TRUE(text.LoadStringW(4000));
    EXPECT_EQ(text, u"far away");
    EXPECT_EQ(CStdStrW(reinterpret_cast<const char*>(uintptr_t{0})), u"") << "a null pointer is no number";
    EXPECT_EQ(CStdStrW(reinterpret_cast<const char*>(uintptr_t{15})), u"fifteen");
    EXPECT_FALSE(text.Load(7)) << "the module has no string 7";
    EXPECT_EQ(text, u"far away");
    CStdStrW::SetResourceHandle(nullptr);
    EXPECT_EQ(CStdStrW::GetResourceHandle(), GetModuleHandleW(nullptr));
}

TEST_F(CStdStrResourceTest, TryLoadTakesOnlyResourceNumbers) {
    CStdStrW text(u"kept");
    EXPECT_FALSE(text.TryLoad("text"));
    EXPECT_FALSE(text.TryLoad(nullptr));
    EXPECT_EQ(text, u"kept");
    EXPECT_TRUE(text.TryLoad(reinterpret_cast<const void*>(uintptr_t{0xFFFF}))) << "a number, though missing";
    EXPECT_EQ(text, u"kept");
    EXPECT_TRUE(text.TryLoad(reinterpret_cast<const void*>(uintptr_t{101})));
    EXPECT_EQ(text, u"program's title");
}

TEST(CStdStrTest, Comparisons) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int compare;
        int compareNoCase;
    };
    const Case cases[] = {
        {u"CheckBox", u"checkbox", -1, 0},
        {u"Button", u"Button", 0, 0},
        {u"abc", u"abd", -1, -1},
        {u"abc", u"ab", 1, 1},
        {u"", u"a", -1, -1},
        {u"[", u"A", 1, -1},
        {u"\u00C9", u"\u00E9", -1, -1}, // only A to Z fold
    };
    for (const Case& c : cases) {
        const CStdStrW a(c.a);
        EXPECT_EQ(a.Compare(c.b), c.compare) << std::string(a.begin(), a.end());
        EXPECT_EQ(a.CompareNoCase(c.b), c.compareNoCase) << std::string(a.begin(), a.end());
        EXPECT_EQ(a.Collate(c.b), c.compare);
        EXPECT_EQ(a.CollateNoCase(c.b), c.compareNoCase);
        EXPECT_EQ(a.Equals(c.b, true), c.compareNoCase == 0);
        EXPECT_EQ(a.Equals(c.b), c.compare == 0);
    }
}

TEST(CStdStrTest, Searches) {
    const CStdStrW text(u"gui\\dxgui\\button.dds");
    EXPECT_EQ(text.Find(u'\\'), 3);
    EXPECT_EQ(text.Find(u'\\', 4), 9);
    EXPECT_EQ(text.Find(u'#'), -1);
    EXPECT_EQ(text.Find(u"gui"), 0);
    EXPECT_EQ(text.Find(u"gui", 1), 6);
    EXPECT_EQ(text.Find(u"gui", 100), -1);
    EXPECT_EQ(text.FindOneOf(u".\\"), 3);
    EXPECT_EQ(text.FindOneOf(u"#"), -1);
    EXPECT_EQ(text.ReverseFind(u'\\'), 9);
    EXPECT_EQ(text.ReverseFind(u'#'), -1);
    EXPECT_EQ(text.ReverseFind(u"gui"), 6);
    EXPECT_EQ(text.ReverseFind(u"gui", 5), 0);
    EXPECT_EQ(text.SpanIncluding(u"giu"), u"gui");
    EXPECT_EQ(text.SpanExcluding(u"\\"), u"gui");
    EXPECT_EQ(text.SpanExcluding(u"#"), text);
}

TEST(CStdStrTest, Editing) {
    CStdStrW text(u"a,b,,c");
    EXPECT_EQ(text.Replace(u',', u';'), 3);
    EXPECT_EQ(text, u"a;b;;c");
    EXPECT_EQ(text.Replace(u";;", u"--"), 1);
    EXPECT_EQ(text, u"a;b--c");
    EXPECT_EQ(text.Replace(u"", u"x"), 0);
    EXPECT_EQ(text.Replace(u"-", u""), 2);
    EXPECT_EQ(text, u"a;bc");
    EXPECT_EQ(text.Remove(u';'), 1);
    EXPECT_EQ(text, u"abc");
    EXPECT_EQ(text.Insert(1, u'X'), 4);
    EXPECT_EQ(text.Insert(100, u"!!"), 6);
    EXPECT_EQ(text, u"aXbc!!");
    EXPECT_EQ(text.Delete(1), 5);
    EXPECT_EQ(text.Delete(3, 100), 3);
    EXPECT_EQ(text.Delete(10, 1), 3);
    EXPECT_EQ(text, u"abc");
    EXPECT_EQ(text.MakeReverse(), u"cba");
    EXPECT_EQ(CStdStrW(u"OkID \u00C9").MakeLower(), u"okid \u00C9");
    EXPECT_EQ(CStdStrW(u"okid").MakeUpper(), u"OKID");
    text.Empty();
    EXPECT_TRUE(text.IsEmpty());
}

TEST(CStdStrTest, TrimmingAndParts) {
    EXPECT_EQ(CStdStrW(u" \t name \r\n").Trim(), u"name");
    EXPECT_EQ(CStdStrW(u"  name ").TrimLeft(), u"name ");
    EXPECT_EQ(CStdStrW(u"  name ").TrimRight(), u"  name");
    EXPECT_EQ(CStdStrW(u"xxnamex").Trim(u'x'), u"name");
    EXPECT_EQ(CStdStrW(u"-+name+").Trim(u"+-"), u"name");
    EXPECT_EQ(CStdStrW(u"xxxx").Trim(u'x'), u"");
    EXPECT_EQ(CStdStrW(u"    ").Trim(), u"");

    const CStdStrW text(u"button");
    EXPECT_EQ(text.Left(3), u"but");
    EXPECT_EQ(text.Left(-1), u"");
    EXPECT_EQ(text.Left(100), u"button");
    EXPECT_EQ(text.Mid(3), u"ton");
    EXPECT_EQ(text.Mid(-2, 2), u"bu");
    EXPECT_EQ(text.Mid(10), u"");
    EXPECT_EQ(text.Mid(1, 0), u"");
    EXPECT_EQ(text.Right(3), u"ton");
    EXPECT_EQ(text.Right(100), u"button");
}

TEST(CStdStrTest, FormattingTakesWideText) {
    CStdStrW text;
    text.Format(u"%s%d.dds", u"tex", 7);
    EXPECT_EQ(text, u"tex7.dds");
    text.AppendFormat(u" %.2f", 1.5);
    EXPECT_EQ(text, u"tex7.dds 1.50");
    text += u'!';
    text += "?";
    EXPECT_EQ(text, u"tex7.dds 1.50!?");
    EXPECT_EQ(CStdStrW(u"a") + u"b" + u'c', u"abc");
    EXPECT_EQ(u"x" + CStdStrW(u"y"), u"xy");
}

TEST(CStdStrTest, AccessAndBuffers) {
    CStdStrW text(u"abc");
    EXPECT_EQ(text.GetLength(), 3);
    EXPECT_GE(text.GetAllocLength(), 3);
    EXPECT_EQ(text.GetAt(1), u'b');
    text.SetAt(1, u'B');
    EXPECT_EQ(text[1], u'B');
    const char16_t* pointer = text;
    EXPECT_EQ(std::u16string(pointer), u"aBc");

    char16_t* buffer = text.GetBuf(10);
    buffer[0] = u'x';
    buffer[1] = 0;
    text.RelBuf();
    EXPECT_EQ(text, u"x");
    buffer = text.SetBuf(4);
    std::char_traits<char16_t>::copy(buffer, u"wxyz", 4);
    text.RelBuf(2);
    EXPECT_EQ(text, u"wx");
}

TEST(CStdStrTest, StreamFormRoundTrips) {
    const CStdStrW text(u"abc");
    EXPECT_EQ(text.StreamSize(), 14u);
    std::stringstream stream;
    ASSERT_TRUE(text.StreamSave(stream));
    const std::string bytes = stream.str();
    EXPECT_EQ(bytes, std::string("\x01\0\0\0\x03\0\0\0a\0b\0c\0", 14));
    CStdStrW loaded;
    ASSERT_TRUE(loaded.StreamLoad(stream));
    EXPECT_EQ(loaded, text);
}

TEST(CStdStrTest, StreamLoadRefusesBadInputAndKeepsTheString) {
    const std::string cases[] = {
        std::string("\x02\0\0\0\x01\0\0\0a\0", 10),   // wrong marker
        std::string("\x01\0\0\0\x05\0\0\0a\0", 10),   // shorter than its length
        std::string("\x01\0\0\0\xFF\xFF\xFF\xFF", 8), // a length no stream holds
        std::string("\x01\0\0", 3),                   // short header
    };
    for (const std::string& bytes : cases) {
        std::stringstream stream(bytes);
        CStdStrW text(u"kept");
        EXPECT_FALSE(text.StreamLoad(stream));
        EXPECT_EQ(text, u"kept");
    }
}

} // namespace
