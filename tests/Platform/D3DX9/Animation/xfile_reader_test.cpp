/*
 * Drives the .x model reader through ReadXFile on two kinds of input: models that WriteXFile
 * writes in each of four encodings, and text or binary bytes built by hand. Read and Refused wrap
 * ReadXFile, so each test states only the model it expects or the fault text it expects. FindMesh
 * and CountFrames walk the frame tree that the reader builds. Good files check triangulation,
 * materials, skins and animation keys. The damaged-file table matches each fault by substring, so
 * a message may carry more words around the quoted ones.
 */
#include "Platform/D3DX9/Animation/XFileModel.h"
#include "tools/content/models/XFileModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Reports a failed read as a test failure that carries the reader's fault, but still returns the
// model, so the caller's own checks run on whatever was read.
XFileModel Read(const std::string& bytes) {
    XFileModel model;
    std::string fault;
    EXPECT_TRUE(ReadXFile(bytes.data(), bytes.size(), model, fault)) << fault;
    return model;
}

// Returns the fault text for substring matching and drops the partly filled model.
std::string Refused(const std::string& bytes) {
    XFileModel model;
    std::string fault;
    EXPECT_FALSE(ReadXFile(bytes.data(), bytes.size(), model, fault));
    return fault;
}

// Searches the frame's own meshes first, then each child depth first, and returns the first mesh
// with that name.
const XMesh& FindMesh(const XFrame& frame, const std::string& name) {
    for (const XMesh& mesh : frame.Meshes)
        if (mesh.Name == name)
            return mesh;
    // A child's result counts as found only when its Name is non-empty, because a miss returns the
    // empty sentinel below.
    for (const XFrame& child : frame.Children)
        if (const XMesh& found = FindMesh(child, name); !found.Name.empty())
            return found;
    // The static sentinel lets a miss still return a reference, and callers see an empty XMesh.
    static const XMesh none;
    return none;
}

// Counts the frame itself plus every descendant, so a leaf gives 1.
size_t CountFrames(const XFrame& frame) {
    size_t count = 1;
    for (const XFrame& child : frame.Children)
        count += CountFrames(child);
    return count;
}

TEST(XFileReader, EveryEncodingReadsToTheSameModel) {
    for (const XSourceFile& source : {RigidXModel(), SoldierXModel()}) {
        // The text reading is the reference that the binary and both compressed encodings of the
        // same source must equal; the streamed int names the encoding that fails.
        const XFileModel text = Read(WriteXFile(source, XEncoding::Text));
        for (XEncoding encoding : {XEncoding::Binary, XEncoding::CompressedText, XEncoding::CompressedBinary})
            EXPECT_TRUE(Read(WriteXFile(source, encoding)) == text) << int(encoding);
    }
}

TEST(XFileReader, RigidModelIsTriangulatedWithoutNormalsOrMaterials) {
    const XFileModel model = Read(WriteXFile(RigidXModel(), XEncoding::Text));
    ASSERT_EQ(model.Frames.size(), 1u);
    EXPECT_EQ(model.Frames[0].Name, "CrateFrame");
    // at(0) turns a missing mesh into a test error instead of an out-of-range access.
    const XMesh& mesh = model.Frames[0].Meshes.at(0);
    EXPECT_EQ(mesh.VertexCount(), 8u);
    // 36 indices make 12 triangles over the 8 corners.
    EXPECT_EQ(mesh.Triangles.size(), 36u);
    EXPECT_TRUE(mesh.Normals.empty());
    EXPECT_TRUE(mesh.Materials.empty());
    // There is one material index per triangle, 12 in all and each 0, even though no materials
    // were read.
    EXPECT_EQ(mesh.FaceMaterials, std::vector<uint32_t>(12, 0));
    // The first quad 0 2 3 1 becomes the fan 0 2 3, 0 3 1.
    EXPECT_EQ(std::vector<uint32_t>(mesh.Triangles.begin(), mesh.Triangles.begin() + 6),
              (std::vector<uint32_t>{0, 2, 3, 0, 3, 1}));
    EXPECT_TRUE(model.AnimationSets.empty());
}

