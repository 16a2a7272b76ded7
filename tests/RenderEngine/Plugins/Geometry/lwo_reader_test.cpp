/*
 * Feeds ReadLwo byte strings made with the writer helpers, either whole models from WriteLwo2 and
 * WriteLwob or hand-built chunks wrapped by LwoForm, and checks the LwoObject it fills: layers
 * with points, polygons, a flat corner list, bounds and vertex maps, plus surfaces with texture
 * blocks, clips and envelopes. Further tests pin down how LWOB chunks are turned into the same
 * LWO2-shaped surfaces and clips, and how corner normals are smoothed within one surface. The last
 * test feeds damaged input and expects a result code, a reason text and an object left empty.
 */
#include "tools/content/models/ContentModels.h"
#include "RenderEngine/Plugins/Geometry/Brindor/LwoReader.h"
#include "tools/content/models/LwoWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Hands the string's bytes and length to ReadLwo; why, when given, receives the reason text of a
// refusal.
LwoReadResult Read(const std::string& bytes, LwoObject& object, std::string* why = nullptr) {
    return ReadLwo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), object, why);
}

// One layer with one triangle (points 0, 1, 2) on the surface "Skin".
std::string TriangleChunks() {
    // POLS and TAGS come before PTAG because a PTAG entry is checked against the polygons and tags
    // read so far, as the refusal cases for a missing polygon and a missing tag show.
    return LwoChunk("TAGS", LwoString("Skin")) +
           LwoChunk("PNTS", LwoVector(0, 0, 0) + LwoVector(0, 0, 1) + LwoVector(1, 0, 0)) +
           LwoChunk("POLS", "FACE" + LwoU2(3) + LwoIndex(0) + LwoIndex(1) + LwoIndex(2)) +
           LwoChunk("PTAG", "SURF" + LwoIndex(0) + LwoU2(0)) +
           LwoChunk("SURF", LwoString("Skin") + LwoString("") + LwoSubChunk("SMAN", LwoF4(1.0f)));
}

TEST(LwoReader, ReadsLayersPointsPolygonsSurfacesAndClips) {
    const LwoSource crate = LwoCrateModel(2.0f, "C:/Art/crate.tga");
    LwoObject object;
    ASSERT_EQ(Read(WriteLwo2(crate), object), LwoReadResult::Ok);
    EXPECT_FALSE(object.Lwob);
    ASSERT_EQ(object.Layers.size(), 1u);
    const LwoLayer& layer = object.Layers[0];
    ASSERT_EQ(layer.Points.size(), crate.Layers[0].Points.size() / 3);
    // Point 5 is stored as source floats 15, 16 and 17, so its y is source float 16.
    EXPECT_EQ(layer.Points[5].y, crate.Layers[0].Points[16]);
    ASSERT_EQ(layer.Polygons.size(), 12u);
    EXPECT_EQ(layer.Polygons[4].Surface, 1) << "the lid";
    EXPECT_EQ(layer.Polygons[0].Surface, 0);
    // Polygons hold no corners themselves: FirstCorner indexes the layer's shared Corners list, so
    // corner 2 of polygon 1 is Corners[FirstCorner + 2].
    EXPECT_EQ(layer.Corners[layer.Polygons[1].FirstCorner + 2].Point, crate.Layers[0].Polygons[1][2]);
    EXPECT_TRUE(layer.HasBounds);
    // For a crate of size 2 the bounds reach -1 in x and 2 in y.
    EXPECT_FLOAT_EQ(layer.BoundsMax.y, 2.0f);
    EXPECT_FLOAT_EQ(layer.BoundsMin.x, -1.0f);
    // The lid's normal points up; every point lies on three polygons of its face at most.
    EXPECT_FLOAT_EQ(layer.Polygons[4].Normal.y, 1.0f);
    // Start has one entry more than there are points, the shape of an offset table in which point
    // i's polygons run from Start[i] to Start[i + 1].
    ASSERT_EQ(layer.PointPolygons.Start.size(), layer.Points.size() + 1);

    ASSERT_EQ(layer.VertexMaps.size(), 1u);
    EXPECT_EQ(layer.VertexMaps[0].Type, LwoTag("TXUV"));
    EXPECT_EQ(layer.VertexMaps[0].Name, "Crate UV");
    // Point 3 carries one value, from the single UV map.
    EXPECT_EQ(layer.PointMaps.Size(3), 1u);

    ASSERT_EQ(object.Surfaces.size(), 2u);
    const LwoSurface& sides = object.Surfaces[0];
    EXPECT_EQ(sides.Name, "Crate");
    // SMAN is kept in radians: the crate's 89.5 degrees become about 1.5621.
    EXPECT_NEAR(sides.SmoothingAngle, 89.5f * 3.14159265f / 180.0f, 1e-6f);
    ASSERT_EQ(sides.Blocks.size(), 1u);
    EXPECT_EQ(sides.Blocks[0].Kind, LwoTag("IMAP"));
    EXPECT_EQ(sides.Blocks[0].Channel, LwoTag("COLR"));
    EXPECT_EQ(sides.Blocks[0].UvMap, "Crate UV");
    // Image holds the clip's number from its CLIP chunk, not a position in Clips; the only clip is
    // number 1.
    EXPECT_EQ(sides.Blocks[0].Image, 1u);
    EXPECT_EQ(sides.Blocks[0].Projection, 5);
    EXPECT_FLOAT_EQ(sides.Blocks[0].Mapping.Size.Value.x, 1.0f);
    ASSERT_EQ(object.Clips.size(), 1u);
    EXPECT_EQ(object.Clips[0].Kind, LwoTag("STIL"));
    EXPECT_EQ(object.Clips[0].ImageName, "C:/Art/crate.tga");
}

