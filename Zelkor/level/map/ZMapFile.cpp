/*
 * Reads a map's chunked file into its width, height, tile words and normals, checking each chunk's
 * length before any of it is copied. ReadMapFile looks for the marker chunk, then the size chunk,
 * then the optional tile and normal chunks, in that order. Each FindChunk selects the file's
 * current chunk, and ChunkOfAtLeast then reads that chunk through ChunkLength and GetChunkPtr. The
 * output is filled only after every check passes. ReadMapTiles reads just the tile chunk, for a
 * size the caller already holds.
 */
#include "Zelkor/level/map/ZMapFile.h"

#include "Zelkor/core/files/ZFile.h"

#include <cstring>

namespace {

// The lowest byte comes first, so the bytes 01 00 00 00 give 1 on any host byte order.
uint32_t GetLittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Always gives Damaged, so a caller can return its result directly; the reason is stored only when
// the caller passed a string.
ZMapFileResult Refuse(std::string* why, const std::string& reason) {
    if (why)
        *why = reason;
    return ZMapFileResult::Damaged;
}

// The chunk's data when it holds at least `needed` bytes; null (with the reason) when it is shorter.
const uint8_t* ChunkOfAtLeast(ZFile& file, const char* id, size_t needed, std::string* why) {
    if (size_t(file.ChunkLength()) < needed) {
        if (why)
            *why = std::string("chunk ") + id + " holds " + std::to_string(file.ChunkLength()) + " bytes, " +
                   std::to_string(needed) + " needed";
        return nullptr;
    }
    // Points into whichever chunk the last FindChunk selected, so it must be read before the next
    // FindChunk.
    return file.GetChunkPtr();
}

// Copies little-endian 16-bit words.
void CopyTiles(const uint8_t* data, std::vector<uint16_t>& tiles) {
    // The vector's size sets how many words are read, so the caller must already have checked for
    // 2 x size bytes. For example, the bytes 05 83 give 0x8305: height step 5, slot 3, blocked.
    for (size_t i = 0; i < tiles.size(); ++i)
        tiles[i] = uint16_t(data[2 * i] | data[2 * i + 1] << 8);
}

} // namespace

ZMapFileResult ReadMapFile(ZFile& file, ZMapFileData& out, std::string* why) {
    // Reset first so that a failed read leaves empty data rather than the previous map.
    out = ZMapFileData();
    if (!file.IsOpen() || file.GetMode() != ZFM_READ)
        return ZMapFileResult::CantOpen;
    if (!file.FindChunk("ZK23", 0))
        return ZMapFileResult::NotAMap;
    if (!file.FindChunk("FETE", 0))
        return Refuse(why, "no chunk FETE with the map's size");
    const uint8_t* size = ChunkOfAtLeast(file, "FETE", 8, why);
    if (!size)
        return ZMapFileResult::Damaged;
    // Read as signed, so a side with its top bit set becomes negative and fails the range check.
    int32_t width = int32_t(GetLittleEndian32(size));
    int32_t height = int32_t(GetLittleEndian32(size + 4));
    if (width < 1 || width > ZMAP_MAX_SIDE || height < 1 || height > ZMAP_MAX_SIDE)
        return Refuse(why, "map of " + std::to_string(width) + " x " + std::to_string(height) +
                               " tiles: each side must lie between 1 and 512");
    // At most 512 x 512 = 262144 tiles, so count x 12 bytes cannot overflow.
    const size_t count = size_t(width) * size_t(height);
    std::vector<uint16_t> tiles(count, 0);
    // A missing TILE chunk is not an error here; the tiles stay zero.
    if (file.FindChunk("TILE", 0)) {
        const uint8_t* data = ChunkOfAtLeast(file, "TILE", count * 2, why);
        if (!data)
            return ZMapFileResult::Damaged;
        CopyTiles(data, tiles);
    }
    std::vector<float> normals(count * 3, 0.0f);
    if (file.FindChunk("NORM", 0)) {
        const uint8_t* data = ChunkOfAtLeast(file, "NORM", count * 12, why);
        if (!data)
            return ZMapFileResult::Damaged;
        // Raw bytes copied as floats in host order, 12 bytes (three floats) per tile.
        std::memcpy(normals.data(), data, count * 12);
    }
    // Reached only when every chunk passed, so the output is never partly filled.
    out.Width = width;
    out.Height = height;
    out.Tiles = std::move(tiles);
    out.Normals = std::move(normals);
    return ZMapFileResult::Ok;
}

ZMapFileResult ReadMapTiles(ZFile& file, int32_t width, int32_t height, std::vector<uint16_t>& tiles,
                            std::string* why) {
    // Here a missing TILE chunk gives CantOpen, not the zero tiles that ReadMapFile keeps.
    if (!file.IsOpen() || file.GetMode() != ZFM_READ || !file.FindChunk("TILE", 0))
        return ZMapFileResult::CantOpen;
    const size_t count = size_t(width) * size_t(height);
    const uint8_t* data = ChunkOfAtLeast(file, "TILE", count * 2, why);
    if (!data)
        return ZMapFileResult::Damaged;
    // The caller's vector is replaced only after the length check, so on Damaged it is left
    // unchanged.
    tiles.assign(count, 0);
    CopyTiles(data, tiles);
    return ZMapFileResult::Ok;
}
