// The device's state calls: render, sampler and texture-stage states, transforms, lights, bindings.
#include "Platform/Direct3D9/Device/Device.h"

#include "Platform/Direct3D9/Device/StateBlock.h"
#include "Platform/Direct3D9/Log.h"

#include <cstring>

namespace D3D9 {
namespace {

// Lists the render states the device stores; any other value, including gaps in the enum, is
// refused, and every accepted state indexes inside renderStates.
bool KnownRenderState(DWORD state) {
    switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_FILLMODE:
    case D3DRS_SHADEMODE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_LASTPIXEL:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_CULLMODE:
    case D3DRS_ZFUNC:
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC:
    case D3DRS_DITHERENABLE:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_FOGENABLE:
    case D3DRS_SPECULARENABLE:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_RANGEFOGENABLE:
    case D3DRS_STENCILENABLE:
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_CLIPPING:
    case D3DRS_LIGHTING:
    case D3DRS_AMBIENT:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_COLORVERTEX:
    case D3DRS_LOCALVIEWER:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
    case D3DRS_VERTEXBLEND:
    case D3DRS_CLIPPLANEENABLE:
    case D3DRS_POINTSIZE:
    case D3DRS_POINTSIZE_MIN:
    case D3DRS_POINTSPRITEENABLE:
    case D3DRS_POINTSCALEENABLE:
    case D3DRS_POINTSCALE_A:
    case D3DRS_POINTSCALE_B:
    case D3DRS_POINTSCALE_C:
    case D3DRS_MULTISAMPLEANTIALIAS:
    case D3DRS_MULTISAMPLEMASK:
    case D3DRS_PATCHEDGESTYLE:
    case D3DRS_DEBUGMONITORTOKEN:
    case D3DRS_POINTSIZE_MAX:
    case D3DRS_INDEXEDVERTEXBLENDENABLE:
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_TWEENFACTOR:
    case D3DRS_BLENDOP:
    case D3DRS_POSITIONDEGREE:
    case D3DRS_NORMALDEGREE:
    case D3DRS_SCISSORTESTENABLE:
    case D3DRS_SLOPESCALEDEPTHBIAS:
    case D3DRS_ANTIALIASEDLINEENABLE:
    case D3DRS_MINTESSELLATIONLEVEL:
    case D3DRS_MAXTESSELLATIONLEVEL:
    case D3DRS_ADAPTIVETESS_X:
    case D3DRS_ADAPTIVETESS_Y:
    case D3DRS_ADAPTIVETESS_Z:
    case D3DRS_ADAPTIVETESS_W:
    case D3DRS_ENABLEADAPTIVETESSELLATION:
    case D3DRS_TWOSIDEDSTENCILMODE:
    case D3DRS_CCW_STENCILFAIL:
    case D3DRS_CCW_STENCILZFAIL:
    case D3DRS_CCW_STENCILPASS:
    case D3DRS_CCW_STENCILFUNC:
    case D3DRS_COLORWRITEENABLE1:
    case D3DRS_COLORWRITEENABLE2:
    case D3DRS_COLORWRITEENABLE3:
    case D3DRS_BLENDFACTOR:
    case D3DRS_SRGBWRITEENABLE:
    case D3DRS_DEPTHBIAS:
    case D3DRS_SEPARATEALPHABLENDENABLE:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA:
        return true;
    default:
        // The wrap states form two runs with other states between them, hence two ranges.
        return (state >= D3DRS_WRAP0 && state <= D3DRS_WRAP7) || (state >= D3DRS_WRAP8 && state <= D3DRS_WRAP15);
    }
}

bool InRange(DWORD value, DWORD low, DWORD high) {
    return value >= low && value <= high;
}

// Values the layer cannot honour; the state is refused rather than silently drawn wrong.
bool SupportedRenderValue(D3DRENDERSTATETYPE state, DWORD value) {
    // A state with no case accepts any value: D3DRS_CULLMODE 4 is refused, while D3DRS_ALPHAREF
    // 300 is stored as given.
    switch (state) {
    case D3DRS_ZENABLE:
        return value == D3DZB_FALSE || value == D3DZB_TRUE;
    case D3DRS_FILLMODE:
        return InRange(value, D3DFILL_POINT, D3DFILL_SOLID);
    case D3DRS_SHADEMODE:
        return value == D3DSHADE_FLAT || value == D3DSHADE_GOURAUD;
    // Only FALSE passes, so sRGB writes can be queried but never turned on.
    case D3DRS_SRGBWRITEENABLE:
        return value == FALSE;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
        // Every factor from ZERO to INVBLENDFACTOR passes, the blend-factor pair included.
        return InRange(value, D3DBLEND_ZERO, D3DBLEND_INVBLENDFACTOR);
    case D3DRS_CULLMODE:
        return InRange(value, D3DCULL_NONE, D3DCULL_CCW);
    case D3DRS_ZFUNC:
    case D3DRS_ALPHAFUNC:
    case D3DRS_STENCILFUNC:
    case D3DRS_CCW_STENCILFUNC:
        return InRange(value, D3DCMP_NEVER, D3DCMP_ALWAYS);
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
    case D3DRS_CCW_STENCILFAIL:
    case D3DRS_CCW_STENCILZFAIL:
    case D3DRS_CCW_STENCILPASS:
        return InRange(value, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR);
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE:
        // NONE up to LINEAR pass.
        return value <= D3DFOG_LINEAR;
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
        return value <= D3DMCS_COLOR2;
    case D3DRS_BLENDOP:
    case D3DRS_BLENDOPALPHA:
        return InRange(value, D3DBLENDOP_ADD, D3DBLENDOP_MAX);
    case D3DRS_VERTEXBLEND:
    case D3DRS_INDEXEDVERTEXBLENDENABLE:
    case D3DRS_ENABLEADAPTIVETESSELLATION:
    case D3DRS_PATCHEDGESTYLE:
        // These accept only 0, their off value.
        return value == 0;
    case D3DRS_CLIPPLANEENABLE:
        // Only the bit for plane 0 may be set: 0 and 1 pass, 3 (planes 0 and 1) is refused, though
        // SetClipPlane stores six planes.
        return (value & ~D3DCLIPPLANE0) == 0;
    default:
        // Cylindrical texture wrapping is not emulated.
        bool wrap = (state >= D3DRS_WRAP0 && state <= D3DRS_WRAP7) || (state >= D3DRS_WRAP8 && state <= D3DRS_WRAP15);
        return !wrap || value == 0;
    }
}

// DISABLE through LERP pass except premodulate and the two bump-map ops; 0, below DISABLE, fails.
bool SupportedTextureOp(DWORD op) {
    return InRange(op, D3DTOP_DISABLE, D3DTOP_LERP) && op != D3DTOP_PREMODULATE && op != D3DTOP_BUMPENVMAP &&
           op != D3DTOP_BUMPENVMAPLUMINANCE;
}

bool SupportedTextureArg(DWORD arg) {
    // The low bits pick a source up to D3DTA_TEMP, with only the complement and alpha-replicate
    // modifiers beside them: D3DTA_TEXTURE | D3DTA_COMPLEMENT passes, any other high bit fails.
    DWORD source = arg & D3DTA_SELECTMASK;
    return source <= D3DTA_TEMP && (arg & ~(D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) == 0;
}

// The new reference is taken before the old one is dropped, so rebinding the object already in the
// slot never lets its count reach zero in between; either pointer may be null.
template <class T> void Rebind(T*& slot, T* value) {
    if (value)
        value->AddRef();
    if (slot)
        slot->Release();
    slot = value;
}

} // namespace

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (!KnownRenderState(state)) {
        LogError("render state %u is not known", state);
        return D3DERR_INVALIDCALL;
    }
    if (!SupportedRenderValue(state, value)) {
        LogError("render state %u = %u is not supported", state, value);
        return D3DERR_INVALIDCALL;
    }
    // While a state block records, a validated value goes only into that block and state_ stays
    // unchanged.
    if (recording_) {
        recording_->RecordRenderState(state, value);
        return D3D_OK;
    }
    // The counter moves only on a real change, so repeating a value costs backends no re-read.
    if (state_.renderStates[state] != value) {
        state_.renderStates[state] = value;
        ++state_.versions.renderStates;
    }
    return D3D_OK;
}