TEST(LwoReader, SmoothsCornersWithinTheAngleOfTheSameSurface) {
    // Two triangles folded along the edge (0,0,0)-(1,0,0) by 60 degrees, a third one on another surface.
    const float c = 0.5f, s = std::sqrt(3.0f) / 2;
    auto chunks = [&](float angle) {
        return LwoChunk("TAGS", LwoString("A") + LwoString("B")) +
               LwoChunk("PNTS", LwoVector(0, 0, 0) + LwoVector(0, 0, 1) + LwoVector(1, 0, 0) + LwoVector(0, s, -c)) +
               LwoChunk("POLS", "FACE" + LwoU2(3) + LwoIndex(0) + LwoIndex(1) + LwoIndex(2) + LwoU2(3) + LwoIndex(0) +
                                    LwoIndex(2) + LwoIndex(3) + LwoU2(3) + LwoIndex(0) + LwoIndex(2) + LwoIndex(3)) +
               LwoChunk("PTAG", "SURF" + LwoIndex(0) + LwoU2(0) + LwoIndex(1) + LwoU2(0) + LwoIndex(2) + LwoU2(1)) +
               LwoChunk("SURF", LwoString("A") + LwoString("") + LwoSubChunk("SMAN", LwoF4(angle))) +
               LwoChunk("SURF", LwoString("B") + LwoString(""));
    };
    LwoObject wide, narrow;
    ASSERT_EQ(Read(LwoForm("LWO2", chunks(1.1f)), wide), LwoReadResult::Ok);
    ASSERT_EQ(Read(LwoForm("LWO2", chunks(1.0f)), narrow), LwoReadResult::Ok);
    const LwoLayer& layer = wide.Layers[0];
    EXPECT_FLOAT_EQ(layer.Polygons[0].Normal.y, 1.0f);
    // Within 1.1 rad the corners at the shared edge take the mean of both normals (the third polygon is on B).
    const ZVector3 mean = (layer.Polygons[0].Normal + layer.Polygons[1].Normal).Normalized();
    // Corner 0 of polygon 0 is point 0 on the shared edge, so it takes the normalized sum of both
    // surface A normals; polygon 2 shares the point but is on B and is left out.
    const ZVector3 shared = layer.Corners[layer.Polygons[0].FirstCorner].Normal;
    EXPECT_NEAR(shared.y, mean.y, 1e-6f);
    EXPECT_NEAR(shared.z, mean.z, 1e-6f);
    // Corner 1 is point 1, which only polygon 0 uses, so its normal stays +y.
    EXPECT_FLOAT_EQ(layer.Corners[layer.Polygons[0].FirstCorner + 1].Normal.y, 1.0f) << "not shared";
    // Beyond 1.0 rad each corner keeps its polygon's normal; B has no smoothing.
    EXPECT_FLOAT_EQ(narrow.Layers[0].Corners[0].Normal.y, 1.0f);
    // B has no SMAN, so its angle is 0 and each of its corners copies the face normal.
    EXPECT_EQ(layer.Corners[layer.Polygons[2].FirstCorner].Normal, layer.Polygons[2].Normal);
}