TEST(XFileReader, SoldierHasSkinAnimationsAndSplitVertices) {
    const XFileModel model = Read(WriteXFile(SoldierXModel(), XEncoding::Binary));
    ASSERT_EQ(model.Frames.size(), 1u);
    EXPECT_EQ(CountFrames(model.Frames[0]), 44u); // root, body frame and 42 bones
    const XMesh& body = FindMesh(model.Frames[0], "Body");
    ASSERT_EQ(body.Skin.size(), 42u);
    // Each box corner serves three faces with three normals: 42 boxes of 24 vertices.
    EXPECT_EQ(body.VertexCount(), 42u * 24);
    // Normals are split along with positions, so each vertex has its own.
    EXPECT_EQ(body.Normals.size(), body.Positions.size());
    // Each vertex has two texture floats, so 1008 vertices give 2016.
    EXPECT_EQ(body.TexCoords.size(), body.VertexCount() * 2);
    // Each box has 12 triangles of three indices: 42 × 36 = 1512.
    EXPECT_EQ(body.Triangles.size(), 42u * 12 * 3);
    EXPECT_EQ(body.Materials.size(), 2u);
    EXPECT_EQ(body.Materials[0].TextureFile, "Textures\\soldier.tga");
    // A bone that moves 8 corners moves the 24 vertices made of them.
    EXPECT_EQ(body.Skin[5].Bone, "Head");
    EXPECT_EQ(body.Skin[5].Vertices.size(), 24u);
    EXPECT_NEAR(body.Skin[5].Offset[13], -1.6f, 1e-6);
    EXPECT_EQ(FindMesh(model.Frames[0], "Helmet").Skin.size(), 0u);

    ASSERT_EQ(model.AnimationSets.size(), 4u);
    EXPECT_EQ(model.AnimationSets[0].Name, "Idle");
    EXPECT_EQ(model.AnimationSets[3].Name, "Die");
    EXPECT_EQ(model.TicksPerSecond, 4800);
    const XAnimation& spine = model.AnimationSets[0].Animations[0];
    EXPECT_EQ(spine.Frame, "Spine2");
    ASSERT_EQ(spine.RotationKeys.size(), 3u);
    // Key times are in ticks, so 4800 at 4800 ticks per second is one second into Idle.
    EXPECT_EQ(spine.RotationKeys[1].first, 4800);
    EXPECT_NEAR(spine.RotationKeys[1].second[0], std::sin(0.04f), 1e-6);
    // Looping is kept per animation: the Idle track loops and the first track of set 2 does not.
    EXPECT_TRUE(spine.Looped);
    EXPECT_FALSE(model.AnimationSets[2].Animations[0].Looped);
}

// Tests text-only syntax in one file: # and // comments are ignored, and an unknown template and
// an unknown object with nested data are skipped. It also has a material defined at top level and
// referenced by name, a top-level mesh outside any Frame, and an Animation outside any
// AnimationSet.
TEST(XFileReader, TextDetails) {
    const std::string file =
        "xof 0302txt 0064\n"
        "# a comment\n"
        "template Unknown { <00000000-0000-0000-0000-000000000000> DWORD a; [...] }\n"
        "Material Red { 1.0;0.0;0.0;1.0;; 5.0; 0;0;0;; 0;0;0;; TextureFilename { \"red.png\"; } }\n"
        "Unknown { 1; Nested { 2; Deeper { \"x\"; } } }\n"
        "Mesh { // a pentagon and a triangle\n"
        "  6; 0;0;0;, 1;0;0;, 2;1;0;, 1;2;0;, 0;1;0;, 5;5;5;;\n"
        "  2; 5;0,1,2,3,4;, 3;0,1,5;;\n"
        "  MeshMaterialList { 2; 1; 1;; { Red } Material { 0;1;0;1;; 1; 0;0;0;; 0;0;0;; } }\n"
        "}\n"
        "Animation { { Missing } AnimationKey { 2; 1; 0; 3; 1.5, -2e-1, +3;;; } }\n";
    const XFileModel model = Read(file);
    // The top-level Mesh still ends up inside a frame.
    ASSERT_EQ(model.Frames.size(), 1u);
    const XMesh& mesh = model.Frames[0].Meshes.at(0);
    // The pentagon 0 1 2 3 4 fans into 0 1 2, 0 2 3 and 0 3 4, and the triangle 0 1 5 stays as
    // written.
    EXPECT_EQ(mesh.Triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 1, 5}));
    // Fewer material indices than faces: the last one holds for the rest.
    EXPECT_EQ(mesh.FaceMaterials, (std::vector<uint32_t>{1, 1, 1, 1}));
    ASSERT_EQ(mesh.Materials.size(), 2u);
    // Material 0 is the top-level Red reached through { Red }; material 1 is the inline one, whose
    // diffuse green is 1.
    EXPECT_EQ(mesh.Materials[0].TextureFile, "red.png");
    EXPECT_EQ(mesh.Materials[0].Power, 5.0f);
    EXPECT_EQ(mesh.Materials[1].Diffuse[1], 1.0f);
    // The lone Animation is still read into a set of its own, although its { Missing } names no
    // frame in the file.
    ASSERT_EQ(model.AnimationSets.size(), 1u);
    const auto& key = model.AnimationSets[0].Animations.at(0).TranslationKeys.at(0);
    // Key type 2 gives a translation, and the values +3 and -2e-1 show that signs and exponents
    // are parsed.
    EXPECT_EQ(key.second, (std::array<float, 3>{1.5f, -0.2f, 3.0f}));
}

