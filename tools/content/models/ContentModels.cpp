/*
 * Builds the content models from axis-aligned boxes. Each box face gets four points of its own
 * with the face normal and a texture square, and two triangles, and every triangle uses one
 * material on one image. The LightWave builders first build the .jxo form and then copy chosen
 * triangles into layers through LayerOf, so both forms share one geometry and texture mapping.
 */
#include "tools/content/models/ContentModels.h"

#include <array>
#include <utility>
#include <vector>

namespace {

// AddQuad scales each axis by the box's half size, so a face lies on the box only when U and V are
// square to Normal.
struct Face {
    std::array<float, 3> Normal, U, V; // the face's normal and the directions of its texture axes
};

using Triple = std::array<float, 3>;

// One face of a box around the centre whose half sizes along x, y and z are `half`.
void AddQuad(JxoSource& model, const Triple& centre, const Face& face, const Triple& half, float tiles) {
    int32_t first = int32_t(model.Points.size() / 3);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
        for (int axis = 0; axis < 3; ++axis) {
            // Each corner is the centre pushed out by the normal and by ±1 along U and V, each
            // axis scaled by half; face +x of a box of half (1, 2, 3) at the origin puts corner
            // (1, 1) at (1, 2, 3).
            model.Points.push_back(
                centre[axis] + half[axis] * (face.Normal[axis] + corner[0] * face.U[axis] + corner[1] * face.V[axis]));
            model.Normals.push_back(face.Normal[axis]);
        }
        // Corner -1 maps to 0 and +1 maps to tiles, so tiles 4 repeats the image four times each
        // way.
        model.TexCoords.push_back(tiles * (corner[0] + 1) / 2);
        model.TexCoords.push_back(tiles * (corner[1] + 1) / 2);
    }
    // Counter-clockwise seen from outside.
    for (int32_t index : {0, 2, 1, 0, 3, 2})
        model.Triangles.push_back(first + index);
}

// The six faces of a box, each with its own texture square.
void AddBox(JxoSource& model, const Triple& centre, const Triple& half) {
    // Faces go +x, -x, +y, -y, +z, -z; face k gives triangles 2k and 2k + 1, which the crate's
    // surface list counts on.
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& face : faces)
        AddQuad(model, centre, face, half, 1);
}

// Boxes (centre, half sizes) in one material textured by the one image.
JxoSource BoxesModel(const std::vector<std::pair<Triple, Triple>>& boxes, const std::string& image) {
    JxoSource model;
    for (const auto& [centre, half] : boxes)
        AddBox(model, centre, half);
    model.TriangleMaterials.assign(model.Triangles.size() / 3, 0);
    model.MaterialImages = {0};
    model.Images = {image};
    return model;
}

} // namespace

JxoSource CubeModel(float edge, const std::string& image) {
    // Raised by half the edge, the cube spans y from 0 to edge: edge 2 gives centre (0, 1, 0).
    return BoxesModel({{{0, edge / 2, 0}, {edge / 2, edge / 2, edge / 2}}}, image);
}

JxoSource GroundModel(float size, float tiles, const std::string& image) {
    JxoSource model;
    const float half = size / 2;
    // The centre sits half below y = 0 because AddQuad pushes it half out along the +y normal,
    // which lands the square at y = 0.
    AddQuad(model, {0, -half, 0}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {half, half, half}, tiles);
    model.TriangleMaterials.assign(model.Triangles.size() / 3, 0);
    model.MaterialImages = {0};
    model.Images = {image};
    return model;
}

JxoSource SoldierModel(const std::string& image) {
    // The boxes reach from y = 0 up to the top one's 1.82 + 0.18 = 2.0.
    return BoxesModel({{{-0.16f, 0.45f, 0}, {0.11f, 0.45f, 0.13f}},
                       {{0.16f, 0.45f, 0}, {0.11f, 0.45f, 0.13f}},
                       {{0, 1.25f, 0}, {0.32f, 0.37f, 0.2f}},
                       {{0, 1.82f, 0}, {0.16f, 0.18f, 0.16f}},
                       {{0.38f, 1.2f, 0.3f}, {0.05f, 0.05f, 0.5f}}},
                      image);
}