// Reads state_ even while recording, so values set into a block do not show here.
HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (!value || !KnownRenderState(state))
        return D3DERR_INVALIDCALL;
    *value = state_.renderStates[state];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    // Types run from ADDRESSU (1) to DMAPOFFSET (13), so index 0 of each samplerStates row is
    // never written here.
    if (sampler >= kSamplerCount || type < D3DSAMP_ADDRESSU || type > D3DSAMP_DMAPOFFSET) {
        LogError("sampler %u state %u is not supported", sampler, type);
        return D3DERR_INVALIDCALL;
    }
    bool valid = true;
    switch (type) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
    case D3DSAMP_ADDRESSW:
        valid = InRange(value, D3DTADDRESS_WRAP, D3DTADDRESS_MIRRORONCE);
        break;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER:
        valid = InRange(value, D3DTEXF_POINT, D3DTEXF_GAUSSIANQUAD);
        break;
    case D3DSAMP_MIPFILTER:
        valid = value <= D3DTEXF_ANISOTROPIC;
        break;
    case D3DSAMP_SRGBTEXTURE:
        valid = value == FALSE;
        break;
    default:
        break;
    }
    if (!valid) {
        LogError("sampler %u state %u = %u is not supported", sampler, type, value);
        // Every refused value, address modes included, reports this same error.
        return D3DERR_UNSUPPORTEDTEXTUREFILTER;
    }
    if (recording_) {
        recording_->RecordSamplerState(sampler, type, value);
        return D3D_OK;
    }
    if (state_.samplerStates[sampler][type] != value) {
        state_.samplerStates[sampler][type] = value;
        ++state_.versions.samplers;
    }
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (!value || sampler >= kSamplerCount || type < D3DSAMP_ADDRESSU || type > D3DSAMP_DMAPOFFSET)
        return D3DERR_INVALIDCALL;
    *value = state_.samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    // Types run from COLOROP (1) to CONSTANT (32), the last index of a stageStates row.
    if (stage >= kStageCount || type < D3DTSS_COLOROP || type > D3DTSS_CONSTANT) {
        LogError("texture stage %u state %u is not supported", stage, type);
        return D3DERR_INVALIDCALL;
    }
    switch (type) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
        // Stages from kFixedFunctionStages (2) on may only be disabled: stage 2 with
        // D3DTOP_MODULATE is refused with the colour or alpha error matching the type.
        if (!SupportedTextureOp(value) || (stage >= kFixedFunctionStages && value != D3DTOP_DISABLE)) {
            LogError("texture stage %u operation %u is not supported", stage, value);
            return type == D3DTSS_COLOROP ? D3DERR_UNSUPPORTEDCOLOROPERATION : D3DERR_UNSUPPORTEDALPHAOPERATION;
        }
        break;
    case D3DTSS_COLORARG0:
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG0:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_RESULTARG:
        if (!SupportedTextureArg(value)) {
            LogError("texture stage %u argument 0x%x is not supported", stage, value);
            return D3DERR_UNSUPPORTEDCOLORARG;
        }
        break;
    case D3DTSS_TEXCOORDINDEX:
        // The low word is the coordinate set (0 to 7), the high word the generation mode up to
        // camera-space reflection: 0x00030001 passes, 8 or 0x00040000 is refused.
        if ((value & 0xFFFF) > 7 || (value & 0xFFFF0000) > D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR) {
            LogError("texture coordinate index 0x%x is not supported", value);
            return D3DERR_INVALIDCALL;
        }
        break;
    case D3DTSS_TEXTURETRANSFORMFLAGS:
        // The projected flag is masked off before the count check, so D3DTTFF_COUNT3 |
        // D3DTTFF_PROJECTED passes while a count of 5 fails.
        if ((value & ~D3DTTFF_PROJECTED) > D3DTTFF_COUNT4) {
            LogError("texture transform flags 0x%x are not supported", value);
            return D3DERR_INVALIDCALL;
        }
        break;
    default:
        break;
    }
    if (recording_) {
        recording_->RecordStageState(stage, type, value);
        return D3D_OK;
    }
    if (state_.stageStates[stage][type] != value) {
        state_.stageStates[stage][type] = value;
        ++state_.versions.stages;
    }
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (!value || stage >= kStageCount || type < D3DTSS_COLOROP || type > D3DTSS_CONSTANT)
        return D3DERR_INVALIDCALL;
    *value = state_.stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    // The slot is looked up even when recording, to reject types with no field.
    D3DMATRIX* slot = TransformSlot(state_, state);
    if (!matrix || !slot) {
        LogError("transform %u is not supported", state);
        return D3DERR_INVALIDCALL;
    }
    if (recording_) {
        recording_->RecordTransform(state, *matrix);
        return D3D_OK;
    }
    *slot = *matrix;
    // No equality check: every call moves the transforms counter, and a view matrix also moves the
    // view counter.
    ++state_.versions.transforms;
    if (state == D3DTS_VIEW)
        ++state_.versions.view;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    D3DMATRIX* slot = TransformSlot(state_, state);
    if (!matrix || !slot)
        return D3DERR_INVALIDCALL;
    *matrix = *slot;
    return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    D3DMATRIX* slot = TransformSlot(state_, state);
    if (!matrix || !slot)
        return D3DERR_INVALIDCALL;
    // The given matrix goes first, matrix × current, and the product goes through SetTransform so
    // recording and counters apply as for a plain set; while recording, current is still read from
    // state_.
    D3DMATRIX product = Multiply(*matrix, *slot);
    return SetTransform(state, &product);
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
    // Refuses zero width or height and depth ranges outside 0..1 or reversed: MinZ 0.6 with MaxZ
    // 0.4 fails, MinZ equal to MaxZ passes; position against the target is not checked.
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 || viewport->MinZ < 0.0f || viewport->MaxZ > 1.0f ||
        viewport->MinZ > viewport->MaxZ) {
        LogError("viewport refused");
        return D3DERR_INVALIDCALL;
    }
    if (recording_) {
        recording_->RecordViewport(*viewport);
        return D3D_OK;
    }
    state_.viewport = *viewport;
    ++state_.versions.viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = state_.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
    if (!material)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->RecordMaterial(*material);
        return D3D_OK;
    }
    state_.material = *material;
    ++state_.versions.material;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material) {
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = state_.material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light) {
    // Only point, spot and directional types pass; the index may be any DWORD, as lights live in a
    // map.
    if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->RecordLight(index, *light);
        return D3D_OK;
    }
    // operator[] makes a disabled slot for a new index; for an existing one only the light changes
    // and its enabled flag stays.
    state_.lights[index].light = *light;
    ++state_.versions.lights;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light) {
    auto found = state_.lights.find(index);
    if (!light || found == state_.lights.end())
        return D3DERR_INVALIDCALL;
    *light = found->second.light;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
    // Recording comes before the lookup, so a recorded enable creates no slot in state_.
    if (recording_) {
        recording_->RecordLightEnable(index, enable);
        return D3D_OK;
    }
    auto found = state_.lights.find(index);
    if (found == state_.lights.end()) {
        // Enabling a light that was never set gives it the documented default: a white directional light.
        LightSlot slot;
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        slot.light.Direction = {0.0f, 0.0f, 1.0f};
        found = state_.lights.emplace(index, slot).first;
    }
    // Any nonzero BOOL enables.
    found->second.enabled = enable != FALSE;
    ++state_.versions.lights;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
    auto found = state_.lights.find(index);
    // An enabled light reads back as 128 rather than TRUE, so callers should test for nonzero.
    if (!enable || found == state_.lights.end())
        return D3DERR_INVALIDCALL;
    *enable = found->second.enabled ? 128 : FALSE;
    return D3D_OK;
}

