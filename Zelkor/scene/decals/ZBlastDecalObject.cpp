/*
 * Turns blast kinds read from object scripts into live scorch marks and keeps those marks. Fire
 * builds a ZBlastDecal on the decal manager's terrain, or at height 0 without one, sets it up from
 * the kind's fields and hands it to the blast-decal manager. The static helpers forward to that
 * manager. The manager owns the decals in a vector, drops finished ones during Update and draws
 * them all between one shared set of fixed-function states.
 */
#include "Zelkor/scene/decals/ZBlastDecalObject.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZDecalManager.h"

#include <new>

// Binds each field to a script property name and type, so a loaded kind fills these members.
ZBlastDecalObject::ZBlastDecalObject() {
    SetClassID(ZCLSID_BLASTDECAL);
    RegisterProperty(u"Texture", ZCLSID_TEXTURE, &Texture);
    RegisterProperty(u"Radijus", ZCLSID_FLOAT, &FinalRadius);
    RegisterProperty(u"StartRadijus", ZCLSID_FLOAT, &StartRadius);
    RegisterProperty(u"Speed", ZCLSID_FLOAT, &Speed);
    RegisterProperty(u"Time", ZCLSID_FLOAT, &Time);
    RegisterProperty(u"Blend", ZCLSID_ULONG, &Blend);
}

// Gives back the texture reference this kind holds.
ZBlastDecalObject::~ZBlastDecalObject() {
    if (Texture)
        Texture->Release();
    Texture = nullptr;
}

ZBlastDecalObject& ZBlastDecalObject::operator=(const ZBlastDecalObject& source) {
    if (&source != this)
        ZObject::operator=(source);
    return *this;
}

// A source of the same class goes through the typed assignment above; any other class goes through
// ZObject's.
ZObject& ZBlastDecalObject::operator=(const ZObject& source) {
    if (source.GetClassID() == ZCLSID_BLASTDECAL)
        return *this = static_cast<const ZBlastDecalObject&>(source);
    return ZObject::operator=(source);
}

bool ZBlastDecalObject::Fire(const ZVector3& position) const {
    // The non-throwing new yields null when allocation fails, and the `!decal` test then reports
    // false instead of throwing.
    auto decal = std::unique_ptr<ZBlastDecal>(new (std::nothrow) ZBlastDecal());
    // Without a decal manager the terrain is null and the grid is built at height 0.
    const ZDecalManager* decals = ZDecalManager::GetExistingInstance();
    if (!decal || !decal->Create(ZVector2(position.x, position.z), FinalRadius, Texture, nullptr,
                                 decals ? decals->GetTerrain() : nullptr))
        return false;
    // The second radius and the second speed are left at zero, so only the first set is used.
    decal->SetRadius(FinalRadius, 0.0f);
    decal->SetStartRadius(StartRadius);
    decal->SetLifeTime(Time);
    decal->SetSpeed(Speed, 0.0f);
    decal->SetBlend(Blend);
    // The mark shows from its start radius; one that does not grow shows at its full size for its life time.
    decal->SetCurrentRadius(Speed == 0.0f ? FinalRadius : StartRadius);
    AddBlastDecal(std::move(decal));
    return true;
}

void ZBlastDecalObject::AddBlastDecal(std::unique_ptr<ZBlastDecal> decal) {
    if (ZBlastDecalManager* manager = ZBlastDecalManager::GetInstancePtr())
        manager->Add(std::move(decal));
}

// Update, clear and render do nothing while no manager exists.
void ZBlastDecalObject::UpdateBlastDecals(float dt) {
    if (ZBlastDecalManager* manager = ZBlastDecalManager::GetExistingInstance())
        manager->Update(dt);
}

void ZBlastDecalObject::ClearBlastDecals() {
    if (ZBlastDecalManager* manager = ZBlastDecalManager::GetExistingInstance())
        manager->Clear();
}

void ZBlastDecalObject::RenderBlastDecals() {
    if (ZBlastDecalManager* manager = ZBlastDecalManager::GetExistingInstance())
        manager->Render();
}

ZBlastDecalManager::ZBlastDecalManager()
    : ZObjectManagerTemplate<ZBlastDecalObject>(ZCLSID_BLASTDECAL, u"zpb", ZFSP_BLAST_DECALS, false) {}

void ZBlastDecalManager::Add(std::unique_ptr<ZBlastDecal> decal) {
    if (decal)
        Decals.push_back(std::move(decal));
}

void ZBlastDecalManager::Update(float dt) {
    // Walking from the back means erasing index i only shifts elements already visited, and the
    // survivors keep their oldest-first order. With three decals where index 1 finishes, index 0
    // is still visited next.
    for (size_t i = Decals.size(); i-- > 0;)
        if (!Decals[i]->Update(dt))
            Decals.erase(Decals.begin() + static_cast<std::ptrdiff_t>(i));
}

void ZBlastDecalManager::Clear() {
    Decals.clear();
}

void ZBlastDecalManager::Render() {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    // With no device or no decals, no state is touched.
    if (!d3d || Decals.empty())
        return;
    // The declaration, colour-vertex and cull states are read first so they can be put back after
    // drawing; the declaration returned by GetVertexDeclaration carries a reference, released
    // below.
    IDirect3DVertexDeclaration9* declaration = nullptr;
    d3d->GetVertexDeclaration(&declaration);
    DWORD colourVertex = 0, cull = 0;
    d3d->GetRenderState(D3DRS_COLORVERTEX, &colourVertex);
    d3d->GetRenderState(D3DRS_CULLMODE, &cull);
    d3d->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    d3d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d3d->SetRenderState(D3DRS_AMBIENT, 0x202020);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    // Disabling stage 1 leaves stage 0 as the only stage that contributes.
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    for (DWORD sampler = 0; sampler < 2; ++sampler) {
        d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
        d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_BORDER);
        // With border addressing, coordinates outside 0..1 sample the border colour 0, which has
        // zero alpha, so the mark ends at the texture's edge instead of repeating.
        d3d->SetSamplerState(sampler, D3DSAMP_BORDERCOLOR, 0);
    }
    // LESSEQUAL lets decals that lie on the terrain's own depth pass. Turning depth writes off
    // keeps overlapping decals from hiding one another.
    d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    d3d->SetVertexShader(nullptr);
    d3d->SetPixelShader(nullptr);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    for (const std::unique_ptr<ZBlastDecal>& decal : Decals)
        decal->Render(nullptr);
    // Depth and declaration state are restored. Lighting and the blend factors are set to fixed
    // values rather than to values read beforehand.
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    if (declaration) {
        d3d->SetVertexDeclaration(declaration);
        declaration->Release();
    }
    d3d->SetRenderState(D3DRS_COLORVERTEX, colourVertex);
    d3d->SetRenderState(D3DRS_CULLMODE, cull);
    d3d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}
