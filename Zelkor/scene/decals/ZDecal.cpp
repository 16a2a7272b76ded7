/*
 * Builds terrain-hugging vertex grids for circular and four-corner decals and draws them. Each
 * grid vertex takes the terrain height at its integer sample plus the decal's height offset. A
 * shared index pattern chosen by the grid's size gives the triangles. A single-draw decal renders
 * itself through the "Decal" shader or, failing that, with the device's current states. A batched
 * decal copies its vertices into a ZDecalBatcher instead. Each constructor takes a texture
 * reference and builds the grid at once; UpdateRadiusAndOpacity rebuilds a circle whose radius has
 * changed.
 */
#include "Zelkor/scene/decals/ZDecal.h"

#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZDecalBatcher.h"
#include "Zelkor/scene/decals/ZDecalIndexPatterns.h"
#include "Zelkor/scene/decals/ZDecalShading.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <algorithm>
#include <cmath>

namespace {

// Coordinates beyond this are no map position; they would overflow the integer grid bounds.
constexpr float MaxDecalCoordinate = 1.0e6f;
// The "Decal" shader's techniques for one decal: plain, and with the decal's technique flag.
constexpr uint32_t SingleTechnique = 0;
constexpr uint32_t FlaggedTechnique = 7;

// NaN and infinities fail isfinite, so they are refused along with out-of-range values.
bool IsUsable(float value) {
    return std::isfinite(value) && std::fabs(value) < MaxDecalCoordinate;
}

} // namespace

// Batched decals hold no shader, because the batcher draws them.
ZDecal::ZDecal(const ZTerrain* terrain, const ZDecalCircle& circle, ZTexture* texture, bool batched)
    : Terrain(terrain), Shader(batched ? nullptr : ZFindDecalShader()), Circle(circle), Batched(batched),
      Texture(texture) {
    // This reference is released in the destructor.
    if (Texture)
        Texture->AddRef();
    BuildCircle(false, {}, {});
}

ZDecal::ZDecal(const ZTerrain* terrain, const ZDecalCircle& circle, ZTexture* texture, const ZVector2& uvStart,
               const ZVector2& uvEnd)
    : Terrain(terrain), Shader(ZFindDecalShader()), Circle(circle), Batched(false), Texture(texture) {
    if (Texture)
        Texture->AddRef();
    BuildCircle(true, uvStart, uvEnd);
}

ZDecal::ZDecal(const ZTerrain* terrain, const ZVector2& p0, const ZVector2& p1, const ZVector2& p2, const ZVector2& p3,
               ZTexture* texture, bool batched, float heightOffset)
    : Terrain(terrain), Shader(batched ? nullptr : ZFindDecalShader()), Quad(true), Batched(batched), Texture(texture) {
    if (Texture)
        Texture->AddRef();
    // The first corner stands in as the decal's position for GetX and GetZ; Radius stays 0.
    Circle.X = p0.x;
    Circle.Z = p0.y;
    Circle.HeightOffset = heightOffset;
    BuildCorners(p0, p1, p2, p3);
}

ZDecal::~ZDecal() {
    if (Texture)
        Texture->Release();
    if (Shader)
        Shader->Release();
}

void ZDecal::StripCorners(const ZVector2& a, const ZVector2& b, float halfWidth, ZVector2 corners[4]) {
    // `across` is perpendicular to a→b. For a = (0, 0) and b = (2, 0), `across` = (0, -2), so the
    // offset is (0, -w), corners[0] = (0, -w) and corners[3] = (2, w).
    ZVector2 across(-(a.y - b.y), a.x - b.x);
    const float length = std::sqrt(across.x * across.x + across.y * across.y);
    const ZVector2 offset = across / length * halfWidth;
    corners[0] = a + offset;
    corners[1] = a - offset;
    corners[2] = b + offset;
    corners[3] = b - offset;
}

void ZDecal::GetTransformationMatrix(const ZVector2& p0, const ZVector2& p1, const ZVector2& p2, float& a, float& b,
                                     float& c, float& d, float& e, float& f) {
    const float x0 = p0.x, z0 = p0.y, x1 = p1.x, z1 = p1.y, x2 = p2.x, z2 = p2.y;
    // Worked example: p0 = (0, 0), p1 = (1, 0), p2 = (0, 1) gives det = -1, and then a = 1, e = 1
    // and every other term 0, so u = x and v = z.
    const float det = z0 * x1 + x0 * z2 + z1 * x2 - (z1 * x0 + z0 * x2 + x1 * z2);
    // Collinear points make det zero. All-zero terms then give every vertex u = v = 0.
    if (det == 0.0f || !std::isfinite(det)) {
        a = b = c = d = e = f = 0.0f;
        return;
    }
    a = (z0 - z2) / det;
    b = (x2 - x0) / det;
    c = (x0 * z2 - z0 * x2) / det;
    d = (z0 - z1) / -det;
    e = (x1 - x0) / -det;
    f = (z1 * x0 - z0 * x1) / -det;
}

