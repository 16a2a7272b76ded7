#include "tools/content/models/ContentModels.h"
#include "RenderEngine/Plugins/Geometry/Dunvek/JxoModel.h"
#include "tools/content/models/JxoWriter.h"
#include "tests/support/ScratchFolder.h"

#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>

namespace {

class JxoReaderTest : public testing::Test {
protected:
    JxoReaderTest() { Files.AddPath(Win::Utf8ToUtf16(Folder.Path()).c_str(), ZFSP_MODELS); }

    JxoReadResult Read(const std::string& bytes, JxoModel& model, std::string* why = nullptr) {
        Folder.Write("model.jxo", bytes);
        ZFile* file = Files.Create();
        file->SetPathFilter(ZFSP_MODELS);
        file->SetName(u"model.jxo");
        JxoReadResult result = ReadJxo(*file, model, why);
        Files.Destroy(file);
        return result;
    }

    ScratchFolder Folder;
    ZFileSystem Files;
};

void PutInt(std::string& bytes, size_t at, int32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

// Offset of a chunk's data in a file image.
size_t ChunkData(const std::string& bytes, const char* id) {
    return bytes.find(id, JxoModel::HeaderSize) + 8;
}

TEST_F(JxoReaderTest, ReadsEveryChunkOfAModel) {
    JxoSource cube = CubeModel(2.0f, "crate.tga");
    JxoModel model;
    ASSERT_EQ(Read(WriteJxo(cube), model), JxoReadResult::Ok);
    EXPECT_EQ(model.NumPoints, 24);
    EXPECT_EQ(model.NumPolygons, 12);
    EXPECT_EQ(model.NumTexCoords, 24);
    EXPECT_EQ(model.NumNormals, 24);
    EXPECT_EQ(model.Points, cube.Points);
    EXPECT_EQ(model.Normals, cube.Normals);
    EXPECT_EQ(model.TexCoords, cube.TexCoords);
    ASSERT_EQ(model.Polygons.size(), 48u);
    EXPECT_EQ(model.Polygons[5], cube.Triangles[3]);
    EXPECT_EQ(model.FirstImageName(), "crate.tga");
}

TEST_F(JxoReaderTest, FirstTriangleChoosesTheMaterialAndItsImage) {
    JxoSource source = CubeModel(1.0f, "a.tga");
    source.Images = {"a.tga", "b.tga", "c.tga"};
    source.MaterialImages = {0, 1, 2};
    source.TriangleMaterials.assign(12, 0);
    source.TriangleMaterials[0] = 2;
    source.MaterialImages[2] = 1;
    JxoModel model;
    ASSERT_EQ(Read(WriteJxo(source), model), JxoReadResult::Ok);
    EXPECT_EQ(model.FirstImageName(), "b.tga");
}

TEST_F(JxoReaderTest, MissingChunksLeaveTheirRecordsEmpty) {
    JxoSource pointsOnly;
    pointsOnly.Points = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    pointsOnly.Images = {"never.tga"};
    JxoModel model;
    ASSERT_EQ(Read(WriteJxo(pointsOnly), model), JxoReadResult::Ok);
    EXPECT_EQ(model.NumPoints, 3);
    EXPECT_EQ(model.NumPolygons, 0);
    EXPECT_EQ(model.NumImages, 0) << "images are only looked for beside materials";
    EXPECT_EQ(model.FirstImageName(), "");

    JxoSource noImages = CubeModel(1.0f, "a.tga");
    noImages.Images.clear();
    noImages.MaterialImages = {5};
    ASSERT_EQ(Read(WriteJxo(noImages), model), JxoReadResult::Ok);
    EXPECT_EQ(model.FirstImageName(), "");

    ASSERT_EQ(Read(WriteJxo(JxoSource()), model), JxoReadResult::Ok);
    EXPECT_EQ(model.NumPoints, 0);

    // A chunk missing while the header still counts its records: those records are empty, and so are the
    // chunks looked for only beside it.
    struct Missing {
        const char* Chunk;
        int32_t Points, Polygons, TexCoords, Normals, Materials, Images;
    };
    const Missing missings[] = {
        {"PNTS", 0, 0, 0, 0, 0, 0},    {"POLY", 24, 0, 0, 0, 0, 0},    {"TMAP", 24, 12, 0, 24, 1, 1},
        {"NMAP", 24, 12, 24, 0, 1, 1}, {"MTRL", 24, 12, 24, 24, 0, 0}, {"TIMG", 24, 12, 24, 24, 1, 0},
    };
    for (const Missing& missing : missings) {
        std::string bytes = WriteJxo(CubeModel(1.0f, "a.tga"));
        bytes.replace(ChunkData(bytes, missing.Chunk) - 8, 4, "SKIP");
        ASSERT_EQ(Read(bytes, model), JxoReadResult::Ok) << missing.Chunk;
        const int32_t counts[] = {model.NumPoints,  model.NumPolygons,  model.NumTexCoords,
                                  model.NumNormals, model.NumMaterials, model.NumImages};
        const int32_t expected[] = {missing.Points,  missing.Polygons,  missing.TexCoords,
                                    missing.Normals, missing.Materials, missing.Images};
        for (size_t i = 0; i < std::size(counts); ++i)
            EXPECT_EQ(counts[i], expected[i]) << missing.Chunk << " count " << i;
        EXPECT_EQ(model.Points.size(), size_t(missing.Points) * 3) << missing.Chunk;
        EXPECT_EQ(model.Normals.size(), size_t(missing.Normals) * 3) << missing.Chunk;
        EXPECT_EQ(model.FirstImageName(), missing.Images ? "a.tga" : "") << missing.Chunk;
    }
}

TEST_F(JxoReaderTest, RefusesFilesWhoseCountsOrIndicesTheDataDoesNotHold) {
    const std::string good = WriteJxo(CubeModel(1.0f, "crate.tga"));
    struct Damage {
        const char* What;
        std::function<void(std::string&)> Apply;
        JxoReadResult Expected;
    };
    const Damage damages[] = {
        {"magic", [](std::string& b) { b[3] = 'X'; }, JxoReadResult::BadMagic},
        {"short header", [](std::string& b) { b.resize(60); }, JxoReadResult::BadMagic},
        {"empty file", [](std::string& b) { b.clear(); }, JxoReadResult::CantOpen},
        {"more points than PNTS holds", [](std::string& b) { PutInt(b, 16, 25); }, JxoReadResult::BadData},
        {"negative polygon count", [](std::string& b) { PutInt(b, 24, -1); }, JxoReadResult::BadData},
        {"huge polygon count", [](std::string& b) { PutInt(b, 24, 0x7FFFFFFF); }, JxoReadResult::BadData},
        {"cut inside PNTS", [](std::string& b) { b.resize(ChunkData(b, "PNTS") + 100); }, JxoReadResult::BadData},
        {"cut inside NMAP", [](std::string& b) { b.resize(ChunkData(b, "NMAP") + 4); }, JxoReadResult::BadData},
        {"point index past the end", [](std::string& b) { PutInt(b, ChunkData(b, "POLY") + 20, 24); },
         JxoReadResult::BadData},
        {"negative point index", [](std::string& b) { PutInt(b, ChunkData(b, "POLY") + 4, -3); },
         JxoReadResult::BadData},
        {"first material past the end", [](std::string& b) { PutInt(b, ChunkData(b, "POLY"), 1); },
         JxoReadResult::BadData},
        {"image index past the end", [](std::string& b) { b[ChunkData(b, "MTRL") + 92] = 1; }, JxoReadResult::BadData},
        {"negative image index", [](std::string& b) { b[ChunkData(b, "MTRL") + 93] = char(0x80); },
         JxoReadResult::BadData},
        {"fewer normals than points", [](std::string& b) { PutInt(b, 36, 20); }, JxoReadResult::BadData},
        {"TIMG one record short of its count", [](std::string& b) { PutInt(b, 32, 2); }, JxoReadResult::BadData},
    };
    for (const Damage& damage : damages) {
        std::string bytes = good;
        damage.Apply(bytes);
        JxoModel model;
        std::string why;
        EXPECT_EQ(Read(bytes, model, &why), damage.Expected) << damage.What;
        EXPECT_FALSE(why.empty()) << damage.What;
        EXPECT_EQ(model.NumPoints, 0) << damage.What;
        EXPECT_TRUE(model.Points.empty()) << damage.What;
    }
}

TEST_F(JxoReaderTest, ImageNamesAreBoundedByTheirRecord) {
    JxoSource source = CubeModel(1.0f, std::string(200, 'n'));
    std::string bytes = WriteJxo(source);
    JxoModel model;
    ASSERT_EQ(Read(bytes, model), JxoReadResult::Ok);
    EXPECT_EQ(model.FirstImageName(), std::string(113, 'n'));
    // A record with no terminator at all.
    std::memset(bytes.data() + ChunkData(bytes, "TIMG") + 14, 'z', 114);
    ASSERT_EQ(Read(bytes, model), JxoReadResult::Ok);
    EXPECT_EQ(model.FirstImageName(), std::string(113, 'z'));
}

} // namespace