TEST(LwoReader, SecondLayerChunkOpensANewLayer) {
    LwoObject object;
    // The ground model's second LAYR chunk starts a new layer with its own points, polygon and
    // vertex map.
    ASSERT_EQ(Read(WriteLwo2(LwoGroundModel(4.0f, 1.0f, "g.tga")), object), LwoReadResult::Ok);
    ASSERT_EQ(object.Layers.size(), 2u);
    EXPECT_EQ(object.Layers[1].Number, 1);
    EXPECT_EQ(object.Layers[1].Points.size(), 3u);
    EXPECT_EQ(object.Layers[1].Polygons.size(), 1u);
    EXPECT_EQ(object.Layers[1].VertexMaps.size(), 1u);

    // The same object is read again: Read replaces what it held, leaving one layer instead of two.
    ASSERT_EQ(Read(LwoForm("LWO2", TriangleChunks()), object), LwoReadResult::Ok);
    EXPECT_EQ(object.Layers.size(), 1u) << "an object without LAYR has one layer";
}

TEST(LwoReader, PaddingUnknownChunksAndLongIndices) {
    // An odd-length unknown chunk with its pad byte, an unknown surface sub-chunk, a four-byte index, a PNTS of
    // length 1, and a layer name of odd length.
    const std::string chunks =
        LwoChunk("ZZZZ", "abc") + LwoChunk("LAYR", LwoU2(0) + LwoU2(0) + LwoVector(0, 0, 0) + LwoString("odd")) +
        LwoChunk("TAGS", LwoString("Skin")) +
        LwoChunk("PNTS", LwoVector(0, 0, 0) + LwoVector(0, 0, 1) + LwoVector(1, 0, 0)) +
        LwoChunk("POLS", "FACE" + LwoU2(3) + LwoU4(0xFF000000) + LwoIndex(1) + LwoIndex(2)) +
        LwoChunk("PTAG", "SURF" + LwoIndex(0) + LwoU2(0)) + LwoChunk("PNTS", "x") +
        LwoChunk("SURF",
                 LwoString("Skin") + LwoString("") + LwoSubChunk("QQQQ", "12345") + LwoSubChunk("SMAN", LwoF4(0.5f)));
    // A chunk header is 4 bytes of ID and 4 of length, so data starts at offset 8; the odd-length
    // abc is followed by one zero pad byte that the reader must step over to find LAYR.
    ASSERT_EQ(chunks.substr(8, 4), std::string("abc\0", 4));
    LwoObject object;
    std::string why;
    // The index 0xFF000000 is the four-byte form, marked by its 0xFF top byte, and stands for
    // point 0, as Corners[0] confirms below.
    ASSERT_EQ(Read(LwoForm("LWO2", chunks), object, &why), LwoReadResult::Ok) << why;
    EXPECT_EQ(object.Layers[0].Name, "odd");
    // The one-byte second PNTS holds no whole point, and the layer keeps the three points of the
    // first.
    EXPECT_EQ(object.Layers[0].Points.size(), 3u);
    EXPECT_EQ(object.Layers[0].Corners[0].Point, 0u);
    // SMAN is found after the unknown five-byte QQQQ sub-chunk, so sub-chunk padding is skipped as
    // well.
    EXPECT_FLOAT_EQ(object.Surfaces[0].SmoothingAngle, 0.5f);
}

