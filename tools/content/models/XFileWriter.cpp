/*
 * Serialises an XSourceFile into the .x format, as text or binary, each optionally compressed. The
 * Write functions walk the scene in a fixed order: template declarations, header, note, tick rate,
 * frames with their meshes and child frames, then animation sets. They drive an Emitter whose two
 * subclasses turn the same calls into indented text lines or binary tokens, accumulated in Bytes.
 * Every Begin must be paired with an End. WriteXFile prefixes the 16-byte format header and, for
 * the compressed encodings, passes the body through Compress.
 */
#include "tools/content/models/XFileWriter.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// The token stream of one encoding.
class Emitter {
public:
    virtual ~Emitter() = default;
    virtual void Begin(const std::string& templateName, const std::string& name) = 0;
    virtual void End() = 0;
    virtual void Integers(const std::vector<uint32_t>& values) = 0;
    virtual void Floats(const float* values, size_t count) = 0;
    virtual void String(const std::string& text) = 0;
    virtual void Reference(const std::string& name) = 0;
    virtual void TemplateDefinition() = 0;
    // The output accumulated so far; WriteXFile reads it after the last write.
    std::string Bytes;
};

class TextEmitter final : public Emitter {
public:
    // Writes "Frame Hips {" for a named block and "Material {" for an unnamed one. Lines inside
    // are indented one space per open block.
    void Begin(const std::string& templateName, const std::string& name) override {
        Line(templateName + (name.empty() ? "" : " " + name) + " {");
        ++depth_;
    }
    void End() override {
        --depth_;
        Line("}");
    }
    // Values are comma-separated and end in ';', so {1, 0, 1} becomes "1,0,1;".
    void Integers(const std::vector<uint32_t>& values) override {
        std::string line;
        for (size_t i = 0; i < values.size(); ++i)
            line += std::to_string(values[i]) + (i + 1 < values.size() ? "," : ";");
        Line(line);
    }
    void Floats(const float* values, size_t count) override {
        std::string line;
        char number[32];
        for (size_t i = 0; i < count; ++i) {
            // Nine significant digits are enough to read every float back exactly.
            std::snprintf(number, sizeof(number), "%.9g", double(values[i]));
            line += std::string(number) + (i + 1 < count ? "," : ";");
        }
        Line(line);
    }
    // The text is quoted as it stands, with no escaping.
    void String(const std::string& text) override { Line("\"" + text + "\";"); }
    void Reference(const std::string& name) override { Line("{ " + name + " }"); }
    void TemplateDefinition() override {
        Line("// Templates are described in the file; readers pass over them.");
        Line("template XSkinMeshHeader {");
        Line(" <3cf169ce-ff7c-44ab-93c0-f78f62d172e2>");
        Line(" WORD nMaxSkinWeightsPerVertex;");
        Line(" WORD nMaxSkinWeightsPerFace;");
        Line(" WORD nBones;");
        Line("}");
        Line("template VardaneNote {");
        Line(" <8d3a1c2e-55b0-4d6e-9a71-0c4f2b6e9d13>");
        Line(" STRING text;");
        Line(" [...]");
        Line("}");
    }

private:
    void Line(const std::string& text) {
        Bytes.append(size_t(depth_), ' ');
        Bytes += text;
        Bytes += '\n';
    }
    int depth_ = 0;
};

class BinaryEmitter final : public Emitter {
public:
    // Writes a name token for the template and, if present, one for the instance name, then the
    // opening token; End writes the matching closing token.
    void Begin(const std::string& templateName, const std::string& name) override {
        Name(templateName);
        if (!name.empty())
            Name(name);
        Token(0x0A);
    }
    void End() override { Token(0x0B); }
    // Writes a token, then the count, then each value as 32 bits.
    void Integers(const std::vector<uint32_t>& values) override {
        Token(6);
        Word32(uint32_t(values.size()));
        for (uint32_t value : values)
            Word32(value);
    }
    void Floats(const float* values, size_t count) override {
        Token(7);
        Word32(uint32_t(count));
        // Floats are copied raw, four bytes each, in the machine's byte order.
        Bytes.append(reinterpret_cast<const char*>(values), count * sizeof(float));
    }
    void String(const std::string& text) override {
        Token(2);
        // A length-prefixed string with no terminator byte, followed by a closing token.
        Word32(uint32_t(text.size()));
        Bytes += text;
        Token(0x14);
    }
    void Reference(const std::string& name) override {
        Token(0x0A);
        Name(name);
        Token(0x0B);
    }
    void TemplateDefinition() override {
        Token(0x1F);
        Name("VardaneNote");
        Token(0x0A);
        Token(5);
        Bytes.append(16, '\x5A');
        Token(0x31); // STRING
        Name("text");
        Token(0x14);
        Token(0x0E);
        Token(0x12);
        Token(0x12);
        Token(0x12);
        Token(0x0F);
        Token(0x0B);
    }

private:
    // Tokens take two bytes and words four, both in the machine's byte order.
    void Token(uint16_t token) { Bytes.append(reinterpret_cast<const char*>(&token), 2); }
    void Word32(uint32_t value) { Bytes.append(reinterpret_cast<const char*>(&value), 4); }
    void Name(const std::string& name) {
        Token(1);
        Word32(uint32_t(name.size()));
        Bytes += name;
    }
};