float ZDecal::GroundHeight(int32_t x, int32_t z) const {
    const float ground = Terrain ? Terrain->GetHeight(static_cast<float>(x), static_cast<float>(z)) : 0.0f;
    return ground + Circle.HeightOffset;
}

void ZDecal::BuildCircle(bool linearUV, const ZVector2& uvStart, const ZVector2& uvEnd) {
    Vertices.clear();
    Triangles = 0;
    Colour = ZVector4(1.0f, 1.0f, 1.0f, Circle.Opacity);
    Radius = Circle.Radius * Circle.Scale;
    // Written as !(Radius >= 0) so that NaN also falls to 0.
    if (!(Radius >= 0.0f) || !std::isfinite(Radius))
        Radius = 0.0f;
    // Returning here leaves no vertices and Triangles at 0, so Render and Batch skip the decal.
    if (!IsUsable(Circle.X) || !IsUsable(Circle.Z) || Radius > MaxDecalCoordinate)
        return;
    // n covers the radius plus margin. Radius 3 gives n = 4, a 9 × 9 vertex grid from centre - 4
    // (X1 and Z1 exclusive) and 8·16 = 128 triangles, two per tile over 8 × 8 tiles. The cast
    // truncates toward zero, so a centre of -2.5 starts from -2.
    const auto n = static_cast<int32_t>(Radius + 1.5f);
    X0 = static_cast<int32_t>(Circle.X) - n;
    Z0 = static_cast<int32_t>(Circle.Z) - n;
    X1 = X0 + 2 * n + 1;
    Z1 = Z0 + 2 * n + 1;
    // A grid beyond the index patterns is never drawn, so it is not built.
    if (!GetIndexPattern())
        return;
    Triangles = static_cast<uint32_t>(8 * n * n);
    Vertices.reserve(static_cast<size_t>((2 * n + 1) * (2 * n + 1)));
    const float cosine = std::cos(Circle.Angle), sine = std::sin(Circle.Angle);
    // A zero radius puts the texture's centre on every vertex instead of dividing by zero.
    const float toTexture = Radius > 0.0f ? 1.0f / (2.0f * Radius) : 0.0f;
    // The step divides by 2n + 1 while columns reach only 2n. With n = 1, u takes 0, 1/3 and 2/3
    // of the span.
    const float uStep = (uvEnd.x - uvStart.x) / static_cast<float>(X1 - X0);
    const float vStep = (uvEnd.y - uvStart.y) / static_cast<float>(Z1 - Z0);
    for (int32_t j = Z0; j < Z1; ++j)
        for (int32_t i = X0; i < X1; ++i) {
            float u, v;
            if (linearUV) {
                u = uvStart.x + static_cast<float>(i - X0) * uStep;
                v = uvStart.y + static_cast<float>(j - Z0) * vStep;
            } else {
                // The offset from the centre is scaled so that the radius becomes 0.5, then turned
                // by Angle. The centre maps to (0.5, 0.5), and a vertex Radius to the right at
                // angle 0 maps to u = 1.
                const float a = (static_cast<float>(i) - Circle.X) * toTexture;
                const float b = (static_cast<float>(j) - Circle.Z) * toTexture;
                u = 0.5f + a * cosine - b * sine;
                v = 0.5f + a * sine + b * cosine;
            }
            const float x = static_cast<float>(i), z = static_cast<float>(j);
            // Normal straight up. A batched vertex carries (1, 0) as its second coordinate pair; a
            // single-draw vertex repeats (u, v).
            Vertices.push_back(
                {x, GroundHeight(i, j), z, 0.0f, 1.0f, 0.0f, u, v, Batched ? 1.0f : u, Batched ? 0.0f : v});
        }
}

