// The chunked map file that the map object reads: chunk "ZK23" marks a map, "FETE" gives its width and height in
// tiles, "TILE" holds one tile word per tile and "NORM" one normal per tile (rows of increasing z, x inner). Every
// length and count is checked against the file before anything is copied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ZFile;

// The tile word: byte 0 the height step (0..255, 0.2 world units each), byte 1 bits 0-6 the texture slot (terrain
// type x 8 + texture within the type), bit 7 a blocked tile.
constexpr float ZMAP_HEIGHT_STEP = 0.2f;
constexpr uint8_t ZMAP_SLOT_MASK = 0x7F;
constexpr uint8_t ZMAP_BLOCKED = 0x80;
inline uint8_t ZMapTileHeight(uint16_t tile) {
    return uint8_t(tile & 0xFF);
}
inline uint8_t ZMapTileSlot(uint16_t tile) {
    return uint8_t((tile >> 8) & ZMAP_SLOT_MASK);
}
inline bool ZMapTileBlocked(uint16_t tile) {
    return ((tile >> 8) & ZMAP_BLOCKED) != 0;
}

// Sides run from 1 to 512 tiles.
constexpr int32_t ZMAP_MAX_SIDE = 512;

struct ZMapFileData {
    int32_t Width = 0;
    int32_t Height = 0;
    // Width x height tile words; all zero when the file has no "TILE".
    std::vector<uint16_t> Tiles;
    // Width x height normals (x, y, z), as stored; all zero when the file has no "NORM".
    std::vector<float> Normals;
};

enum class ZMapFileResult { Ok, CantOpen, NotAMap, Damaged };

// Reads the open (read-mode) file. NotAMap without "ZK23"; Damaged, with the reason in `why`, when "FETE" is missing
// or short, a side lies outside 1..512, or "TILE" or "NORM" is shorter than width x height records.
ZMapFileResult ReadMapFile(ZFile& file, ZMapFileData& out, std::string* why = nullptr);
// The "TILE" chunk of the second height file, of the size already read: Ok with the tiles replaced, CantOpen
// when the file has no "TILE", Damaged when it is shorter than width x height words.
ZMapFileResult ReadMapTiles(ZFile& file, int32_t width, int32_t height, std::vector<uint16_t>& tiles,
                            std::string* why = nullptr);
