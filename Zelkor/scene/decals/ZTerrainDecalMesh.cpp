// Building a terrain decal's mesh: the aligned grid between the corners or the 45-degree rectangle, each vertex on
// a terrain sample with the sample's normal and the texture and alpha texture laid by the decal's placement.
#include "Zelkor/scene/decals/ZTerrainDecal.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZTerrainDecalCache.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Corners beyond this are no map position; a mesh over them is not built.
constexpr float MaxMeshCoordinate = 4096.0f;
// The widest grid a decal builds, in columns or rows (the largest map is 512 units).
constexpr int32_t MaxSide = 2048;
// Pi / 180, turning the rotations given in degrees into radians.
constexpr float DegreesToRadians = 0.017453292f;
// Both tables are indexed by the texture quality clamped to 0..3 in MakePlacement, and only scale
// the texel-size mapping used when the size is locked.
constexpr float TextureFactor[4] = {1.0f, 1.0f, 0.5f, 0.25f};
constexpr float AlphaFactor[4] = {1.0f, 0.5f, 0.25f, 0.125f};

// Only x and z are checked; both must lie strictly inside ±4096, and the height is not looked at.
bool IsMeshPointUsable(const ZVector3& p) {
    return std::fabs(p.x) < MaxMeshCoordinate && std::fabs(p.z) < MaxMeshCoordinate;
}

// Maps a vertex's column and row to texture coordinates: scaled (stretched over the decal or at the texture's own
// texel size), turned about the decal's middle, whose image is the texture's middle, and moved by the offsets.
struct Placement {
    float ScaleU = 0.0f, ScaleV = 0.0f;
    float Cos = 1.0f, Sin = 0.0f;
    float MiddleU = 0.0f, MiddleV = 0.0f;
    float OffsetU = 0.0f, OffsetV = 0.0f;

    // With rotation 0 the angle is -180 degrees, so Cos is -1 and Sin about 0. On a 5-column
    // stretched grid, ScaleU is 0.25 and MiddleU is 0.5: column 0 gives su = -0.5 and u = 1,
    // column 4 gives u = 0, so the texture runs from u = 1 down to u = 0 across the columns.
    void Apply(float column, float row, float& u, float& v) const {
        const float su = column * ScaleU - MiddleU, sv = row * ScaleV - MiddleV;
        u = su * Cos - sv * Sin + 0.5f + OffsetU;
        v = su * Sin + sv * Cos + 0.5f + OffsetV;
    }
};

// Locked picks the texel-size mapping; NegateLocked flips that mapping's sign, and the alpha
// texture asks for it; Factors points at a four-entry quality table.
struct PlacementInput {
    const ZTexture* Texture;
    bool Locked;
    float Scaling;
    float Rotation;
    const float* Factors;
    bool NegateLocked;
};

Placement MakePlacement(const PlacementInput& in, int32_t columns, int32_t rows, bool hFlip, bool vFlip, float hOffset,
                        float vOffset) {
    Placement p;
    // The 180-degree shift means a Rotation of 0 still turns the texture half a turn about the
    // decal's middle.
    const float angle = (in.Rotation - 180.0f) * DegreesToRadians;
    p.Cos = std::cos(angle);
    p.Sin = std::sin(angle);
    p.OffsetU = hOffset;
    p.OffsetV = vOffset;
    // The texel-size mapping needs a texture with a positive width and height; without one it
    // falls back to stretching over the grid.
    if (in.Locked && in.Texture && in.Texture->GetWidth() > 0 && in.Texture->GetHeight() > 0) {
        const int32_t quality = std::clamp(ZelkorGetTextureQuality(), 0, 3);
        const float scaling = in.Scaling * in.Factors[quality] * (in.NegateLocked ? -1.0f : 1.0f);
        // For a 256-texel-wide texture, 256 x 0.03125 = 8, so at scaling 1 and factor 1 ScaleU is
        // 0.125 and the texture repeats every 8 columns.
        p.ScaleU = scaling / (static_cast<float>(in.Texture->GetWidth()) * 0.03125f);
        p.ScaleV = scaling / (static_cast<float>(in.Texture->GetHeight()) * 0.03125f);
    } else {
        // Stretches Scaling texture spans over the columns - 1 gaps; a single column gets 0 rather
        // than a division by zero.
        p.ScaleU = columns > 1 ? in.Scaling / static_cast<float>(columns - 1) : 0.0f;
        p.ScaleV = rows > 1 ? in.Scaling / static_cast<float>(rows - 1) : 0.0f;
    }
    // The flips negate the scales before the middles are derived from them, so the image is
    // mirrored about the decal's middle rather than shifted.
    if (hFlip)
        p.ScaleU = -p.ScaleU;
    if (vFlip)
        p.ScaleV = -p.ScaleV;
    // The middle is the scaled position of the grid's centre, so su and sv are zero there and the
    // centre maps to (0.5, 0.5) plus the offsets.
    p.MiddleU = p.ScaleU * static_cast<float>(columns - 1) * 0.5f;
    p.MiddleV = p.ScaleV * static_cast<float>(rows - 1) * 0.5f;
    return p;
}

