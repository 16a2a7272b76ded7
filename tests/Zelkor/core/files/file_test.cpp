/*
 * Tests the engine's file layer. ZTPath joins a root and a relative path with backslashes, ending
 * folders in a separator and marking .zfa names as archives. ZFileSystem keeps an ordered list of
 * such paths, each tagged with a kind, and ZFile looks names up through them without case, in list
 * order, limited by a kind filter. Files read are loaded whole into memory and followed by a zero
 * byte. Files written are built in memory and saved by Save or Close into a folder or an archive
 * entry. The chunk tests cover blocks made of a four-byte id and a little-endian length.
 */
#include "tests/support/ScratchFolder.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZZipArchive.h"

#include "Platform/Win/WideString.h"
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::u16string Wide(const std::string& text) {
    return Win::Utf8ToUtf16(text);
}

TEST(ZTPath, SetPathNormalisesSeparatorsAndTellsArchives) {
    struct Case {
        const char16_t* root;
        const char16_t* path;
        const char16_t* text;
        bool archive;
        bool result;
    };
    // A folder gains a trailing backslash, while a .zfa name does not and is marked as an archive.
    // Root and path are joined with one separator whatever the root ends with. An empty path, with
    // or without an empty root, fails and leaves the text empty.
    const Case cases[] = {
        {nullptr, u"data/levels", u"data\\levels\\", false, true},
        {nullptr, u"data/pak.zfa", u"data\\pak.zfa", true, true},
        {nullptr, u"data\\gui\\", u"data\\gui\\", false, true},
        {nullptr, u"", u"", false, false},
        {u"C:/game", u"data/pak.zfa", u"C:\\game\\data\\pak.zfa", true, true},
        {u"C:\\game\\", u"data", u"C:\\game\\data\\", false, true},
        {u"", u"", u"", false, false},
    };
    for (const Case& c : cases) {
        ZTPath path;
        bool result = c.root ? path.SetPath(c.root, c.path, ZFSP_LEVELS) : path.SetPath(c.path, ZFSP_LEVELS);
        EXPECT_EQ(result, c.result) << Win::Utf16ToUtf8(c.path);
        EXPECT_EQ(path.Path, c.text) << Win::Utf16ToUtf8(c.path);
        EXPECT_EQ(path.IsArchive(), c.archive) << Win::Utf16ToUtf8(c.path);
        // The kind is stored even when SetPath fails.
        EXPECT_EQ(path.GetKind(), ZFSP_LEVELS);
    }
}

TEST(ZFileSystem, RootIsTwoFoldersAboveTheExecutable) {
    EXPECT_EQ(ZFileSystem::RootOfModule(u"C:\\A\\B\\C\\game.exe"), u"C:\\A\\");
    EXPECT_EQ(ZFileSystem::RootOfModule(u"/opt/vardane/build/bin/game"), u"/opt/vardane/");
    EXPECT_EQ(ZFileSystem::RootOfModule(u"game"), u"game");
    // A new file system starts with two paths: an empty one at index 0 and one of root kind at
    // index 1. Index 2 is past the end and gives null.
    ZFileSystem files;
    ASSERT_EQ(files.GetNumberOfPaths(), 2);
    EXPECT_EQ(files.GetPathIndexed(0)->Path, u"");
    EXPECT_EQ(files.GetPathIndexed(1)->Kind, ZFSP_ROOT);
    EXPECT_EQ(files.GetPathIndexed(2), nullptr);
}

class FileTest : public ::testing::Test {
protected:
    // Clears the two default paths, so each test's search order holds only the folders and
    // archives it adds.
    FileTest() { Files.RemovePaths(); }

    void AddFolder(const std::string& relative, ZTFILESYSPATH kind) {
        Files.AddPath(Wide(Folder.Path()).c_str(), Wide(relative).c_str(), kind);
    }
    // Archives are registered just like folders; the .zfa name is what marks the path as an
    // archive.
    void AddArchive(const std::string& relative, ZTFILESYSPATH kind) { AddFolder(relative, kind); }
    // Writes one entry into the named archive in the scratch folder; the tests rely on this to
    // create the archive when it is not there yet.
    void PutEntry(const std::string& archive, const char* entry, const std::string& data) {
        ZZipArchive zip;
        zip.SetArchiveName(Folder.Path(archive).c_str());
        ASSERT_TRUE(zip.SaveEntry(entry, data.data(), uint32_t(data.size())));
    }
    // Returns "<missing>" when no path yields the file. Otherwise it checks that a zero byte
    // follows the loaded data and returns exactly Length() bytes.
    std::string OpenText(const char16_t* name) {
        ZFile file(&Files);
        if (!file.Open(name, ZFM_READ))
            return "<missing>";
        EXPECT_EQ(file.GetDataPtr()[file.Length()], 0) << "zero byte after the data";
        return std::string(reinterpret_cast<const char*>(file.GetDataPtr()), file.Length());
    }

