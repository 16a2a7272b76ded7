/*
 * Keeps a ring of vertices around a centre and draws it on the ground. SetRange stores the centre
 * and the two radii, or hides the ring. Render loads the texture on demand, rebuilds the ring from
 * the shared sine and cosine tables and the terrain heights, then draws it as one triangle strip.
 * The vertex array is sized and given its colour and texture coordinates on the first build; later
 * builds only move the positions.
 */
#include "Zelkor/scene/decals/ZRangeDecal.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZGroundPass.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <array>
#include <cmath>

namespace {

// Must match the Vertex layout, because Render draws Vertices with this format.
constexpr DWORD RingFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr uint32_t RingColour = 0xFFFF0000;
constexpr float RingHeight = 0.2f;
constexpr float Step = 0.02094395f;
// Pair k reads entry 2k + 1, so the last pair (k = 150) reads entry 301, the last one in the
// table.
constexpr size_t TableSize = 302;

// Cosine and sine of k x 1.2 degrees, k = 1 to 302; pair k of the ring takes entry 2k + 1 (every second one).
struct Tables {
    std::array<float, TableSize> Cos, Sin;
    Tables() {
        for (size_t k = 0; k < TableSize; ++k) {
            Cos[k] = std::cos(static_cast<float>(k + 1) * Step);
            Sin[k] = std::sin(static_cast<float>(k + 1) * Step);
        }
    }
};

// The tables are built once, on the first call, and are shared by every ring.
const Tables& Table() {
    static const Tables tables;
    return tables;
}

// Height 0 when there is no terrain.
float Ground(const ZTerrain* terrain, float x, float z) {
    return terrain ? terrain->GetHeight(x, z) : 0.0f;
}

} // namespace

// Three position floats, one colour word and two texture floats give the 24-byte stride that
// Render passes to DrawPrimitiveUP.
static_assert(sizeof(ZRangeDecal::Vertex) == 24);

ZRangeDecal::ZRangeDecal() {
    // Builds the tables at construction, so that BuildRing does not pay for the first build.
    Table();
    if (ZResourceReloader* reloader = ZResourceReloader::GetInstancePtr())
        reloader->AddListener(this);
}

ZRangeDecal::~ZRangeDecal() {
    if (ZResourceReloader* reloader = ZResourceReloader::GetExistingInstance())
        reloader->RemoveListener(this);
    ReleaseResources();
}

void ZRangeDecal::SetRange(float x, float z, float radius) {
    // The negated comparison also rejects a NaN radius. A rejected call only hides the ring and
    // keeps the previous centre and radii.
    if (!(radius >= 1.0f) || !std::isfinite(radius) || !std::isfinite(x) || !std::isfinite(z)) {
        Visible = false;
        return;
    }
    CentreX = x;
    CentreZ = z;
    Radius = radius;
    Outer = radius;
    // Radius 1 gives an inner radius of 0.65.
    Inner = radius - RingWidth;
    Visible = true;
}

void ZRangeDecal::BuildRing(const ZTerrain* terrain) {
    if (Vertices.empty()) {
        // Even slots hold the outer vertices, with u = v = 0, and odd slots hold the inner ones,
        // with u = v = 1.
        Vertices.resize(Pairs * 2);
        for (size_t i = 0; i < Vertices.size(); ++i) {
            const float side = i % 2 == 0 ? 0.0f : 1.0f;
            Vertices[i] = {0.0f, 0.0f, 0.0f, RingColour, side, side};
        }
    }
    const Tables& table = Table();
    for (uint32_t k = 0; k < Pairs; ++k) {
        const size_t entry = 2 * k + 1;
        Vertex& outer = Vertices[2 * k];
        // Pair 0 lies at 2.4 degrees and pair 150 at 362.4 degrees, so the last pair repeats the
        // first and closes the strip.
        outer.X = CentreX + Outer * table.Sin[entry];
        outer.Z = CentreZ + Outer * table.Cos[entry];
        outer.Y = Ground(terrain, outer.X, outer.Z) + RingHeight;
        Vertex& inner = Vertices[2 * k + 1];
        inner.X = CentreX + Inner * table.Sin[entry];
        inner.Z = CentreZ + Inner * table.Cos[entry];
    }
    // Runs only after every outer height is set, because each inner vertex averages the outer
    // vertex of its own pair and the outer vertex of the next pair, wrapping to pair 0.
    for (uint32_t k = 0; k < Pairs; ++k)
        Vertices[2 * k + 1].Y = (Vertices[2 * k].Y + Vertices[2 * ((k + 1) % Pairs)].Y) * 0.5f;
}

void ZRangeDecal::ReloadResources() {
    if (!Texture)
        Texture = static_cast<ZTexture*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, u"rangedecal.dds"));
}

void ZRangeDecal::ReleaseResources() {
    if (Texture)
        Texture->Release();
    Texture = nullptr;
}

void ZRangeDecal::Render(const ZTerrain* terrain) {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!Visible || !d3d)
        return;
    // A texture released through ReleaseResources is loaded again here.
    if (!Texture)
        ReloadResources();
    BuildRing(terrain);
    // The pass object stays alive until Render returns, so it covers the whole draw.
    const ZGroundPass pass(*d3d, true);
    auto* texture = static_cast<IDirect3DBaseTexture9*>(Texture ? Texture->GetCustomData() : nullptr);
    d3d->SetTexture(0, texture);
    // Without a texture, colour and alpha come only from the vertex colour.
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, texture ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, texture ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d3d->SetFVF(RingFormat);
    // 302 vertices make 300 triangles in a strip.
    d3d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, Pairs * 2 - 2, Vertices.data(), sizeof(Vertex));
    // Puts both stage-0 operations back to modulate the colour and take alpha from the texture.
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
}
