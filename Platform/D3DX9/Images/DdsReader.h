// Reads DirectDraw surface files: DXT1 to DXT5 (DXT2 and DXT4 keep their premultiplied alpha), the common
// uncompressed RGB, luminance and alpha layouts, mip chains and complete cube maps. Volume textures and the
// extended DX10 header are refused.
#pragma once

#include "Platform/D3DX9/Images/ImageData.h"

namespace d3dx {

// True when the bytes start with the DDS signature.
bool IsDds(const uint8_t* data, size_t size);

// Reads the header only: format, size, mip levels and faces, checked as by ReadDds (levels stays empty).
bool ReadDdsInfo(const uint8_t* data, size_t size, Image& info, std::string& error);

// Reads the whole file. Every length is checked against the data: a short, inconsistent or oversized file
// is refused with a message in `error`.
bool ReadDds(const uint8_t* data, size_t size, Image& image, std::string& error);

} // namespace d3dx
