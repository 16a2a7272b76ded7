#include "tests/support/ScratchFolder.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/files/ZZipArchive.h"
#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <minizip/zip.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>
#include <string>
#include <vector>

namespace {

class ZipArchiveTest : public ::testing::Test {
protected:
    ZipArchiveTest() { Archive.SetArchiveName(Name.c_str()); }

    bool Save(const char* entry, const std::string& data) {
        return Archive.SaveEntry(entry, data.data(), uint32_t(data.size()));
    }
    std::string Load(const char* entry, uint32_t size = 1024) {
        std::string buffer(size, '\0');
        buffer.resize(Archive.LoadEntry(entry, buffer.data(), size));
        return buffer;
    }
    std::vector<std::string> Walk() {
        std::vector<std::string> names;
        EXPECT_TRUE(Archive.OpenArchive());
        for (bool more = Archive.GoToFirstEntry(); more; more = Archive.GoToNextEntry())
            names.push_back(Archive.CurrentEntryName());
        Archive.CloseArchive();
        return names;
    }

    ScratchFolder Folder;
    std::string Name = Folder.Path("pak.zfa");
    ZZipArchive Archive;
};

TEST_F(ZipArchiveTest, EntriesAreFoundWithoutCaseOrSlashDifferences) {
    ASSERT_TRUE(Save("textures/a.dds", "alpha"));
    for (const char* name : {"textures/a.dds", "TEXTURES/A.DDS", "Textures\\a.Dds"}) {
        EXPECT_EQ(Load(name), "alpha") << name;
        EXPECT_EQ(Archive.EntryLength(name), 5u) << name;
    }
    EXPECT_EQ(Load("a.dds"), "");
    EXPECT_EQ(Archive.EntryLength("textures/b.dds"), 0u);
}

TEST_F(ZipArchiveTest, SmallBufferGetsTheFirstBytesAndEmptyEntriesCountAsMissing) {
    ASSERT_TRUE(Save("text", "0123456789"));
    ASSERT_TRUE(Save("empty", ""));
    EXPECT_EQ(Load("text", 4), "0123");
    EXPECT_EQ(Load("empty"), "");
    EXPECT_EQ(Archive.EntryLength("empty"), 0u);
}

// A whole entry comes in one read with zero bytes after it; an entry above the limit, an empty or missing one
// leaves nothing behind.
TEST_F(ZipArchiveTest, WholeEntriesComeWithTheirPaddingAndWithinTheLimit) {
    ASSERT_TRUE(Save("text", "0123456789"));
    ASSERT_TRUE(Save("empty", ""));
    std::vector<uint8_t> data(3, 0xEE);
    EXPECT_EQ(Archive.LoadWholeEntry("TEXT", data, 10, 4), 10u);
    ASSERT_EQ(data.size(), 14u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 10), "0123456789");
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 10, data.end()), std::vector<uint8_t>(4, 0));
    for (auto [name, limit] : {std::pair{"text", 9u}, std::pair{"empty", 10u}, std::pair{"none", 10u}}) {
        data.assign(3, 0xEE);
        EXPECT_EQ(Archive.LoadWholeEntry(name, data, limit, 4), 0u) << name;
        EXPECT_TRUE(data.empty()) << name;
    }
}

TEST_F(ZipArchiveTest, MissingArchiveYieldsNothing) {
    EXPECT_EQ(Load("x"), "");
    EXPECT_EQ(Archive.EntryLength("x"), 0u);
    EXPECT_FALSE(Archive.OpenArchive());
}

TEST_F(ZipArchiveTest, SavingAgainReplacesTheEntryAndKeepsTheOthers) {
    ASSERT_TRUE(Save("a", "first"));
    ASSERT_TRUE(Save("b", "other"));
    ASSERT_TRUE(Save("A", "second, longer"));
    EXPECT_EQ(Load("a"), "second, longer");
    EXPECT_EQ(Load("b"), "other");
    EXPECT_EQ(Walk(), (std::vector<std::string>{"b", "A"}));
}

