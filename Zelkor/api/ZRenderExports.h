// The flat rendering functions: thin wrappers over the engine's render driver, window and device. Each returns 0
// and does nothing while the engine has no renderer.
#pragma once

#include <cstdint>

class ZTexture;
class ZRect;
struct ZVIEWPORT;

extern "C" {
int32_t ZelkorRenderBegin();
int32_t ZelkorRenderEnd();
// Presents the frame through the render window.
int32_t ZelkorRenderBlit();
// Clears to black; the flag is the driver's.
int32_t ZelkorRenderClear(bool flag);
int32_t ZelkorRenderToTextureBegin(ZVIEWPORT* viewport, ZTexture* target);
int32_t ZelkorRenderToTextureEnd(ZTexture* target);
// Draws nothing without a texture.
int32_t ZelkorDrawSprite(ZTexture* texture, int32_t left, int32_t top, int32_t right, int32_t bottom, ZRect* source,
                         bool filter, float alpha);
}
