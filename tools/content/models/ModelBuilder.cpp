/*
 * Builds painted low-poly models by appending flat faces to shared point, normal, texture and
 * triangle arrays, and makes the atlases those faces sample. Each shape method goes through
 * Polygon, which gives every face points of its own with one normal, fits the face into the inside
 * of its paint's atlas cell and fans it into triangles. Methods return the builder so calls chain;
 * Append merges another builder at an offset, and Jxo, XMesh and Lwo copy the arrays into each
 * file form. PaintAtlas lays the paint cells out in rows, and ScorchedAtlas derives the burned
 * atlas from it.
 */
#include "tools/content/models/ModelBuilder.h"

#include "tools/content/art/DdsWriter.h"
#include "tools/content/art/TerrainTextures.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float ModelTurn = 6.2831853f;

Point3 Minus(const Point3& a, const Point3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Point3 Cross(const Point3& a, const Point3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float Dot(const Point3& a, const Point3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Point3 Normalised(const Point3& a) {
    const float length = std::sqrt(Dot(a, a));
    // A zero-length vector, as from three corners in a line, gets straight up as its normal.
    return length > 0 ? Point3{a[0] / length, a[1] / length, a[2] / length} : Point3{0, 1, 0};
}

// The colours of the paint cells, in the order of the Paint enumeration, as 0xRRGGBB with how strongly each mottles.
const std::pair<uint32_t, float> PaintColours[AtlasCells * AtlasCells] = {
    {0x56613A, 0.18f}, {0x3C4429, 0.2f},  {0x1E1E1C, 0.25f}, {0x5C5F5E, 0.15f}, {0x23323F, 0.1f}, {0x8C7F5A, 0.22f},
    {0x8E8C84, 0.2f},  {0xA82020, 0.08f}, {0xDCDCD2, 0.05f}, {0x6E4C2C, 0.3f},  {0xB09A6A, 0.2f}, {0x8A4A34, 0.35f},
    {0x5A3A30, 0.25f}, {0x4A3524, 0.35f}, {0x2A4A26, 0.4f},  {0x7A7770, 0.35f},
};

// Veved's slate-grey camouflage in the cells of the army paint; the other cells are the same for both sides.
std::pair<uint32_t, float> VevedPaint(Paint paint) {
    // Only the four army cells change; any other paint reads the shared table at its enum value.
    switch (paint) {
    case Paint::Olive:
        return {0x5C6670, 0.2f};
    case Paint::DarkOlive:
        return {0x383E46, 0.22f};
    case Paint::Canvas:
        return {0x76787A, 0.2f};
    case Paint::Sand:
        return {0x9098A0, 0.18f};
    default:
        return PaintColours[uint32_t(paint)];
    }
}

// Scales each of the low three bytes, clamps it to 0–255 and sets the top byte to 0xFF: 0x56613A
// by 1.1 gives 94, 106 and 63, so 0xFF5E6A3F.
uint32_t Shade(uint32_t rgb, float factor) {
    uint32_t out = 0xFF000000u;
    for (int channel = 0; channel < 3; ++channel) {
        const float v = float((rgb >> (8 * channel)) & 0xFF) * factor;
        out |= uint32_t(std::clamp(v, 0.0f, 255.0f)) << (8 * channel);
    }
    return out;
}

} // namespace

ModelBuilder& ModelBuilder::Polygon(const std::vector<Point3>& corners, Paint paint) {
    // The normal follows the first three corners by the right-hand rule, so corners go
    // counter-clockwise seen from outside, and the face should be flat and convex for the fan
    // below.
    const Point3 normal = Normalised(Cross(Minus(corners[1], corners[0]), Minus(corners[2], corners[0])));
    // Texture axes across the face, the corners scaled into the inside of the paint's cell.
    const Point3 u = Normalised(std::fabs(normal[1]) > 0.9f ? Point3{1, 0, 0} : Cross({0, 1, 0}, normal));
    // v = normal × u completes the frame; a face within about 26° of level uses x for u, because
    // up × normal would be near zero there.
    const Point3 v = Cross(normal, u);
    float minU = 1e9f, maxU = -1e9f, minV = 1e9f, maxV = -1e9f;
    for (const Point3& c : corners) {
        minU = std::min(minU, Dot(c, u));
        maxU = std::max(maxU, Dot(c, u));
        minV = std::min(minV, Dot(c, v));
        maxV = std::max(maxV, Dot(c, v));
    }
    const uint32_t cell = uint32_t(paint);
    // A 15% inset on each side keeps samples off the cell borders. With AtlasCells 4, cells are
    // 0.25 wide, the inset is 0.0375 and the span 0.175, so cell 6 (column 2, row 1) gets u 0.5375
    // to 0.7125 and v 0.2875 to 0.4625.
    const float cellSize = 1.0f / float(AtlasCells), inset = cellSize * 0.15f;
    const float left = float(cell % AtlasCells) * cellSize + inset, top = float(cell / AtlasCells) * cellSize + inset;
    const float span = cellSize - 2 * inset;
    const uint32_t first = uint32_t(Points.size() / 3);
    std::vector<uint32_t> polygon;
    for (const Point3& c : corners) {
        Points.insert(Points.end(), c.begin(), c.end());
        Normals.insert(Normals.end(), normal.begin(), normal.end());
        // The 1e-6 floor avoids dividing by zero for a face with no extent along an axis; that
        // face's corners then all take the cell's left or top edge.
        TexCoords.push_back(left + span * (Dot(c, u) - minU) / std::max(maxU - minU, 1e-6f));
        TexCoords.push_back(top + span * (Dot(c, v) - minV) / std::max(maxV - minV, 1e-6f));
        polygon.push_back(first + uint32_t(polygon.size()));
    }
    // A fan from corner 0: n corners give n - 2 triangles, so a quad gives (0, 1, 2) and (0, 2,
    // 3).
    for (size_t i = 1; i + 1 < polygon.size(); ++i)
        Triangles.insert(Triangles.end(), {int32_t(polygon[0]), int32_t(polygon[i]), int32_t(polygon[i + 1])});
    return *this;
}

ModelBuilder& ModelBuilder::Tapered(const Point3& min, const Point3& max, float insetX, float insetZ, Paint paint) {
    const float x0 = min[0], x1 = max[0], y0 = min[1], y1 = max[1], z0 = min[2], z1 = max[2];
    const float tx0 = x0 + insetX, tx1 = x1 - insetX, tz0 = z0 + insetZ, tz1 = z1 - insetZ;
    // Bottom corners b, top corners t, each listed counter-clockwise seen from outside.
    const Point3 b[4] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}};
    const Point3 t[4] = {{tx0, y1, tz0}, {tx1, y1, tz0}, {tx1, y1, tz1}, {tx0, y1, tz1}};
    // The top is listed in reverse so its normal points up, and the bottom forward so its normal
    // points down.
    Polygon({t[0], t[3], t[2], t[1]}, paint);
    Polygon({b[0], b[1], b[2], b[3]}, paint);
    for (int side = 0; side < 4; ++side) {
        const int next = (side + 1) % 4;
        Polygon({b[side], t[side], t[next], b[next]}, paint);
    }
    return *this;
}

