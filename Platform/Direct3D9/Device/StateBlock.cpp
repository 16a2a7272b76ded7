/*
 * Holds a chosen subset of device states as a StateMask of which states count, plus a full
 * DeviceState of their values. A block is made in one of two ways. CreateOfType sets the mask for
 * the all, pixel or vertex type and captures the device at once. CreateRecording starts with an
 * empty mask that grows as Record methods are called. Capture copies masked states from the device
 * and Apply sends them back through the device's setters, both walking the state groups in the
 * same order. Textures, stream buffers, the index buffer and the declaration are counted
 * references taken through the Hold helpers, and the block keeps an internal reference on the
 * device until it is destroyed.
 */
#include "Platform/Direct3D9/Device/StateBlock.h"

#include "Platform/Direct3D9/Device/Device.h"

namespace D3D9 {
namespace {

// Render states of the pixel-state type. Fog start, end, density and shade mode are in both this
// list and the vertex list, so either type captures them.
constexpr D3DRENDERSTATETYPE kPixelRenderStates[] = {D3DRS_ZENABLE,
                                                     D3DRS_FILLMODE,
                                                     D3DRS_SHADEMODE,
                                                     D3DRS_ZWRITEENABLE,
                                                     D3DRS_ALPHATESTENABLE,
                                                     D3DRS_LASTPIXEL,
                                                     D3DRS_SRCBLEND,
                                                     D3DRS_DESTBLEND,
                                                     D3DRS_ZFUNC,
                                                     D3DRS_ALPHAREF,
                                                     D3DRS_ALPHAFUNC,
                                                     D3DRS_DITHERENABLE,
                                                     D3DRS_FOGSTART,
                                                     D3DRS_FOGEND,
                                                     D3DRS_FOGDENSITY,
                                                     D3DRS_ALPHABLENDENABLE,
                                                     D3DRS_DEPTHBIAS,
                                                     D3DRS_STENCILENABLE,
                                                     D3DRS_STENCILFAIL,
                                                     D3DRS_STENCILZFAIL,
                                                     D3DRS_STENCILPASS,
                                                     D3DRS_STENCILFUNC,
                                                     D3DRS_STENCILREF,
                                                     D3DRS_STENCILMASK,
                                                     D3DRS_STENCILWRITEMASK,
                                                     D3DRS_TEXTUREFACTOR,
                                                     D3DRS_WRAP0,
                                                     D3DRS_WRAP1,
                                                     D3DRS_WRAP2,
                                                     D3DRS_WRAP3,
                                                     D3DRS_WRAP4,
                                                     D3DRS_WRAP5,
                                                     D3DRS_WRAP6,
                                                     D3DRS_WRAP7,
                                                     D3DRS_WRAP8,
                                                     D3DRS_WRAP9,
                                                     D3DRS_WRAP10,
                                                     D3DRS_WRAP11,
                                                     D3DRS_WRAP12,
                                                     D3DRS_WRAP13,
                                                     D3DRS_WRAP14,
                                                     D3DRS_WRAP15,
                                                     D3DRS_COLORWRITEENABLE,
                                                     D3DRS_COLORWRITEENABLE1,
                                                     D3DRS_COLORWRITEENABLE2,
                                                     D3DRS_COLORWRITEENABLE3,
                                                     D3DRS_BLENDOP,
                                                     D3DRS_SCISSORTESTENABLE,
                                                     D3DRS_SLOPESCALEDEPTHBIAS,
                                                     D3DRS_ANTIALIASEDLINEENABLE,
                                                     D3DRS_TWOSIDEDSTENCILMODE,
                                                     D3DRS_CCW_STENCILFAIL,
                                                     D3DRS_CCW_STENCILZFAIL,
                                                     D3DRS_CCW_STENCILPASS,
                                                     D3DRS_CCW_STENCILFUNC,
                                                     D3DRS_BLENDFACTOR,
                                                     D3DRS_SRGBWRITEENABLE,
                                                     D3DRS_SEPARATEALPHABLENDENABLE,
                                                     D3DRS_SRCBLENDALPHA,
                                                     D3DRS_DESTBLENDALPHA,
                                                     D3DRS_BLENDOPALPHA};

// Render states of the vertex-state type. Entries are used as bit positions in the render-state
// mask, so each must be below kRenderStateCount or bitset::set throws.
constexpr D3DRENDERSTATETYPE kVertexRenderStates[] = {D3DRS_CULLMODE,
                                                      D3DRS_FOGENABLE,
                                                      D3DRS_FOGCOLOR,
                                                      D3DRS_FOGTABLEMODE,
                                                      D3DRS_FOGSTART,
                                                      D3DRS_FOGEND,
                                                      D3DRS_FOGDENSITY,
                                                      D3DRS_RANGEFOGENABLE,
                                                      D3DRS_AMBIENT,
                                                      D3DRS_COLORVERTEX,
                                                      D3DRS_FOGVERTEXMODE,
                                                      D3DRS_CLIPPING,
                                                      D3DRS_LIGHTING,
                                                      D3DRS_LOCALVIEWER,
                                                      D3DRS_EMISSIVEMATERIALSOURCE,
                                                      D3DRS_AMBIENTMATERIALSOURCE,
                                                      D3DRS_DIFFUSEMATERIALSOURCE,
                                                      D3DRS_SPECULARMATERIALSOURCE,
                                                      D3DRS_VERTEXBLEND,
                                                      D3DRS_CLIPPLANEENABLE,
                                                      D3DRS_POINTSIZE,
                                                      D3DRS_POINTSIZE_MIN,
                                                      D3DRS_POINTSPRITEENABLE,
                                                      D3DRS_POINTSCALEENABLE,
                                                      D3DRS_POINTSCALE_A,
                                                      D3DRS_POINTSCALE_B,
                                                      D3DRS_POINTSCALE_C,
                                                      D3DRS_MULTISAMPLEANTIALIAS,
                                                      D3DRS_MULTISAMPLEMASK,
                                                      D3DRS_PATCHEDGESTYLE,
                                                      D3DRS_POINTSIZE_MAX,
                                                      D3DRS_INDEXEDVERTEXBLENDENABLE,
                                                      D3DRS_TWEENFACTOR,
                                                      D3DRS_POSITIONDEGREE,
                                                      D3DRS_NORMALDEGREE,
                                                      D3DRS_MINTESSELLATIONLEVEL,
                                                      D3DRS_MAXTESSELLATIONLEVEL,
                                                      D3DRS_ADAPTIVETESS_X,
                                                      D3DRS_ADAPTIVETESS_Y,
                                                      D3DRS_ADAPTIVETESS_Z,
                                                      D3DRS_ADAPTIVETESS_W,
                                                      D3DRS_ENABLEADAPTIVETESSELLATION,
                                                      D3DRS_NORMALIZENORMALS,
                                                      D3DRS_SPECULARENABLE,
                                                      D3DRS_SHADEMODE};

} // namespace

// Takes an internal device reference, released in the destructor. It also fills values_ with
// defaults, so entries never captured still hold defined values.
StateBlock::StateBlock(Device* device) : device_(device) {
    device_->AddInternalRef();
    SetDefaultStates(values_, false, 1, 1);
}

// Holding null in every slot releases each texture, stream buffer, index buffer and declaration
// the block still references. The device reference is dropped only after these releases.
StateBlock::~StateBlock() {
    for (DWORD i = 0; i < kSamplerCount; ++i)
        HoldTexture(i, nullptr);
    for (UINT i = 0; i < kStreamCount; ++i)
        HoldStream(i, {});
    HoldIndices(nullptr);
    HoldDeclaration(nullptr);
    device_->ReleaseInternalRef();
}

// The interface identifiers the object answers to: IUnknown and IDirect3DStateBlock9.
std::span<const IID* const> StateBlock::Identifiers() const {
    static const IID* const identifiers[] = {&IID_IUnknown, &IID_IDirect3DStateBlock9};
    return identifiers;
}

// Nothing is captured here. The mask starts empty, so Capture and Apply do nothing until Record
// calls set bits.
StateBlock* StateBlock::CreateRecording(Device* device) {
    return new StateBlock(device);
}

// Builds the mask for the type, then captures the device's current values once. A type other than
// all, pixel or vertex leaves the mask empty, so the block holds and applies nothing.
StateBlock* StateBlock::CreateOfType(Device* device, D3DSTATEBLOCKTYPE type) {
    StateBlock* block = new StateBlock(device);
    StateMask& mask = block->mask_;
    // The current state is read here only for its light indices; the values themselves come from
    // Capture below.
    const DeviceState& current = device->State();
    bool all = type == D3DSBT_ALL;
    if (all || type == D3DSBT_PIXELSTATE) {
        for (D3DRENDERSTATETYPE state : kPixelRenderStates)
            mask.renderStates.set(state);
        // Sampler bits are flattened as sampler times kSamplerStateCount plus state; sampler 2,
        // state 5 is bit 2 * kSamplerStateCount + 5. Index 0 is skipped because sampler state
        // types start at 1, and DMAPOFFSET is left to the vertex set.
        for (UINT s = 0; s < kSamplerCount; ++s)
            for (UINT i = 1; i < kSamplerStateCount; ++i)
                if (i != D3DSAMP_DMAPOFFSET)
                    mask.samplerStates.set(s * kSamplerStateCount + i);
        // Stage states use the same flattening with kStageStateCount. The texture coordinate index
        // and transform flags go to the vertex set, so the pixel and vertex types split each stage
        // between them.
        for (UINT t = 0; t < kStageCount; ++t)
            for (UINT i = 1; i < kStageStateCount; ++i)
                if (i != D3DTSS_TEXCOORDINDEX && i != D3DTSS_TEXTURETRANSFORMFLAGS)
                    mask.stageStates.set(t * kStageStateCount + i);
    }
    if (all || type == D3DSBT_VERTEXSTATE) {
        for (D3DRENDERSTATETYPE state : kVertexRenderStates)
            mask.renderStates.set(state);
        for (UINT s = 0; s < kSamplerCount; ++s)
            mask.samplerStates.set(s * kSamplerStateCount + D3DSAMP_DMAPOFFSET);
        for (UINT t = 0; t < kStageCount; ++t) {
            mask.stageStates.set(t * kStageStateCount + D3DTSS_TEXCOORDINDEX);
            mask.stageStates.set(t * kStageStateCount + D3DTSS_TEXTURETRANSFORMFLAGS);
        }
        // Only lights the device has now are masked, by index. A light defined later is never
        // captured or applied by this block.
        for (const auto& [index, slot] : current.lights) {
            mask.lights.insert(index);
            mask.lightEnables.insert(index);
        }
        // The declaration flag also covers the FVF, which Capture stores beside the declaration.
        mask.declaration = true;
    }
    // Only the all type adds transforms, textures, streams, clip planes, viewport, material,
    // scissor and the index buffer. D3DTS_TEXTURE0 + t gives one texture transform per stage.
    if (all) {
        mask.transforms.set(D3DTS_VIEW);
        mask.transforms.set(D3DTS_PROJECTION);
        mask.transforms.set(D3DTS_WORLD);
        for (UINT t = 0; t < kStageCount; ++t)
            mask.transforms.set(D3DTS_TEXTURE0 + t);
        // set() with no argument turns on every bit, so every sampler's texture, every stream and
        // every clip plane is held.
        mask.textures.set();
        mask.streams.set();
        mask.clipPlanes.set();
        mask.viewport = mask.material = mask.scissor = mask.indices = true;
    }
    // Runs after the mask is complete, so it takes exactly the masked values and references
    // exactly the masked objects.
    block->Capture();
    return block;
}

// Hands out the device the block was made on, as IDirect3DDevice9.
HRESULT StateBlock::GetDevice(IDirect3DDevice9** device) {
    return HandOut<IDirect3DDevice9>(device_, device);
}

// AddRef comes before Release, so holding the texture already in the slot cannot drop its last
// reference before it is stored again. Null just releases the old texture and empties the slot.
// References are counted on the texture's Object().
void StateBlock::HoldTexture(DWORD stage, TextureBase* texture) {
    if (texture)
        texture->Object()->AddRef();
    if (values_.textures[stage])
        values_.textures[stage]->Object()->Release();
    values_.textures[stage] = texture;
}

// Same add-before-release order as HoldTexture. Offset and stride are stored with the buffer, and
// a null buffer only releases the old one.
void StateBlock::HoldStream(UINT stream, const StreamSource& source) {
    if (source.buffer)
        source.buffer->AddRef();
    if (values_.streams[stream].buffer)
        values_.streams[stream].buffer->Release();
    values_.streams[stream] = source;
}

// Counted reference on the index buffer, with the same add-before-release order.
void StateBlock::HoldIndices(IndexBuffer* buffer) {
    if (buffer)
        buffer->AddRef();
    if (values_.indices)
        values_.indices->Release();
    values_.indices = buffer;
}

// Counted reference on the declaration, with the same add-before-release order; the FVF is stored
// by the callers.
void StateBlock::HoldDeclaration(VertexDeclaration* declaration) {
    if (declaration)
        declaration->AddRef();
    if (values_.declaration)
        values_.declaration->Release();
    values_.declaration = declaration;
}

// Copies each masked state from the device into values_, and unmasked entries keep what they last
// held. Objects go through the Hold helpers, so recapturing swaps references: the new object gains
// one and the old one loses one.
HRESULT StateBlock::Capture() {
    const DeviceState& s = device_->State();
    for (UINT i = 0; i < kRenderStateCount; ++i)
        if (mask_.renderStates[i])
            values_.renderStates[i] = s.renderStates[i];
    // Flat bit i maps back to sampler i / kSamplerStateCount and state i % kSamplerStateCount.
    // With a count of 14, bit 30 is sampler 2, state 2.
    for (UINT i = 0; i < kSamplerCount * kSamplerStateCount; ++i)
        if (mask_.samplerStates[i])
            values_.samplerStates[i / kSamplerStateCount][i % kSamplerStateCount] =
                s.samplerStates[i / kSamplerStateCount][i % kSamplerStateCount];
    for (UINT i = 0; i < kStageCount * kStageStateCount; ++i)
        if (mask_.stageStates[i])
            values_.stageStates[i / kStageStateCount][i % kStageStateCount] =
                s.stageStates[i / kStageStateCount][i % kStageStateCount];
    for (UINT i = 0; i < kTransformCount; ++i)
        if (mask_.transforms[i])
            *TransformSlot(values_, D3DTRANSFORMSTATETYPE(i)) =
                *TransformSlot(const_cast<DeviceState&>(s), D3DTRANSFORMSTATETYPE(i));
    for (UINT i = 0; i < kSamplerCount; ++i)
        if (mask_.textures[i])
            HoldTexture(i, s.textures[i]);
    for (UINT i = 0; i < kStreamCount; ++i)
        if (mask_.streams[i])
            HoldStream(i, s.streams[i]);
    for (UINT i = 0; i < kClipPlaneCount; ++i)
        if (mask_.clipPlanes[i])
            for (int c = 0; c < 4; ++c)
                values_.clipPlanes[i][c] = s.clipPlanes[i][c];
    // A masked light that the device no longer has leaves the block's copy as it was.
    for (DWORD index : mask_.lights) {
        auto found = s.lights.find(index);
        if (found != s.lights.end())
            values_.lights[index].light = found->second.light;
    }
    // A masked enable for a light the device lacks is captured as disabled. operator[] creates the
    // block's entry if it is missing.
    for (DWORD index : mask_.lightEnables) {
        auto found = s.lights.find(index);
        values_.lights[index].enabled = found != s.lights.end() && found->second.enabled;
    }
    if (mask_.viewport)
        values_.viewport = s.viewport;
    if (mask_.material)
        values_.material = s.material;
    if (mask_.scissor)
        values_.scissor = s.scissor;
    if (mask_.indices)
        HoldIndices(s.indices);
    // The FVF is captured together with the declaration, because Apply chooses between the two by
    // whether the FVF is nonzero.
    if (mask_.declaration) {
        HoldDeclaration(s.declaration);
        values_.fvf = s.fvf;
    }
    return D3D_OK;
}

// Pushes each masked value back through the device's public setters, in the same group order as
// Capture. The result is D3D_OK whatever the setters return.
HRESULT StateBlock::Apply() {
    Device& d = *device_;
    for (UINT i = 0; i < kRenderStateCount; ++i)
        if (mask_.renderStates[i])
            d.SetRenderState(D3DRENDERSTATETYPE(i), values_.renderStates[i]);
    for (UINT i = 0; i < kSamplerCount * kSamplerStateCount; ++i)
        if (mask_.samplerStates[i])
            d.SetSamplerState(i / kSamplerStateCount, D3DSAMPLERSTATETYPE(i % kSamplerStateCount),
                              values_.samplerStates[i / kSamplerStateCount][i % kSamplerStateCount]);
    for (UINT i = 0; i < kStageCount * kStageStateCount; ++i)
        if (mask_.stageStates[i])
            d.SetTextureStageState(i / kStageStateCount, D3DTEXTURESTAGESTATETYPE(i % kStageStateCount),
                                   values_.stageStates[i / kStageStateCount][i % kStageStateCount]);
    for (UINT i = 0; i < kTransformCount; ++i)
        if (mask_.transforms[i])
            d.SetTransform(D3DTRANSFORMSTATETYPE(i), TransformSlot(values_, D3DTRANSFORMSTATETYPE(i)));
    // The block keeps TextureBase pointers, so each is turned back into its COM object for
    // SetTexture; a held null unbinds the stage.
    for (UINT i = 0; i < kSamplerCount; ++i)
        if (mask_.textures[i])
            d.SetTexture(i, values_.textures[i] ? values_.textures[i]->Object() : nullptr);
    for (UINT i = 0; i < kStreamCount; ++i)
        if (mask_.streams[i])
            d.SetStreamSource(i, values_.streams[i].buffer, values_.streams[i].offset, values_.streams[i].stride);
    for (UINT i = 0; i < kClipPlaneCount; ++i)
        if (mask_.clipPlanes[i])
            d.SetClipPlane(i, values_.clipPlanes[i]);
    // Lights are set before their enables, so each light's parameters are in place when it is
    // switched on. operator[] yields an entry for every masked index.
    for (DWORD index : mask_.lights)
        d.SetLight(index, &values_.lights[index].light);
    for (DWORD index : mask_.lightEnables)
        d.LightEnable(index, values_.lights[index].enabled);
    if (mask_.viewport)
        d.SetViewport(&values_.viewport);
    if (mask_.material)
        d.SetMaterial(&values_.material);
    if (mask_.scissor)
        d.SetScissorRect(&values_.scissor);
    if (mask_.indices)
        d.SetIndices(values_.indices);
    // A nonzero FVF wins: SetFVF is applied instead of the held declaration. Otherwise the
    // declaration is set, which may be null.
    if (mask_.declaration) {
        if (values_.fvf)
            d.SetFVF(values_.fvf);
        else
            d.SetVertexDeclaration(values_.declaration);
    }
    return D3D_OK;
}

// Recording sets the mask bit and the value together. A second call on the same state overwrites
// the value and the bit stays set; the other Record methods follow the same rule.
void StateBlock::RecordRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    mask_.renderStates.set(state);
    values_.renderStates[state] = value;
}