    // Declared before Files, so Files is destroyed first and the scratch folder outlives every
    // path registered into it.
    ScratchFolder Folder;
    ZFileSystem Files;
};

TEST_F(FileTest, FilesAreFoundInSearchOrderWithoutCase) {
    Folder.Write("Loose/Maps/Level.txt", "from disk");
    Folder.Write("Loose/empty.txt", "");
    Folder.Write("Loose/only-disk.txt", "disk only");
    PutEntry("data.zfa", "maps\\level.txt", "from archive");
    PutEntry("data.zfa", "empty.txt", "archived");

    // The archive is searched first, so its copy of maps\level.txt wins over the disk's, whatever
    // the case or slash direction of the requested name.
    AddArchive("data.zfa", ZFSP_LEVELS);
    // The folder is registered as "loose" while it is written on disk as "Loose", and lookups
    // through it still succeed.
    AddFolder("loose", ZFSP_LEVELS);
    EXPECT_EQ(OpenText(u"MAPS\\LEVEL.TXT"), "from archive");
    EXPECT_EQ(OpenText(u"maps/level.txt"), "from archive");
    EXPECT_EQ(OpenText(u"Only-Disk.TXT"), "disk only");
    EXPECT_EQ(OpenText(u"nowhere.txt"), "<missing>");

    // The disk first now: its empty file counts as missing, so the archive's copy is found after it.
    Files.RemovePaths();
    AddFolder("LOOSE", ZFSP_LEVELS);
    AddArchive("data.zfa", ZFSP_LEVELS);
    EXPECT_EQ(OpenText(u"maps\\level.txt"), "from disk");
    EXPECT_EQ(OpenText(u"empty.txt"), "archived");
}