// Another program rewrites the archive in place at the same size and puts its old modification time back: the
// entries are read from the new content, never through the old index.
TEST_F(ZipArchiveTest, ArchiveRewrittenAtTheSameSizeWithItsOldTimeIsReadAfresh) {
    ASSERT_TRUE(Save("a", "1111"));
    ASSERT_TRUE(Save("b", "2222"));
    ZZipArchive other;
    const std::string otherName = Folder.Path("other.zfa");
    other.SetArchiveName(otherName.c_str());
    ASSERT_TRUE(other.SaveEntry("b", "3333", 4));
    ASSERT_TRUE(other.SaveEntry("a", "4444", 4));
    ASSERT_EQ(std::filesystem::file_size(Name), std::filesystem::file_size(otherName));
    EXPECT_EQ(Load("a"), "1111");

    std::ifstream in(otherName, std::ios::binary);
    const std::string replacement((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto oldTime = std::filesystem::last_write_time(Name);
    DiskFile::Stamp before, after;
    ASSERT_TRUE(DiskFile::StampOf(Name, before));
    // Rewritten until the file system's clock has moved on, so that the rewrite is visible at all.
    for (int i = 0; i < 100000 && (i == 0 || after.ChangedNs == before.ChangedNs); ++i) {
        std::ofstream(Name, std::ios::binary | std::ios::in | std::ios::out) << replacement;
        std::filesystem::last_write_time(Name, oldTime);
        ASSERT_TRUE(DiskFile::StampOf(Name, after));
    }
    ASSERT_EQ(after.Node, before.Node);
    ASSERT_EQ(after.ModifiedNs, before.ModifiedNs);
    EXPECT_EQ(Load("a"), "4444");
    EXPECT_EQ(Load("b"), "3333");
}

// Entries written raw, as another tool (or an attacker) may have stored them.
void AddRawEntry(const std::string& archive, const char* name, int method, const std::string& data,
                 uint64_t declaredSize, uint32_t crc, const std::string& extra = "") {
    zipFile zip =
        zipOpen64(archive.c_str(), std::filesystem::exists(archive) ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip2(zip, name, &info, extra.data(), uInt(extra.size()), extra.data(), uInt(extra.size()),
                                   nullptr, method, 0, 1),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, data.data(), unsigned(data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZipRaw64(zip, declaredSize, crc), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Changes the compression method an entry's local and central records name (minizip writes only 0 and 8).
void SetMethod(const std::string& archive, const std::string& name, uint16_t method) {
    std::fstream file(archive, std::ios::binary | std::ios::in | std::ios::out);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (auto [signature, nameAt, methodAt] :
         {std::tuple{std::string("PK\x03\x04", 4), 30, 8}, std::tuple{std::string("PK\x01\x02", 4), 46, 10}}) {
        for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1)) {
            if (bytes.compare(at + size_t(nameAt), name.size(), name) != 0)
                continue;
            bytes[at + size_t(methodAt)] = char(method & 0xFF);
            bytes[at + size_t(methodAt) + 1] = char(method >> 8);
        }
    }
    file.seekp(0);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

uint32_t Crc(const std::string& data) {
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

// Entries that can't be read as they claim are refused, and nothing is allocated for what they claim.
TEST_F(ZipArchiveTest, EntriesThatCannotHoldWhatTheyClaimAreRefused) {
    ASSERT_TRUE(Save("good", "fine"));
    AddRawEntry(Name, "huge", Z_DEFLATED, "\x03\x00\x00\x00", 0x80000000u, 0);
    AddRawEntry(Name, "bzip2", 0, "abcd", 4, Crc("abcd"));
    SetMethod(Name, "bzip2", 12);
    AddRawEntry(Name, "stored-short", 0, "abcd", 5, Crc("abcd"));
    AddRawEntry(Name, "bad-crc", 0, "abcd", 4, Crc("abce"));
    for (const char* name : {"huge", "bzip2", "stored-short", "bad-crc"}) {
        EXPECT_EQ(Load(name), "") << name;
        if (std::string(name) != "bad-crc") {
            EXPECT_EQ(Archive.EntryLength(name), 0u) << name;
        }
    }
    EXPECT_EQ(Load("good"), "fine");
}

// Points an entry's central record at a local record that lies far beyond the archive's end.
void SetCentralOffset(const std::string& archive, const std::string& name, uint32_t offset) {
    std::fstream file(archive, std::ios::binary | std::ios::in | std::ios::out);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string signature("PK\x01\x02", 4);
    for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1))
        if (bytes.compare(at + 46, name.size(), name) == 0)
            std::memcpy(&bytes[at + 42], &offset, 4);
    file.seekp(0);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

std::u16string& LogFolder() {
    static std::u16string folder;
    return folder;
}

const char16_t* LogRoot() {
    return LogFolder().c_str();
}

// Every refused entry says why; read through the file system, one line in the error log names the archive, the
// entry and the reason.
TEST_F(ZipArchiveTest, RefusedEntriesAreLoggedWithTheArchiveTheEntryAndTheReason) {
    ASSERT_TRUE(Save("good", "fine"));
    AddRawEntry(Name, "huge", Z_DEFLATED, "\x03\x00\x00\x00", 0x80000000u, 0);
    AddRawEntry(Name, "bzip2", 0, "abcd", 4, Crc("abcd"));
    SetMethod(Name, "bzip2", 12);
    AddRawEntry(Name, "stored-short", 0, "abcd", 5, Crc("abcd"));
    AddRawEntry(Name, "bad-crc", 0, "abcd", 4, Crc("abce"));
    AddRawEntry(Name, "elsewhere", 0, "abcd", 4, Crc("abcd"));
    SetCentralOffset(Name, "elsewhere", 0x7FFFFFF0u);
    const struct {
        const char* Entry;
        const char* Reason;
    } cases[] = {{"huge", "more than its compressed bytes can hold"},
                 {"bzip2", "compression method 12"},
                 {"stored-short", "two different sizes"},
                 {"bad-crc", "checksum is wrong"},
                 {"elsewhere", "beyond the archive's end"}};

    LogFolder() = Win::Utf8ToUtf16(Folder.Path() + "/");
    ZLog::SetRootSource(LogRoot);
    auto log = std::make_unique<ZLog>(u"errors.log", u"test");
    ZFile::ErrorLog = log.get();
    ZFileSystem files;
    files.RemovePaths();
    files.AddPath(Win::Utf8ToUtf16(Folder.Path()).c_str(), u"pak.zfa", ZFSP_LEVELS);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Entry);
        EXPECT_EQ(Load(c.Entry), "");
        EXPECT_NE(Archive.GetRefusal().find(c.Reason), std::string::npos) << Archive.GetRefusal();
        const size_t seen = Folder.Read("errors.log").size();
        ZFile file(&files);
        EXPECT_FALSE(file.Open(Win::Utf8ToUtf16(c.Entry).c_str(), ZFM_READ));
        const std::string logged = Folder.Read("errors.log").substr(seen);
        EXPECT_NE(logged.find("pak.zfa"), std::string::npos) << logged;
        EXPECT_NE(logged.find(std::string("\"") + c.Entry + "\""), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.Reason), std::string::npos) << logged;
    }
    EXPECT_EQ(Load("good"), "fine");
    EXPECT_EQ(Archive.GetRefusal(), "");
    ZFile::ErrorLog = nullptr;
    log.reset();
    ZLog::SetRootSource(nullptr);
}

// Saving next to an entry whose extra field is damaged (a block running past the field, a length that reads as
// negative) copies that entry without the damaged part and keeps its data.
TEST_F(ZipArchiveTest, SavingBesideDamagedExtraFieldsKeepsTheEntries) {
    const std::string pastTheField("\x99\x99\xFF\x7Fxy", 6), negative("\x99\x99\xFF\xFF", 4);
    AddRawEntry(Name, "past", 0, "abcd", 4, Crc("abcd"), pastTheField);
    AddRawEntry(Name, "negative", 0, "efgh", 4, Crc("efgh"), negative);
    ASSERT_TRUE(Save("new", "entry"));
    EXPECT_EQ(Load("past"), "abcd");
    EXPECT_EQ(Load("negative"), "efgh");
    EXPECT_EQ(Load("new"), "entry");
}

// A save killed half-way leaves its temporary file behind: the next save removes it, but never one whose writer
// still runs and holds it.
TEST_F(ZipArchiveTest, TemporariesOfEndedSavesAreRemoved) {
    const std::string stale = Name + ".tmp" + std::to_string(getpid()) + "-998";
    const std::string running = Name + ".tmp" + std::to_string(getpid()) + "-999";
    std::ofstream(stale) << "half";
    std::ofstream(running) << "busy";
    const int writer = open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);
    ASSERT_TRUE(Save("a", "1"));
    close(writer);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(running));
    std::filesystem::remove(running);
}

