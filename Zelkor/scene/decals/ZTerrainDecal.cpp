/*
 * Maps a texture, and optionally an alpha texture, onto the terrain over the area spanned by
 * corners P0 and P1, either axis-aligned or rotated. Every setter stores its value unless the
 * decal is locked and can rebuild the mesh. Update builds an aligned or a rotated mesh, and
 * Install takes that mesh's bounds, vertices and cache records and refiles the decal with the
 * manager. The aligned mesh's records are what the decal writes to a file and can be rebuilt from.
 * Rendering covers the scene effect, the minimap's fixed-function stages and editor outlines and
 * handles.
 */
#include "Zelkor/scene/decals/ZTerrainDecal.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/maths/ZLine3.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/debug/ZDebugMenu.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZDecalShading.h"
#include "Zelkor/scene/decals/ZTerrainDecalCache.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

ZTexture* LookUpDecalTexture(const char16_t* name) {
    return static_cast<ZTexture*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, name));
}

void DropDecalTexture(ZTexture*& texture) {
    if (texture)
        texture->Release();
    texture = nullptr;
}

// The technique by tile mode, alpha texture and specular texture.
constexpr uint32_t Techniques[2][2][2] = {{{6, 12}, {1, 11}}, {{4, 10}, {2, 9}}};

} // namespace

ZTerrainDecal::ZTerrainDecal(const ZVector3& p0, const ZVector3& p1, ZTexture* texture, ZTexture* alphaTexture,
                             bool editMode, ZTDECALORIENTATION orientation)
    : P0(p0), P1(p1), Orientation(orientation) {
    Editing = editMode;
    Type = ZTDT_TERRAIN;
    // The reference returned for the corner handles' texture is kept and is released in the
    // destructor.
    Handle = LookUpDecalTexture(u"Decals/Round.dds");
    if (texture) {
        ZBaseDecal::SetTexture(texture);
    } else if (ZTexture* grass = LookUpDecalTexture(u"Terrain/grass_01.dds")) {
        ZBaseDecal::SetTexture(grass);
        grass->Release();
    }
    Alpha = alphaTexture;
    // The decal takes its own reference to the alpha texture, which the destructor gives back.
    if (Alpha)
        Alpha->AddRef();
}

ZTerrainDecal::~ZTerrainDecal() {
    if (ZDecalManager* manager = ZDecalManager::GetExistingInstance())
        manager->GetTerrainDecals().UpdateDecal(this, false, true);
    DropDecalTexture(Handle);
    DropDecalTexture(Alpha);
}

const ZTerrain* ZTerrainDecal::Ground() const {
    const ZDecalManager* manager = ZDecalManager::GetExistingInstance();
    return manager ? manager->GetTerrain() : nullptr;
}

// Every setter below goes through this, so a locked decal ignores them all, and update decides
// whether the mesh is rebuilt at once.
template <class T> void ZTerrainDecal::Set(T& field, T value, bool update) {
    if (Locked)
        return;
    field = value;
    if (update)
        Update();
}

void ZTerrainDecal::LockSize(bool locked, bool update) {
    Set(SizeLocked, locked, update);
}
void ZTerrainDecal::LockAlphaSize(bool locked, bool update) {
    Set(AlphaSizeLocked, locked, update);
}
void ZTerrainDecal::SetHFlip(bool flip, bool update) {
    Set(HFlip, flip, update);
}
void ZTerrainDecal::SetVFlip(bool flip, bool update) {
    Set(VFlip, flip, update);
}
void ZTerrainDecal::SetHOffset(float offset, bool update) {
    Set(HOffset, offset, update);
}
void ZTerrainDecal::SetVOffset(float offset, bool update) {
    Set(VOffset, offset, update);
}
void ZTerrainDecal::SetRotation(float degrees, bool update) {
    Set(Rotation, degrees, update);
}
void ZTerrainDecal::SetAlphaRotation(float degrees, bool update) {
    Set(AlphaRotation, degrees, update);
}
void ZTerrainDecal::SetScaling(float scaling, bool update) {
    Set(Scaling, scaling, update);
}
void ZTerrainDecal::SetAlphaScaling(float scaling, bool update) {
    Set(AlphaScaling, scaling, update);
}

// Not checked against Locked, unlike the other setters, and it always rebuilds the mesh.
void ZTerrainDecal::SetTexture(ZTexture* texture) {
    ZBaseDecal::SetTexture(texture);
    Update();
}

void ZTerrainDecal::SetAlphaTexture(ZTexture* alpha) {
    if (Locked)
        return;
    // The new texture gets its reference before the old one is dropped, so passing the current
    // texture again cannot release its last reference.
    if (alpha)
        alpha->AddRef();
    DropDecalTexture(Alpha);
    Alpha = alpha;
    Update();
}

