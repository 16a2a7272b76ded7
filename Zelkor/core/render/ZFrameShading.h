// The values every lit effect takes once a frame (the sun, the fog of war's picture, the camera, the clock),
// gathered by the engine's frame before anything draws, and the look of the entity whose parts draw now.
#pragma once

#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/maths/ZVector3.h"

class ZShader;
class ZTexture;

struct ZFrameShading {
    // Toward the sun.
    ZVector3 SunDirection{0.0f, 1.0f, 0.0f};
    ZColorRGB SunColor{1.0f, 1.0f, 1.0f};
    ZColorRGB Ambient{0.3f, 0.3f, 0.3f};
    // The fog of war's picture (one texel per tile) and one over the map's width and depth in tiles.
    ZTexture* FogOfWar = nullptr;
    float FogWidth = 0.0f;
    float FogDepth = 0.0f;
    ZVector3 CameraPosition;
    // The game's clock in seconds: foliage sways by it.
    float Time = 0.0f;

    static ZFrameShading& Current();
    // Sun, ambient (with alpha 1 where the effect takes four values), camera and fog of war to the shader.
    void Apply(ZShader& shader) const;
};

// The ground's frame values: the frame's shading, the camera's and the shadow map's matrices with the depth bias,
// and the shadow map with its switch and texel offsets.
void ZApplyGroundShading(ZShader& shader);

// With specular maps on and a driver of 2.0 shaders, the driver's specular look-up texture to the shader's
// speclookup_map, which the specular techniques sample.
void ZApplySpecularLookup(ZShader& shader);

// The burned and selected look of the entity being drawn, set by the entity before its parts draw.
struct ZEntityLook {
    float BurnFactor = 0.0f;
    ZTexture* BurnedTexture = nullptr;
    float BlinkFactor = 0.0f;

    static ZEntityLook& Current();
    // Burn (outside the shadow pass) and blink to the shader.
    void Apply(ZShader& shader, bool shadowPass) const;
};

// What colours a draw's surface: its diffuse texture, or without one the material's colour.
void ZSetDiffuseSource(ZShader& shader, const ZTexture* texture, const ZColorRGB& colour);