// The archive's place on disk is remembered between look-ups, and every rename in its folder is still seen: the
// archive renamed away is missing, another archive renamed into its name is read, a new spelling of its name is
// found without case. The folder's time is set an hour back before each look-up, as an archive's folder long after
// the game was installed, so that the resolution is remembered and the rename is what changes the folder.
TEST_F(FileTest, AnArchiveRenamedAwayOrReplacedByARenameIsNoticed) {
    PutEntry("data.zfa", "a.txt", "first");
    PutEntry("other.zfa", "a.txt", "second");
    const auto settle = [&] {
        std::filesystem::last_write_time(Folder.Path(),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    };
    // Registered as "Data.zfa" while the file is data.zfa, so the first lookup has to resolve the
    // name without case.
    AddArchive("Data.zfa", ZFSP_LEVELS);
    settle();
    EXPECT_EQ(OpenText(u"a.txt"), "first");
    EXPECT_EQ(OpenText(u"A.TXT"), "first");

    std::filesystem::rename(Folder.Path("data.zfa"), Folder.Path("away.zfa"));
    EXPECT_EQ(OpenText(u"a.txt"), "<missing>") << "renamed away";
    settle();
    std::filesystem::rename(Folder.Path("other.zfa"), Folder.Path("data.zfa"));
    EXPECT_EQ(OpenText(u"a.txt"), "second") << "another archive renamed into its name";
    settle();
    EXPECT_EQ(OpenText(u"a.txt"), "second");
    std::filesystem::rename(Folder.Path("data.zfa"), Folder.Path("DATA.ZFA"));
    EXPECT_EQ(OpenText(u"a.txt"), "second") << "a new spelling of the name";
    settle();
    // Data.zfa, holding "first", and DATA.ZFA, holding "second", now both exist, and the exact
    // spelling must be chosen.
    std::filesystem::rename(Folder.Path("away.zfa"), Folder.Path("Data.zfa"));
    EXPECT_EQ(OpenText(u"a.txt"), "first") << "the exact spelling comes before one without case";
}

TEST_F(FileTest, PathFilterLimitsTheSearchToOneKind) {
    Folder.Write("textures/a.txt", "texture");
    Folder.Write("levels/a.txt", "level");
    AddFolder("textures", ZFSP_TEXTURES);
    AddFolder("levels", ZFSP_LEVELS);
    ZFile file(&Files);
    // With no filter, both kinds are searched in order, so the 7-byte "texture" is found. Filtered
    // to levels, the 5-byte "level" is found. Filtered to GUI, which has no path, the length is 0.
    EXPECT_EQ(file.Length(u"a.txt"), 7u);
    file.SetPathFilter(ZFSP_LEVELS);
    EXPECT_EQ(file.Length(u"a.txt"), 5u);
    file.SetPathFilter(ZFSP_GUI);
    EXPECT_EQ(file.Length(u"a.txt"), 0u);
}

TEST_F(FileTest, NamesThatLeaveTheDataTreeAreRefused) {
    Folder.Write("secret.txt", "secret");
    Folder.Write("data/x.txt", "x");
    AddFolder("data", ZFSP_LEVELS);
    ZFile file(&Files);
    file.SetPath(ZFSP_LEVELS);
    std::u16string absolute = Wide(Folder.Path("secret.txt"));
    // Parent steps with either slash, parent steps after a subfolder, and an absolute path all
    // lead outside the data folder. Open and Save must refuse each of them, and secret.txt must
    // keep its text.
    for (const char16_t* name : {u"..\\secret.txt", u"../secret.txt", u"sub\\..\\..\\secret.txt", absolute.c_str()}) {
        EXPECT_FALSE(file.Open(name, ZFM_READ)) << Win::Utf16ToUtf8(name);
        EXPECT_FALSE(file.Save(name, "y", 1)) << Win::Utf16ToUtf8(name);
    }
    EXPECT_EQ(Folder.Read("secret.txt"), "secret");
}

TEST_F(FileTest, SavingTwiceLeavesOneCurrentCopy) {
    // The scratch folder itself holds save games, and saves.zfa, which does not exist yet, holds
    // levels, so the first save there must create it.
    AddFolder("", ZFSP_SAVEGAMES);
    AddArchive("saves.zfa", ZFSP_LEVELS);
    for (ZTFILESYSPATH kind : {ZFSP_SAVEGAMES, ZFSP_LEVELS}) {
        ZFile file(&Files);
        file.SetPath(kind);
        ASSERT_TRUE(file.Save(u"Other.sav", "keep", 4));
        ASSERT_TRUE(file.Save(u"Slot.sav", "first, long content", 19));
        // Slot.sav was saved with 19 bytes and is now rewritten with 8 under another letter case.
        // Reading back exactly "second 2" shows that the same file was replaced whole and not
        // overwritten at its start.
        ASSERT_TRUE(file.Open(u"slot.sav", ZFM_WRITE));
        file.WriteF("second %d", 2);
        file.Close();

        ZFile reader(&Files);
        reader.SetPathFilter(kind);
        ASSERT_TRUE(reader.Open(u"Slot.sav", ZFM_READ)) << kind;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(reader.GetDataPtr()), reader.Length()), "second 2") << kind;
        reader.Close();
        EXPECT_EQ(reader.Length(u"Other.sav"), 4u) << kind;
    }
    // On disk, the file read by its first spelling holds the last write.
    EXPECT_EQ(Folder.Read("Slot.sav"), "second 2");
}

TEST_F(FileTest, SaveReportsFailure) {
    AddFolder("missing-folder", ZFSP_SAVEGAMES);
    ZFile file(&Files);
    file.SetPath(ZFSP_SAVEGAMES);
    // Saving into a folder that does not exist fails, for one byte and for zero bytes alike.
    EXPECT_FALSE(file.Save(u"a.sav", "x", 1));
    EXPECT_FALSE(file.Save(u"a.sav", "x", 0));
    Folder.Write("not-a-zip.zfa", "plain text");
    Files.RemovePaths();
    // A .zfa that is not a zip archive takes no save, and its content is left as it was.
    AddArchive("not-a-zip.zfa", ZFSP_SAVEGAMES);
    file.SetPath(ZFSP_SAVEGAMES);
    EXPECT_FALSE(file.Save(u"a.sav", "x", 1));
    EXPECT_EQ(Folder.Read("not-a-zip.zfa"), "plain text");

    // Closing a file written in memory saves it, and says so when it could not.
    ASSERT_TRUE(file.Open(u"a.sav", ZFM_WRITE));
    file.Write("data", 4);
    // The path still points at the non-zip archive, so the save made on Close fails and Close
    // returns false.
    EXPECT_FALSE(file.Close());
    Files.RemovePaths();
    AddFolder("", ZFSP_SAVEGAMES);
    file.SetPath(ZFSP_SAVEGAMES);
    ASSERT_TRUE(file.Open(u"b.sav", ZFM_WRITE));
    file.Write("data", 4);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Folder.Read("b.sav"), "data");
}

