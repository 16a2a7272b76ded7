// The mission reports' texts read from "messages.txt" in the GUI folder: a file missing, empty or damaged is named in
// the error log once, with its reason, and a key that a sound file lacks once.
#include "Zelkor/game/mission/ZMessageTable.h"

#include "tests/support/ScratchFolder.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/objects/ZSingleton.h"

#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

std::string Utf16Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

class MessageTableTest : public ::testing::Test {
protected:
    void TearDown() override {
        ZFile::ErrorLog = nullptr;
        ZMessageTable::Clear();
        ZSingleton<ZFileSystem>::GetInstance().RemovePaths();
    }
};

// Looked up three times, a damaged or missing file is named in one log line with its reason; the pairs before the
// fault are used.
TEST_F(MessageTableTest, DamagedFilesAreNamedInOneLogLineWithTheirReason) {
    const struct {
        std::string Bytes;
        const char* Reason;
        bool IntroFound;
    } cases[] = {
        {Utf16Bytes(u"\xFEFF\"intro\" \"Hold the bridge\"\n\"next\" \"Move o"), "is not closed", true},
        {Utf16Bytes(u"\xFEFF\"intro\" \"Hold the bridge\"\n\"next\""), "\"next\" has no text", true},
        {Utf16Bytes(u"\xFEFF\"intro\" \"Hold the bridge\"") + "x", "half a UTF-16 unit", true},
        {"\"intro\" \"Hold the bridge\"\n", "no quoted key and text", false},
        {"", "not found", false},
        {std::string(), "it is empty", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Reason);
        ScratchFolder folder;
        if (std::string(test.Reason) != "not found")
            folder.Write("gui/messages.txt", test.Bytes);
        ZFileSystem& files = ZSingleton<ZFileSystem>::GetInstance();
        files.RemovePaths();
        files.AddPath(Win::Utf8ToUtf16(folder.Path("gui/")).c_str(), ZFSP_GUI);
        auto log = std::make_unique<ZLog>(Win::Utf8ToUtf16(folder.Path("errors.log")).c_str(), u"test");
        ZFile::ErrorLog = log.get();
        const size_t seen = folder.Read("errors.log").size();
        ZMessageTable::Clear();
        const std::u16string* intro = ZMessageTable::Find(u"intro");
        EXPECT_EQ(ZMessageTable::Find(u"missing"), nullptr);
        EXPECT_EQ(ZMessageTable::Find(u"intro"), intro);
        ZFile::ErrorLog = nullptr;
        const std::string logged = folder.Read("errors.log").substr(seen);
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
        EXPECT_NE(logged.find("messages.txt"), std::string::npos) << logged;
        EXPECT_NE(logged.find(test.Reason), std::string::npos) << logged;
        EXPECT_EQ(intro != nullptr, test.IntroFound);
        if (intro) {
            EXPECT_EQ(*intro, u"Hold the bridge");
        }
    }
}

// A sound file logs nothing for the keys it holds; a key it lacks, which a report names, is named with the file in
// one log line, however often it is looked up (the report is not shown).
TEST_F(MessageTableTest, ASoundFileLogsOnlyAKeyItLacksOnce) {
    ScratchFolder folder;
    folder.Write("gui/messages.txt", Utf16Bytes(u"\xFEFF\"intro\" \"Hold the bridge\"\r\n\"next\" \"Move out\"\r\n"));
    ZSingleton<ZFileSystem>::GetInstance().AddPath(Win::Utf8ToUtf16(folder.Path("gui/")).c_str(), ZFSP_GUI);
    auto log = std::make_unique<ZLog>(Win::Utf8ToUtf16(folder.Path("errors.log")).c_str(), u"test");
    ZFile::ErrorLog = log.get();
    const size_t seen = folder.Read("errors.log").size();
    ZMessageTable::Clear();
    ASSERT_NE(ZMessageTable::Find(u"next"), nullptr);
    EXPECT_EQ(*ZMessageTable::Find(u"next"), u"Move out");
    EXPECT_EQ(folder.Read("errors.log").substr(seen), "");
    EXPECT_EQ(ZMessageTable::Find(u"bridge_taken"), nullptr);
    EXPECT_EQ(ZMessageTable::Find(u"bridge_taken"), nullptr);
    ZFile::ErrorLog = nullptr;
    const std::string logged = folder.Read("errors.log").substr(seen);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    EXPECT_NE(logged.find("\"bridge_taken\" is not in"), std::string::npos) << logged;
    EXPECT_NE(logged.find("messages.txt"), std::string::npos) << logged;
}

} // namespace