void ZTerrainDecal::SetPosition(const ZVector3& p0, const ZVector3& p1) {
    if (Locked)
        return;
    P0 = p0;
    P1 = p1;
    Update();
}

int32_t ZTerrainDecal::Update(float) {
    if (Orientation == ZTDO_ROTATED)
        UpdateRotMesh();
    else
        UpdateAlignedMesh();
    return 0;
}

int32_t ZTerrainDecal::GetNumOfTriangles() const {
    // Each span is truncated after adding 1. P0.x 0 and P1.x 3.5 give 4 columns, and a 4 by 4 grid
    // gives 2 × 3 × 3 = 18 triangles. A zero span gives 0.
    const auto rows = static_cast<int32_t>(std::fabs(P1.z - P0.z) + 1.0f);
    const auto columns = static_cast<int32_t>(std::fabs(P1.x - P0.x) + 1.0f);
    return 2 * (rows - 1) * (columns - 1);
}

void ZTerrainDecal::Install(Mesh mesh) {
    // The bounds must be set before SetBoundingBox, and the decal is refiled only once the new
    // mesh is in place.
    X1 = mesh.X1;
    Z1 = mesh.Z1;
    X2 = mesh.X2;
    Z2 = mesh.Z2;
    SetBoundingBox();
    Cache = std::move(mesh.Records);
    static_cast<void>(SetMesh(std::move(mesh.Vertices), mesh.Indices));
    if (ZDecalManager* manager = ZDecalManager::GetExistingInstance())
        manager->GetTerrainDecals().Refile(this);
}

void ZTerrainDecal::UpdateAlignedMesh() {
    // Only x and z are sorted. Each corner keeps its own y. The sorted corners overwrite P0 and P1
    // for good.
    const ZVector3 low(std::min(P0.x, P1.x), P0.y, std::min(P0.z, P1.z));
    const ZVector3 high(std::max(P0.x, P1.x), P1.y, std::max(P0.z, P1.z));
    P0 = low;
    P1 = high;
    Install(BuildAligned(nullptr));
}

void ZTerrainDecal::UpdateRotMesh() {
    Install(BuildRotated());
}

size_t ZTerrainDecal::GetCacheLength() const {
    // Computed in 64 bits so that the product of columns and rows cannot overflow before the size
    // is scaled. 4 columns and 3 rows give 12 records.
    const auto columns = static_cast<int64_t>(std::fabs(P1.x - P0.x) + 1.0f);
    const auto rows = static_cast<int64_t>(std::fabs(P1.z - P0.z) + 1.0f);
    if (columns < 2 || rows < 2)
        return 0;
    return static_cast<size_t>(columns * rows) * ZTERRAINDECAL_RECORD_SIZE;
}

void ZTerrainDecal::WriteCacheRecords(std::vector<uint8_t>& out) {
    const ZVector3 p0 = P0, p1 = P1;
    // The records always come from the aligned mesh, whatever the orientation.
    UpdateAlignedMesh();
    // Copied before the rotated rebuild, because Install replaces Cache with the rotated mesh's
    // records.
    std::vector<uint8_t> records = Cache;
    if (Orientation == ZTDO_ROTATED) {
        // The rotated decal keeps its own mesh and corners.
        P0 = p0;
        P1 = p1;
        UpdateRotMesh();
    }
    out.insert(out.end(), records.begin(), records.end());
}

bool ZTerrainDecal::WriteBuffersToFile(ZFile& file) {
    std::vector<uint8_t> records;
    WriteCacheRecords(records);
    // Succeeds when there is nothing to write, or when every byte is written.
    return records.empty() || file.Write(records.data(), static_cast<uint32_t>(records.size())) == records.size();
}

bool ZTerrainDecal::UpdateAlignedMeshFromRecords(const uint8_t* data, size_t size) {
    const ZVector3 low(std::min(P0.x, P1.x), P0.y, std::min(P0.z, P1.z));
    const ZVector3 high(std::max(P0.x, P1.x), P1.y, std::max(P0.z, P1.z));
    // The length does not depend on the corners' order, so it can be checked before they are
    // sorted.
    const size_t length = GetCacheLength();
    // Extra bytes are allowed. On too few bytes, the mesh and the cache are dropped and the
    // corners are left as they were.
    if (size < length || (length > 0 && !data)) {
        ReleaseMesh();
        Cache.clear();
        return false;
    }
    P0 = low;
    P1 = high;
    Install(BuildAligned(length > 0 ? data : nullptr));
    return true;
}

