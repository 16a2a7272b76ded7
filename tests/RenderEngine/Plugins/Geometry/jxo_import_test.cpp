#include "tools/content/models/ContentModels.h"
#include "tests/RenderEngine/Plugins/Geometry/ImportTestHost.h"
#include "RenderEngine/Plugins/Geometry/Dunvek/JxoImport.h"
#include "tools/content/models/JxoWriter.h"

#include "Zelkor/core/plugins/ZGeometryIO.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZVertex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using JxoImportTest = ImportTestHost;

TEST_F(JxoImportTest, DescribesItselfAsTheJxoImporter) {
    ASSERT_GE(Plugins.TypeCount(ZPLUGIN_GEOMETRY), 1u);
    ZPluginClassDesc* desc = Plugins.FindPlugin(0xFD000006, ZPLUGIN_GEOMETRY);
    ASSERT_NE(desc, nullptr);
    EXPECT_STREQ(desc->PluginName(), "Jexa Xorn Object Geometry Import");
    EXPECT_EQ(desc->PublicPlugin(), 1);
    void* dialog = nullptr;
    EXPECT_EQ(desc->CreateDlg(&dialog), 0);
    auto* importer = static_cast<ZGeometryIO*>(Plugins.CreateInstance(0xFD000006, ZPLUGIN_GEOMETRY));
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(importer->Detect(u"crate.jx"), 1);
    EXPECT_EQ(importer->Detect(u"crate.lwo"), 0);
    EXPECT_EQ(importer->Save(nullptr, nullptr), 0);
    delete importer;
}

TEST_F(JxoImportTest, LoadsAModelIntoAMeshWithItsMaterial) {
    JxoSource cube = CubeModel(2.0f, "crate.tga");
    cube.TexCoords[1] = 0.1f;
    Folder.Write("models/crate.jxo", WriteJxo(cube));
    ZMesh* mesh = Meshes.GetObjectW(u"crate");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(std::u16string(mesh->GetName()), u"crate");
    EXPECT_EQ(mesh->GetNumVertices(), 24u);
    EXPECT_EQ(mesh->GetPolygonCount(), 12);
    EXPECT_EQ(std::memcmp(mesh->GetIndexBuf(),
                          std::vector<uint16_t>(cube.Triangles.begin(), cube.Triangles.end()).data(), 72),
              0);
    ZVERTEXSTD first;
    std::memcpy(static_cast<void*>(&first), mesh->GetVertexBuf(), sizeof first);
    EXPECT_EQ(first.x, cube.Points[0]);
    EXPECT_EQ(first.nx, cube.Normals[0]);
    EXPECT_FLOAT_EQ(first.v, 0.9f) << "V runs the other way in the file";
    ASSERT_NE(mesh->GetMaterial(), nullptr) << "a material even when no texture loads";
    EXPECT_EQ(mesh->GetDiffuseTexture(), nullptr);
    ASSERT_NE(mesh->GetBoundingVolume(), nullptr);

    EXPECT_EQ(Meshes.GetObjectW(u"CRATE"), mesh) << "held and shared";
    mesh->Release();
    mesh->Release();
}

TEST_F(JxoImportTest, PointsWithoutTrianglesGiveABareMesh) {
    JxoSource points;
    points.Points = {0, 0, 0, 1, 0, 0};
    Folder.Write("models/dots.jxo", WriteJxo(points));
    ZMesh* mesh = Meshes.GetObjectW(u"dots.jxo");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNumVertices(), 2u);
    EXPECT_EQ(mesh->GetPolygonCount(), 0);
    EXPECT_EQ(mesh->GetMaterial(), nullptr);
    mesh->Release();
}

