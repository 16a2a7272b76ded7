#include "ZShader.h"

#include "ZFile.h"

#include <cstring>

ZShader::ZShader() {
    SetClassID(ZCLSID_SHADER);
}

ZShader::~ZShader() = default;

int32_t ZShader::LoadFromMemory(const void* source, int32_t length) {
    if (length <= 0 || !source) {
        Source.clear();
        return 0;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    Source.assign(bytes, bytes + length);
    return 0;
}

int32_t ZShader::LoadFromFile(ZFile* file) {
    if (!file || !file->Open(ZFM_READ))
        return int32_t(0x80004005);
    uint32_t length = file->Length();
    Source.assign(length, 0);
    uint32_t read = file->Read(Source.data(), length);
    file->Close();
    Source.resize(read);
    return read == length ? 0 : int32_t(0x80004005);
}
