#include "ZTexture.h"

#include <algorithm>

ZTexture::ZTexture(const char* name) {
    SetClassID(ZCLSID_TEXTURE);
    if (name) {
        NarrowName = name;
        HasNarrowName = true;
    }
}

ZTexture::~ZTexture() = default;

ZTexture& ZTexture::operator=(const ZTexture& other) {
    if (&other == this)
        return *this;
    ZObject::operator=(other);
    Handle = other.Handle;
    Flags = other.Flags;
    Width = other.Width;
    Height = other.Height;
    NarrowName = other.NarrowName;
    HasNarrowName = other.HasNarrowName;
    return *this;
}

uint32_t ZTexture::MipLevelsFor(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    for (uint32_t n = std::min(width, height) / 8; n > 1; n /= 2)
        ++levels;
    return levels;
}
