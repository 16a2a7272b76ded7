// Effects for a device that builds no GL programs (the recording backend), so that the engine's shaders can be
// made and their draws counted: every technique and parameter an effect is asked for exists, values are taken and
// dropped, and each technique has one pass.
#pragma once

#include "Platform/D3DX9/D3DX9Effect.h"
#include "tests/support/StubRenderDevice.h"

#include <set>
#include <string>

namespace TestSupport {

class FakeEffect final : public ID3DXEffect {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++References; }
    ULONG Release() override {
        const ULONG left = --References;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetDesc(D3DXEFFECT_DESC*) override { return D3D_OK; }
    HRESULT GetDevice(IDirect3DDevice9**) override { return E_FAIL; }
    D3DXHANDLE GetParameter(D3DXHANDLE, UINT) override { return nullptr; }
    D3DXHANDLE GetParameterByName(D3DXHANDLE, LPCSTR name) override { return Named(name); }
    D3DXHANDLE GetTechnique(UINT) override { return nullptr; }
    D3DXHANDLE GetTechniqueByName(LPCSTR name) override { return Named(name); }
    HRESULT SetValue(D3DXHANDLE, const void*, UINT) override { return D3D_OK; }
    HRESULT GetValue(D3DXHANDLE, void*, UINT) override { return E_FAIL; }
    HRESULT SetBool(D3DXHANDLE, BOOL) override { return D3D_OK; }
    HRESULT SetInt(D3DXHANDLE, INT) override { return D3D_OK; }
    HRESULT SetFloat(D3DXHANDLE, float) override { return D3D_OK; }
    HRESULT SetFloatArray(D3DXHANDLE, const float*, UINT) override { return D3D_OK; }
    HRESULT SetVector(D3DXHANDLE, const D3DXVECTOR4*) override { return D3D_OK; }
    HRESULT SetMatrix(D3DXHANDLE, const D3DXMATRIX*) override { return D3D_OK; }
    HRESULT SetMatrixArray(D3DXHANDLE, const D3DXMATRIX*, UINT) override { return D3D_OK; }
    HRESULT SetTexture(D3DXHANDLE, IDirect3DBaseTexture9*) override { return D3D_OK; }
    HRESULT SetTechnique(D3DXHANDLE technique) override {
        Current = technique;
        return D3D_OK;
    }
    D3DXHANDLE GetCurrentTechnique() override { return Current; }
    HRESULT Begin(UINT* passes, DWORD) override {
        *passes = 1;
        return D3D_OK;
    }
    HRESULT BeginPass(UINT) override { return D3D_OK; }
    HRESULT CommitChanges() override { return D3D_OK; }
    HRESULT EndPass() override { return D3D_OK; }
    HRESULT End() override { return D3D_OK; }
    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    ~FakeEffect() = default;
    D3DXHANDLE Named(LPCSTR name) { return name ? Names.insert(name).first->c_str() : nullptr; }

    ULONG References = 1;
    std::set<std::string> Names;
    D3DXHANDLE Current = nullptr;
};

// The effects device whose effects are fake ones.
class FakeEffectDevice : public StubRenderDevice {
public:
    using StubRenderDevice::StubRenderDevice;
    int32_t CreateEffect(const char*, uint32_t, void** out) override {
        *out = static_cast<ID3DXEffect*>(new FakeEffect);
        return 0;
    }
};

} // namespace TestSupport
