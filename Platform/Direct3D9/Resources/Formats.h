// What the layer knows of each pixel format: size, block layout, depth and stencil, what it may be used for.
#pragma once

#include "Platform/Direct3D9/D3D9Types.h"

namespace D3D9 {

struct FormatInfo {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT blockBytes = 0; // bytes per pixel, or per 4x4 block when compressed
    bool compressed = false;
    bool depth = false;
    bool stencil = false;
    bool renderTarget = false; // usable as a colour render target
    bool floating = false;
};

// Null for a format the layer does not support.
const FormatInfo* FindFormat(D3DFORMAT format);
const char* FormatName(D3DFORMAT format);

// Bytes of one row of blocks (pixels, or 4x4 blocks) of a level of that width.
UINT RowPitch(const FormatInfo& info, UINT width);
// Number of rows of blocks of a level of that height.
UINT RowCount(const FormatInfo& info, UINT height);
inline UINT LevelBytes(const FormatInfo& info, UINT width, UINT height) {
    return RowPitch(info, width) * RowCount(info, height);
}
// Longest edge of a surface or texture.
constexpr UINT kMaxSurfaceEdge = 8192;
// Whether a surface or texture of that size can be made: neither edge empty nor longer than the longest.
inline bool SurfaceSizeSupported(UINT width, UINT height) {
    return width > 0 && height > 0 && width <= kMaxSurfaceEdge && height <= kMaxSurfaceEdge;
}
// Number of levels of a full mip chain down to 1x1.
UINT FullMipCount(UINT width, UINT height);

} // namespace D3D9
