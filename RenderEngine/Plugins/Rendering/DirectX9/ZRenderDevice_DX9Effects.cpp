#include "ZRenderDevice_DX9.h"

#include "ZGlobal.h"
#include "ZLog.h"

// Effects are compiled by the D3DX effect framework, which the platform layer does not offer yet: every source
// fails to compile with that message, so no effect handle exists and the operations on one do nothing.
int32_t ZRenderDevice_DX9::CreateEffect(const char*, uint32_t, void** out) {
    if (out)
        *out = nullptr;
    const char16_t* message = u"effects cannot be compiled yet";
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"SHADER ERROR: %s", message);
    return E_FAIL;
}

int32_t ZRenderDevice_DX9::ReleaseEffect(void*) {
    return 0;
}

int32_t ZRenderDevice_DX9::SetEffectTechnique(void*, void*) {
    return 0;
}

uint32_t ZRenderDevice_DX9::BeginEffect(void*) {
    return 0;
}

int32_t ZRenderDevice_DX9::BeginEffectPass(void*, uint32_t) {
    return 0;
}

int32_t ZRenderDevice_DX9::EndEffectPass(void*) {
    return 0;
}

int32_t ZRenderDevice_DX9::CommitChanges(void*) {
    return 0;
}

int32_t ZRenderDevice_DX9::EndEffect(void*) {
    return 0;
}

void* ZRenderDevice_DX9::GetEffectTechniqueHandle(void*, const char16_t*) {
    return nullptr;
}

int32_t ZRenderDevice_DX9::SetActiveEffect(void* effect) {
    ActiveEffect = effect;
    return 0;
}

int32_t ZRenderDevice_DX9::SetEffectMatrix(void*, ZMatrix4*) {
    return 0;
}

int32_t ZRenderDevice_DX9::SetEffectTexture(void*, ZTexture*) {
    return 0;
}

int32_t ZRenderDevice_DX9::SetEffectValue(void*, const void*, uint32_t) {
    return 0;
}