TEST(LwoReader, ReadsClipsAndEnvelopes) {
    const std::string chunks =
        LwoChunk("CLIP", LwoU4(1) +
                             LwoSubChunk("ISEQ", std::string("\x03\x00", 2) + LwoU2(0) + LwoU2(0) + LwoU2(1) +
                                                     LwoU2(30) + LwoString("frames/f") + LwoString(".tga")) +
                             LwoSubChunk("GAMM", LwoF4(2.2f) + LwoIndex(0)) +
                             LwoSubChunk("IFLT", LwoString("Blur") + LwoU2(0) + "data")) +
        LwoChunk("CLIP", LwoU4(2) + LwoSubChunk("XREF", LwoU4(1) + LwoString("frames/f (1)"))) +
        LwoChunk("ENVL", LwoIndex(1) + LwoSubChunk("TYPE", LwoU2(2)) + LwoSubChunk("KEY ", LwoF4(0) + LwoF4(1)) +
                             LwoSubChunk("SPAN", "TCB " + LwoF4(0) + LwoF4(0) + LwoF4(0)) +
                             LwoSubChunk("NAME", LwoString("Fade")));
    LwoObject object;
    std::string why;
    // The ISEQ clip keeps its name prefix and suffix apart along with its last frame, 30; GAMM's
    // value comes with an envelope index, and IFLT keeps the server name ahead of its trailing
    // data.
    ASSERT_EQ(Read(LwoForm("LWO2", chunks), object, &why), LwoReadResult::Ok) << why;
    ASSERT_EQ(object.Clips.size(), 2u);
    EXPECT_EQ(object.Clips[0].Kind, LwoTag("ISEQ"));
    EXPECT_EQ(object.Clips[0].ImageName, "frames/f");
    EXPECT_EQ(object.Clips[0].Suffix, ".tga");
    EXPECT_EQ(object.Clips[0].End, 30);
    EXPECT_FLOAT_EQ(object.Clips[0].Gamma.Value, 2.2f);
    ASSERT_EQ(object.Clips[0].ImageFilters.size(), 1u);
    EXPECT_EQ(object.Clips[0].ImageFilters[0].Server, "Blur");
    // The XREF clip refers to clip 1 but keeps a name of its own.
    EXPECT_EQ(object.Clips[1].ImageName, "frames/f (1)");
    ASSERT_EQ(object.Envelopes.size(), 1u);
    EXPECT_EQ(object.Envelopes[0].Name, "Fade");
    // KEY opens a key and the following SPAN gives that key its shape and three parameters, so one
    // key results.
    ASSERT_EQ(object.Envelopes[0].Keys.size(), 1u);
    EXPECT_EQ(object.Envelopes[0].Keys[0].Shape, LwoTag("TCB "));
    EXPECT_EQ(object.Envelopes[0].Keys[0].Parameters.size(), 3u);
}

TEST(LwoReader, ReadsGradientProceduralAndShaderBlocks) {
    // A gradient block whose header names the COLR channel, then its input parameter, the gradient
    // end, one FKEY of an input and four outputs, and one interpolation per key in IKEY.
    const std::string gradient = LwoSubChunk("GRAD", LwoString("\x80") + LwoSubChunk("CHAN", "COLR")) +
                                 LwoSubChunk("PNAM", LwoString("Slope")) + LwoSubChunk("GREN", LwoF4(2.0f)) +
                                 LwoSubChunk("FKEY", LwoF4(0) + LwoF4(1) + LwoF4(0) + LwoF4(0) + LwoF4(1)) +
                                 LwoSubChunk("IKEY", LwoU2(1));
    // A procedural block disabled by ENAB 0, with one value and a function whose server name is
    // followed by two bytes of data.
    const std::string procedural =
        LwoSubChunk("PROC", LwoString("\x81") + LwoSubChunk("CHAN", "DIFF") + LwoSubChunk("ENAB", LwoU2(0))) +
        LwoSubChunk("VALU", LwoF4(0.25f)) + LwoSubChunk("FUNC", LwoString("Turbulence") + "xy");
    // A shader block carries only a function.
    const std::string shader = LwoSubChunk("SHDR", LwoString("\x82")) + LwoSubChunk("FUNC", LwoString("Fog"));
    // LINE gives flags, a size of 2 and an envelope index, read into LineSize.
    const std::string chunks = LwoChunk(
        "SURF", LwoString("S") + LwoString("") + LwoSubChunk("LINE", LwoU2(1) + LwoF4(2) + LwoIndex(0)) +
                    LwoSubChunk("BLOK", gradient) + LwoSubChunk("BLOK", procedural) + LwoSubChunk("BLOK", shader));
    LwoObject object;
    std::string why;
    ASSERT_EQ(Read(LwoForm("LWO2", chunks), object, &why), LwoReadResult::Ok) << why;
    const LwoSurface& surface = object.Surfaces[0];
    EXPECT_FLOAT_EQ(surface.LineSize.Value, 2.0f);
    ASSERT_EQ(surface.Blocks.size(), 3u);
    EXPECT_EQ(surface.Blocks[0].Parameter, "Slope");
    EXPECT_FLOAT_EQ(surface.Blocks[0].GradientEnd, 2.0f);
    ASSERT_EQ(surface.Blocks[0].Keys.size(), 1u);
    // Output[3] is the last of the four FKEY outputs, written as 1.
    EXPECT_FLOAT_EQ(surface.Blocks[0].Keys[0].Output[3], 1.0f);
    EXPECT_EQ(surface.Blocks[0].KeyInterpolations, std::vector<uint16_t>{1});
    EXPECT_FALSE(surface.Blocks[1].Enabled);
    EXPECT_EQ(surface.Blocks[1].Values, std::vector<float>{0.25f});
    EXPECT_EQ(surface.Blocks[1].Function.Server, "Turbulence");
    EXPECT_EQ(surface.Blocks[1].Function.Data.size(), 2u);
    EXPECT_EQ(surface.Blocks[2].Function.Server, "Fog");
}