HRESULT Device::SetClipPlane(DWORD index, const float* plane) {
    // Indices 0 to 5 address the stored planes; each is four floats copied as given.
    if (!plane || index >= kClipPlaneCount)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->RecordClipPlane(index, plane);
        return D3D_OK;
    }
    memcpy(state_.clipPlanes[index], plane, sizeof(float) * 4);
    ++state_.versions.clipPlanes;
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane) {
    if (!plane || index >= kClipPlaneCount)
        return D3DERR_INVALIDCALL;
    memcpy(plane, state_.clipPlanes[index], sizeof(float) * 4);
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect) {
    // The rectangle is stored with no bounds check against viewport or target.
    if (!rect)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->RecordScissor(*rect);
        return D3D_OK;
    }
    state_.scissor = *rect;
    ++state_.versions.scissor;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect) {
    if (!rect)
        return D3DERR_INVALIDCALL;
    *rect = state_.scissor;
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (stage >= kSamplerCount) {
        LogError("texture sampler %u is not supported", stage);
        return D3DERR_INVALIDCALL;
    }
    // TextureOf gives the layer's object for the interface; a non-null texture that yields none,
    // or one in the system-memory or scratch pool, is refused.
    TextureBase* base = TextureOf(texture);
    if (texture && (!base || base->Pool() == D3DPOOL_SYSTEMMEM || base->Pool() == D3DPOOL_SCRATCH)) {
        LogError("texture of pool %u cannot be drawn with", base ? UINT(base->Pool()) : 0u);
        return D3DERR_INVALIDCALL;
    }
    if (recording_) {
        // The block keeps the TextureBase, null meaning unbind.
        recording_->RecordTexture(stage, base);
        return D3D_OK;
    }
    // Rebinding the same texture returns before touching references or the counter.
    if (state_.textures[stage] == base)
        return D3D_OK;
    // As in Rebind, the new reference is taken before the old is released; the slot stores
    // TextureBase, while references go through its COM object.
    if (texture)
        texture->AddRef();
    if (state_.textures[stage])
        state_.textures[stage]->Object()->Release();
    state_.textures[stage] = base;
    ++state_.versions.textures;
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
    if (!texture || stage >= kSamplerCount)
        return D3DERR_INVALIDCALL;
    *texture = state_.textures[stage] ? state_.textures[stage]->Object() : nullptr;
    // The caller gets its own reference and must release it; the same holds for the other getters
    // that AddRef.
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData, UINT offsetInBytes,
                                UINT stride) {
    if (streamNumber >= kStreamCount)
        return D3DERR_INVALIDCALL;
    VertexBuffer* buffer = static_cast<VertexBuffer*>(streamData);
    // A buffer without a Handle is the system-memory kind and is refused; null unbinds the stream.
    if (buffer && !buffer->Handle()) {
        LogError("a system-memory vertex buffer cannot be drawn from");
        return D3DERR_INVALIDCALL;
    }
    if (recording_) {
        recording_->RecordStream(streamNumber, buffer, offsetInBytes, stride);
        return D3D_OK;
    }
    StreamSource& stream = state_.streams[streamNumber];
    // Only a change in buffer, offset or stride rebinds and moves the counter; offset and stride
    // are stored unchecked.
    if (stream.buffer == buffer && stream.offset == offsetInBytes && stream.stride == stride)
        return D3D_OK;
    Rebind(stream.buffer, buffer);
    stream.offset = offsetInBytes;
    stream.stride = stride;
    ++state_.versions.vertexInput;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9** streamData, UINT* offsetInBytes,
                                UINT* stride) {
    if (streamNumber >= kStreamCount || !streamData || !offsetInBytes || !stride)
        return D3DERR_INVALIDCALL;
    const StreamSource& stream = state_.streams[streamNumber];
    *streamData = stream.buffer;
    if (stream.buffer)
        stream.buffer->AddRef();
    *offsetInBytes = stream.offset;
    *stride = stream.stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indexData) {
    IndexBuffer* buffer = static_cast<IndexBuffer*>(indexData);
    if (buffer && !buffer->Handle()) {
        LogError("a system-memory index buffer cannot be drawn from");
        return D3DERR_INVALIDCALL;
    }
    if (recording_) {
        recording_->RecordIndices(buffer);
        return D3D_OK;
    }
    // Indices share the vertex-input counter with streams and declarations.
    if (state_.indices != buffer) {
        Rebind(state_.indices, buffer);
        ++state_.versions.vertexInput;
    }
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** indexData) {
    if (!indexData)
        return D3DERR_INVALIDCALL;
    *indexData = state_.indices;
    if (state_.indices)
        state_.indices->AddRef();
    return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    VertexDeclaration* decl = static_cast<VertexDeclaration*>(declaration);
    if (recording_) {
        // The declaration's FVF travels with it, 0 when unbinding.
        recording_->RecordDeclaration(decl, decl ? decl->Layout().fvf : 0);
        return D3D_OK;
    }
    if (state_.declaration != decl) {
        Rebind(state_.declaration, decl);
        ++state_.versions.vertexInput;
    }
    // fvf is refreshed even when the declaration is unchanged, so GetFVF reports the bound
    // declaration's FVF, or 0 with none.
    state_.fvf = decl ? decl->Layout().fvf : 0;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
    if (!declaration)
        return D3DERR_INVALIDCALL;
    *declaration = state_.declaration;
    if (state_.declaration)
        state_.declaration->AddRef();
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
    // A nonzero FVF is turned into a declaration by FvfDeclaration and refused when none comes
    // back; 0 unbinds.
    VertexDeclaration* decl = fvf ? FvfDeclaration(fvf) : nullptr;
    if (fvf && !decl)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->RecordDeclaration(decl, fvf);
        return D3D_OK;
    }
    // SetFVF and SetVertexDeclaration share one slot, so either call replaces what the other
    // bound.
    if (state_.declaration != decl) {
        Rebind(state_.declaration, decl);
        ++state_.versions.vertexInput;
    }
    state_.fvf = fvf;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = state_.fvf;
    return D3D_OK;
}

