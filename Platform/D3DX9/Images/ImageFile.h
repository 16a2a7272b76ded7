// Image files of every kind the layer reads: DDS by its own reader; BMP and TGA (stb_image), PNG (libpng) and
// JPEG (libjpeg-turbo) decoded to 32-bit ARGB. Also the conversions that texture loading needs: uncompressed
// formats to ARGB, the colour key, box-filtered mip levels, and BMP encoding for saved surfaces.
#pragma once

#include "Platform/D3DX9/Images/ImageData.h"

namespace d3dx {

// Size, levels, faces and the file's own pixel format, without decoding texels.
bool ReadImageInfo(const uint8_t* data, size_t size, Image& info, std::string& error);

// DDS files keep their stored format and levels; the other kinds become one A8R8G8B8 level.
bool ReadImage(const uint8_t* data, size_t size, Image& image, std::string& error);

// Turns every level of an uncompressed image into A8R8G8B8 (formats without alpha get 0xFF).
// Block-compressed images are left as they are.
void ConvertToArgb(Image& image);

// Replaces texels equal to the ARGB key by transparent black. A8R8G8B8 images compare every texel;
// DXT images are edited block by block so that they stay compressed. A key of 0 does nothing.
void ApplyColourKey(Image& image, uint32_t key);

// Cuts or extends an A8R8G8B8 image's chain to `levels` (each new level a 2x2 box filter of the one above).
// Block-compressed images keep at most the levels they have.
void SetMipLevels(Image& image, uint32_t levels);

// A bottom-up 24-bit BMP file of ARGB texels (`pitch` bytes per row, top row first).
std::vector<uint8_t> EncodeBmp(const uint8_t* texels, uint32_t width, uint32_t height, size_t pitch);

} // namespace d3dx