void StateBlock::RecordSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    // Same flattening as CreateOfType: sampler 1, type 3 sets bit kSamplerStateCount + 3.
    mask_.samplerStates.set(sampler * kSamplerStateCount + type);
    values_.samplerStates[sampler][type] = value;
}

void StateBlock::RecordStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    mask_.stageStates.set(stage * kStageStateCount + type);
    values_.stageStates[stage][type] = value;
}

// Marks the transform and writes the matrix into the slot that TransformSlot finds for the type.
void StateBlock::RecordTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) {
    mask_.transforms.set(type);
    *TransformSlot(values_, type) = matrix;
}

// The texture gets a counted reference, so it stays alive as long as the block may apply it.
void StateBlock::RecordTexture(DWORD stage, TextureBase* texture) {
    mask_.textures.set(stage);
    HoldTexture(stage, texture);
}

// Buffer, offset and stride are stored as one StreamSource, with the buffer referenced through
// HoldStream.
void StateBlock::RecordStream(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride) {
    mask_.streams.set(stream);
    HoldStream(stream, {buffer, offset, stride});
}

void StateBlock::RecordIndices(IndexBuffer* buffer) {
    mask_.indices = true;
    HoldIndices(buffer);
}

// Declaration and FVF are recorded together; whether fvf is nonzero decides which one Apply sets.
void StateBlock::RecordDeclaration(VertexDeclaration* declaration, DWORD fvf) {
    mask_.declaration = true;
    HoldDeclaration(declaration);
    values_.fvf = fvf;
}

void StateBlock::RecordViewport(const D3DVIEWPORT9& viewport) {
    mask_.viewport = true;
    values_.viewport = viewport;
}

void StateBlock::RecordMaterial(const D3DMATERIAL9& material) {
    mask_.material = true;
    values_.material = material;
}

// Lights are masked by index in a set, so recording the same index twice keeps one entry holding
// the last light.
void StateBlock::RecordLight(DWORD index, const D3DLIGHT9& light) {
    mask_.lights.insert(index);
    values_.lights[index].light = light;
}

// Any nonzero BOOL is stored as true.
void StateBlock::RecordLightEnable(DWORD index, BOOL enable) {
    mask_.lightEnables.insert(index);
    values_.lights[index].enabled = enable != FALSE;
}

// Copies four coefficients, so plane must point at four floats.
void StateBlock::RecordClipPlane(DWORD index, const float* plane) {
    mask_.clipPlanes.set(index);
    for (int c = 0; c < 4; ++c)
        values_.clipPlanes[index][c] = plane[c];
}

// The rect is stored as given; Apply passes it back to SetScissorRect.
void StateBlock::RecordScissor(const RECT& rect) {
    mask_.scissor = true;
    values_.scissor = rect;
}

} // namespace D3D9