ModelBuilder& ModelBuilder::Box(const Point3& min, const Point3& max, Paint paint) {
    return Tapered(min, max, 0, 0, paint);
}

ModelBuilder& ModelBuilder::Prism(int axis, const Point3& centre, float radius, float from, float to, int sides,
                                  Paint paint) {
    // Ring corners in the plane across the axis: a and b are the other two axes, in right-handed turn about it.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    const auto corner = [&](int i, float along) {
        Point3 p = centre;
        // The half step puts a four-sided prism's corners at 45°, 135°, 225° and 315°, so its flat
        // sides face along a and b.
        const float angle = ModelTurn * (float(i) + 0.5f) / float(sides);
        p[size_t(a)] += radius * std::cos(angle);
        p[size_t(b)] += radius * std::sin(angle);
        p[size_t(axis)] = along;
        return p;
    };
    // The near cap's ring runs backward and the far cap's forward, so the two caps face away from
    // each other.
    std::vector<Point3> near, far;
    for (int i = 0; i < sides; ++i) {
        Polygon({corner(i, from), corner(i + 1, from), corner(i + 1, to), corner(i, to)}, paint);
        near.push_back(corner(sides - 1 - i, from));
        far.push_back(corner(i, to));
    }
    Polygon(near, paint);
    Polygon(far, paint);
    return *this;
}

