#include "tools/content/models/ContentModels.h"
#include "RenderEngine/Plugins/Geometry/Brindor/LwoConvert.h"
#include "RenderEngine/Plugins/Geometry/Brindor/LwoReader.h"
#include "RenderEngine/Plugins/Geometry/Brindor/LwoTextureName.h"
#include "tools/content/models/LwoWriter.h"

#include <gtest/gtest.h>

namespace {

LwoObject Object(const std::string& bytes) {
    LwoObject object;
    std::string why;
    EXPECT_EQ(ReadLwo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), object, &why), LwoReadResult::Ok)
        << why;
    return object;
}

TEST(LwoConvert, QuadsAreRefusedAndTheTriangulatedObjectIsTaken) {
    LwoSource quads;
    quads.Layers.resize(1);
    quads.Layers[0].Points = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 2, 0, 0};
    quads.Layers[0].Polygons = {{0, 1, 4}, {0, 1, 2, 3}};
    quads.Surfaces = {{"S", 0.0f, 0, ""}};
    LwoConvertedModel model;
    std::string why;
    EXPECT_FALSE(ConvertLwo(Object(WriteLwo2(quads)), model, why));
    EXPECT_NE(why.find("polygon 1 of layer 0 has 4 corners"), std::string::npos) << why;
    EXPECT_TRUE(model.Vertices.empty());

    quads.Layers[0].Polygons = {{0, 1, 4}, {0, 1, 2}, {0, 2, 3}};
    ASSERT_TRUE(ConvertLwo(Object(WriteLwo2(quads)), model, why)) << why;
    EXPECT_EQ(model.Vertices.size(), 5u);
    ASSERT_EQ(model.Triangles.size(), 3u);
    EXPECT_EQ(model.Triangles[2].Points[2], 3);
    EXPECT_EQ(model.Triangles[2].Surface, 0);
}

TEST(LwoConvert, FacetedTrianglesKeepTheirNormalAndSmoothedPointsOneNormal) {
    LwoObject crate = Object(WriteLwo2(LwoCrateModel(2.0f, "c.tga")));
    LwoConvertedModel model;
    std::string why;
    ASSERT_TRUE(ConvertLwo(crate, model, why)) << why;
    ASSERT_EQ(model.Vertices.size(), 24u);
    // The lid (triangles 4 and 5) is faceted: its triangles carry the polygon normal, which its points take too.
    EXPECT_FLOAT_EQ(model.Triangles[4].NY, 1.0f);
    EXPECT_FLOAT_EQ(model.Vertices[size_t(model.Triangles[4].Points[0])].NY, 1.0f);
    // The sides are smoothed: no triangle normal, and each point the normal of the last corner written there.
    EXPECT_EQ(model.Triangles[0].NX, 0.0f);
    const LwoLayer& layer = crate.Layers[0];
    const LwoPolygonCorner& last = layer.Corners[layer.Polygons[1].FirstCorner];
    EXPECT_FLOAT_EQ(model.Vertices[last.Point].NX, last.Normal.x);
    EXPECT_FLOAT_EQ(model.Vertices[last.Point].NX, 1.0f);
    // The first surface's UV map gives every point its pair.
    ASSERT_EQ(model.Surfaces.size(), 2u);
    EXPECT_EQ(model.Surfaces[0].UvMapName, "Crate UV");
    EXPECT_EQ(model.Surfaces[0].UvMap, 0);
    ASSERT_EQ(model.TexCoords.size(), 48u);
    EXPECT_EQ(model.TexCoords[2], crate.Layers[0].VertexMaps[0].Values[2]);
    EXPECT_EQ(model.Vertices[7].UvSlot, 7);
    EXPECT_EQ(model.ImageNames, std::vector<std::string>{"c.tga"});
}

TEST(LwoConvert, LaterLayersFollowTheEarlierOnesPoints) {
    LwoConvertedModel model;
    std::string why;
    ASSERT_TRUE(ConvertLwo(Object(WriteLwo2(LwoGroundModel(4.0f, 2.0f, "g.tga"))), model, why)) << why;
    ASSERT_EQ(model.Vertices.size(), 6u);
    ASSERT_EQ(model.Triangles.size(), 2u);
    EXPECT_EQ(model.Triangles[0].Points[2], 2);
    EXPECT_EQ(model.Triangles[1].Points[0], 3);
    EXPECT_EQ(model.Triangles[1].Points[2], 5);
    ASSERT_EQ(model.UvMaps.size(), 2u);
    EXPECT_EQ(model.UvMaps[1].Layer, 1u);
    // Each layer's points take their pairs from that layer's map of the first surface's name.
    EXPECT_EQ(model.TexCoords[3 * 2 + 1], model.UvMaps[1].Pairs[1]);
    EXPECT_EQ(model.TexCoords[5 * 2], model.UvMaps[1].Pairs[4]);
}

TEST(LwoConvert, AWeightMapBeforeTheUvMapLeavesItsPlaceEmpty) {
    LwoSource crate = LwoCrateModel(2.0f, "c.tga");
    std::string bytes = WriteLwo2(crate);
    // A weight map named like the UV map, put in front of it.
    const std::string weights = LwoChunk("VMAP", "WGHT" + LwoU2(1) + LwoString("Crate UV") + LwoIndex(0) + LwoF4(1));
    const size_t uv = bytes.find("VMAP");
    bytes.insert(uv, weights);
    bytes.replace(4, 4, LwoU4(uint32_t(bytes.size() - 8)));
    LwoConvertedModel model;
    std::string why;
    ASSERT_TRUE(ConvertLwo(Object(bytes), model, why)) << why;
    ASSERT_EQ(model.UvMaps.size(), 2u);
    EXPECT_FALSE(model.UvMaps[0].Filled);
    EXPECT_TRUE(model.UvMaps[1].Filled);
    EXPECT_EQ(model.Surfaces[0].UvMap, 1);
    EXPECT_EQ(model.TexCoords[2], crate.Layers[0].Uvs[2]);
}

TEST(LwoConvert, WithoutAUvMapEveryPairIsZero) {
    LwoConvertedModel model;
    std::string why;
    ASSERT_TRUE(ConvertLwo(Object(WriteLwob(LwoMarkerModel(1, 1, 1, "m.tga"))), model, why)) << why;
    EXPECT_EQ(model.Surfaces[0].UvMapName, "");
    EXPECT_EQ(model.Surfaces[0].UvMap, -1);
    EXPECT_EQ(model.TexCoords, std::vector<float>(10, 0.0f));
    EXPECT_EQ(model.ImageNames, std::vector<std::string>{"m.tga"});
    // The apex, shared by all four smoothed sides, leans up; the base corners lean out and up.
    EXPECT_GT(model.Vertices[4].NY, 0.5f);
    EXPECT_LT(model.Vertices[0].NX, 0.0f);
    EXPECT_LT(model.Vertices[0].NZ, 0.0f);
}

TEST(LwoTextureName, UpperCaseDdsUnderObjects) {
    EXPECT_EQ(LwoTextureName("C:/Art/Tanks/T72.tga"), u"Objects\\T72.DDS");
    EXPECT_EQ(LwoTextureName("art\\hull.tga.bak"), u"Objects\\HULL.DDS.BAK");
    EXPECT_EQ(LwoTextureName("rock.png"), u"Objects\\ROCK.PNG");
    EXPECT_EQ(LwoTextureName(""), u"Objects\\");
}

} // namespace
