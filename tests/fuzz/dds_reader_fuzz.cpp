// Fuzz target: an arbitrary file image read as a DDS file, header only and whole.
#include "Platform/D3DX9/Images/DdsReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    d3dx::Image image;
    std::string error;
    d3dx::ReadDdsInfo(data, size, image, error);
    if (d3dx::ReadDds(data, size, image, error))
        for (const d3dx::ImageLevel& level : image.levels)
            if (level.offset + level.size > image.texels.size())
                __builtin_trap();
    return 0;
}