ModelBuilder& ModelBuilder::Cone(const Point3& centre, float radius, float base, float tip, int sides, Paint paint) {
    const auto corner = [&](int i) {
        const float angle = ModelTurn * (float(i) + 0.5f) / float(sides);
        // Corners turn from +x toward -z as i rises, the order that makes each side triangle with
        // the apex face outward.
        return Point3{centre[0] + radius * std::cos(angle), base, centre[2] - radius * std::sin(angle)};
    };
    const Point3 apex{centre[0], tip, centre[2]};
    std::vector<Point3> bottom;
    for (int i = 0; i < sides; ++i) {
        Polygon({corner(i), corner(i + 1), apex}, paint);
        bottom.push_back(corner(sides - 1 - i));
    }
    Polygon(bottom, paint);
    return *this;
}

ModelBuilder& ModelBuilder::Gable(const Point3& min, const Point3& max, float ridge, Paint paint) {
    const float x0 = min[0], x1 = max[0], xm = (x0 + x1) / 2, y = min[1], z0 = min[2], z1 = max[2];
    // Roof slopes run from the eaves at y = min[1] on x0 and x1 up to the ridge at the middle x.
    Polygon({{x0, y, z1}, {xm, ridge, z1}, {xm, ridge, z0}, {x0, y, z0}}, paint);
    Polygon({{x1, y, z0}, {xm, ridge, z0}, {xm, ridge, z1}, {x1, y, z1}}, paint);
    // Triangular ends at z0 and z1, each wound to face outward.
    Polygon({{xm, ridge, z0}, {x1, y, z0}, {x0, y, z0}}, paint);
    Polygon({{xm, ridge, z1}, {x0, y, z1}, {x1, y, z1}}, paint);
    return *this;
}

JxoSource ModelBuilder::Jxo(const std::string& image) const {
    JxoSource model;
    model.Points = Points;
    model.Normals = Normals;
    model.TexCoords = TexCoords;
    // The file's V runs upward.
    for (size_t i = 1; i < model.TexCoords.size(); i += 2)
        model.TexCoords[i] = 1.0f - model.TexCoords[i];
    model.Triangles = Triangles;
    // Every triangle takes material 0, whose image is the one named.
    model.TriangleMaterials.assign(Triangles.size() / 3, 0);
    model.MaterialImages = {0};
    model.Images = {image};
    return model;
}

ModelBuilder& ModelBuilder::Append(const ModelBuilder& other, const Point3& offset) {
    const int32_t first = int32_t(Points.size() / 3);
    for (size_t i = 0; i < other.Points.size(); ++i)
        Points.push_back(other.Points[i] + offset[i % 3]);
    Normals.insert(Normals.end(), other.Normals.begin(), other.Normals.end());
    TexCoords.insert(TexCoords.end(), other.TexCoords.begin(), other.TexCoords.end());
    for (int32_t corner : other.Triangles)
        Triangles.push_back(first + corner);
    return *this;
}

XSourceMesh ModelBuilder::XMesh(const std::string& name, const std::string& image) const {
    XSourceMesh mesh;
    mesh.Name = name;
    mesh.Positions = Points;
    mesh.Normals = Normals;
    mesh.TexCoords = TexCoords;
    // Faces and normal faces share indices because each point has its own normal; V is kept as
    // built, unlike in Jxo and Lwo.
    for (size_t t = 0; t + 2 < Triangles.size(); t += 3) {
        const std::vector<uint32_t> corners = {uint32_t(Triangles[t]), uint32_t(Triangles[t + 1]),
                                               uint32_t(Triangles[t + 2])};
        mesh.Faces.push_back(corners);
        mesh.NormalFaces.push_back(corners);
        mesh.FaceMaterials.push_back(0);
    }
    XMaterial paint;
    paint.Diffuse = {1, 1, 1, 1};
    paint.Power = 10;
    paint.Specular = {0.15f, 0.15f, 0.15f};
    paint.TextureFile = image;
    mesh.Materials = {paint};
    return mesh;
}

