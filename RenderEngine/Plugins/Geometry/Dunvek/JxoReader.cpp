#include "RenderEngine/Plugins/Geometry/Dunvek/JxoModel.h"

#include "Zelkor/core/files/ZFile.h"

#include <cstring>

namespace {

constexpr char Magic[4] = {'J', 'X', 'O', 'B'};

// Header offsets of the counts.
constexpr int32_t MaterialCountAt = 12;
constexpr int32_t PointCountAt = 16;
constexpr int32_t PolygonCountAt = 24;
constexpr int32_t TexCoordCountAt = 28;
constexpr int32_t ImageCountAt = 32;
constexpr int32_t NormalCountAt = 36;

// Bytes 92 and 93 of a material record hold its image index; an image record's name starts at byte 14.
constexpr int32_t MaterialImageAt = 92;
constexpr int32_t ImageNameAt = 14;
constexpr size_t MaxImageName = 113;
constexpr uint32_t ChunkHeaderSize = 8; // id, then the data's byte length

int32_t HeaderValue(const uint8_t* header, int32_t at) {
    return int32_t(uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 | uint32_t(header[at + 2]) << 16 |
                   uint32_t(header[at + 3]) << 24);
}

class ChunkReader {
public:
    ChunkReader(ZFile& file, std::string& why) : File(file), Why(why) {}

    // Finds the chunk and takes count records of recordSize bytes from it. A missing chunk (present false)
    // leaves its records empty and its count zero, whatever the header says, as long as the chunks walk
    // whole to the end of the data: a file cut short may hide the chunk and is refused, as is a present
    // chunk holding fewer records than counted.
    template <class T>
    bool Read(const char* id, int32_t& count, size_t recordSize, std::vector<T>& out, bool& present) {
        present = File.FindChunk(id, JxoModel::HeaderSize);
        if (!present) {
            if (count != 0 && !ChunksReachTheEnd()) {
                Why = std::string("the header counts ") + std::to_string(count) + " records of chunk " + id +
                      ", which is missing from data cut short";
                return false;
            }
            count = 0;
            return true;
        }
        size_t records = size_t(File.ChunkLength()) / recordSize;
        if (size_t(count) > records) {
            Why = std::string("chunk ") + id + " holds " + std::to_string(records) + " records, the header counts " +
                  std::to_string(count);
            return false;
        }
        size_t bytes = size_t(count) * recordSize;
        out.resize(bytes / sizeof(T));
        if (bytes)
            std::memcpy(out.data(), File.GetChunkPtr(), bytes);
        return true;
    }

private:
    bool ChunksReachTheEnd() {
        File.Seek(JxoModel::HeaderSize, ZFSEEK_START);
        uint8_t header[ChunkHeaderSize];
        for (;;) {
            uint32_t got = File.Read(header, sizeof header);
            if (got == 0)
                return true;
            if (got < sizeof header)
                return false;
            int32_t length = HeaderValue(header, 4);
            int64_t end = int64_t(File.Tell()) + length;
            if (length < 0 || !File.Seek(length, ZFSEEK_CURRENT) || File.Tell() != end)
                return false;
        }
    }

