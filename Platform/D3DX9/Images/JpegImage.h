// JPEG files decoded through libjpeg-turbo.
#pragma once

#include "Platform/D3DX9/Images/ImageData.h"

namespace d3dx {

// Size and the file's own pixel format (L8 for grey files, R8G8B8 for colour ones), without decoding.
[[nodiscard]] bool ReadJpegInfo(const uint8_t* data, size_t size, Image& info, std::string& error);

// One A8R8G8B8 level; images wider or higher than kMaxImageSide are refused before decoding.
[[nodiscard]] bool ReadJpeg(const uint8_t* data, size_t size, Image& image, std::string& error);

} // namespace d3dx
