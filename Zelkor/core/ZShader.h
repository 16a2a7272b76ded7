// A shader: an effect file compiled by the render device (class 18), with the handles of its sixteen techniques
// "Technique0".."Technique15" and of the named parameters that the engine sets every frame.
#pragma once

#include "ZObject.h"
#include "ZShaderHandle.h"

#include <cstdint>
#include <vector>

class ZFile;

class ZShader : public ZObject {
public:
    ZShader();
    ~ZShader() override;
    ZShader(const ZShader&) = delete;
    ZShader& operator=(const ZShader&) = delete;

    // Keeps a copy of that many bytes as the effect source. 0.
    int32_t LoadFromMemory(const void* source, int32_t length);
    // Reads the whole file as the effect source; 0x80004005 when it can't be read.
    int32_t LoadFromFile(ZFile* file);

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

protected:
    std::vector<uint8_t> Source;
    void* Effect = nullptr;
    void* Techniques[ZSHADER_TECHNIQUES] = {};
    void* Parameters[ZSH_COUNT] = {};
    bool FirstRender = true;
};
