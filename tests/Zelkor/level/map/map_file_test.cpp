// The chunked map file's reader: sizes, tiles and normals, and the files it refuses.
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/level/map/ZMapFile.h"

#include "Platform/Win/WideString.h"
#include "tests/support/ScratchFolder.h"
#include "tools/content/levels/MapWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Encodes width and then height as little-endian 32-bit values, eight bytes in all. For example,
// Size(2, -1) gives 02 00 00 00 FF FF FF FF.
std::string Size(int32_t width, int32_t height) {
    std::string out;
    for (int32_t value : {width, height})
        for (int i = 0; i < 4; ++i)
            out.push_back(char((uint32_t(value) >> (8 * i)) & 0xFF));
    return out;
}

class MapFileTest : public ::testing::Test {
protected:
    // Writes the bytes as test.map and makes the scratch folder the only levels path. It returns
    // CantOpen when the file does not open; otherwise it returns the reader's result, and why
    // receives the reader's explanation.
    ZMapFileResult Read(const std::string& bytes, ZMapFileData& data, std::string* why = nullptr) {
        Folder.Write("test.map", bytes);
        Files.RemovePaths();
        Files.AddPath(Win::Utf8ToUtf16(Folder.Path()).c_str(), ZFSP_LEVELS);
        ZFile file(&Files);
        file.SetPathFilter(ZFSP_LEVELS);
        file.SetName(u"test.map");
        if (!file.Open(ZFM_READ))
            return ZMapFileResult::CantOpen;
        ZMapFileResult result = ReadMapFile(file, data, why);
        file.Close();
        return result;
    }

    ScratchFolder Folder;
    ZFileSystem Files;
};

TEST_F(MapFileTest, ReadsSizeTilesAndNormalsOfAWrittenMap) {
    ChunkedMap map;
    map.Width = 3;
    map.Height = 2;
    for (int i = 0; i < 6; ++i) {
        // Tile i has height 10 * i and slot i, and only tile 4 is blocked. Tile 5 therefore reads
        // as height 50, slot 5, unblocked. Each tile also gets three normal floats, 18 in all.
        map.Tiles.push_back(MapTile(uint8_t(10 * i), uint8_t(i), i == 4));
        map.Normals.insert(map.Normals.end(), {float(i), -1.0f, 0.5f});
    }
    ZMapFileData data;
    ASSERT_EQ(Read(WriteChunkedMap(map), data), ZMapFileResult::Ok);
    EXPECT_EQ(data.Width, 3);
    EXPECT_EQ(data.Height, 2);
    ASSERT_EQ(data.Tiles, map.Tiles);
    EXPECT_EQ(data.Normals, map.Normals);
    EXPECT_EQ(ZMapTileHeight(data.Tiles[5]), 50);
    EXPECT_EQ(ZMapTileSlot(data.Tiles[5]), 5);
    EXPECT_TRUE(ZMapTileBlocked(data.Tiles[4]));
    EXPECT_FALSE(ZMapTileBlocked(data.Tiles[5]));
}

TEST_F(MapFileTest, ChunksInAnyOrderAndMissingTilesOrNormalsReadAsZero) {
    // A 2 by 2 map needs 2 * 2 tiles at two bytes each, which is 8 bytes. Every byte is 0x07, so
    // each tile reads as 0x0707.
    const std::string tiles(2 * 2 * 2, '\x07');
    ZMapFileData data;
    ASSERT_EQ(Read(MapChunk("TILE", tiles) + MapChunk("FETE", Size(2, 2)) + MapChunk("ZK23", ""), data),
              ZMapFileResult::Ok);
    EXPECT_EQ(data.Tiles, std::vector<uint16_t>(4, 0x0707));
    // There is no NORM chunk, so the 4 tiles get 3 zero floats each, 12 in all.
    EXPECT_EQ(data.Normals, std::vector<float>(12, 0.0f));
    // The same data object is reused, so this read must replace the earlier tiles with four zero
    // tiles of its own 4 by 1 size.
    ASSERT_EQ(Read(MapChunk("ZK23", "") + MapChunk("FETE", Size(4, 1)), data), ZMapFileResult::Ok);
    EXPECT_EQ(data.Tiles, std::vector<uint16_t>(4, 0));
}

