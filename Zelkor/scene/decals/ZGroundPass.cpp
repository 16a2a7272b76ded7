#include "Zelkor/scene/decals/ZGroundPass.h"

ZGroundPass::ZGroundPass(IDirect3DDevice9& device, bool depthWrites) : Device(device) {
    Device.GetRenderState(D3DRS_ALPHABLENDENABLE, &Blend);
    Device.GetRenderState(D3DRS_ZWRITEENABLE, &Write);
    Device.GetRenderState(D3DRS_LIGHTING, &Lighting);
    Device.GetRenderState(D3DRS_CULLMODE, &Cull);
    D3DMATRIX identity{};
    identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = identity.m[3][3] = 1.0f;
    Device.SetTransform(D3DTS_WORLD, &identity);
    Device.SetVertexShader(nullptr);
    Device.SetPixelShader(nullptr);
    Device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    if (!depthWrites)
        Device.SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Device.SetRenderState(D3DRS_LIGHTING, FALSE);
    Device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

ZGroundPass::~ZGroundPass() {
    Device.SetRenderState(D3DRS_ALPHABLENDENABLE, Blend);
    Device.SetRenderState(D3DRS_ZWRITEENABLE, Write);
    Device.SetRenderState(D3DRS_LIGHTING, Lighting);
    Device.SetRenderState(D3DRS_CULLMODE, Cull);
}
