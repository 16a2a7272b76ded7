// The burned ground of the frame: the burn decals that ruined scenery in view owns, alpha-blended over the terrain
// and the decals drawn before them.
#include "Zelkor/scene/ZSceneManager.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/render/ZVisibleNodes.h"
#include "Zelkor/units/ZEntity.h"

namespace {

// The sampler that the decals' second texture reads: it tiles while burned ground is drawn.
constexpr DWORD TiledSampler = 2;

void SetAddressModes(IDirect3DDevice9& d3d, DWORD sampler, DWORD mode) {
    d3d.SetSamplerState(sampler, D3DSAMP_ADDRESSU, mode);
    d3d.SetSamplerState(sampler, D3DSAMP_ADDRESSV, mode);
}

} // namespace

void ZSceneManager::RenderBurnedDecals() {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    ZRenderDevice* device = Global ? Global->RenderDevice : nullptr;
    if (!d3d || !device)
        return;
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    SetAddressModes(*d3d, TiledSampler, D3DTADDRESS_WRAP);
    const ZVisibleNodes& visible = *VisibleLists;
    for (int32_t i = 0; i < visible.StaticCount; ++i)
        if (const auto* entity = dynamic_cast<const ZEntity*>(visible.Statics[size_t(i)]))
            entity->RenderBurnDecal(*device);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    const auto restored = static_cast<DWORD>(ZRenderDriver::TextureAddresMode);
    SetAddressModes(*d3d, 0, restored);
    SetAddressModes(*d3d, TiledSampler, restored);
}