HRESULT Device::SetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9* renderTarget) {
    // Slot 0 must always hold a target, so clearing it is refused.
    if (renderTargetIndex >= kRenderTargetCount || (renderTargetIndex == 0 && !renderTarget))
        return D3DERR_INVALIDCALL;
    Surface* surface = static_cast<Surface*>(renderTarget);
    // Only surfaces with D3DUSAGE_RENDERTARGET are accepted.
    if (surface && !(surface->Desc().Usage & D3DUSAGE_RENDERTARGET)) {
        LogError("SetRenderTarget with a surface that is not a render target");
        return D3DERR_INVALIDCALL;
    }
    // Slots 1 to 3 accept only null, so at most one target is bound.
    if (renderTargetIndex > 0 && surface) {
        LogError("only one render target at a time is supported");
        return D3DERR_INVALIDCALL;
    }
    // Render targets bypass any recording and change state_ directly; every call moves the
    // counter, same surface or not.
    Rebind(state_.renderTargets[renderTargetIndex], surface);
    ++state_.versions.renderTargets;
    if (renderTargetIndex == 0) {
        // A new first target resets the viewport and scissor to its size.
        const D3DSURFACE_DESC& desc = surface->Desc();
        // surface is non-null here, as a null slot 0 was refused above; a 1024 × 768 target gives
        // viewport {0, 0, 1024, 768, 0, 1} and scissor {0, 0, 1024, 768}.
        state_.viewport = {0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
        state_.scissor = {0, 0, LONG(desc.Width), LONG(desc.Height)};
        ++state_.versions.viewport;
        ++state_.versions.scissor;
    }
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** renderTarget) {
    if (renderTargetIndex >= kRenderTargetCount || !renderTarget)
        return D3DERR_INVALIDCALL;
    return HandOut<IDirect3DSurface9>(state_.renderTargets[renderTargetIndex], renderTarget);
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* newZStencil) {
    Surface* surface = static_cast<Surface*>(newZStencil);
    // Null detaches the surface; a non-null one needs D3DUSAGE_DEPTHSTENCIL.
    if (surface && !(surface->Desc().Usage & D3DUSAGE_DEPTHSTENCIL)) {
        LogError("SetDepthStencilSurface with a surface that is not a depth-stencil surface");
        return D3DERR_INVALIDCALL;
    }
    Rebind(state_.depthStencil, surface);
    ++state_.versions.renderTargets;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** zStencilSurface) {
    if (!zStencilSurface)
        return D3DERR_INVALIDCALL;
    return HandOut<IDirect3DSurface9>(state_.depthStencil, zStencilSurface);
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** stateBlock) {
    // Accepts ALL, PIXELSTATE and VERTEXSTATE; StateBlock builds the block from this device.
    if (!stateBlock || type < D3DSBT_ALL || type > D3DSBT_VERTEXSTATE)
        return D3DERR_INVALIDCALL;
    *stateBlock = StateBlock::CreateOfType(this, type);
    return D3D_OK;
}

HRESULT Device::BeginStateBlock() {
    // Recordings cannot nest; while recording_ is set, the recordable Set calls write into it
    // instead of state_.
    if (recording_) {
        LogError("BeginStateBlock while a state block records");
        return D3DERR_INVALIDCALL;
    }
    recording_ = StateBlock::CreateRecording(this);
    return D3D_OK;
}

HRESULT Device::EndStateBlock(IDirect3DStateBlock9** stateBlock) {
    if (!stateBlock || !recording_)
        return D3DERR_INVALIDCALL;
    *stateBlock = recording_;
    // The caller now owns the block, and clearing recording_ sends later Set calls back to state_.
    recording_ = nullptr;
    return D3D_OK;
}

HRESULT Device::ValidateDevice(DWORD* numPasses) {
    // numPasses is optional; one pass is reported whenever it is given.
    if (numPasses)
        *numPasses = 1;
    // Checks the fixed-function stages, stopping at the first disabled colour op, so a stage after
    // a disabled one goes unchecked.
    for (UINT stage = 0; stage < kFixedFunctionStages; ++stage) {
        if (state_.stageStates[stage][D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        const TextureBase* texture = state_.textures[stage];
        // A bound texture whose Info reports a depth and that is not a plain D3DRTYPE_TEXTURE
        // fails validation.
        if (texture && texture->Info().depth && texture->Type() != D3DRTYPE_TEXTURE)
            return D3DERR_WRONGTEXTUREFORMAT;
    }
    return D3D_OK;
}

} // namespace D3D9
