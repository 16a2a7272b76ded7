// The interface between the device and what executes its work: OpenGL, or a recorder for tests.
#pragma once

#include "Platform/Direct3D9/Device/DeviceState.h"
#include "Platform/Direct3D9/Resources/VertexLayout.h"

struct SDL_Window;

namespace D3D9 {

using BackendHandle = uint32_t;

struct TextureDesc {
    D3DRESOURCETYPE type = D3DRTYPE_TEXTURE; // TEXTURE, CUBETEXTURE or SURFACE (a one-level 2-D image)
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT width = 0;
    UINT height = 0;
    UINT levels = 1;
    DWORD usage = 0;
};

// One image of a backend texture: a level of a face.
struct SurfaceTarget {
    BackendHandle texture = 0;
    UINT face = 0;
    UINT level = 0;
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
};

struct DrawCall {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT primitiveCount = 0;
    UINT vertexCount = 0; // vertices or indices the primitives take
    bool indexed = false;
    UINT startVertex = 0; // first vertex of a non-indexed draw
    INT baseVertex = 0;   // added to every index
    UINT minIndex = 0;
    UINT numVertices = 0;
    UINT startIndex = 0;
    const VertexLayout* layout = nullptr;
    // Draws from memory (the UP calls): stream 0 and the indices come from here.
    const void* userVertices = nullptr;
    UINT userStride = 0;
    UINT userVertexBytes = 0;
    const void* userIndices = nullptr;
    D3DFORMAT userIndexFormat = D3DFMT_INDEX16;
};

struct ClearCall {
    std::vector<D3DRECT> rects; // empty: the whole viewport
    DWORD flags = 0;
    D3DCOLOR color = 0;
    float z = 1.0f;
    DWORD stencil = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Prepares drawing for a device on that window (may be null for a backend that draws nothing).
    virtual bool Open(SDL_Window* window) = 0;

    // Textures and surfaces; a handle of 0 means failure.
    virtual BackendHandle CreateTexture(const TextureDesc& desc) = 0;
    virtual void DestroyTexture(BackendHandle texture) = 0;
    virtual void WriteTexture(const SurfaceTarget& target, const RECT& rect, const void* data, UINT pitch) = 0;
    virtual bool ReadTexture(const SurfaceTarget& target, void* data, UINT pitch) = 0;
    virtual void GenerateMipmaps(BackendHandle texture) = 0;

    // Vertex and index buffers.
    virtual BackendHandle CreateBuffer(UINT size, bool dynamic) = 0;
    virtual void DestroyBuffer(BackendHandle buffer) = 0;
    // Writes size bytes at offset; with discard the rest of the buffer's content is given up first.
    virtual void WriteBuffer(BackendHandle buffer, UINT offset, UINT size, const void* data, bool discard) = 0;

    virtual void Clear(const ClearCall& call, const DeviceState& state) = 0;
    virtual void Draw(const DrawCall& call, const DeviceState& state) = 0;
    virtual void Copy(const SurfaceTarget& source, const RECT& sourceRect, const SurfaceTarget& dest,
                      const RECT& destRect, D3DTEXTUREFILTERTYPE filter) = 0;
    virtual void Fill(const SurfaceTarget& target, const RECT& rect, D3DCOLOR color) = 0;
    // Shows the image's rectangle on the window (in the window's destination rectangle, or all of it).
    virtual void Present(const SurfaceTarget& image, const RECT& sourceRect, SDL_Window* window, const RECT* destRect,
                         UINT presentationInterval) = 0;
};

} // namespace D3D9
