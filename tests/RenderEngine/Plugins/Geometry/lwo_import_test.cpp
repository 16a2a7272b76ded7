/*
 * Loads LWO files built by the content tool helpers through the geometry plug-in and the mesh
 * manager, checking the importer's identity, the mesh made from a crate, layered and LWOB objects,
 * and the log line each refused file leaves. Each test writes bytes under models/ in the host's
 * Folder, asks Meshes.GetObjectW for the name, then inspects the ZMesh or the log through Logged.
 * Every successful GetObjectW here is matched by one Release.
 */
#include "tools/content/models/ContentModels.h"
#include "tests/RenderEngine/Plugins/Geometry/ImportTestHost.h"
#include "tools/content/models/LwoWriter.h"

#include "Zelkor/core/plugins/ZGeometryIO.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZVertex.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class LwoImportTest : public ImportTestHost {
protected:
    // Copies vertex number index out of the mesh's raw vertex buffer; for index 2 it reads
    // sizeof(ZVERTEXSTD) bytes starting 2 * sizeof(ZVERTEXSTD) bytes in, without treating the byte
    // buffer as an array of ZVERTEXSTD.
    ZVERTEXSTD Vertex(const ZMesh* mesh, uint32_t index) {
        ZVERTEXSTD vertex;
        std::memcpy(&vertex, reinterpret_cast<const uint8_t*>(mesh->GetVertexBuf()) + index * sizeof vertex,
                    sizeof vertex);
        return vertex;
    }
};

TEST_F(LwoImportTest, DescribesItselfAsTheLightWaveImporter) {
    ZPluginClassDesc* desc = Plugins.FindPlugin(0xFD000001, ZPLUGIN_GEOMETRY);
    ASSERT_NE(desc, nullptr);
    EXPECT_STREQ(desc->PluginName(), "Jexa Xorn Object Geometry Import");
    EXPECT_EQ(desc->PublicPlugin(), 1);
    auto* importer = static_cast<ZGeometryIO*>(Plugins.CreateInstance(0xFD000001, ZPLUGIN_GEOMETRY));
    ASSERT_NE(importer, nullptr);
    // Detect matches the .lwo extension in any letter case and returns 0 for anything else, lwo2
    // included.
    EXPECT_EQ(importer->Detect(u"tank.LwO"), 1);
    EXPECT_EQ(importer->Detect(u"tank.lwo2"), 0);
    EXPECT_EQ(importer->Detect(u"tank.jxo"), 0);
    // The importer only reads: Save returns 0 even with null arguments.
    EXPECT_EQ(importer->Save(nullptr, nullptr), 0);
    delete importer;
}

TEST_F(LwoImportTest, LoadsAnObjectIntoAMeshWithItsUvsNormalsAndMaterial) {
    const LwoSource crate = LwoCrateModel(2.0f, "C:/Art/crate.tga");
    Folder.Write("models/crate.lwo", WriteLwo2(crate));
    ZMesh* mesh = Meshes.GetObjectW(u"crate.lwo");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNumVertices(), 24u);
    EXPECT_EQ(mesh->GetPolygonCount(), 12);
    // Each triangle takes three indices, so index 5 is corner 2 of polygon 1; it equals the file's
    // point number because the crate's points map one to one onto the 24 vertices.
    EXPECT_EQ(mesh->GetIndexBuf()[5], crate.Layers[0].Polygons[1][2]);
    const ZVERTEXSTD first = Vertex(mesh, 0);
    EXPECT_EQ(first.x, crate.Layers[0].Points[0]);
    EXPECT_EQ(first.u, crate.Layers[0].Uvs[0]);
    EXPECT_EQ(first.v, crate.Layers[0].Uvs[1]);
    // The first face faces +x; the mesh holds its normals outward like every other model's.
    EXPECT_FLOAT_EQ(first.nx, 1.0f);
    // The clip's absolute path is not in the test folder, so no texture loads, yet a material is
    // still made.
    ASSERT_NE(mesh->GetMaterial(), nullptr) << "a material even when no texture loads";
    EXPECT_EQ(mesh->GetDiffuseTexture(), nullptr);
    ASSERT_NE(mesh->GetBoundingVolume(), nullptr);
    // The second lookup returns the same held mesh, which is why it is released twice below.
    EXPECT_EQ(Meshes.GetObjectW(u"crate.lwo"), mesh) << "held and shared";
    mesh->Release();
    mesh->Release();
}