// Builds a binary file token by token, writing each value in host byte order. A name token carries
// a 4-byte length, and 0x0A and 0x0B open and close objects. Token 7 carries a count of 16 values,
// which are 8-byte doubles because the header gives float size 64.
TEST(XFileReader, BinaryWithDoubles) {
    std::string file = "xof 0303bin 0064";
    auto token = [&file](uint16_t value) { file.append(reinterpret_cast<const char*>(&value), 2); };
    auto word = [&file](uint32_t value) { file.append(reinterpret_cast<const char*>(&value), 4); };
    token(1);
    word(5);
    file += "Frame";
    token(0x0A);
    token(1);
    word(20);
    file += "FrameTransformMatrix";
    token(0x0A);
    token(7);
    word(16);
    for (int i = 0; i < 16; ++i) {
        // Ones go at 0, 5, 10 and 15, and 2.5 goes at 12; index 12 checks that the reader narrows
        // doubles to floats.
        const double value = i == 12 ? 2.5 : (i % 5 == 0 ? 1.0 : 0.0);
        file.append(reinterpret_cast<const char*>(&value), 8);
    }
    token(0x0B);
    token(0x0B);
    const XFileModel model = Read(file);
    ASSERT_EQ(model.Frames.size(), 1u);
    EXPECT_EQ(model.Frames[0].Transform[12], 2.5f);
}

