// Drawing the minimap: the terrain picture rendered from above into its render target when asked for, and on
// screen the picture, the overlay above it and the camera's outline, clipped to the screen rectangle.
#include "Zelkor/scene/world/ZMiniMap.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZBaseDecal.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"

#include <algorithm>
#include <cmath>

namespace {

// The eye's height above the map, and the depth range around it, of the picture's view from above.
constexpr float EyeHeight = 200.0f;
// With the eye at 200, the orthographic depth of ±1000 keeps everything from height 1200 down to
// -800 inside the picture.
constexpr float DepthRange = 1000.0f;
// The colour the picture is cleared to before the terrain is drawn.
constexpr D3DCOLOR PictureBackground = 0xFF7F7F7F;

// The layout matches D3DFVF_XYZRHW | D3DFVF_DIFFUSE: a pre-transformed position followed by a
// colour.
struct LineVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
// DrawLine passes sizeof(LineVertex) as the stride, which must be exactly 20 bytes for this
// format.
static_assert(sizeof(LineVertex) == 20);

D3DCOLORVALUE ColourValue(const ZColorRGB& colour) {
    // Alpha is always 1; only the colour channels come from the sun.
    return {colour.r, colour.g, colour.b, 1.0f};
}

IDirect3DBaseTexture9* D3DTexture(ZTexture* texture) {
    // The device texture is stored as the texture's custom data; a null texture gives null, and
    // DrawQuad then draws nothing.
    return texture ? static_cast<IDirect3DBaseTexture9*>(texture->GetCustomData()) : nullptr;
}

// The sun of the engine's global object as the device's one directional light, lighting on.
void LightFromSun(IDirect3DDevice9* d3d) {
    D3DLIGHT9 light{};
    // Without a sun, the defaults are a white light pointing straight down.
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {0.0f, -1.0f, 0.0f};
    const ZSun* sun = Global ? Global->Sun : nullptr;
    if (sun) {
        light.Diffuse = ColourValue(sun->GetDiffuse());
        light.Ambient = ColourValue(sun->GetAmbient());
        // The sun's direction points toward it; the light travels the other way.
        const ZVector3& direction = sun->GetDirection();
        light.Direction = {-direction.x, -direction.y, -direction.z};
    }
    // White diffuse and ambient material, so the light's colours reach the terrain unchanged.
    const D3DMATERIAL9 material{{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {}, {}, 0.0f};
    d3d->SetMaterial(&material);
    d3d->SetLight(0, &light);
    d3d->LightEnable(0, TRUE);
    d3d->SetRenderState(D3DRS_LIGHTING, TRUE);
    // A fixed ambient is used only when there is no sun, because the sun's light already carries
    // its own ambient.
    d3d->SetRenderState(D3DRS_AMBIENT, sun ? 0xFF000000u : 0xFF404040u);
}

} // namespace

// The map rectangle seen from straight above, its longer side filling the picture and the shorter one centred as
// in the overlay; laid out like the overlay, with x growing to the right and z downward (the screen turns both).
void ZMiniMap::RenderTerrainTexture() {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    // Nothing is drawn when the device or the picture is missing, or when starting the render to
    // texture fails (nonzero).
    if (!d3d || !Device || !TerrainPicture || Device->BeginRenderToTexture(nullptr, TerrainPicture) != 0)
        return;
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET, PictureBackground, 1.0f, 0);
    const ZRect& map = ZGlobal::MapRect;
    // The absolute values give positive sizes even for a rectangle stored reversed; the centre
    // below is taken from left and top.
    const float mw = float(std::abs(map.right - map.left)), mh = float(std::abs(map.bottom - map.top));
    const float cx = float(map.left) + mw * 0.5f, cz = float(map.top) + mh * 0.5f;
    D3DVIEWPORT9 viewport{0, 0, TerrainPictureSize, TerrainPictureSize, 0.0f, 1.0f};
    // Outside the game application, or for an empty map, the viewport stays the full square.
    if (ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME && mw > 0.0f && mh > 0.0f) {
        const float shorter = std::min(mw, mh), longer = std::max(mw, mh);
        // With a 256 picture and a 200 by 100 map, the ratio is 0.5, the inset is floor(0.5 * 128
        // + 0.5) = 64 and the extent is 128. The picture then uses rows 64 to 191, centred.
        const DWORD inset = DWORD(std::floor((1.0f - shorter / longer) * float(TerrainPictureSize / 2) + 0.5f));
        const DWORD extent = DWORD(float(TerrainPictureSize) * shorter / longer);
        if (mw >= mh) {
            viewport.Y = inset;
            viewport.Height = extent;
        } else {
            viewport.X = inset;
            viewport.Width = extent;
        }
    }
    d3d->SetViewport(&viewport);