JxoSource TankModel(const std::string& image) {
    return BoxesModel({{{0, 0.75f, 0}, {1.3f, 0.45f, 2.4f}},
                       {{-1.3f, 0.4f, 0}, {0.25f, 0.4f, 2.5f}},
                       {{1.3f, 0.4f, 0}, {0.25f, 0.4f, 2.5f}},
                       {{0, 1.5f, -0.3f}, {0.85f, 0.32f, 1.0f}},
                       {{0, 1.55f, 1.8f}, {0.12f, 0.12f, 1.2f}}},
                      image);
}

namespace {

// A layer of the given triangles of a .jxo source, with their points and texture coordinates in first-use order.
LwoLayerSource LayerOf(const JxoSource& model, const std::vector<size_t>& triangles, const std::string& uvMap) {
    LwoLayerSource layer;
    layer.UvMapName = uvMap;
    // placed maps each source point to its layer index and holds -1 until the point is first used,
    // so a point shared by chosen triangles is copied once and points no chosen triangle uses are
    // left out.
    std::vector<int64_t> placed(model.Points.size() / 3, -1);
    for (size_t t : triangles) {
        std::vector<uint32_t> polygon;
        for (size_t c = 0; c < 3; ++c) {
            const auto point = size_t(model.Triangles[t * 3 + c]);
            if (placed[point] < 0) {
                // Triangle {0, 2, 1} into an empty layer turns source points 0, 2, 1 into layer
                // points 0, 1, 2 and the polygon {0, 1, 2}.
                placed[point] = int64_t(layer.Points.size() / 3);
                layer.Points.insert(layer.Points.end(), model.Points.begin() + long(point * 3),
                                    model.Points.begin() + long(point * 3 + 3));
                layer.Uvs.insert(layer.Uvs.end(), model.TexCoords.begin() + long(point * 2),
                                 model.TexCoords.begin() + long(point * 2 + 2));
            }
            polygon.push_back(uint32_t(placed[point]));
        }
        layer.Polygons.push_back(polygon);
    }
    return layer;
}

// 89.5 degrees in radians, just under the cube's right-angled edges.
constexpr float SmoothingAngle = 89.5f * 3.14159265f / 180.0f;

} // namespace

LwoSource LwoCrateModel(float edge, const std::string& image) {
    const JxoSource cube = CubeModel(edge, image);
    std::vector<size_t> triangles(cube.Triangles.size() / 3);
    for (size_t t = 0; t < triangles.size(); ++t)
        triangles[t] = t;
    LwoSource model;
    model.Layers.push_back(LayerOf(cube, triangles, "Crate UV"));
    // The third face of the cube is its top.
    model.Layers[0].PolygonSurfaces = {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    // Surface 0 smooths at SmoothingAngle and surface 1 has angle 0; both take clip 1, the first
    // image, through "Crate UV".
    model.Surfaces = {{"Crate", SmoothingAngle, 1, "Crate UV"}, {"Lid", 0.0f, 1, "Crate UV"}};
    model.Images = {image};
    return model;
}

LwoSource LwoGroundModel(float size, float tiles, const std::string& image) {
    const JxoSource ground = GroundModel(size, tiles, image);
    LwoSource model;
    // Ground triangles 0 and 1 go to layers 0 and 1, each layer holding only its triangle's three
    // points.
    model.Layers = {LayerOf(ground, {0}, "Ground UV"), LayerOf(ground, {1}, "Ground UV")};
    model.Surfaces = {{"Ground", 0.0f, 1, "Ground UV"}};
    model.Images = {image};
    return model;
}

LwoSource LwoMarkerModel(float x, float z, float size, const std::string& image) {
    LwoLayerSource layer;
    const float h = size / 2;
    layer.Points = {x - h, 0, z - h, x + h, 0, z - h, x + h, 0, z + h, x - h, 0, z + h, x, size, z};
    // Each side seen from outside, the apex last.
    layer.Polygons = {{0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}};
    LwoSource model;
    model.Layers.push_back(layer);
    // The layer has no Uvs, so WriteLwo2 writes no VMAP for it, and the surface's UV map name is
    // empty.
    model.Surfaces = {{"Marker", SmoothingAngle, 1, ""}};
    model.Images = {image};
    return model;
}