// Each case pairs damaged bytes with words that its fault must contain.
TEST(XFileReader, DamagedFilesAreRefusedWithTheFault) {
    const std::string good = WriteXFile(SoldierXModel(), XEncoding::Binary);
    const std::string zipped = WriteXFile(SoldierXModel(), XEncoding::CompressedBinary);
    std::string badBlock = zipped;
    badBlock[20 + 4] = 'X'; // the first block's signature
    std::string wrongSize = zipped;
    // Adds one to the low byte of the size word at offset 16.
    wrongSize[16] = char(wrongSize[16] + 1);
    // 300 Frame openings are never closed, and the fault expected is the depth limit, not the end
    // of the file.
    std::string deep = "xof 0303txt 0032";
    for (int i = 0; i < 300; ++i)
        deep += "Frame {";
    // A body that states 1 GiB: refused before any of it is inflated.
    std::string bomb = zipped;
    // The size word at offset 16 now states 1 GiB plus 16.
    const uint32_t gibibyte = (1u << 30) + 16;
    std::memcpy(&bomb[16], &gibibyte, 4);
    const std::string longName(2000, 'n');
    // Name token 1 is followed by a length of 2000 and then the name, so binary names meet the
    // same 1024 limit as text names.
    std::string binaryName = std::string("xof 0303bin 0032") + std::string("\x01\x00", 2);
    const uint32_t nameBytes = uint32_t(longName.size());
    binaryName.append(reinterpret_cast<const char*>(&nameBytes), 4);
    binaryName += longName;
    const struct {
        const char* what;
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"empty", "", "not a .x file"},
        {"other magic", "xyz 0303txt 0032", "not a .x file"},
        {"unknown encoding", "xof 0303abc 0032", "unknown encoding"},
        {"unknown float size", "xof 0303txt 0016", "float size"},
        {"truncated binary", good.substr(0, good.size() / 2), "truncated"},
        {"compressed block signature", badBlock, "bad compressed block"},
        {"stated size", wrongSize, "compressed"},
        {"compressed truncated", zipped.substr(0, zipped.size() - 10), "compressed block"},
        {"deep nesting", deep, "nested too deeply"},
        {"compressed body of 1 GiB", bomb, "more than the 64 MiB a model may hold"},
        {"frame name of 2000 bytes", "xof 0303txt 0032 Frame " + longName + " { }", "longer than the 1024"},
        {"template name of 2000 bytes", "xof 0303txt 0032 template " + longName + " { }", "longer than the 1024"},
        {"string of 2000 bytes", "xof 0303txt 0032 TextureFilename { \"" + longName + "\"; }", "longer than the 1024"},
        {"binary name of 2000 bytes", binaryName, "longer than the 1024"},
        {"unterminated string", "xof 0303txt 0032 Frame { \"abc", "unterminated string"},
        {"end inside object", "xof 0303txt 0032 Frame { Frame {", "unexpected end of file"},
        {"stray character", "xof 0303txt 0032 Frame { @ }", "unexpected character"},
        {"index beyond", "xof 0303txt 0032 Mesh { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,3;; }", "index 3 beyond 3"},
        {"too few values", "xof 0303txt 0032 Mesh { 3; 0;0;0;,1;0;0;; }", "too few values in Mesh"},
        {"huge count", "xof 0303txt 0032 Mesh { 4000000000; }", "too few values"},
        {"two corners", "xof 0303txt 0032 Mesh { 2; 0;0;0;,1;0;0;; 2; 2;0,1;, 4;0,1,1,0;; }", "face 0 has 2 corners"},
        {"negative count", "xof 0303txt 0032 Mesh { -1; }", "bad count"},
        {"material index",
         "xof 0303txt 0032 Mesh { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 4;; "
         "Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; } } }",
         "material index 4 beyond 1"},
        {"unknown material",
         "xof 0303txt 0032 Mesh { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; MeshMaterialList "
         "{ 1; 1; 0;; { Nowhere } } }",
         "unknown material \"Nowhere\""},
        {"texture coordinate count",
         "xof 0303txt 0032 Mesh { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; "
         "MeshTextureCoords { 2; 0;0;, 1;1;; } }",
         "2 texture coordinates for 3 vertices"},
        {"skin vertex",
         "xof 0303txt 0032 Mesh { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; SkinWeights { \"b\"; 1; 7; 1; "
         "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }",
         "vertex 7 beyond 3"},
        {"skin vertex one past the last",
         "xof 0303txt 0032 Mesh { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; SkinWeights { \"b\"; 1; 3; 1; "
         "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }",
         "vertex 3 beyond 3"},
        {"key size", "xof 0303txt 0032 AnimationSet { Animation { { F } AnimationKey { 0; 1; 0; 3; 1,0,0;;; } } }",
         "key of 3 values where 4 belong"},
        {"animation without frame", "xof 0303txt 0032 AnimationSet A { Animation B { } }", "names no frame"},
        {"unknown binary token", std::string("xof 0303bin 0032\x77\x00", 18), "unknown token 119"},
    };
    for (const auto& c : cases) {
        const std::string fault = Refused(c.bytes);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
}

// This is the counterpart of the one-past-the-last refusal: with 3 vertices, index 2 is accepted
// in both the face and SkinWeights, while 3 is refused.
TEST(XFileReader, TheLastVertexIsAValidIndexForFacesAndSkinWeights) {
    const XFileModel model = Read("xof 0303txt 0032 Mesh { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; SkinWeights { "
                                  "\"b\"; 1; 2; 1; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }");
    ASSERT_EQ(model.Frames.size(), 1u);
    ASSERT_EQ(model.Frames[0].Meshes.size(), 1u);
    const XMesh& mesh = model.Frames[0].Meshes[0];
    ASSERT_EQ(mesh.Skin.size(), 1u);
    ASSERT_EQ(mesh.Skin[0].Vertices.size(), 1u);
    EXPECT_EQ(mesh.Skin[0].Vertices[0], 2u);
}

} // namespace