TEST(LwoReader, LwobSurfacesBecomeLwo2Forms) {
    LwoSource marker = LwoMarkerModel(0, 0, 1, "Images/marker.tga");
    marker.Surfaces.push_back({"Film", 0.0f, 2, ""});
    // An image name ending in " (sequence)" becomes an ISEQ clip with that ending removed.
    marker.Images.push_back("Film/shot (sequence)");
    // Polygons 2 and 3 move to the second surface.
    marker.Layers[0].PolygonSurfaces = {0, 0, 1, 1};
    LwoObject object;
    std::string why;
    ASSERT_EQ(Read(WriteLwob(marker), object, &why), LwoReadResult::Ok) << why;
    EXPECT_TRUE(object.Lwob);
    ASSERT_EQ(object.Layers.size(), 1u);
    EXPECT_EQ(object.Layers[0].Points.size(), 5u);
    ASSERT_EQ(object.Layers[0].Polygons.size(), 4u);
    EXPECT_EQ(object.Layers[0].Polygons[3].Surface, 1);
    ASSERT_EQ(object.Surfaces.size(), 2u);
    // With its smoothing flag set, an LWOB surface gets a smoothing angle in radians.
    EXPECT_GT(object.Surfaces[0].SmoothingAngle, 1.5f);
    EXPECT_EQ(object.Surfaces[1].SmoothingAngle, 0.0f) << "without the smoothing flag";
    ASSERT_EQ(object.Surfaces[0].Blocks.size(), 1u);
    const LwoBlock& texture = object.Surfaces[0].Blocks[0];
    EXPECT_EQ(texture.Kind, LwoTag("IMAP"));
    EXPECT_EQ(texture.Channel, LwoTag("COLR"));
    EXPECT_EQ(texture.Projection, 0) << "planar";
    EXPECT_EQ(texture.Axis, 1);
    EXPECT_EQ(texture.WrapWidth, 1) << "repeat";
    ASSERT_EQ(object.Clips.size(), 2u);
    EXPECT_EQ(object.Clips[0].ImageName, "Images/marker.tga");
    EXPECT_EQ(object.Clips[1].Kind, LwoTag("ISEQ"));
    EXPECT_EQ(object.Clips[1].ImageName, "Film/shot");
    // Clips are numbered from 1, so the Film surface's block refers to the second clip.
    EXPECT_EQ(object.Surfaces[1].Blocks[0].Image, 2u);
}

// LWOB POLS puts the surface after the corners; -1 means surface 1 followed by a count of detail
// polygons, here one. LWOB surface numbers start at 1, so both polygons land on surface 0.
TEST(LwoReader, LwobDetailPolygonsAndProceduralTextures) {
    const std::string chunks = LwoChunk("PNTS", LwoVector(0, 0, 0) + LwoVector(0, 0, 1) + LwoVector(1, 0, 0)) +
                               LwoChunk("SRFS", LwoString("Rock")) +
                               // A triangle on surface -1 followed by one detail triangle.
                               LwoChunk("POLS", LwoU2(3) + LwoU2(0) + LwoU2(1) + LwoU2(2) + LwoU2(uint16_t(-1)) +
                                                    LwoU2(1) + LwoU2(3) + LwoU2(2) + LwoU2(1) + LwoU2(0) + LwoU2(1)) +
                               LwoChunk("SURF", LwoString("Rock") + LwoSubChunk("CTEX", LwoString("Fractal Noise")) +
                                                    LwoSubChunk("TFP0", LwoF4(0.5f)));
    LwoObject object;
    std::string why;
    ASSERT_EQ(Read(LwoForm("LWOB", chunks), object, &why), LwoReadResult::Ok) << why;
    ASSERT_EQ(object.Layers[0].Polygons.size(), 2u);
    EXPECT_EQ(object.Layers[0].Polygons[0].Surface, 0);
    EXPECT_EQ(object.Layers[0].Polygons[1].Surface, 0);
    ASSERT_EQ(object.Surfaces[0].Blocks.size(), 1u);
    // CTEX becomes a PROC block whose function server is the texture's name, and TFP0 becomes its
    // first value.
    EXPECT_EQ(object.Surfaces[0].Blocks[0].Kind, LwoTag("PROC"));
    EXPECT_EQ(object.Surfaces[0].Blocks[0].Function.Server, "Fractal Noise");
    EXPECT_EQ(object.Surfaces[0].Blocks[0].Values, std::vector<float>{0.5f});
}