TEST_F(MapFileTest, RefusesFilesWhoseSizesOrChunkLengthsDoNotHold) {
    const std::string mark = MapChunk("ZK23", "");
    const struct {
        const char* What;
        std::string Bytes;
        ZMapFileResult Expected;
        const char* Why;
    } cases[] = {
        {"no map mark", MapChunk("FETE", Size(2, 2)), ZMapFileResult::NotAMap, ""},
        {"empty file", "", ZMapFileResult::CantOpen, ""},
        {"no size", mark + MapChunk("TILE", std::string(8, 0)), ZMapFileResult::Damaged, "FETE"},
        {"short size", mark + MapChunk("FETE", Size(2, 2).substr(0, 6)), ZMapFileResult::Damaged, "FETE"},
        {"zero width", mark + MapChunk("FETE", Size(0, 2)), ZMapFileResult::Damaged, "between 1 and 512"},
        {"negative height", mark + MapChunk("FETE", Size(2, -1)), ZMapFileResult::Damaged, "between 1 and 512"},
        {"too wide", mark + MapChunk("FETE", Size(513, 2)), ZMapFileResult::Damaged, "between 1 and 512"},
        {"short tiles", mark + MapChunk("FETE", Size(2, 2)) + MapChunk("TILE", std::string(7, 0)),
         ZMapFileResult::Damaged, "chunk TILE holds 7 bytes, 8 needed"},
        {"short normals", mark + MapChunk("FETE", Size(2, 2)) + MapChunk("NORM", std::string(47, 0)),
         ZMapFileResult::Damaged, "chunk NORM holds 47 bytes, 48 needed"},
        {"length past the end", mark + MapChunk("FETE", Size(2, 2)) + "TILE\xff\xff\x00\x00" + std::string(8, 0),
         ZMapFileResult::Ok, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ZMapFileData data;
        std::string why;
        EXPECT_EQ(Read(c.Bytes, data, &why), c.Expected);
        EXPECT_NE(why.find(c.Why), std::string::npos) << why;
        // A refused file must leave no tiles behind.
        if (c.Expected != ZMapFileResult::Ok) {
            EXPECT_TRUE(data.Tiles.empty());
        }
    }
}

TEST_F(MapFileTest, SecondHeightFileNeedsTilesOfTheSameSize) {
    ZFile file(&Files);
    // Holds six bytes of 0x02 in a TILE chunk, with no mark and no size chunk. ReadMapTiles is
    // given the size by its caller.
    Folder.Write("b.map", MapChunk("TILE", std::string(6, '\x02')));
    Files.AddPath(Win::Utf8ToUtf16(Folder.Path()).c_str(), ZFSP_LEVELS);
    file.SetName(u"b.map");
    ASSERT_TRUE(file.Open(ZFM_READ));
    std::vector<uint16_t> tiles;
    // A 3 by 1 size needs exactly the six bytes that are present, so three tiles of 0x0202 are
    // read.
    EXPECT_EQ(ReadMapTiles(file, 3, 1, tiles), ZMapFileResult::Ok);
    EXPECT_EQ(tiles, std::vector<uint16_t>(3, 0x0202));
    // A 2 by 2 size needs 8 bytes but only 6 are there, so the read fails and leaves the earlier
    // tiles unchanged.
    EXPECT_EQ(ReadMapTiles(file, 2, 2, tiles), ZMapFileResult::Damaged);
    EXPECT_EQ(tiles, std::vector<uint16_t>(3, 0x0202));
}

} // namespace
