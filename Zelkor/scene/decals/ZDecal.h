// A flat textured patch laid over the terrain: a grid of vertices one world unit apart that sit on the terrain's
// heights, so that the texture follows the ground. Circular decals centre a (turned, scaled) texture on a point;
// four-corner decals map the texture affinely onto a quadrilateral; strip decals are four-corner decals along a
// segment. A decal is drawn on its own (single-draw) or appended to the decal manager's batch of its texture.
#pragma once

#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/maths/ZVector4.h"
#include "Zelkor/scene/decals/ZDecalVertex.h"

#include <cstdint>
#include <vector>

class ZDecalBatcher;
class ZRenderDevice;
class ZShader;
class ZTerrain;
class ZTexture;

// What a decal is made from; the terrain gives the heights (none: height 0).
struct ZDecalCircle {
    float X = 0.0f, Z = 0.0f, Radius = 0.0f;
    float Angle = 0.0f, Scale = 1.0f;
    bool Technique = false;
    float Opacity = 1.0f;
    float HeightOffset = 0.0f;
};

class ZDecal {
public:
    // A circular decal; Scale multiplies Radius.
    ZDecal(const ZTerrain* terrain, const ZDecalCircle& circle, ZTexture* texture, bool batched);
    // A circular grid whose texture runs linearly from (uStart, vStart) to (uEnd, vEnd) over it; single-draw.
    ZDecal(const ZTerrain* terrain, const ZDecalCircle& circle, ZTexture* texture, const ZVector2& uvStart,
           const ZVector2& uvEnd);
    // A four-corner decal: the texture's (0, 0) at p0, u = 1 at p1, v = 1 at p2; p3 only widens the grid.
    ZDecal(const ZTerrain* terrain, const ZVector2& p0, const ZVector2& p1, const ZVector2& p2, const ZVector2& p3,
           ZTexture* texture, bool batched, float heightOffset = 0.0f);
    ~ZDecal();
    ZDecal(const ZDecal&) = delete;
    ZDecal& operator=(const ZDecal&) = delete;

    // The corners of a strip of half width w from a to b, for the four-corner decal: u runs across it (0 on the
    // a + o side, o = w times the unit vector (b.z - a.z, a.x - b.x)), v along it (0 at a, 1 at b).
    static void StripCorners(const ZVector2& a, const ZVector2& b, float halfWidth, ZVector2 corners[4]);

    // The affine map u = a x + b z + c, v = d x + e z + f sending p0 to (0, 0), p1 to (1, 0), p2 to (0, 1); all
    // zero when the three points lie on one line.
    static void GetTransformationMatrix(const ZVector2& p0, const ZVector2& p1, const ZVector2& p2, float& a, float& b,
                                        float& c, float& d, float& e, float& f);

    // Draws a single-draw decal through the "Decal" shader in its colour (technique 7 with the technique flag, else
    // 0); without a compiled shader, with the device's current states. Blending and depth-testing on its own when
    // setStates is true. Nothing for a batched decal, one without triangles or one outside the index patterns.
    void Render(ZRenderDevice& device, bool setStates) const;
    // Appends a batched decal to the batch of its texture. False when it has no index pattern or no room.
    [[nodiscard]] bool Batch(ZDecalBatcher& batcher) const;

    void UpdateOpacity(float opacity) { Colour.w = opacity; }
    // A circular decal with a new radius is rebuilt; any other decal takes only the opacity.
    void UpdateRadiusAndOpacity(float radius, float opacity);

    // The index pattern of the grid, or null when there is none.
    const std::vector<uint16_t>* GetIndexPattern() const;

    float GetX() const { return Circle.X; }
    float GetZ() const { return Circle.Z; }
    float GetRadius() const { return Radius; }
    ZTexture* GetTexture() const { return Texture; }
    const ZVector4& GetColor() const { return Colour; }
    void SetColor(const ZVector4& colour) { Colour = colour; }
    void SetBlink(float blink) { Blink = blink; }
    float GetBlink() const { return Blink; }
    bool IsBatched() const { return Batched; }
    bool IsQuad() const { return Quad; }
    uint32_t GetVertexCount() const { return static_cast<uint32_t>(Vertices.size()); }
    uint32_t GetTriangleCount() const { return Triangles; }
    const std::vector<ZVERTEXDECAL>& GetVertices() const { return Vertices; }
    // Grid bounds: columns X0 to X1 and rows Z0 to Z1 (circular decals: X1 and Z1 exclusive).
    int32_t X0 = 0, Z0 = 0, X1 = 0, Z1 = 0;

private:
    void BuildCircle(bool linearUV, const ZVector2& uvStart, const ZVector2& uvEnd);
    void BuildCorners(const ZVector2& p0, const ZVector2& p1, const ZVector2& p2, const ZVector2& p3);
    float GroundHeight(int32_t x, int32_t z) const;
    // One indexed draw of the vertices from memory through the pattern.
    void Draw(ZRenderDevice& device, const std::vector<uint16_t>& pattern) const;

    const ZTerrain* Terrain;
    // The "Decal" shader of a single-draw decal; a reference is held.
    ZShader* Shader = nullptr;
    ZDecalCircle Circle;
    float Radius = 0.0f;
    bool Quad = false;
    bool Batched;
    ZTexture* Texture;
    uint32_t Triangles = 0;
    ZVector4 Colour;
    float Blink = 1.0f;
    std::vector<ZVERTEXDECAL> Vertices;
};
