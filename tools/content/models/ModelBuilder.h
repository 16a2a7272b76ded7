// Building the roster's static models out of boxes, slanted boxes and prisms, textured from one atlas image of
// paint cells: each face takes the inside of its cell, so that one .jxo (which holds one image) shows many colours.
#pragma once

#include "tools/content/models/Faction.h"
#include "tools/content/models/JxoWriter.h"
#include "tools/content/models/LwoWriter.h"
#include "tools/content/models/XFileWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Point3 = std::array<float, 3>;

// The cells of the atlas, four by four.
enum class Paint : uint32_t {
    Olive,
    DarkOlive,
    Rubber,
    Steel,
    Glass,
    Canvas,
    Concrete,
    Red,
    White,
    Wood,
    Sand,
    Brick,
    Roof,
    Bark,
    Needles,
    Stone,
};
constexpr uint32_t AtlasCells = 4;
// The atlas image's side in texels and the seed of its mottle.
constexpr uint32_t AtlasSize = 128, AtlasSeed = 31;

class ModelBuilder {
public:
    // A box between two corners.
    ModelBuilder& Box(const Point3& min, const Point3& max, Paint paint);
    // A box whose top face is narrowed toward its centre by `inset` along x and z (a turret, a roof's base).
    ModelBuilder& Tapered(const Point3& min, const Point3& max, float insetX, float insetZ, Paint paint);
    // A closed prism of `sides` around an axis (0 x, 1 y, 2 z) from `from` to `to` along that axis through the centre.
    ModelBuilder& Prism(int axis, const Point3& centre, float radius, float from, float to, int sides, Paint paint);
    // A cone (a pyramid of `sides`) around the y axis from a base radius at `base` to its tip at `tip`.
    ModelBuilder& Cone(const Point3& centre, float radius, float base, float tip, int sides, Paint paint);
    // A gable roof over the box's footprint along z, its ridge at `ridge`.
    ModelBuilder& Gable(const Point3& min, const Point3& max, float ridge, Paint paint);
    // Every face of the other model, moved by the offset.
    ModelBuilder& Append(const ModelBuilder& other, const Point3& offset);
    // A convex polygon, its corners counter-clockwise seen from outside, with its own normal.
    ModelBuilder& Polygon(const std::vector<Point3>& corners, Paint paint);

    uint32_t TriangleCount() const { return uint32_t(Triangles.size() / 3); }
    // The model textured by the named atlas image.
    JxoSource Jxo(const std::string& image) const;
    // The same as a mesh of a .x model under that name, with one material textured by the named atlas image.
    XSourceMesh XMesh(const std::string& name, const std::string& image) const;
    // The same as one LightWave layer of triangles with the atlas's UV map, on one surface textured by the image.
    LwoSource Lwo(const std::string& image) const;

private:
    std::vector<float> Points, Normals, TexCoords;
    std::vector<int32_t> Triangles;
};

// The atlas as the .jxo models find it ("Textures/paint_atlas.dds" with flat normal and specular maps), as the
// LightWave objects do ("Textures/Objects/paint_atlas.dds") and as the .x models do ("Textures/Anim/paint_atlas.dds"),
// its scorched twin "paint_atlas_burned.dds" and Veved's "paint_atlas_veved.dds" in each.
std::vector<std::pair<std::string, std::string>> PaintAtlasFiles();
// The atlas image of the paint cells, `size` texels square, with a mottle of noise in each cell; the faction's own
// camouflage in the olive, dark olive, canvas and sand cells.
std::vector<uint32_t> PaintAtlas(uint32_t size, uint32_t seed, Faction faction = Faction::Vardane);
// The same atlas scorched: darkened to soot with rust and ash in patches, for the burned looks.
std::vector<uint32_t> ScorchedAtlas(uint32_t size, uint32_t seed);