    ZFile& File;
    std::string& Why;
};

bool ReadHeader(ZFile& file, JxoModel& model, std::string& why) {
    uint8_t header[JxoModel::HeaderSize];
    if (file.Read(header, sizeof header) != sizeof header || std::memcmp(header, Magic, sizeof Magic) != 0) {
        why = "no JXOB header";
        return false;
    }
    model.NumMaterials = HeaderValue(header, MaterialCountAt);
    model.NumPoints = HeaderValue(header, PointCountAt);
    model.NumPolygons = HeaderValue(header, PolygonCountAt);
    model.NumTexCoords = HeaderValue(header, TexCoordCountAt);
    model.NumImages = HeaderValue(header, ImageCountAt);
    model.NumNormals = HeaderValue(header, NormalCountAt);
    return true;
}

bool CheckCounts(const JxoModel& m, std::string& why) {
    for (int32_t count : {m.NumMaterials, m.NumPoints, m.NumPolygons, m.NumTexCoords, m.NumImages, m.NumNormals})
        if (count < 0) {
            why = "negative count in the header";
            return false;
        }
    return true;
}

// Chunks are looked for in their order of dependence: triangles only beside points, coordinates, normals and
// materials only beside triangles, images only beside materials. Records of chunks not looked for don't count.
bool ReadChunks(ZFile& file, JxoModel& m, std::string& why) {
    ChunkReader chunks(file, why);
    bool points = false, polygons = false, materials = false, unused = false;
    if (!chunks.Read("PNTS", m.NumPoints, 12, m.Points, points))
        return false;
    if (points && !chunks.Read("POLY", m.NumPolygons, 16, m.Polygons, polygons))
        return false;
    if (polygons && (!chunks.Read("TMAP", m.NumTexCoords, 8, m.TexCoords, unused) ||
                     !chunks.Read("NMAP", m.NumNormals, 12, m.Normals, unused) ||
                     !chunks.Read("MTRL", m.NumMaterials, JxoModel::MaterialRecordSize, m.Materials, materials)))
        return false;
    if (materials && !chunks.Read("TIMG", m.NumImages, JxoModel::ImageRecordSize, m.Images, unused))
        return false;
    if (!points)
        m.NumPolygons = 0;
    if (!polygons)
        m.NumTexCoords = m.NumNormals = m.NumMaterials = 0;
    if (!materials)
        m.NumImages = 0;
    return true;
}

bool CheckIndices(const JxoModel& m, std::string& why) {
    for (int32_t p = 0; p < m.NumPolygons; ++p)
        for (int32_t corner = 1; corner < JxoModel::PolygonFields; ++corner) {
            int32_t index = m.Polygons[size_t(p) * JxoModel::PolygonFields + corner];
            if (index < 0 || index >= m.NumPoints) {
                why = "triangle " + std::to_string(p) + " names point " + std::to_string(index) + " of " +
                      std::to_string(m.NumPoints);
                return false;
            }
        }
    // Per-point arrays are either absent or hold one record per point.
    if ((m.NumTexCoords && m.NumTexCoords < m.NumPoints) || (m.NumNormals && m.NumNormals < m.NumPoints)) {
        why = "fewer texture coordinates or normals than points";
        return false;
    }
    if (m.NumMaterials == 0 || m.NumImages == 0 || m.NumPolygons == 0)
        return true;
    int32_t material = m.Polygons[0];
    if (material < 0 || material >= m.NumMaterials) {
        why = "the first triangle names material " + std::to_string(material) + " of " + std::to_string(m.NumMaterials);
        return false;
    }
    const uint8_t* record = m.Materials.data() + size_t(material) * JxoModel::MaterialRecordSize;
    int32_t image = int16_t(uint16_t(record[MaterialImageAt] | record[MaterialImageAt + 1] << 8));
    if (image < 0 || image >= m.NumImages) {
        why = "material " + std::to_string(material) + " names image " + std::to_string(image) + " of " +
              std::to_string(m.NumImages);
        return false;
    }
    return true;
}

} // namespace

std::string JxoModel::FirstImageName() const {
    if (NumMaterials == 0 || NumImages == 0 || NumPolygons == 0)
        return {};
    const uint8_t* material = Materials.data() + size_t(Polygons[0]) * MaterialRecordSize;
    size_t image = size_t(int16_t(uint16_t(material[MaterialImageAt] | material[MaterialImageAt + 1] << 8)));
    const char* name = reinterpret_cast<const char*>(Images.data() + image * ImageRecordSize + ImageNameAt);
    return std::string(name, strnlen(name, MaxImageName));
}

JxoReadResult ReadJxo(ZFile& file, JxoModel& model, std::string* why) {
    model = JxoModel();
    std::string reason;
    JxoReadResult result = JxoReadResult::Ok;
    if (!file.Open(ZFM_READ)) {
        reason = "cannot open";
        result = JxoReadResult::CantOpen;
    } else if (!ReadHeader(file, model, reason)) {
        result = JxoReadResult::BadMagic;
    } else if (!CheckCounts(model, reason) || !ReadChunks(file, model, reason) || !CheckIndices(model, reason)) {
        result = JxoReadResult::BadData;
    }
    file.Close();
    if (result != JxoReadResult::Ok)
        model = JxoModel();
    if (why)
        *why = reason;
    return result;
}