float SampleHeight(const ZTerrain* terrain, int32_t x, int32_t z) {
    // Without a terrain every height is 0, which makes every normal (0, -1, 0).
    return terrain ? terrain->GetHeight(x, z) : 0.0f;
}

// The normal of the terrain sample's cell, pointing down as the decal shader expects.
ZVector3 SampleNormal(const ZTerrain* terrain, int32_t x, int32_t z) {
    const float h = SampleHeight(terrain, x, z);
    // Forward differences to the next samples in +x and +z; flat ground gives (0, -1, 0) before
    // normalising.
    ZVector3 n(SampleHeight(terrain, x + 1, z) - h, -1.0f, SampleHeight(terrain, x, z + 1) - h);
    n.Normalize();
    return n;
}

} // namespace

// Given records, the normals are read from them and their bytes copied unchanged; without them,
// normals come from the terrain and fresh records are written. The records must hold 20 bytes for
// each vertex of the grid. Corners outside the map, a grid narrower than 2 x 2, or a grid wider
// than MaxSide give a mesh with no vertices.
ZTerrainDecal::Mesh ZTerrainDecal::BuildAligned(const uint8_t* records) const {
    Mesh mesh;
    if (!IsMeshPointUsable(P0) || !IsMeshPointUsable(P1))
        return mesh;
    // The float corners are truncated toward zero to the terrain sample where the grid starts.
    mesh.X1 = static_cast<int32_t>(P0.x);
    mesh.Z1 = static_cast<int32_t>(P0.z);
    mesh.X2 = static_cast<int32_t>(P1.x);
    mesh.Z2 = static_cast<int32_t>(P1.z);
    // From P0.x = 10 to P1.x = 14 there are 5 columns; a P1 below P0 on either axis gives fewer
    // than 2, and the mesh is left empty.
    const int32_t columns = static_cast<int32_t>(P1.x - P0.x + 1.0f);
    const int32_t rows = static_cast<int32_t>(P1.z - P0.z + 1.0f);
    if (columns < 2 || rows < 2 || columns > MaxSide || rows > MaxSide)
        return mesh;
    // The record layout follows whether an alpha texture is set now, and records passed in are
    // read in that same layout.
    const bool withAlpha = Alpha != nullptr;
    const Placement texture = MakePlacement({Texture, SizeLocked, Scaling, Rotation, TextureFactor, false}, columns,
                                            rows, HFlip, VFlip, HOffset, VOffset);
    const Placement alpha = MakePlacement({Alpha, AlphaSizeLocked, AlphaScaling, AlphaRotation, AlphaFactor, true},
                                          columns, rows, HFlip, VFlip, HOffset, VOffset);
    const ZTerrain* terrain = Ground();
    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    mesh.Vertices.reserve(count);
    mesh.Records.resize(count * ZTERRAINDECAL_RECORD_SIZE);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            // Samples use the truncated start, while vertex positions below add c to the float
            // P0.x; the two agree when the corner is a whole number.
            const int32_t sx = mesh.X1 + c, sz = mesh.Z1 + r;
            // Vertices are made row by row, so the records lie in that same row-major order, 20
            // bytes per vertex.
            const size_t at = mesh.Vertices.size() * ZTERRAINDECAL_RECORD_SIZE;
            ZTerrainDecalRecord record;
            // Only the normal is taken from a stored record; the texture coordinates are always
            // recomputed from the placement.
            record.Normal = records ? ZReadTerrainDecalNormal(records + at, withAlpha) : SampleNormal(terrain, sx, sz);
            texture.Apply(static_cast<float>(c), static_cast<float>(r), record.U, record.V);
            // Without an alpha texture the alpha coordinates repeat the texture's.
            record.AlphaU = record.U;
            record.AlphaV = record.V;
            if (withAlpha)
                alpha.Apply(static_cast<float>(c), static_cast<float>(r), record.AlphaU, record.AlphaV);
            if (records)
                std::copy_n(records + at, ZTERRAINDECAL_RECORD_SIZE, mesh.Records.begin() + static_cast<long>(at));
            else
                ZWriteTerrainDecalRecord(record, withAlpha, mesh.Records.data() + at);
            // The vertex is lifted 0.001 above the sample's height so that it lies just over the
            // ground rather than at the same depth.
            mesh.Vertices.push_back({P0.x + static_cast<float>(c), SampleHeight(terrain, sx, sz) + 0.001f,
                                     P0.z + static_cast<float>(r), record.Normal.x, record.Normal.y, record.Normal.z,
                                     record.U, record.V, record.AlphaU, record.AlphaV});
        }
    // Each cell becomes two triangles; with 5 columns, cell (0, 0) gives a = 0 and b = 5, so the
    // indices are 0, 5, 1 and 1, 5, 6.
    mesh.Indices.reserve(static_cast<size_t>(columns - 1) * static_cast<size_t>(rows - 1) * 6);
    for (int32_t r = 0; r + 1 < rows; ++r)
        for (int32_t c = 0; c + 1 < columns; ++c) {
            const auto a = static_cast<uint32_t>(r * columns + c), b = a + static_cast<uint32_t>(columns);
            mesh.Indices.insert(mesh.Indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return mesh;
}

// Builds the 45-degree rectangle whose opposite corners are P0 and P1, on a lattice of corner
// points E(i, j) = (ox + j - i, oz + i + j) and square middles. X1..Z2 hold its bounding box even
// when no vertices are made.
ZTerrainDecal::Mesh ZTerrainDecal::BuildRotated() const {
    Mesh mesh;
    if (!IsMeshPointUsable(P0) || !IsMeshPointUsable(P1))
        return mesh;
    ZVector3 p1 = P1;
    // The other two corners are whole only when the x and z distances add up to an even number, so
    // an odd sum moves p1 one unit along z.
    if ((static_cast<int32_t>(std::fabs(p1.z - P0.z)) + static_cast<int32_t>(std::fabs(p1.x - P0.x))) % 2 != 0)
        p1.z += 1.0f;
    const float cx = (P0.x + p1.x) * 0.5f, cz = (P0.z + p1.z) * 0.5f;
    // q1 and q2 are P0 and p1 turned 90 degrees about the centre. For P0 = (0, 0) and P1 = (2, 4),
    // the centre is (1, 2), q1 = (-1, 1) and q2 = (3, 3).
    const ZVector2 q1(cx + (P0.z - cz), cz + (P0.x - cx)), q2(cx + (p1.z - cz), cz + (p1.x - cx));
    mesh.X1 = static_cast<int32_t>(std::min({P0.x, p1.x, q1.x, q2.x}));
    mesh.Z1 = static_cast<int32_t>(std::min({P0.z, p1.z, q1.y, q2.y}));
    mesh.X2 = static_cast<int32_t>(std::max({P0.x, p1.x, q1.x, q2.x}));
    mesh.Z2 = static_cast<int32_t>(std::max({P0.z, p1.z, q1.y, q2.y}));
    // In that example a = 1 step along (-1, +1) from P0 to q1 and b = 3 steps along (+1, +1) from
    // P0 to q2, so E(1, 3) = (2, 4) is p1. A negative a, a b of 0 or less, or a + b above MaxSide
    // leaves no vertices.
    const auto a = static_cast<int32_t>(q1.y - P0.z), b = static_cast<int32_t>(q2.x - P0.x);
    if (a < 0 || b <= 0 || a + b > MaxSide)
        return mesh;
    // The lattice of whole points: corners E(i, j) of the turned unit squares and their middles D(i, j), with one
    // extra middle beyond each long side, so that every row of vertices runs over whole columns.
    const auto ox = static_cast<int32_t>(P0.x), oz = static_cast<int32_t>(P0.z);
    // Corners and middles lie at z from oz to oz + a + b and at x from ox - a to ox + b, so this
    // grid of slots covers them all.
    const int32_t rows = a + b + 1;
    const int32_t minX = ox - a, width = a + b + 2;
    // A slot holds -1 where no vertex goes, 0 once a lattice point is marked as used, and later
    // the vertex's number.
    std::vector<int32_t> number(static_cast<size_t>(rows) * static_cast<size_t>(width), -1);
    auto slot = [&](int32_t x, int32_t z) -> int32_t& {
        return number[static_cast<size_t>(z - oz) * static_cast<size_t>(width) + static_cast<size_t>(x - minX)];
    };
    for (int32_t i = 0; i <= a; ++i)
        for (int32_t j = 0; j <= b; ++j)
            slot(ox + j - i, oz + i + j) = 0;
    // D(i, j) sits one unit above E(i, j) in z, the centre of the turned square E(i, j), E(i + 1,
    // j), E(i + 1, j + 1), E(i, j + 1); i = -1 and i = a give the extra middles outside the two
    // long sides.
    for (int32_t i = -1; i <= a; ++i)
        for (int32_t j = 0; j < b; ++j)
            slot(ox + j - i, oz + i + j + 1) = 0;
    // The placement spans the bounding box, so the texture's middle falls at the box's middle.
    const int32_t columns = mesh.X2 - mesh.X1 + 1, rowCount = mesh.Z2 - mesh.Z1 + 1;
    const Placement texture = MakePlacement({Texture, SizeLocked, Scaling, Rotation, TextureFactor, false}, columns,
                                            rowCount, HFlip, VFlip, HOffset, VOffset);
    const Placement alpha = MakePlacement({Alpha, AlphaSizeLocked, AlphaScaling, AlphaRotation, AlphaFactor, true},
                                          columns, rowCount, HFlip, VFlip, HOffset, VOffset);
    const ZTerrain* terrain = Ground();
    const bool withAlpha = Alpha != nullptr;
    // Numbering walks z, then x, so vertex numbers grow row by row; the band sort at the end
    // relies on this.
    for (int32_t z = oz; z < oz + rows; ++z)
        for (int32_t x = minX; x < minX + width; ++x) {
            if (slot(x, z) < 0)
                continue;
            slot(x, z) = static_cast<int32_t>(mesh.Vertices.size());
            // Texture columns and rows are counted from the bounding box's corner, not from P0.
            const auto c = static_cast<float>(x - mesh.X1), r = static_cast<float>(z - mesh.Z1);
            ZTerrainDecalRecord record;
            record.Normal = SampleNormal(terrain, x, z);
            texture.Apply(c, r, record.U, record.V);
            record.AlphaU = record.U;
            record.AlphaV = record.V;
            if (withAlpha)
                alpha.Apply(c, r, record.AlphaU, record.AlphaV);
            mesh.Vertices.push_back({static_cast<float>(x), SampleHeight(terrain, x, z) + 0.001f, static_cast<float>(z),
                                     record.Normal.x, record.Normal.y, record.Normal.z, record.U, record.V,
                                     record.AlphaU, record.AlphaV});
        }
    auto corner = [&](int32_t i, int32_t j) { return static_cast<uint32_t>(slot(ox + j - i, oz + i + j)); };
    auto middle = [&](int32_t i, int32_t j) { return static_cast<uint32_t>(slot(ox + j - i, oz + i + j + 1)); };
    for (int32_t j = 0; j < b; ++j) {
        // Each turned square becomes four triangles meeting at its middle m.
        for (int32_t i = 0; i < a; ++i) {
            const uint32_t m = middle(i, j);
            mesh.Indices.insert(mesh.Indices.end(),
                                {corner(i, j), corner(i + 1, j), m, corner(i + 1, j), corner(i + 1, j + 1), m,
                                 corner(i + 1, j + 1), corner(i, j + 1), m, corner(i, j + 1), corner(i, j), m});
        }
        // Each step j also adds one triangle outside each long side, from that side's edge to its
        // extra middle: i = 0 here, i = a in the next line.
        mesh.Indices.insert(mesh.Indices.end(), {corner(0, j + 1), corner(0, j), middle(-1, j)});
        mesh.Indices.insert(mesh.Indices.end(), {corner(a, j), corner(a, j + 1), middle(a, j)});
    }
    // Bands of 16-bit indices follow the vertices' rows.
    std::vector<std::array<uint32_t, 3>> triangles(mesh.Indices.size() / 3);
    // Each triple of indices is copied as one triangle, so sorting moves whole triangles and keeps
    // each one's winding.
    std::memcpy(triangles.data(), mesh.Indices.data(), mesh.Indices.size() * sizeof(uint32_t));
    // The stable sort orders triangles by their lowest vertex number and keeps the build order
    // among ties.
    std::stable_sort(triangles.begin(), triangles.end(), [](const auto& l, const auto& r) {
        return std::min({l[0], l[1], l[2]}) < std::min({r[0], r[1], r[2]});
    });
    // The sorted triangles are copied back over the same indices.
    std::memcpy(mesh.Indices.data(), triangles.data(), mesh.Indices.size() * sizeof(uint32_t));
    return mesh;
}
