#include "RenderEngine/Plugins/Rendering/DirectX9/ZRenderDevice_DX9.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/render/ZTexture.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/MessageBox.h"

#include <cstring>
#include <string>

namespace {

ID3DXEffect* AsEffect(void* effect) {
    return static_cast<ID3DXEffect*>(effect);
}

} // namespace

// A source that doesn't compile is reported in the error log and in a message box with the compiler's text.
int32_t ZRenderDevice_DX9::CreateEffect(const char* source, uint32_t length, void** out) {
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT result =
        D3DXCreateEffect(Device3D, source, length, nullptr, nullptr,
                         D3DXSHADER_AVOID_FLOW_CONTROL | D3DXSHADER_PARTIALPRECISION | D3DXSHADER_SKIPVALIDATION,
                         nullptr, &effect, &errors);
    if (out)
        *out = effect;
    else if (effect)
        effect->Release();
    if (FAILED(result)) {
        std::string text;
        if (errors)
            text.assign(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
        const std::u16string wide = Win::AnsiToUtf16(text.c_str());
        if (Global && Global->ErrorLog)
            Global->ErrorLog->Print(u"SHADER ERROR: %s", wide.c_str());
        MessageBoxW(nullptr, wide.c_str(), u"Fx Compile Error", MB_ICONWARNING);
    }
    if (errors)
        errors->Release();
    return result;
}

int32_t ZRenderDevice_DX9::ReleaseEffect(void* effect) {
    if (effect)
        AsEffect(effect)->Release();
    return 0;
}

int32_t ZRenderDevice_DX9::SetEffectTechnique(void* effect, void* technique) {
    if (effect)
        AsEffect(effect)->SetTechnique(static_cast<D3DXHANDLE>(technique));
    return 0;
}

uint32_t ZRenderDevice_DX9::BeginEffect(void* effect) {
    UINT passes = 0;
    if (effect)
        AsEffect(effect)->Begin(&passes, 0);
    return passes;
}

int32_t ZRenderDevice_DX9::BeginEffectPass(void* effect, uint32_t pass) {
    if (effect)
        AsEffect(effect)->BeginPass(pass);
    return 0;
}

int32_t ZRenderDevice_DX9::EndEffectPass(void* effect) {
    if (effect)
        AsEffect(effect)->EndPass();
    return 0;
}

int32_t ZRenderDevice_DX9::CommitChanges(void* effect) {
    if (effect)
        AsEffect(effect)->CommitChanges();
    return 0;
}

int32_t ZRenderDevice_DX9::EndEffect(void* effect) {
    if (effect)
        AsEffect(effect)->End();
    return 0;
}

// The name is converted to the system code page, as the effect's names are narrow.
void* ZRenderDevice_DX9::GetEffectTechniqueHandle(void* effect, const char16_t* name) {
    if (!effect || !name)
        return nullptr;
    const std::string narrow = Win::Utf16ToAnsi(name);
    return const_cast<char*>(AsEffect(effect)->GetTechniqueByName(narrow.c_str()));
}

int32_t ZRenderDevice_DX9::SetActiveEffect(void* effect) {
    ActiveEffect = AsEffect(effect);
    return 0;
}

int32_t ZRenderDevice_DX9::SetEffectMatrix(void* parameter, ZMatrix4* matrix) {
    if (ActiveEffect && matrix) {
        D3DXMATRIX d3dx;
        std::memcpy(d3dx.m, matrix->m, sizeof d3dx.m);
        ActiveEffect->SetMatrix(static_cast<D3DXHANDLE>(parameter), &d3dx);
    }
    return 0;
}

int32_t ZRenderDevice_DX9::SetEffectTexture(void* parameter, ZTexture* texture) {
    if (ActiveEffect)
        ActiveEffect->SetTexture(static_cast<D3DXHANDLE>(parameter),
                                 texture ? static_cast<IDirect3DBaseTexture9*>(texture->GetCustomData()) : nullptr);
    return 0;
}

int32_t ZRenderDevice_DX9::SetEffectValue(void* parameter, const void* data, uint32_t bytes) {
    if (ActiveEffect)
        ActiveEffect->SetValue(static_cast<D3DXHANDLE>(parameter), data, bytes);
    return 0;
}