    D3DMATRIX savedWorld{}, savedView{}, savedProjection{};
    // Saved here and put back after drawing, so the main scene's transforms survive.
    d3d->GetTransform(D3DTS_WORLD, &savedWorld);
    d3d->GetTransform(D3DTS_VIEW, &savedView);
    d3d->GetTransform(D3DTS_PROJECTION, &savedProjection);
    // The view rides in the projection, so that the fixed pipeline lights in world space.
    D3DXMATRIX identity, view, ortho, projection;
    D3DXMatrixIdentity(&identity);
    // An up vector of -z makes z grow downward in the picture.
    const D3DXVECTOR3 eye(cx, EyeHeight, cz), at(cx, 0.0f, cz), up(0.0f, 0.0f, -1.0f);
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    // The view volume is exactly the map's width and height, matching the letterboxed viewport.
    D3DXMatrixOrthoRH(&ortho, mw, mh, -DepthRange, DepthRange);
    // View times ortho applies the view first in D3DX's row-vector convention; the world and view
    // transforms are then set to identity.
    D3DXMatrixMultiply(&projection, &view, &ortho);
    d3d->SetTransform(D3DTS_WORLD, &identity);
    d3d->SetTransform(D3DTS_VIEW, &identity);
    d3d->SetTransform(D3DTS_PROJECTION, &projection);
    // Fixed-function pipeline, so that the light set by LightFromSun applies.
    d3d->SetVertexShader(nullptr);
    d3d->SetPixelShader(nullptr);
    // With depth testing off, draw order decides what shows: terrain, then decals, then scenery.
    d3d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d3d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    LightFromSun(d3d);

    if (Terrain)
        Terrain->RenderForMinimap(Device, nullptr);
    RenderDecals();
    RenderScenography();

    // Lighting, blending and depth are set to fixed values here, not restored to their earlier
    // ones; only the transforms are restored.
    d3d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d3d->SetRenderState(D3DRS_ZENABLE, TRUE);
    d3d->SetTransform(D3DTS_WORLD, &savedWorld);
    d3d->SetTransform(D3DTS_VIEW, &savedView);
    d3d->SetTransform(D3DTS_PROJECTION, &savedProjection);
    Device->EndRenderToTexture(TerrainPicture);
}

void ZMiniMap::RenderDecals() {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    ZDecalManager* decals = ZDecalManager::GetExistingInstance();
    // Without a decal manager the picture keeps only the terrain.
    if (!d3d || !decals)
        return;
    d3d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (uint32_t i = 0; i < decals->GetTDecalsCount(); ++i)
        if (ZBaseDecal* decal = decals->GetTDecal(i))
            decal->RenderForMinimap(Device);
}

// The scenery that shows from above: buildings and other general entities, and water.
void ZMiniMap::RenderScenography() {
    const ZSceneManager& scene = ZSceneManager::GetInstance();
    for (int32_t i = 0; i < scene.GetNumUpdEnt(); ++i) {
        // Entries that are not entities fail the cast and are skipped.
        auto* entity = dynamic_cast<ZEntity*>(scene.GetUpdEnt(i));
        if (entity && (entity->GetEntityID() == ENTID_GENERAL || entity->GetEntityID() == ENTID_WATER))
            entity->RenderForMinimap(Device, nullptr);
    }
}

