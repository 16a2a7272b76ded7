// Shared pieces of the fixed-function passes that draw on the ground (rain, the range ring, blast decals).
#pragma once

#include "Platform/Direct3D9/D3D9.h"

// Releases a device resource and forgets it.
template <class T> void ZReleaseDeviceObject(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

// While it lives: identity world transform, no shaders, alpha blending (source alpha over the rest), no lighting,
// no culling and, unless asked otherwise, depth writes as they were. The states it changed are put back at its end.
class ZGroundPass {
public:
    ZGroundPass(IDirect3DDevice9& device, bool depthWrites);
    ~ZGroundPass();
    ZGroundPass(const ZGroundPass&) = delete;
    ZGroundPass& operator=(const ZGroundPass&) = delete;

private:
    IDirect3DDevice9& Device;
    DWORD Blend = 0, Write = 0, Lighting = 0, Cull = 0;
};
