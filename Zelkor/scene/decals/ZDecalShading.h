// The "Decal" shader's values: those shared by every decal drawn in a frame, set by the first decal that uses the
// shader in the frame, the dynamic lights near a decal, and texture parameters.
#pragma once

#include "Zelkor/core/render/ZShaderHandle.h"

class ZRenderDevice;
class ZShader;
class ZTexture;
class ZVector3;

// The "Decal" shader of the class farm's shader manager, with a reference for the caller; null without a class
// farm or such a shader.
ZShader* ZFindDecalShader();
// Makes the shader's effect active and, when its first-render flag is set, sets the frame's values (the ground's:
// matrices, the frame's sun, fog of war and camera, the shadow map; the view and the specular look-up) and clears
// the flag. False without a compiled effect.
bool ZBeginDecalShader(ZRenderDevice* device, ZShader* shader);
// The four light slots from the light sources nearest to `at`; empty slots lie far away and give no light.
void ZSetDecalLights(ZShader& shader, const ZVector3& at);
// The texture's device texture as the parameter's value (none for a null texture).
void ZSetDecalTexture(ZShader& shader, ZSHADERHANDLE handle, const ZTexture* texture);
