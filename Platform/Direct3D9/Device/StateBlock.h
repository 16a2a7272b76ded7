// State blocks: a chosen set of device states, captured and applied together.
#pragma once

#include "Platform/Direct3D9/ComObject.h"
#include "Platform/Direct3D9/Device/DeviceState.h"

#include <bitset>
#include <set>

namespace D3D9 {

class Device;

// Which states a block holds.
struct StateMask {
    std::bitset<kRenderStateCount> renderStates;
    std::bitset<kSamplerCount * kSamplerStateCount> samplerStates;
    std::bitset<kStageCount * kStageStateCount> stageStates;
    std::bitset<kTransformCount> transforms;
    std::bitset<kSamplerCount> textures;
    std::bitset<kStreamCount> streams;
    std::bitset<kClipPlaneCount> clipPlanes;
    std::set<DWORD> lights;
    std::set<DWORD> lightEnables;
    bool viewport = false;
    bool material = false;
    bool scissor = false;
    bool indices = false;
    bool declaration = false;
};

class StateBlock final : public ComObject<IDirect3DStateBlock9> {
public:
    // A block of the states of that type, captured now.
    static StateBlock* CreateOfType(Device* device, D3DSTATEBLOCKTYPE type);
    // An empty block that records the states set while BeginStateBlock is open.
    static StateBlock* CreateRecording(Device* device);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT Capture() override;
    HRESULT Apply() override;

    // Recording: each Set call of the device lands here instead of the device state.
    void RecordRenderState(D3DRENDERSTATETYPE state, DWORD value);
    void RecordSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    void RecordStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    void RecordTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix);
    void RecordTexture(DWORD stage, TextureBase* texture);
    void RecordStream(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride);
    void RecordIndices(IndexBuffer* buffer);
    void RecordDeclaration(VertexDeclaration* declaration, DWORD fvf);
    void RecordViewport(const D3DVIEWPORT9& viewport);
    void RecordMaterial(const D3DMATERIAL9& material);
    void RecordLight(DWORD index, const D3DLIGHT9& light);
    void RecordLightEnable(DWORD index, BOOL enable);
    void RecordClipPlane(DWORD index, const float* plane);
    void RecordScissor(const RECT& rect);

    const StateMask& Mask() const { return mask_; }
    const DeviceState& Values() const { return values_; }

private:
    explicit StateBlock(Device* device);
    ~StateBlock() override;
    std::span<const IID* const> Identifiers() const override;
    void HoldTexture(DWORD stage, TextureBase* texture);
    void HoldStream(UINT stream, const StreamSource& source);
    void HoldIndices(IndexBuffer* buffer);
    void HoldDeclaration(VertexDeclaration* declaration);

    Device* device_;
    StateMask mask_;
    DeviceState values_;
};

} // namespace D3D9
