// A shader: an effect file compiled by the render device (class 18), with the handles of its sixteen techniques
// "Technique0".."Technique15" and of the named parameters that the engine sets every frame.
#pragma once

#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/core/render/ZShaderHandle.h"

#include <cstdint>
#include <vector>

class ID3DXEffect;
class IDirect3DBaseTexture9;
class ZFile;

class ZShader : public ZObject {
public:
    ZShader();
    // Frees the source and has the render device release the effect.
    ~ZShader() override;
    // A copy has its own source and, when the source shader was compiled, its own effect compiled from it.
    ZShader(const ZShader& other);
    ZShader& operator=(const ZShader& other);

    // Keeps a copy of that many bytes as the effect source. 0.
    int32_t LoadFromMemory(const void* source, int32_t length);
    // Reads the whole file as the effect source; 0x80004005 when it can't be read.
    int32_t LoadFromFile(ZFile* file);

    // Compiles the source on the render device and looks up the techniques and parameters. 0, or 0x80004005
    // (the compiler's message is in the error log) with no effect and every handle null.
    int32_t Upload();
    // Replaces the source by a copy of the bytes and compiles it again.
    int32_t Update(const char* source, int32_t length);
    // Makes technique n the effect's current technique.
    void SetTechnique(uint32_t n);
    // Nothing when the parameter is absent; a size of 0 sets the pointer as the parameter's texture (a Direct3D
    // texture), any other size that many bytes as its value.
    void SetValue(ZSHADERHANDLE handle, const void* data, int32_t size);
    void SetMatrixArray(ZSHADERHANDLE handle, const void* matrices, int32_t count);
    void SetTexture(ZSHADERHANDLE handle, IDirect3DBaseTexture9* texture);

    const char* GetSource() const { return Source.empty() ? nullptr : reinterpret_cast<const char*>(Source.data()); }
    int32_t GetSourceLen() const { return int32_t(Source.size()); }
    // The technique handle of "Technique<n>"; null when the effect has none of that name or n is past 15.
    void* GetTechnique(uint32_t n) const { return n < ZSHADER_TECHNIQUES ? Techniques[n] : nullptr; }
    // The parameter's handle; null when the effect lacks it.
    void* GetShaderHandle(ZSHADERHANDLE handle) const {
        return handle >= 0 && handle < ZSH_COUNT ? Parameters[handle] : nullptr;
    }
    // The compiled effect; null before a successful upload.
    void* GetHandle() const { return Effect; }
    void SetFirstRender(bool first) { FirstRender = first; }
    bool GetFirstRender() const { return FirstRender; }

private:
    void ReleaseEffect();
    // The effect as the Direct3D effect object that it is.
    ID3DXEffect* Fx() const { return static_cast<ID3DXEffect*>(Effect); }

    std::vector<uint8_t> Source;
    void* Effect = nullptr;
    void* Techniques[ZSHADER_TECHNIQUES] = {};
    void* Parameters[ZSH_COUNT] = {};
    bool FirstRender = true;
};