TEST_F(JxoImportTest, BrokenModelsFailWithALogLine) {
    std::string bytes = WriteJxo(CubeModel(1.0f, "crate.tga"));
    Folder.Write("models/notjxo.jxo", "JXOC" + bytes.substr(4));
    std::string badIndex = bytes;
    int32_t far = 500;
    std::memcpy(badIndex.data() + bytes.find("POLY") + 8 + 4, &far, 4);
    Folder.Write("models/badindex.jxo", badIndex);

    EXPECT_EQ(Meshes.GetObjectW(u"notjxo"), nullptr);
    EXPECT_TRUE(Logged("Refused model file notjxo.jxo: no JXOB header"));
    EXPECT_EQ(Meshes.GetObjectW(u"missing"), nullptr);
    EXPECT_TRUE(Logged("Can't find file missing.jxo"));
    EXPECT_EQ(Meshes.GetObjectW(u"badindex"), nullptr);
    EXPECT_TRUE(Logged("Refused model file badindex.jxo"));
    EXPECT_EQ(Meshes.GetCount(), 0);
}

// A model file kept without an extension is read under the bare name it is asked by, with no error logged; a file
// of the ".jxo" form comes first when both are there, and a bare file that is no model is refused.
TEST_F(JxoImportTest, AModelFileWithoutExtensionIsReadUnderItsBareName) {
    Folder.Write("models/tank", WriteJxo(CubeModel(2.0f, "tank.tga")));
    ZMesh* tank = Meshes.GetObjectW(u"tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(std::u16string(tank->GetName()), u"tank");
    EXPECT_EQ(tank->GetNumVertices(), 24u);
    EXPECT_FALSE(Logged("Can't find file")) << Folder.Read("errors.log");
    tank->Release();

    JxoSource points;
    points.Points = {0, 0, 0, 1, 0, 0};
    Folder.Write("models/both", WriteJxo(CubeModel(1.0f, "a.tga")));
    Folder.Write("models/both.jxo", WriteJxo(points));
    ZMesh* both = Meshes.GetObjectW(u"both");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->GetNumVertices(), 2u);
    both->Release();

    Folder.Write("models/junk", "not a model at all");
    EXPECT_EQ(Meshes.GetObjectW(u"junk"), nullptr);
    EXPECT_TRUE(Logged("Refused model file junk: no JXOB header")) << Folder.Read("errors.log");
}

// Without an importer for its kind a model is not loaded, and the error log names it.
TEST_F(JxoImportTest, AModelThatNoImporterTakesIsNamedInTheLog) {
    Folder.Write("models/crate.jxo", WriteJxo(CubeModel(1.0f, "crate.tga")));
    ZPluginManager none;
    Meshes.SetImporters(&none);
    EXPECT_EQ(Meshes.GetObjectW(u"crate"), nullptr);
    EXPECT_TRUE(Logged("Model file crate.jxo not loaded: no importer plug-in takes it"));
    Meshes.SetImporters(&Plugins);
}

TEST_F(JxoImportTest, AnimatedNamesAreReadFromTheirOwnPathAndNeverShared) {
    Folder.Write("anim/walk.x.jxo", WriteJxo(CubeModel(1.0f, "a.tga")));
    ZMesh* first = Meshes.GetObjectW(u"walk.x.jxo");
    ZMesh* second = Meshes.GetObjectW(u"walk.x.jxo");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(Meshes.GetCount(), 0);
    first->Release();
    second->Release();
}

TEST(JxoTextureNames, UpperCaseDdsWithNormalAndSpecularForms) {
    auto names = JxoTextureNames("tank.tga", true);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], std::make_pair(0, std::u16string(u"TANK.DDS")));
    EXPECT_EQ(names[1], std::make_pair(1, std::u16string(u"TANK-spec.DDS")));
    EXPECT_EQ(names[2], std::make_pair(7, std::u16string(u"TANK-norm.DDS")));
    EXPECT_EQ(JxoTextureNames("tank.tga.bak", false)[0].second, u"TANK.DDS");
    auto plain = JxoTextureNames("rock.png", true);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].second, u"ROCK.PNG");
}

} // namespace