TEST_F(FileTest, WalkVisitsArchivesAndFoldersOfOneKindDepthFirst) {
    PutEntry("data.zfa", "Textures\\one.dds", "1");
    PutEntry("data.zfa", "two.dds", "2");
    for (const char* file : {"loose/a.txt", "loose/Sub/b.txt", "loose/Sub/Deeper/d.txt", "loose/z.txt",
                             "loose/.hidden/c.txt", "loose/.dotfile", "other/o.txt"})
        Folder.Write(file, "x");
    AddArchive("data.zfa", ZFSP_TEXTURES);
    AddFolder("other", ZFSP_LEVELS);
    AddFolder("loose", ZFSP_TEXTURES);
    std::vector<std::string> names;
    for (const char16_t* name = Files.GetFirstFileName(ZFSP_TEXTURES); name; name = Files.GetNextFileName())
        names.push_back(Win::Utf16ToUtf8(name));
    // The archive comes first, since it was added first, with its entries in stored order. Then
    // the loose folder is entered depth-first in name order without case, so Sub's files fall
    // between a.txt and z.txt. The .hidden folder is skipped but the .dotfile file is kept, and
    // the levels folder is not visited.
    EXPECT_EQ(names, (std::vector<std::string>{"Textures\\one.dds", "two.dds", ".dotfile", "a.txt", "Sub\\b.txt",
                                               "Sub\\Deeper\\d.txt", "z.txt"}));
    // Once the walk is exhausted, the next call returns null.
    EXPECT_EQ(Files.GetNextFileName(), nullptr);
    ASSERT_NE(Files.GetFirstFileName(ZFSP_LEVELS), nullptr);
    // No path is of GUI kind, so that walk starts empty.
    EXPECT_EQ(Files.GetFirstFileName(ZFSP_GUI), nullptr);
    // Ends the search left open by the last GetFirstFileName.
    Files.CloseFileFind();
}

TEST(ZFileMemory, SeekClampsAndIgnoresUnknownOrigins) {
    ZFile file;
    ASSERT_TRUE(file.Open(u"unused", ZFM_WRITE));
    ASSERT_EQ(file.Write("0123456789", 10), 10u);
    struct Case {
        int32_t from, offset, origin, expected;
    };
    // Each case seeks from position 4 in the 10-byte buffer. Origin 0 counts from the start, so
    // offset 3 gives 7 and offset -10 is clamped to 0. With origin 2, Seek still reports success
    // but the position stays at 4. With origin 1, the position is kept within 0 to 10.
    for (const Case& c :
         {Case{4, 5, 2, 4}, Case{4, -10, 0, 0}, Case{4, 3, 0, 7}, Case{4, 50, 1, 10}, Case{4, -1, 1, 0}}) {
        file.Seek(c.from, ZFSEEK_START);
        EXPECT_TRUE(file.Seek(c.offset, ZTFILESEEK(c.origin)));
        EXPECT_EQ(file.Tell(), c.expected) << c.offset << " from " << c.origin;
    }
}

TEST(ZFileMemory, WritesGrowOverwriteAndCopyPrivately) {
    ZFile file;
    EXPECT_EQ(file.Write("x", 1), 0u) << "closed";
    ASSERT_TRUE(file.Open(u"unused", ZFM_WRITE));
    std::string expected;
    // Writes 690 bytes in small pieces, and each piece must be accepted whole.
    for (int i = 0; i < 200; ++i) {
        std::string piece = std::to_string(i) + ",";
        ASSERT_EQ(file.Write(piece.data(), uint32_t(piece.size())), piece.size());
        expected += piece;
    }
    // Writing at position 1 overwrites two bytes in place rather than inserting them.
    file.Seek(1, ZFSEEK_START);
    file.Write("AB", 2);
    expected.replace(1, 2, "AB");
    // The copy must own its data: the later write to the original must not show in it.
    ZFile copy = file;
    file.Write("zz", 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.GetDataPtr()), copy.Length()), expected);
    std::string back(expected.size(), '\0');
    copy.Seek(0, ZFSEEK_START);
    // Asks for far more than is there, so Read returns only the 690 bytes available.
    EXPECT_EQ(copy.Read(back.data(), 100000), expected.size());
    EXPECT_EQ(back, expected);
}

