/*
 * Builds chunked map files as byte strings. WriteChunkedMap wraps each part with MapChunk, which
 * adds a four-character id and a little-endian length. Tile words come from MapTile, and normals
 * are written as the raw bits of each float. ContentChunkedMap fills a 128 x 128 map row by row,
 * giving every tile its word and its three normal floats in the same order.
 * ContentChunkedMapScript returns that map's level script as fixed text.
 */
#include "tools/content/levels/MapWriter.h"

#include <cmath>
#include <cstring>

namespace {

// Writes the lowest byte first, so 0x00000102 becomes the bytes 02 01 00 00.
void PutLittleEndian32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

} // namespace

std::string MapChunk(const char* id, const std::string& data) {
    // The id is read as exactly four characters, so a shorter id would read past its end.
    std::string out(id, 4);
    PutLittleEndian32(out, uint32_t(data.size()));
    return out + data;
}

uint16_t MapTile(uint8_t height, uint8_t slot, bool blocked) {
    // The height fills the low byte, and the slot is masked to 7 bits so it can never set bit 15,
    // which belongs to the blocked flag. For example, height 40, slot 8 and blocked give 0x28 |
    // 0x0800 | 0x8000 = 0x8828.
    return uint16_t(height | (slot & 0x7F) << 8 | (blocked ? 0x8000 : 0));
}

std::string WriteChunkedMap(const ChunkedMap& map) {
    std::string size;
    PutLittleEndian32(size, uint32_t(map.Width));
    PutLittleEndian32(size, uint32_t(map.Height));
    // The "FETE" data is 8 bytes: the width, then the height.
    std::string out = MapChunk("ZK23", "") + MapChunk("FETE", size);
    if (!map.Tiles.empty()) {
        std::string tiles;
        for (uint16_t tile : map.Tiles) {
            // Each tile is written low byte first, matching the little-endian words the header
            // describes.
            tiles.push_back(char(tile & 0xFF));
            tiles.push_back(char(tile >> 8));
        }
        out += MapChunk("TILE", tiles);
    }
    if (!map.Normals.empty()) {
        std::string normals;
        for (float value : map.Normals) {
            uint32_t bits = 0;
            // memcpy copies the float's IEEE bit pattern unchanged, so the file stores the exact
            // value rather than a rounded or converted one.
            std::memcpy(&bits, &value, sizeof bits);
            PutLittleEndian32(normals, bits);
        }
        out += MapChunk("NORM", normals);
    }
    return out;
}

ChunkedMap ContentChunkedMap() {
    ChunkedMap map;
    map.Width = 128;
    map.Height = 128;
    for (int32_t z = 0; z < map.Height; ++z)
        for (int32_t x = 0; x < map.Width; ++x) {
            // The distance from the centre tile (64, 64) shapes a cone-shaped hill.
            const float distance = std::hypot(float(x - 64), float(z - 64));
            // The cast truncates, so (64, 94) at distance 30 gets height 10, and every tile 40 or
            // more away gets 0.
            const auto height = uint8_t(distance < 40.0f ? 40.0f - distance : 0.0f);
            uint8_t slot = 0;
            // The two slot squares do not overlap, so each tile gets at most one of them.
            if (x >= 20 && x < 30 && z >= 20 && z < 30)
                slot = 1;
            if (x >= 90 && x < 100 && z >= 30 && z < 40)
                slot = 8;
            const bool blocked = z == 100 && x >= 20 && x < 60;
            map.Tiles.push_back(MapTile(height, slot, blocked));
            map.Normals.insert(map.Normals.end(), {0.0f, -1.0f, 0.0f});
        }
    return map;
}

std::string ContentChunkedMapScript() {
    return "-- The chunked content level\n"
           "Z_AddCameraPosition(64, 60, 10, 64, 0, 64)\n"
           "Z_AddWeather(\"rain\")\n"
           "Z_AddTerrainType(\"Grass\", \"Data\\\\Textures\\\\terrain\\\\grass_04.dds\")\n"
           "Z_AddTerrainTexture(\"Grass\", \"Data\\\\Textures\\\\terrain\\\\grass_04.dds\")\n"
           "Z_AddTerrainTexture(\"Grass\", \"Data\\\\Textures\\\\ground.dds\", \"detail\")\n"
           "Z_AddTerrainType(\"Rock\", \"Data\\\\Textures\\\\crate.dds\")\n"
           "Z_AddTerrainTexture(\"Rock\", \"Data\\\\Textures\\\\crate.dds\")\n"
           "Z_AddTrigger(\"Bridge\")\n"
           "Z_AddEntity(40, 0, 44, \"America\", \"LevelSoldier\", \"1 0 0 0 0 1 0 0 0 0 1 0\")\n"
           "Z_AddEntity(70, 0, 80, \"Neutral\", \"LevelRock\", \"1 0 0 0 0 1 0 0 0 0 1 0\")\n"
           "Z_AddEntity(90, 0, 20, \"Neutral\", \"LevelHouse\", \"1 0 0 0 0 1 0 0 0 0 1 0\", 1)\n"
           "Z_AddCameraRange(120, 110, 10, 20)\n";
}
