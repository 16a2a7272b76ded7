// Small helpers of the batch manager's files for the Direct3D objects they hold.
#pragma once

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/objects/ZReleaseAndClear.h"

namespace ZBatchDevice {

inline IDirect3DBaseTexture9* DriverTexture(const ZTexture* texture) {
    return texture ? static_cast<IDirect3DTexture9*>(texture->GetCustomData()) : nullptr;
}

} // namespace ZBatchDevice