class ChunkTest : public ::testing::Test {
protected:
    ChunkTest() {
        Files.RemovePaths();
        // The scratch folder is registered as the only path, so Reopen can load chunks.bin by its
        // bare name.
        Files.AddPath(Wide(Folder.Path()).c_str(), ZFSP_CURRENT);
    }
    // Writes the bytes to disk and loads them into Reader, replacing whatever it held before.
    void Reopen(const std::string& bytes) {
        Folder.Write("chunks.bin", bytes);
        ASSERT_TRUE(Reader.Open(u"chunks.bin", ZFM_READ));
    }
    // Builds a raw chunk from the four id characters, the length as four little-endian bytes (2
    // becomes 02 00 00 00), and then the data. The length need not match the data, which lets the
    // corrupt cases lie about it.
    static std::string Chunk(const char* id, int32_t length, const std::string& data) {
        std::string bytes(id, 4);
        for (int i = 0; i < 4; ++i)
            bytes += char(uint32_t(length) >> (8 * i));
        return bytes + data;
    }

    ScratchFolder Folder;
    ZFileSystem Files;
    ZFile Reader{&Files};
};

TEST_F(ChunkTest, WrittenChunksAreFoundAgainInAnyOrder) {
    ZFile writer;
    ASSERT_TRUE(writer.Open(u"unused", ZFM_WRITE));
    writer.Write("HEAD", 4);
    ASSERT_TRUE(writer.StartChunk("ZK23"));
    writer.Write("abc", 3);
    ASSERT_TRUE(writer.EndChunk());
    // A second EndChunk with no chunk open fails.
    EXPECT_FALSE(writer.EndChunk());
    // As a 32-bit id, the lowest byte is the first character: 0x54 is 'T', so the id reads "TILE".
    ASSERT_TRUE(writer.StartChunk(0x454C4954u)); // "TILE"
    writer.Write("0123456789", 10);
    ASSERT_TRUE(writer.EndChunk());
    // The writer's memory image, HEAD followed by the two chunks, is written out and read back
    // through the file system.
    Reopen(std::string(reinterpret_cast<char*>(writer.GetDataPtr()), writer.Length()));

    // The second argument is the offset the search starts from; 4 skips the HEAD bytes.
    ASSERT_TRUE(Reader.FindChunk("TILE", 4));
    EXPECT_EQ(Reader.ChunkLength(), 10);
    EXPECT_EQ(std::memcmp(Reader.GetChunkPtr(), "0123456789", 10), 0);
    // Past the wanted chunk: the search wraps to the start offset.
    ASSERT_TRUE(Reader.FindChunk(0x33324B5Au, 4)); // "ZK23"
    EXPECT_EQ(Reader.ChunkLength(), 3);
    char data[3];
    EXPECT_EQ(Reader.LoadChunk(data, 3), 3u);
    EXPECT_EQ(std::string(data, 3), "abc");
    EXPECT_FALSE(Reader.FindChunk("NONE", 4));
    EXPECT_EQ(Reader.ChunkLength(), 0);
    EXPECT_EQ(Reader.LoadChunk(data, 3), 0u) << "a failed search leaves nothing to read";
    // Reader was opened for reading, so it cannot start a chunk.
    EXPECT_FALSE(Reader.StartChunk("ZK23"));
}

TEST_F(ChunkTest, CorruptLengthsEndTheSearch) {
    const std::string tail = Chunk("GOOD", 2, "ok");
    for (const std::string& bytes :
         {Chunk("BAD1", -8, "") + tail, Chunk("BAD2", 1000, "xx") + tail, Chunk("GOOD", 3, "ok"), tail.substr(0, 6)}) {
        Reopen(bytes);
        EXPECT_FALSE(Reader.FindChunk("GOOD", 0));
        EXPECT_EQ(Reader.ChunkLength(), 0);
    }
    Reopen(Chunk("BAD2", 1000, "xx") + tail);
    // Offset 10 is just past BAD2's 8-byte header and its 2 data bytes, so GOOD is the first chunk
    // read.
    EXPECT_TRUE(Reader.FindChunk("GOOD", 10)) << "a valid start past the damage still works";
}

} // namespace
