// Fuzz target: an arbitrary file image read as a texture file (DDS, BMP, TGA, PNG or JPEG), then converted to
// ARGB, colour-keyed and given a full mip chain, as texture loading does.
#include "Platform/D3DX9/Images/ImageFile.h"

#include <cstddef>
#include <cstdint>

namespace {

void CheckLevels(const d3dx::Image& image) {
    for (const d3dx::ImageLevel& level : image.levels)
        if (level.offset > image.texels.size() || level.size > image.texels.size() - level.offset)
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    d3dx::Image info, image;
    std::string error;
    if (!d3dx::ReadImageInfo(data, size, info, error))
        return 0;
    // Pictures of more than a million texels only cost time and memory here.
    if (size_t(info.width) * info.height > (size_t{1} << 20))
        return 0;
    if (!d3dx::ReadImage(data, size, image, error))
        return 0;
    CheckLevels(image);
    d3dx::ConvertToArgb(image);
    CheckLevels(image);
    d3dx::ApplyColourKey(image,
                         0xFF000000u | (size > 3 ? data[size - 3] << 16 | data[size - 2] << 8 | data[size - 1] : 0));
    d3dx::SetMipLevels(image, 16);
    CheckLevels(image);
    return 0;
}