// Two quads become {2, 4, a, b, c, d, 4, e, f, g, h}: the face count, then each face's corner
// count and indices.
std::vector<uint32_t> Polygons(const std::vector<std::vector<uint32_t>>& faces) {
    std::vector<uint32_t> values{uint32_t(faces.size())};
    for (const auto& face : faces) {
        values.push_back(uint32_t(face.size()));
        values.insert(values.end(), face.begin(), face.end());
    }
    return values;
}

void WriteMaterial(Emitter& out, const XMaterial& material) {
    out.Begin("Material", "");
    // Writes diffuse RGBA, power, specular, then emissive. The texture block is written only for a
    // non-empty file name.
    out.Floats(material.Diffuse.data(), 4);
    out.Floats(&material.Power, 1);
    out.Floats(material.Specular.data(), 3);
    out.Floats(material.Emissive.data(), 3);
    if (!material.TextureFile.empty()) {
        out.Begin("TextureFilename", "");
        out.String(material.TextureFile);
        out.End();
    }
    out.End();
}

void WriteMesh(Emitter& out, const XSourceMesh& mesh) {
    out.Begin("Mesh", mesh.Name);
    // Positions are flattened x, y, z triples, so the vertex count is a third of their length.
    out.Integers({uint32_t(mesh.Positions.size() / 3)});
    out.Floats(mesh.Positions.data(), mesh.Positions.size());
    out.Integers(Polygons(mesh.Faces));
    // Each optional block is written only when its data is present. NormalFaces indexes Normals
    // once per face corner.
    if (!mesh.Normals.empty()) {
        out.Begin("MeshNormals", "");
        out.Integers({uint32_t(mesh.Normals.size() / 3)});
        out.Floats(mesh.Normals.data(), mesh.Normals.size());
        out.Integers(Polygons(mesh.NormalFaces));
        out.End();
    }
    if (!mesh.TexCoords.empty()) {
        out.Begin("MeshTextureCoords", "");
        out.Integers({uint32_t(mesh.TexCoords.size() / 2)});
        out.Floats(mesh.TexCoords.data(), mesh.TexCoords.size());
        out.End();
    }
    if (!mesh.Materials.empty()) {
        out.Begin("MeshMaterialList", "");
        // Writes the material count, the face-material count, then one material index per face.
        std::vector<uint32_t> list{uint32_t(mesh.Materials.size()), uint32_t(mesh.FaceMaterials.size())};
        list.insert(list.end(), mesh.FaceMaterials.begin(), mesh.FaceMaterials.end());
        out.Integers(list);
        for (const XMaterial& material : mesh.Materials)
            WriteMaterial(out, material);
        out.End();
    }
    if (!mesh.Skin.empty()) {
        out.Begin("XSkinMeshHeader", "");
        // Fills the three fields that the text template declares. The third field is the number of
        // SkinWeights blocks that follow.
        out.Integers({4, 12, uint32_t(mesh.Skin.size())});
        out.End();
    }
    for (const XSkinWeights& bone : mesh.Skin) {
        out.Begin("SkinWeights", "");
        out.String(bone.Bone);
        // Writes the bone name, the vertex count and its indices, one weight per vertex, then the
        // 16-float offset matrix.
        std::vector<uint32_t> vertices{uint32_t(bone.Vertices.size())};
        vertices.insert(vertices.end(), bone.Vertices.begin(), bone.Vertices.end());
        out.Integers(vertices);
        out.Floats(bone.Weights.data(), bone.Weights.size());
        out.Floats(bone.Offset.data(), 16);
        out.End();
    }
    out.End();
}

void WriteFrame(Emitter& out, const XSourceFrame& frame) {
    // The transform comes first, then the meshes, then the child frames recursively, so the
    // nesting in the file mirrors the tree.
    out.Begin("Frame", frame.Name);
    out.Begin("FrameTransformMatrix", "");
    out.Floats(frame.Transform.data(), 16);
    out.End();
    for (const XSourceMesh& mesh : frame.Meshes)
        WriteMesh(out, mesh);
    for (const XSourceFrame& child : frame.Children)
        WriteFrame(out, child);
    out.End();
}

template <size_t N>
void WriteKeys(Emitter& out, uint32_t type, const std::vector<std::pair<float, std::array<float, N>>>& keys) {
    // An empty key list writes nothing. Each key is written as its time truncated to an integer,
    // the value count N, then the N values.
    if (keys.empty())
        return;
    out.Begin("AnimationKey", "");
    out.Integers({type, uint32_t(keys.size())});
    for (const auto& [time, value] : keys) {
        out.Integers({uint32_t(time), uint32_t(N)});
        out.Floats(value.data(), N);
    }
    out.End();
}

