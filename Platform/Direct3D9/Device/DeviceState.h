// Everything a device remembers between calls: the state that draws read and state blocks capture.
#pragma once

#include "Platform/Direct3D9/D3D9Interfaces.h"

#include <cstdint>
#include <initializer_list>
#include <map>

class IProgramUniforms;

namespace D3D9 {

class TextureBase;
class Surface;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;

constexpr UINT kRenderStateCount = 256;
constexpr UINT kSamplerCount = 16;
constexpr UINT kSamplerStateCount = 14;
constexpr UINT kStageCount = 8;
constexpr UINT kStageStateCount = 33;
constexpr UINT kStreamCount = 16;
constexpr UINT kClipPlaneCount = 6;
constexpr UINT kRenderTargetCount = 4;
constexpr UINT kTransformCount = 512; // indices of D3DTRANSFORMSTATETYPE up to the world matrices
constexpr UINT kFixedFunctionStages = 2;

struct LightSlot {
    D3DLIGHT9 light{};
    bool enabled = false;
};

struct StreamSource {
    VertexBuffer* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
};

// Change counters: a backend re-reads a group of states only when its counter moved.
struct StateVersions {
    uint64_t renderStates = 1;
    uint64_t samplers = 1;
    uint64_t stages = 1;
    uint64_t transforms = 1;
    // Moves with the view matrix alone (the transforms' version moves with every matrix).
    uint64_t view = 1;
    uint64_t viewport = 1;
    uint64_t material = 1;
    uint64_t lights = 1;
    uint64_t clipPlanes = 1;
    uint64_t scissor = 1;
    uint64_t textures = 1;
    uint64_t vertexInput = 1;
    uint64_t renderTargets = 1;
    uint64_t program = 1;
};

struct DeviceState {
    DWORD renderStates[kRenderStateCount];
    DWORD samplerStates[kSamplerCount][kSamplerStateCount];
    DWORD stageStates[kStageCount][kStageStateCount];
    D3DMATRIX view;
    D3DMATRIX projection;
    D3DMATRIX world;
    D3DMATRIX textureMatrices[kStageCount];
    D3DVIEWPORT9 viewport{};
    D3DMATERIAL9 material{};
    std::map<DWORD, LightSlot> lights;
    float clipPlanes[kClipPlaneCount][4] = {};
    RECT scissor{};
    TextureBase* textures[kSamplerCount] = {};
    StreamSource streams[kStreamCount];
    IndexBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    DWORD fvf = 0;
    Surface* renderTargets[kRenderTargetCount] = {};
    Surface* depthStencil = nullptr;
    uint32_t program = 0;
    IProgramUniforms* programUniforms = nullptr;
    StateVersions versions;
};

// Sets every state to its documented default; the viewport and scissor cover width x height.
void SetDefaultStates(DeviceState& state, bool depthEnabled, UINT width, UINT height);

// A D3DTRANSFORMSTATETYPE as a slot of DeviceState, or null when the layer does not keep it.
D3DMATRIX* TransformSlot(DeviceState& state, D3DTRANSFORMSTATETYPE type);

D3DMATRIX IdentityMatrix();
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);

inline float AsFloat(DWORD value) {
    float result;
    __builtin_memcpy(&result, &value, sizeof(result));
    return result;
}
inline DWORD AsDword(float value) {
    DWORD result;
    __builtin_memcpy(&result, &value, sizeof(result));
    return result;
}

} // namespace D3D9