TEST_F(LwoImportTest, LoadsLayeredAndLwobObjects) {
    Folder.Write("models/ground.lwo", WriteLwo2(LwoGroundModel(4.0f, 1.0f, "g.tga")));
    Folder.Write("models/marker.lwo", WriteLwob(LwoMarkerModel(0, 0, 1, "m.tga")));
    ZMesh* ground = Meshes.GetObjectW(u"ground.lwo");
    ZMesh* marker = Meshes.GetObjectW(u"marker.lwo");
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(ground->GetNumVertices(), 6u);
    // Index 3 opens the second triangle; it is 3 because the second layer's three points follow
    // the first layer's three in the six merged vertices.
    EXPECT_EQ(ground->GetIndexBuf()[3], 3u);
    EXPECT_EQ(marker->GetNumVertices(), 5u);
    EXPECT_EQ(marker->GetPolygonCount(), 4);
    EXPECT_NE(marker->GetMaterial(), nullptr);
    ground->Release();
    marker->Release();
}

TEST_F(LwoImportTest, RefusedObjectsLeaveALogLineAndNoMesh) {
    const std::string crate = WriteLwo2(LwoCrateModel(2.0f, "c.tga"));
    LwoSource quad;
    quad.Layers.resize(1);
    quad.Layers[0].Points = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0};
    quad.Layers[0].Polygons = {{0, 1, 2}, {0, 1, 2, 3}};
    // More points than the engine's 16-bit indices reach.
    LwoSource large;
    large.Layers.resize(1);
    // 70000 points pass the reader but exceed what the 16-bit index buffer can address, so the
    // refusal comes from the engine.
    large.Layers[0].Points.assign(70000 * 3, 0.0f);
    large.Layers[0].Polygons = {{0, 1, 69999}};
    Folder.Write("models/cut.lwo", crate.substr(0, crate.size() / 2));
    Folder.Write("models/notlw.lwo", "FORM" + crate.substr(4, 4) + "ILBM" + crate.substr(12));
    Folder.Write("models/quad.lwo", WriteLwo2(quad));
    Folder.Write("models/large.lwo", WriteLwo2(large));
    // Written outside models/, so the ../ name in the table must not reach it.
    Folder.Write("outside.lwo", crate);
    // A surface whose name holds a newline and whose DIFF value is a single byte; the log shows
    // the newline as ?.
    Folder.Write("models/named.lwo",
                 LwoForm("LWO2", LwoChunk("SURF", LwoString("Two\nLines") + LwoString("") + LwoSubChunk("DIFF", "a"))));

    struct Refusal {
        const char16_t* Name;
        const char* Line;
    };
    const Refusal refusals[] = {
        {u"missing.lwo", "Can't find file missing.lwo"},
        {u"notlw.lwo", "Refused model file notlw.lwo: not a LightWave object"},
        {u"../outside.lwo", "Can't find file ../outside.lwo"},
        {u"cut.lwo", "Refused model file cut.lwo: the file is shorter than its form length"},
        {u"quad.lwo", "Refused model file quad.lwo: polygon 1 of layer 0 has 4 corners"},
        {u"large.lwo", "Refused model file large.lwo: the engine did not take its geometry"},
        {u"named.lwo", "Refused model file named.lwo: surface \"Two?Lines\": sub-chunk DIFF is short"},
    };
    for (const Refusal& refusal : refusals) {
        EXPECT_EQ(Meshes.GetObjectW(refusal.Name), nullptr) << refusal.Line;
        EXPECT_TRUE(Logged(refusal.Line)) << refusal.Line;
    }
    EXPECT_EQ(Meshes.GetCount(), 0);
}

TEST_F(LwoImportTest, WithoutAFolderForModelsNothingIsRead) {
    // With no search paths left, even a crate at the folder's root is not found.
    Files.RemovePaths();
    Folder.Write("crate.lwo", WriteLwo2(LwoCrateModel(2.0f, "c.tga")));
    EXPECT_EQ(Meshes.GetObjectW(u"crate.lwo"), nullptr);
    EXPECT_TRUE(Logged("Can't find file crate.lwo"));
}

} // namespace