bool ZTerrainDecal::UpdateAlignedMeshFromFile(ZFile& file) {
    const uint8_t* data = file.GetDataPtr();
    const int32_t at = file.Tell();
    const uint32_t size = file.Length();
    // The records are read straight from the file's memory at its current position.
    if (!data || at < 0 || static_cast<uint32_t>(at) > size) {
        ReleaseMesh();
        return false;
    }
    if (!UpdateAlignedMeshFromRecords(data + at, size - static_cast<uint32_t>(at)))
        return false;
    // Moves the file past the records just used, so the next read starts after them.
    file.Seek(static_cast<int32_t>(GetCacheLength()), ZFSEEK_CURRENT);
    return true;
}

uint32_t ZTerrainDecal::GetTechnique() const {
    // Specular needs both the global setting and a specular texture.
    const bool specular = ZelkorRenderSpecular() && Specular;
    return Techniques[TileMode ? 1 : 0][Alpha ? 1 : 0][specular ? 1 : 0];
}

int32_t ZTerrainDecal::Render(ZRenderDevice* device) {
    if (!HasBuffers() || !ZBeginDecalShader(device, Shader))
        return 0;
    ZSetDecalTexture(*Shader, ZSH_DIFFUSETEXTURE, Texture);
    // Without its own alpha texture, the decal takes alpha from its diffuse texture.
    ZSetDecalTexture(*Shader, ZSH_ALPHATEXTURE, Alpha ? Alpha : Texture);
    if (IDirect3DDevice9* d3d = ZRenderDevice::Device) {
        // With a separate alpha texture, lookups outside it read border colour 0, so nothing shows
        // beyond its edge. Without one, the texture wraps.
        const DWORD address = Alpha ? D3DTADDRESS_BORDER : D3DTADDRESS_WRAP;
        d3d->SetSamplerState(1, D3DSAMP_ADDRESSU, address);
        d3d->SetSamplerState(1, D3DSAMP_ADDRESSV, address);
        d3d->SetSamplerState(1, D3DSAMP_BORDERCOLOR, 0);
    }
    if (ZelkorRenderSpecular() && Specular) {
        ZSetDecalTexture(*Shader, ZSH_GLOSSTEXTURE, Specular);
        Shader->SetValue(ZSH_SPECULAREXPONENT, &SpecularExponent, sizeof SpecularExponent);
    }
    if (ZelkorRenderDynamicLights())
        ZSetDecalLights(*Shader, ZVector3((P0.x + P1.x) * 0.5f, (P0.y + P1.y) * 0.5f, (P0.z + P1.z) * 0.5f));
    const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Shader->SetValue(ZSH_DECALCOLOR, colour, sizeof colour);
    device->SetEffectTechnique(Shader->GetHandle(), Shader->GetTechnique(GetTechnique()));
    DrawMesh(device);
    return 0;
}

int32_t ZTerrainDecal::RenderForMinimap(ZRenderDevice*) {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!d3d || !HasBuffers())
        return 0;
    auto* first = static_cast<IDirect3DBaseTexture9*>(Texture ? Texture->GetCustomData() : nullptr);
    auto* second = static_cast<IDirect3DBaseTexture9*>(Alpha ? Alpha->GetCustomData() : nullptr);
    d3d->SetVertexShader(nullptr);
    d3d->SetPixelShader(nullptr);
    d3d->SetTexture(0, first);
    // Stage 0 multiplies the texture colour by the vertex colour. Stage 1 passes that colour
    // through and takes its alpha from the second texture, or from the first when there is no
    // alpha texture, using texture coordinate set 1.
    d3d->SetTexture(1, second ? second : first);
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    d3d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    const DWORD address = second ? D3DTADDRESS_BORDER : D3DTADDRESS_WRAP;
    d3d->SetSamplerState(1, D3DSAMP_ADDRESSU, address);
    d3d->SetSamplerState(1, D3DSAMP_ADDRESSV, address);
    for (DWORD sampler = 0; sampler < 2; ++sampler)
        for (const D3DSAMPLERSTATETYPE filter : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER})
            d3d->SetSamplerState(sampler, filter, D3DTEXF_LINEAR);
    DrawBands();
    // Stage 1 is disabled and its texture unbound, so later fixed-function draws see only stage 0.
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    d3d->SetTexture(1, nullptr);
    return 0;
}

