// Chunked map files, written byte by byte in the map object's format: an empty "ZK23" chunk, "FETE" with width and
// height, "TILE" with one little-endian tile word per tile and "NORM" with one normal per tile (rows of increasing
// z); and the game's own small chunked level with its level script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ChunkedMap {
    int32_t Width = 0;
    int32_t Height = 0;
    // Width x height tile words: byte 0 the height step, byte 1 the texture slot with bit 7 for a blocked tile.
    std::vector<uint16_t> Tiles;
    // Width x height normals (x, y, z) as the file stores them; none writes no "NORM".
    std::vector<float> Normals;
};

// One chunk: the four-character id, the little-endian length and the data.
std::string MapChunk(const char* id, const std::string& data);
// The whole file; a map without tiles writes no "TILE".
std::string WriteChunkedMap(const ChunkedMap& map);
// The tile word of a height step, a texture slot and the blocked bit.
uint16_t MapTile(uint8_t height, uint8_t slot, bool blocked);

// "Levels/ChunkedLevel.map": 128 x 128 tiles, a hill of grass (slot 0) with a patch of the second grass texture
// (slot 1), a square of the rock type (slot 8) and a blocked ridge; normals pointing down (the file's convention).
ChunkedMap ContentChunkedMap();
// "Levels/ChunkedLevel.mapen", the map's level script: camera, rain, two terrain types with their textures, a
// trigger, a soldier of the US, a rock and a house, and the camera's range. It names the entities of the content
// level (LevelWriter.h).
std::string ContentChunkedMapScript();