void ZMiniMap::Render() {
    if (!Enabled)
        return;
    // The picture is rebuilt once per request, and the flag is cleared even when
    // RenderTerrainTexture returned without drawing.
    if (TerrainRequested) {
        RenderTerrainTexture();
        TerrainRequested = false;
    }
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!d3d)
        return;
    // Culling is off so the quads and lines draw whatever their winding.
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d3d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d3d->SetVertexShader(nullptr);
    d3d->SetPixelShader(nullptr);
    // The texture is modulated by the white vertex colour, so the texture's colour and alpha pass
    // through as they are.
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // Clamped addressing keeps texels from the far edge from bleeding into the border pixels.
    d3d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d3d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    d3d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    // The terrain picture is filtered linearly, and the overlay drawn over it with point sampling
    // and alpha blending.
    DrawQuad(TerrainPicture, true);
    DrawQuad(Overlay, false);
    // Unbinding the texture leaves the outline lines untextured.
    d3d->SetTexture(0, nullptr);
    if (OutlineValid) {
        // RECT's right and bottom are exclusive, so the +1 lets the outline reach the screen
        // rectangle's last column and row.
        const RECT scissor{ScreenRect.left, ScreenRect.top, ScreenRect.right + 1, ScreenRect.bottom + 1};
        d3d->SetScissorRect(&scissor);
        d3d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
        for (int i = 0; i < 4; ++i) {
            // Indices wrap with % 4 to close the outline: 0-1, 1-2, 2-3, 3-0.
            const ZVector2 a = ScreenPointOfTexel(CameraOutline[i]);
            const ZVector2 b = ScreenPointOfTexel(CameraOutline[(i + 1) % 4]);
            DrawLine(ZVector3(a.x, a.y, 0.0f), ZVector3(b.x, b.y, 0.0f));
        }
        d3d->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    }
    // Wrap addressing, clockwise culling and depth testing are set back to these fixed values
    // after drawing.
    d3d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    d3d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    d3d->SetRenderState(D3DRS_ZENABLE, TRUE);
}

// The whole texture over the screen rectangle, edges included, turned half a turn as the view is
// (ScreenPointOfTexel).
void ZMiniMap::DrawQuad(ZTexture* texture, bool filtered) const {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    IDirect3DBaseTexture9* d3dTexture = D3DTexture(texture);
    if (!d3dTexture)
        return;
    const D3DTEXTUREFILTERTYPE filter = filtered ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    d3d->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    d3d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    d3d->SetTexture(0, d3dTexture);
    // Shifting by half a pixel lines texels up with D3D9 pixel centres. With left 10 and right
    // 109, the quad spans 9.5 to 109.5, which covers pixels 10 to 109, both edges included.
    const float l = float(ScreenRect.left) - 0.5f, t = float(ScreenRect.top) - 0.5f;
    const float r = float(ScreenRect.right) + 0.5f, b = float(ScreenRect.bottom) + 0.5f;
    // u runs from 1 on the left to 0 on the right and v from 0 at the bottom to 1 at the top; the
    // four corners form a two-triangle strip.
    const ZVERTEXSPRITE quad[4] = {{l, b, 0.0f, 1.0f, 0xFFFFFFFF, 1.0f, 0.0f},
                                   {l, t, 0.0f, 1.0f, 0xFFFFFFFF, 1.0f, 1.0f},
                                   {r, b, 0.0f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                                   {r, t, 0.0f, 1.0f, 0xFFFFFFFF, 0.0f, 1.0f}};
    d3d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    d3d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ZVERTEXSPRITE));
}

void ZMiniMap::DrawLine(const ZVector3& a, const ZVector3& b) const {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    const LineVertex line[2] = {{a.x, a.y, 0.0f, 1.0f, OutlineColour}, {b.x, b.y, 0.0f, 1.0f, OutlineColour}};
    // The colour and alpha come from the vertex colour alone; these stage states stay set
    // afterwards until Render sets its own at its next start.
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    d3d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    d3d->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(LineVertex));
}