const ZVector2* ZTerrainDecal::GetPolygon() const {
    // One static array serves every decal, so each call overwrites the previous result. Callers
    // that keep the corners copy them.
    static ZVector2 corners[4];
    if (Orientation == ZTDO_ROTATED) {
        corners[0] = ZVector2(P0.x, P0.z);
        corners[2] = ZVector2(P1.x, P1.z);
        // Corners 1 and 3 are where the diagonal lines through corner 0 meet the ones through
        // corner 2, so P0 and P1 are opposite corners of a square turned 45 degrees. P0 (0,0) and
        // P1 (0,4) give (2,2) and (-2,2).
        corners[1].Intersection(corners[0], corners[0] + ZVector2(1.0f, 1.0f), corners[2],
                                corners[2] + ZVector2(-1.0f, 1.0f));
        corners[3].Intersection(corners[0], corners[0] + ZVector2(-1.0f, 1.0f), corners[2],
                                corners[2] + ZVector2(1.0f, 1.0f));
    } else {
        // The corners run in order around the aligned rectangle.
        corners[0] = ZVector2(P0.x, P0.z);
        corners[1] = ZVector2(P1.x, P0.z);
        corners[2] = ZVector2(P1.x, P1.z);
        corners[3] = ZVector2(P0.x, P1.z);
    }
    return corners;
}

void ZTerrainDecal::DrawOutline() const {
    ZRenderDevice* device = ZRenderDriver::RenderDevice;
    if (!device)
        return;
    const ZVector2* polygon = GetPolygon();
    const ZVector2 corners[4] = {polygon[0], polygon[1], polygon[2], polygon[3]};
    const ZTerrain* terrain = Ground();
    auto ground = [terrain](const ZVector2& p) {
        return ZVector3(p.x, terrain ? terrain->GetHeight(p.x, p.y) : 0.0f, p.y);
    };
    for (int side = 0; side < 4; ++side) {
        const ZVector2 a = corners[side], b = corners[(side + 1) % 4];
        const float length = a.Distance(b);
        // Skips sides of zero length and NaN or infinite lengths.
        if (!(length > 0.0f) || !std::isfinite(length))
            continue;
        const ZVector2 direction = (b - a) / length;
        // Each side is split into pieces 8 / length long: a side 16 long gives pieces 0.5 long.
        // Every end is lifted to the terrain, so the outline follows the ground.
        const float step = 8.0f / length;
        for (float t = 0.0f; t <= length - step; t += step) {
            ZLine3 line(ground(a + direction * t), ground(a + direction * (t + step)));
            device->DrawLine(&line, false, 0xFF4444AA, false);
        }
    }
}

void ZTerrainDecal::DebugRender(ZDebugTool::ZColorEnum colour) const {
    const bool rotated = Orientation == ZTDO_ROTATED;
    if (ZDebugMenu::IsFlagSet(rotated ? "RD_HRTD" : "RD_HATD"))
        return;
    ZDebugTool& tool = ZDebugTool::GetInstance();
    const ZRect rect = GetRect();
    const ZVector2 min = rect.GetMin(), max = rect.GetMax();
    tool.Rect(min, max, colour);
    if (!rotated)
        return;
    const ZVector2* polygon = GetPolygon();
    // Moves the rotated polygon so that the midpoint of its diagonal sits at the centre of the
    // rectangle.
    const ZVector2 shift = (min + max) * 0.5f - (polygon[0] + polygon[2]) * 0.5f;
    const ZVector2 corners[4] = {polygon[0] + shift, polygon[1] + shift, polygon[2] + shift, polygon[3] + shift};
    for (int side = 0; side < 4; ++side)
        tool.Line(corners[side], corners[(side + 1) % 4], colour);
}

void ZTerrainDecal::RenderSelection(ZRenderDevice* device) {
    if (!Editing || !Selected || !device)
        return;
    const ZVector2* polygon = GetPolygon();
    const ZVector2 corners[4] = {polygon[0], polygon[1], polygon[2], polygon[3]};
    const ZTerrain* terrain = Ground();
    // DrawMeshBorder is called only for aligned decals. When it returns true, the four sides are
    // not drawn.
    const bool border = Orientation == ZTDO_ALIGNED && DrawMeshBorder();
    for (int side = 0; side < 4 && !border; ++side) {
        const ZVector2 a = corners[side], b = corners[(side + 1) % 4];
        ZLine3 line(ZVector3(a.x, terrain ? terrain->GetHeight(a.x, a.y) : 0.0f, a.y),
                    ZVector3(b.x, terrain ? terrain->GetHeight(b.x, b.y) : 0.0f, b.y));
        device->DrawLine(&line, false, 0xFF000000, false);
    }
    const ZDecalManager* manager = ZDecalManager::GetExistingInstance();
    if (!manager)
        return;
    // Draws a round handle at both stored corners, each freed right after it is rendered.
    for (const ZVector3* corner : {&P0, &P1}) {
        const ZDecalCircle circle{corner->x, corner->z, 1.0f, 1.0f, 1.0f, false, 1.0f, 0.001f};
        if (const std::unique_ptr<ZDecal> handle = manager->CreateDecal(circle, Handle))
            handle->Render(*device, false);
    }
}