void ZDecal::BuildCorners(const ZVector2& p0, const ZVector2& p1, const ZVector2& p2, const ZVector2& p3) {
    Vertices.clear();
    Triangles = 0;
    Colour = ZVector4(1.0f, 1.0f, 1.0f, 1.0f);
    Circle.Technique = true;
    const ZVector2 corners[4] = {p0, p1, p2, p3};
    if (!std::all_of(std::begin(corners), std::end(corners),
                     [](const ZVector2& p) { return IsUsable(p.x) && IsUsable(p.y); }))
        return;
    float minX = p0.x, maxX = p0.x, minZ = p0.y, maxZ = p0.y;
    for (const ZVector2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.y);
        maxZ = std::max(maxZ, p.y);
    }
    // The bounds are floor and ceil, both inclusive. Corners spanning 0.5..2.5 give X0 = 0 and X1
    // = 3: four vertex columns and three tiles.
    X0 = static_cast<int32_t>(std::floor(minX));
    Z0 = static_cast<int32_t>(std::floor(minZ));
    X1 = static_cast<int32_t>(std::ceil(maxX));
    Z1 = static_cast<int32_t>(std::ceil(maxZ));
    if (!GetIndexPattern())
        return;
    Triangles = static_cast<uint32_t>(2 * (X1 - X0) * (Z1 - Z0));
    float a, b, c, d, e, f;
    GetTransformationMatrix(p0, p1, p2, a, b, c, d, e, f);
    Vertices.reserve(static_cast<size_t>((X1 - X0 + 1) * (Z1 - Z0 + 1)));
    for (int32_t j = Z0; j <= Z1; ++j)
        for (int32_t i = X0; i <= X1; ++i) {
            const float x = static_cast<float>(i), z = static_cast<float>(j);
            const float u = a * x + b * z + c, v = d * x + e * z + f;
            Vertices.push_back(
                {x, GroundHeight(i, j), z, 0.0f, 1.0f, 0.0f, u, v, Batched ? 1.0f : u, Batched ? 0.0f : v});
        }
}

// Differences are taken in 64 bits so extreme bounds cannot overflow. For a circle, X1 - X0 = 2n +
// 1, so the square pattern is looked up by n.
const std::vector<uint16_t>* ZDecal::GetIndexPattern() const {
    const ZDecalIndexPatterns& patterns = ZDecalIndexPatterns::Shared();
    if (Quad)
        return patterns.GetRectangle(int64_t(X1) - X0, int64_t(Z1) - Z0);
    return patterns.GetSquare((int64_t(X1) - X0 - 1) / 2);
}

void ZDecal::Render(ZRenderDevice& device, bool setStates) const {
    const std::vector<uint16_t>* pattern = GetIndexPattern();
    if (Batched || Triangles == 0 || !pattern || Vertices.empty())
        return;
    if (setStates) {
        device.RenderStateEnable(ZRS_ALPHABLENDING);
        device.RenderStateEnable(ZRS_DEPTHTEST);
    }
    if (ZBeginDecalShader(&device, Shader)) {
        void* effect = Shader->GetHandle();
        ZSetDecalTexture(*Shader, ZSH_DIFFUSETEXTURE, Texture);
        ZSetDecalTexture(*Shader, ZSH_ALPHATEXTURE, Texture);
        const float colour[4] = {Colour.x, Colour.y, Colour.z, Colour.w};
        // The colour's w carries the opacity.
        Shader->SetValue(ZSH_DECALCOLOR, colour, sizeof colour);
        device.SetEffectTechnique(effect, Shader->GetTechnique(Circle.Technique ? FlaggedTechnique : SingleTechnique));
        const uint32_t passes = device.BeginEffect(effect);
        // Each pass the effect reports draws the whole grid once.
        for (uint32_t pass = 0; pass < passes; ++pass) {
            device.BeginEffectPass(effect, pass);
            device.CommitChanges(effect);
            Draw(device, *pattern);
            device.EndEffectPass(effect);
        }
        device.EndEffect(effect);
    } else {
        // Fallback: the texture goes to stage 0 and the device's current states apply.
        device.BindTexture(0, Texture);
        Draw(device, *pattern);
    }
    if (setStates)
        device.RenderStateDisable(ZRS_ALPHABLENDING);
}

void ZDecal::Draw(ZRenderDevice& device, const std::vector<uint16_t>& pattern) const {
    // The vertices and indices are drawn straight from memory, with no buffer of the decal's own.
    device.RenderIndexedArrayFVF(ZPT_TRIANGLELIST, GetVertexCount(), Triangles, Vertices.data(), sizeof(ZVERTEXDECAL),
                                 pattern.data(), ZIDX_16, ZVERTEXDECAL_FORMAT);
}

bool ZDecal::Batch(ZDecalBatcher& batcher) const {
    const std::vector<uint16_t>* pattern = GetIndexPattern();
    // Single-draw decals are refused here; they go through Render.
    if (!Batched || !pattern || Vertices.empty())
        return false;
    // The opacity from Colour.w travels with every vertex.
    return batcher.Add(Texture, Vertices.data(), GetVertexCount(), *pattern, Colour.w);
}

void ZDecal::UpdateRadiusAndOpacity(float radius, float opacity) {
    // This path changes only Colour.w and leaves Circle.Opacity as it was.
    if (Quad || radius == Circle.Radius) {
        UpdateOpacity(opacity);
        return;
    }
    Circle.Radius = radius;
    Circle.Opacity = opacity;
    // Rebuilding resets Colour to white with the new opacity, so any colour set through SetColor
    // is lost.
    BuildCircle(false, {}, {});
}