TEST_F(ZipArchiveTest, CompressedEntriesSurviveARewrite) {
    std::string text(5000, 'x');
    for (size_t i = 0; i < text.size(); i += 7)
        text[i] = char('a' + i % 26);
    zipFile zip = zipOpen64(Name.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zip, "packed.txt", &info, nullptr, 0, nullptr, 0, "note", Z_DEFLATED, 6), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, text.data(), unsigned(text.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    ASSERT_EQ(zipClose(zip, "archive comment"), ZIP_OK);

    EXPECT_EQ(Load("PACKED.TXT", 8000), text);
    ASSERT_TRUE(Save("new", "n"));
    EXPECT_EQ(Load("packed.txt", 8000), text);
    EXPECT_EQ(Load("new"), "n");
}

TEST_F(ZipArchiveTest, DamagedArchivesAreRefusedAndKept) {
    ASSERT_TRUE(Save("entry", "payload-payload"));
    std::string good = Folder.Read("pak.zfa");

    // Flipped bytes in the stored data fail the checksum.
    std::string damaged = good;
    damaged[damaged.find("payload") + 3] ^= 0x20;
    Folder.Write("pak.zfa", damaged);
    EXPECT_EQ(Load("entry"), "");

    // A file cut short has no directory to read; saving into it must not replace it.
    for (size_t cut : {good.size() - 10, size_t(30), size_t(0)}) {
        Folder.Write("pak.zfa", good.substr(0, cut));
        EXPECT_EQ(Load("entry"), "") << cut;
        EXPECT_EQ(Archive.EntryLength("entry"), 0u) << cut;
        EXPECT_FALSE(Save("entry", "new")) << cut;
        EXPECT_EQ(Folder.Read("pak.zfa"), good.substr(0, cut)) << cut;
    }
}

TEST_F(ZipArchiveTest, SaveThatCannotWriteReportsFailure) {
    ZZipArchive nowhere;
    nowhere.SetArchiveName(Folder.Path("missing-folder/pak.zfa").c_str());
    EXPECT_FALSE(nowhere.SaveEntry("a", "x", 1));
    EXPECT_FALSE(Archive.SaveEntry(nullptr, "x", 1));
}

TEST_F(ZipArchiveTest, WalkReportsNamesAndSizes) {
    ASSERT_TRUE(Save("Dir\\One.txt", "1"));
    ASSERT_TRUE(Save("two.bin", "22"));
    ASSERT_TRUE(Archive.OpenArchive());
    ASSERT_TRUE(Archive.GoToFirstEntry());
    EXPECT_STREQ(Archive.CurrentEntryName(), "Dir\\One.txt");
    ASSERT_TRUE(Archive.GoToNextEntry());
    EXPECT_STREQ(Archive.CurrentEntryName(), "two.bin");
    EXPECT_EQ(Archive.CurrentUncompressedSize(), 2u);
    EXPECT_FALSE(Archive.GoToNextEntry());
    Archive.CloseArchive();
    EXPECT_STREQ(Archive.CurrentEntryName(), "two.bin");
}

} // namespace
