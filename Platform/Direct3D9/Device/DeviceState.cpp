/*
 * Fills and addresses a DeviceState: an identity and a product for D3DMATRIX, a lookup from a
 * transform type to the field that stores it, and a reset of every render, sampler and stage
 * state, matrix, viewport, scissor, material, light and clip plane. The reset ends by bumping
 * every StateVersions counter, so a backend that compares counters re-reads every group
 * afterwards.
 */
#include "Platform/Direct3D9/Device/DeviceState.h"

namespace D3D9 {

D3DMATRIX IdentityMatrix() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Row-major product a × b: entry (i, j) is row i of a dotted with column j of b, so callers must
// pick the order.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// Only view, projection, world and the eight texture matrices have fields; every other type,
// including the further world matrices, gets null, which the device calls turn into
// D3DERR_INVALIDCALL.
D3DMATRIX* TransformSlot(DeviceState& state, D3DTRANSFORMSTATETYPE type) {
    if (type == D3DTS_VIEW)
        return &state.view;
    if (type == D3DTS_PROJECTION)
        return &state.projection;
    if (type == D3DTS_WORLD)
        return &state.world;
    // The texture types are consecutive, so D3DTS_TEXTURE3 lands in textureMatrices[3].
    if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7)
        return &state.textureMatrices[type - D3DTS_TEXTURE0];
    return nullptr;
}

void SetDefaultStates(DeviceState& state, bool depthEnabled, UINT width, UINT height) {
    // Each group is zeroed first, so any state not named below starts at 0.
    DWORD* rs = state.renderStates;
    for (UINT i = 0; i < kRenderStateCount; ++i)
        rs[i] = 0;
    // The only render state that depends on the caller.
    rs[D3DRS_ZENABLE] = depthEnabled ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // Float states hold the float's bit pattern, so GetRenderState returns 1.0f as its raw DWORD,
    // not the integer 1.
    rs[D3DRS_FOGSTART] = AsDword(0.0f);
    rs[D3DRS_FOGEND] = AsDword(1.0f);
    rs[D3DRS_FOGDENSITY] = AsDword(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_POINTSIZE] = AsDword(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = AsDword(1.0f);
    rs[D3DRS_POINTSCALE_A] = AsDword(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_POINTSIZE_MAX] = AsDword(256.0f);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_MINTESSELLATIONLEVEL] = AsDword(1.0f);
    rs[D3DRS_MAXTESSELLATIONLEVEL] = AsDword(1.0f);
    rs[D3DRS_ADAPTIVETESS_W] = AsDword(1.0f);
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_COLORWRITEENABLE1] = 0xF;
    rs[D3DRS_COLORWRITEENABLE2] = 0xF;
    rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    for (UINT s = 0; s < kSamplerCount; ++s) {
        DWORD* ss = state.samplerStates[s];
        for (UINT i = 0; i < kSamplerStateCount; ++i)
            ss[i] = 0;
        ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
    }
    for (UINT t = 0; t < kStageCount; ++t) {
        DWORD* ts = state.stageStates[t];
        for (UINT i = 0; i < kStageStateCount; ++i)
            ts[i] = 0;
        // Only stage 0 starts enabled; stages 1 to 7 are disabled, which also meets
        // SetTextureStageState's rule for stages from kFixedFunctionStages on.
        ts[D3DTSS_COLOROP] = t == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = t == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ts[D3DTSS_TEXCOORDINDEX] = t;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        state.textureMatrices[t] = IdentityMatrix();
    }
    state.view = state.projection = state.world = IdentityMatrix();
    // Viewport and scissor cover the whole target; for 800 × 600 the scissor is {0, 0, 800, 600}.
    state.viewport = {0, 0, width, height, 0.0f, 1.0f};
    state.scissor = {0, 0, LONG(width), LONG(height)};
    state.material = {};
    // Every light goes, so GetLight fails for all indices until SetLight or LightEnable adds one.
    state.lights.clear();
    for (auto& plane : state.clipPlanes)
        plane[0] = plane[1] = plane[2] = plane[3] = 0.0f;
    StateVersions& v = state.versions;
    // Counters for bindings this function leaves alone move too, forcing a full re-read.
    for (uint64_t* counter :
         {&v.renderStates, &v.samplers, &v.stages, &v.transforms, &v.view, &v.viewport, &v.material, &v.lights,
          &v.clipPlanes, &v.scissor, &v.textures, &v.vertexInput, &v.renderTargets, &v.program})
        ++*counter;
}

} // namespace D3D9