LwoSource ModelBuilder::Lwo(const std::string& image) const {
    LwoLayerSource layer;
    layer.Points = Points;
    layer.UvMapName = "Atlas";
    layer.Uvs = TexCoords;
    for (size_t i = 1; i < layer.Uvs.size(); i += 2)
        layer.Uvs[i] = 1.0f - layer.Uvs[i];
    // Triangles, as the importer takes them, with their corners in the order the .jxo models give them.
    for (size_t t = 0; t + 2 < Triangles.size(); t += 3)
        layer.Polygons.push_back({uint32_t(Triangles[t]), uint32_t(Triangles[t + 1]), uint32_t(Triangles[t + 2])});
    LwoSource model;
    model.Layers.push_back(layer);
    // One faceted surface, with smoothing 0, on clip 1 through the "Atlas" UV map.
    model.Surfaces = {{"Atlas", 0.0f, 1, "Atlas"}};
    model.Images = {image};
    return model;
}

// Each cell is size / AtlasCells pixels wide; pixel (x, y) takes paint (y / cell) · AtlasCells + x
// / cell, so with size 256 and 4 cells a side, pixel (130, 70) is in cell 6.
std::vector<uint32_t> PaintAtlas(uint32_t size, uint32_t seed, Faction faction) {
    const std::vector<float> noise = TilingNoise(size, 8, 3, seed);
    const uint32_t cell = size / AtlasCells;
    std::vector<uint32_t> pixels(size_t(size) * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const uint32_t paint = (y / cell) * AtlasCells + x / cell;
            const auto& [colour, mottle] = faction == Faction::Veved ? VevedPaint(Paint(paint)) : PaintColours[paint];
            const float n = noise[size_t(y) * size + x];
            // The factor is 1 + mottle · 2(n - 0.5): n = 0.5 keeps the colour, and n = 0.75 with
            // mottle 0.2 gives 1.1.
            pixels[size_t(y) * size + x] = Shade(colour, 1.0f + mottle * (n - 0.5f) * 2.0f);
        }
    return pixels;
}

std::vector<uint32_t> ScorchedAtlas(uint32_t size, uint32_t seed) {
    const std::vector<uint32_t> paint = PaintAtlas(size, seed);
    // The size and seed match the paint atlas, so the pixels line up, while the patch noise takes
    // seed + 5 for a pattern of its own.
    const std::vector<float> patches = TilingNoise(size, 6, 4, seed + 5);
    std::vector<uint32_t> pixels(paint.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        const float p = patches[i];
        // Mostly soot; rust where the paint burned off, pale ash in the hottest spots.
        const uint32_t burned = p > 0.62f ? 0xFF5A2E18u : p < 0.3f ? 0xFF4A4744u : Shade(paint[i] & 0xFFFFFF, 0.25f);
        // Between 0.3 and 0.62 the paint drops to a quarter of its brightness; the alpha byte is
        // stripped first and Shade sets it again.
        pixels[i] = burned;
    }
    return pixels;
}

std::vector<std::pair<std::string, std::string>> PaintAtlasFiles() {
    const std::string paint = WriteDds(AtlasSize, AtlasSize, PaintAtlas(AtlasSize, AtlasSeed));
    const std::string burned = WriteDds(AtlasSize, AtlasSize, ScorchedAtlas(AtlasSize, AtlasSeed));
    // flat and dull are 4 × 4 images of one colour each, since both checker colours are equal.
    const std::string flat = WriteDds(4, 4, CheckerPixels(4, 4, 4, 0xFF8080FF, 0xFF8080FF));
    const std::string dull = WriteDds(4, 4, CheckerPixels(4, 4, 4, 0xFF303030, 0xFF303030));
    std::vector<std::pair<std::string, std::string>> files;
    const std::string veved = WriteDds(AtlasSize, AtlasSize, PaintAtlas(AtlasSize, AtlasSeed, Faction::Veved));
    // Three folders, three atlases and three files each give 27 entries: the image, its -norm and
    // its -spec.
    for (const char* folder : {"Textures/", "Textures/Objects/", "Textures/Anim/"})
        for (const auto& [name, image] :
             {std::pair{"paint_atlas", &paint}, {"paint_atlas_burned", &burned}, {"paint_atlas_veved", &veved}}) {
            const std::string stem = std::string(folder) + name;
            files.emplace_back(stem + ".dds", *image);
            files.emplace_back(stem + "-norm.dds", flat);
            files.emplace_back(stem + "-spec.dds", dull);
        }
    return files;
}
