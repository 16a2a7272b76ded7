// The flat texture functions that the game and the importers call.
#pragma once

#include <cstdint>

class ZTexture;

extern "C" {
// The texture of that name through the class farm's texture manager, loaded when not held yet, with one
// reference for the caller; null for an empty name or when there is no texture manager.
ZTexture* ZelkorTextureLoad(const char16_t* name);
}