void WriteAnimationSet(Emitter& out, const XAnimationSet& set) {
    out.Begin("AnimationSet", set.Name);
    for (const XAnimation& animation : set.Animations) {
        out.Begin("Animation", "");
        // The reference names the frame that this animation drives.
        out.Reference(animation.Frame);
        // The file holds rotations as w, x, y, z for column vectors: the conjugate of the row-vector rotation.
        std::vector<std::pair<float, std::array<float, 4>>> rotations;
        for (const auto& [time, q] : animation.RotationKeys)
            rotations.push_back({time, {q[3], -q[0], -q[1], -q[2]}});
        // Each key list is written with the type number it is given here; rotations go out only
        // after the conversion above.
        WriteKeys(out, 0, rotations);
        WriteKeys(out, 1, animation.ScaleKeys);
        WriteKeys(out, 2, animation.TranslationKeys);
        WriteKeys(out, 4, animation.MatrixKeys);
        out.Begin("AnimationOptions", "");
        // Looped is written as 0 and a one-shot animation as 1. The second value is always 1.
        out.Integers({animation.Looped ? 0u : 1u, 1u});
        out.End();
        out.End();
    }
    out.End();
}

// Blocks of at most 32 KiB, each deflated on its own.
std::string Compress(const std::string& body) {
    std::string out;
    // The leading count is the body size plus 16, the length of the "xof 0303" + format + "0032"
    // header that WriteXFile puts in front.
    const uint32_t total = uint32_t(body.size() + 16);
    out.append(reinterpret_cast<const char*>(&total), 4);
    // For example, a 70000-byte body is split into blocks of 32768, 32768 and 4464 bytes.
    for (size_t at = 0; at < body.size(); at += 0x8000) {
        const size_t length = std::min<size_t>(0x8000, body.size() - at);
        // The buffer holds more than the worst-case deflate size, so one Z_FINISH call finishes
        // the block.
        std::string packed(compressBound(uLong(length)) + 64, '\0');
        z_stream stream{};
        // Negative window bits give raw deflate with no zlib header or trailer. A fresh stream per
        // block lets each block decode on its own.
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + at));
        stream.avail_in = uInt(length);
        stream.next_out = reinterpret_cast<Bytef*>(packed.data());
        stream.avail_out = uInt(packed.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
            throw std::runtime_error("deflate failed");
        packed.resize(stream.total_out);
        deflateEnd(&stream);
        // Both values fit in 16 bits, since a block holds at most 0x8000 bytes. The packed size
        // includes the two "CK" bytes written before the data.
        const uint16_t expanded = uint16_t(length), packedSize = uint16_t(packed.size() + 2);
        out.append(reinterpret_cast<const char*>(&expanded), 2);
        out.append(reinterpret_cast<const char*>(&packedSize), 2);
        out += "CK";
        out += packed;
    }
    return out;
}

} // namespace

std::string WriteXFile(const XSourceFile& source, XEncoding encoding) {
    // Both binary encodings use BinaryEmitter; compressed text still goes through TextEmitter.
    const bool binary = encoding == XEncoding::Binary || encoding == XEncoding::CompressedBinary;
    std::unique_ptr<Emitter> out;
    if (binary)
        out = std::make_unique<BinaryEmitter>();
    else
        out = std::make_unique<TextEmitter>();
    out->TemplateDefinition();
    out->Begin("Header", "");
    out->Integers({1, 0, 1});
    out->End();
    // The note holds a string and an empty nested frame. Its template is declared open ("[...]"),
    // which allows the child block. The frame sits inside the note, not at the top level where
    // WriteFrame puts the model's frames.
    out->Begin("VardaneNote", "");
    out->String("written by make_content");
    out->Begin("Frame", "NotAFrameOfTheModel");
    out->End();
    out->End();
    out->Begin("AnimTicksPerSecond", "");
    out->Integers({source.TicksPerSecond});
    out->End();
    for (const XSourceFrame& frame : source.Frames)
        WriteFrame(*out, frame);
    for (const XAnimationSet& set : source.AnimationSets)
        WriteAnimationSet(*out, set);
    // Indexed by the enum's numeric value, so this array's order must follow the enumerators'
    // order.
    static const char* const formats[] = {"txt ", "bin ", "tzip", "bzip"};
    const std::string header = std::string("xof 0303") + formats[int(encoding)] + "0032";
    // Text and Binary return the header and body as written; the other encodings compress the body
    // after the header.
    if (encoding == XEncoding::Text || encoding == XEncoding::Binary)
        return header + out->Bytes;
    return header + Compress(out->Bytes);
}
