#include "tests/support/ScratchFolder.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/files/ZStringTable.h"

#include "Platform/Win/WideString.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Utf16File(const std::u16string& text, bool mark = true) {
    std::string bytes = mark ? "\xFF\xFE" : "";
    for (char16_t unit : text) {
        bytes += char(unit & 0xFF);
        bytes += char(unit >> 8);
    }
    return bytes;
}

std::vector<std::u16string> Texts(ZStringTable& table, const char16_t* key) {
    std::vector<std::u16string> texts;
    for (const char16_t* text : table.GetString(key))
        texts.emplace_back(text);
    return texts;
}

using Strings = std::vector<std::u16string>;

TEST(ZStringTable, KeysCollectTheirTextsInFileOrder) {
    ZStringTable table(
        Utf16File(u"ZMM_QUIT#Quit\r\nZMM_QUIT#Really quit?\r\n\r\nno separator\nOther#A#B\rZMM_QUIT#Yes"));
    EXPECT_EQ(Texts(table, u"ZMM_QUIT"), (Strings{u"Quit", u"Really quit?", u"Yes"}));
    EXPECT_EQ(Texts(table, u"Other"), (Strings{u"A#B"}));
    EXPECT_TRUE(Texts(table, u"no separator").empty());
    EXPECT_TRUE(Texts(table, u"missing").empty());
}

TEST(ZStringTable, OddLengthsAndMissingMarksAreHandled) {
    std::string odd = Utf16File(u"Key#\u00e9t\u00e9") + "\x41";
    ZStringTable table(odd);
    EXPECT_EQ(Texts(table, u"Key"), (Strings{u"\u00e9t\u00e9"}));
    ZStringTable unmarked(Utf16File(u"K#v", false));
    EXPECT_EQ(Texts(unmarked, u"K"), (Strings{u"v"}));
    ZStringTable empty(std::string("\xFF"));
    EXPECT_TRUE(Texts(empty, u"").empty());
}

TEST(ZStringTable, ReadsTheFileOfTheGuiPath) {
    ScratchFolder folder;
    folder.Write("gui/DXGUI/StringTable.TXT", Utf16File(u"Title#Vardane\n"));
    ZFileSystem files;
    files.RemovePaths();
    ZStringTable missing(files);
    EXPECT_TRUE(Texts(missing, u"Title").empty());
    files.AddPath(Win::Utf8ToUtf16(folder.Path()).c_str(), u"gui", ZFSP_GUI);
    ZStringTable table(files);
    EXPECT_EQ(Texts(table, u"Title"), (Strings{u"Vardane"}));

    ZStringTable* shared = GetStringTable(files);
    EXPECT_EQ(GetStringTable(files), shared);
    EXPECT_EQ(Texts(*shared, u"Title"), (Strings{u"Vardane"}));
    ReleaseStringTable();
    ReleaseStringTable();
}

// The table read from a GUI folder holding `bytes` as its file, and what the file error log got meanwhile.
struct LoggedTable {
    std::unique_ptr<ZStringTable> Table;
    std::string Logged;
};
LoggedTable ReadLogging(const std::string& bytes) {
    ScratchFolder folder;
    folder.Write("gui/dxGUI/stringtable.txt", bytes);
    auto log = std::make_unique<ZLog>(Win::Utf8ToUtf16(folder.Path("errors.log")).c_str(), u"test");
    ZFile::ErrorLog = log.get();
    const size_t seen = folder.Read("errors.log").size();
    ZFileSystem files;
    files.RemovePaths();
    files.AddPath(Win::Utf8ToUtf16(folder.Path()).c_str(), u"gui", ZFSP_GUI);
    LoggedTable read{std::make_unique<ZStringTable>(files), ""};
    ZFile::ErrorLog = nullptr;
    read.Logged = folder.Read("errors.log").substr(seen);
    return read;
}

// Each damaged table is named in one line of the file error log with its reason; its sound lines are still used.
TEST(ZStringTable, DamagedFilesAreNamedInOneLogLineWithTheirReason) {
    const struct {
        std::string Bytes;
        const char* Reason;
    } cases[] = {
        {Utf16File(u"Title#Vardane\r\nno separator\r\n"), "line 2 has no \"#\""},
        {Utf16File(u"Title#Vardane\n") + "\x41", "half a UTF-16 unit"},
        {"Title#Vardane\n", "byte-order mark"},
        {Utf16File(u"Title#Vardane\nZMM#a") + std::string(2, '\0') + Utf16File(u"b\n", false), "line 2 holds a zero"},
        {"", "byte-order mark"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Reason);
        const LoggedTable read = ReadLogging(test.Bytes);
        EXPECT_EQ(std::count(read.Logged.begin(), read.Logged.end(), '\n'), 1) << read.Logged;
        EXPECT_NE(read.Logged.find("stringtable.txt"), std::string::npos) << read.Logged;
        EXPECT_NE(read.Logged.find(test.Reason), std::string::npos) << read.Logged;
        if (test.Bytes.size() > 20) {
            EXPECT_EQ(Texts(*read.Table, u"Title"), (Strings{u"Vardane"}));
        }
    }
}

TEST(ZStringTable, ASoundTableLogsNothing) {
    const LoggedTable read = ReadLogging(Utf16File(u"Title#Vardane\r\n\r\nZMM#a\r\n"));
    EXPECT_EQ(read.Logged, "");
    EXPECT_EQ(read.Table->GetDamage(), "");
}

} // namespace