// One damaged input: its bytes, the result ReadLwo must give and a fragment of the reason text.
struct RefusalCase {
    const char* Name;
    std::string Bytes;
    LwoReadResult Expected;
    const char* Why;
};

TEST(LwoReader, RefusesCutAndDamagedFiles) {
    const std::string good = LwoForm("LWO2", TriangleChunks());
    const std::string crate = WriteLwo2(LwoCrateModel(2.0f, "c.tga"));
    // Offset of the PNTS chunk ID in the crate, the start of its 8-byte header.
    const size_t points = crate.find("PNTS");
    // The crate cut inside its PNTS chunk, the form length left as it was.
    const std::string cutPoints = crate.substr(0, points + 8 + 40);
    // The same cut with a form length that fits: the chunk's own length runs past the form.
    std::string cutInForm = cutPoints;
    // The form length counts every byte after FORM and the length field, hence size minus 8.
    const std::string formLength = LwoU4(uint32_t(cutInForm.size() - 8));
    cutInForm.replace(4, 4, formLength);
    auto form = [](const std::string& chunks) { return LwoForm("LWO2", chunks); };
    const std::string pnts = LwoChunk("PNTS", LwoVector(0, 0, 0) + LwoVector(0, 0, 1) + LwoVector(1, 0, 0));
    // short head is 11 bytes, one short of FORM, length and type; a form length of 2 leaves no
    // room for the 4-byte type; the huge TAGS length, near the 32-bit limit, is reported as cut
    // short; a 0xFF byte opens a four-byte index with only two bytes behind it; LWOB surface 4,
    // counted from 1, is reported as tag 3 of 0 because no SRFS gave names.
    const RefusalCase cases[] = {
        {"empty", "", LwoReadResult::NotLightWave, "not a LightWave object"},
        {"short head", std::string("FORM\0\0\0\4LWO", 11), LwoReadResult::NotLightWave, "not a LightWave object"},
        {"other form", LwoForm("ILBM", ""), LwoReadResult::NotLightWave, "not a LightWave object"},
        {"not IFF", "JXOB" + good.substr(4), LwoReadResult::NotLightWave, "not a LightWave object"},
        {"form length below its type", "FORM" + LwoU4(2) + "LWO2" + good.substr(12), LwoReadResult::Damaged,
         "no room for its type"},
        {"cut file", good.substr(0, good.size() - 10), LwoReadResult::Damaged, "shorter than its form length"},
        {"cut PNTS", cutPoints, LwoReadResult::Damaged, "shorter than its form length"},
        {"PNTS past the form", cutInForm, LwoReadResult::Damaged, "cut short in chunk PNTS"},
        {"huge chunk length", form(LwoChunk("TAGS", "ab").replace(4, 4, LwoU4(0xFFFFFFF0))), LwoReadResult::Damaged,
         "cut short in chunk TAGS"},
        {"polygon past the points",
         form(pnts + LwoChunk("POLS", "FACE" + LwoU2(3) + LwoIndex(0) + LwoIndex(1) + LwoIndex(3))),
         LwoReadResult::Damaged, "names point 3 of 3 in chunk POLS"},
        {"layer cut", form(LwoChunk("LAYR", LwoU2(0) + LwoU2(0) + LwoVector(0, 0, 0))), LwoReadResult::Damaged,
         "data cut short in chunk LAYR"},
        {"long index cut", form(pnts + LwoChunk("POLS", "FACE" + LwoU2(1) + std::string("\xFF\x00", 2))),
         LwoReadResult::Damaged, "data cut short in chunk POLS"},
        {"polygon cut", form(pnts + LwoChunk("POLS", "FACE" + LwoU2(3) + LwoIndex(0) + LwoIndex(1))),
         LwoReadResult::Damaged, "data cut short in chunk POLS"},
        {"tag of a missing polygon", form(pnts + LwoChunk("PTAG", "SURF" + LwoIndex(0) + LwoU2(0))),
         LwoReadResult::Damaged, "names polygon 0 of 0 in chunk PTAG"},
        {"tag past the tag list",
         form(pnts + LwoChunk("POLS", "FACE" + LwoU2(3) + LwoIndex(0) + LwoIndex(1) + LwoIndex(2)) +
              LwoChunk("PTAG", "SURF" + LwoIndex(0) + LwoU2(5))),
         LwoReadResult::Damaged, "surface tag 5 of 0"},
        {"vertex map past the points",
         form(pnts + LwoChunk("VMAP", "TXUV" + LwoU2(2) + LwoString("UV") + LwoIndex(7) + LwoF4(0) + LwoF4(0))),
         LwoReadResult::Damaged, "names a point or polygon"},
        {"vertex map cut", form(pnts + LwoChunk("VMAP", "TXUV" + LwoU2(2) + LwoString("UV") + LwoIndex(1) + LwoF4(0))),
         LwoReadResult::Damaged, "data cut short in chunk VMAP"},
        {"per-polygon map past the polygons",
         form(pnts +
              LwoChunk("VMAD", "TXUV" + LwoU2(2) + LwoString("UV") + LwoIndex(0) + LwoIndex(0) + LwoF4(0) + LwoF4(0))),
         LwoReadResult::Damaged, "names a point or polygon"},
        {"short surface value", form(LwoChunk("SURF", LwoString("S") + LwoString("") + LwoSubChunk("DIFF", "ab"))),
         LwoReadResult::Damaged, "sub-chunk DIFF is short"},
        {"short texture block",
         form(LwoChunk("SURF",
                       LwoString("S") + LwoString("") +
                           LwoSubChunk("BLOK", LwoSubChunk("IMAP", LwoString("\x80")) + LwoSubChunk("PROJ", "a")))),
         LwoReadResult::Damaged, "sub-chunk BLOK is short"},
        {"string without end", form(LwoChunk("TAGS", "Skin")), LwoReadResult::Damaged, "data cut short in chunk TAGS"},
        {"short clip", form(LwoChunk("CLIP", LwoU4(1) + LwoSubChunk("TIME", LwoF4(0)))), LwoReadResult::Damaged,
         "sub-chunk TIME is short"},
        {"span before any key", form(LwoChunk("ENVL", LwoIndex(1) + LwoSubChunk("SPAN", "LINE"))),
         LwoReadResult::Damaged, "sub-chunk SPAN is short"},
        {"bounding box cut", form(LwoChunk("BBOX", LwoVector(0, 0, 0))), LwoReadResult::Damaged,
         "data cut short in chunk BBOX"},
        {"LWOB polygon past the points",
         LwoForm("LWOB", pnts + LwoChunk("POLS", LwoU2(3) + LwoU2(0) + LwoU2(1) + LwoU2(9) + LwoU2(1))),
         LwoReadResult::Damaged, "names point 9 of 3 in chunk POLS"},
        {"LWOB surface past the names",
         LwoForm("LWOB", pnts + LwoChunk("POLS", LwoU2(3) + LwoU2(0) + LwoU2(1) + LwoU2(2) + LwoU2(4))),
         LwoReadResult::Damaged, "surface tag 3 of 0"},
        {"LWOB short surface", LwoForm("LWOB", LwoChunk("SURF", LwoString("S") + LwoSubChunk("SMAN", "ab"))),
         LwoReadResult::Damaged, "sub-chunk SMAN is short"},
    };
    for (const RefusalCase& c : cases) {
        LwoObject object;
        // Tags starts filled, so the check below also shows that a refused read clears what the
        // object held before.
        object.Tags = {"left over"};
        std::string why;
        EXPECT_EQ(Read(c.Bytes, object, &why), c.Expected) << c.Name;
        // Only a fragment of the reason is matched, so the wording around it may change.
        EXPECT_NE(why.find(c.Why), std::string::npos) << c.Name << ": " << why;
        EXPECT_TRUE(object.Layers.empty() && object.Tags.empty()) << c.Name << ": nothing read in part";
    }
}

} // namespace
