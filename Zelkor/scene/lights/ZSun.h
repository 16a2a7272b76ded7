// The scene's sun ("Sunce"): direction, diffuse and ambient colours that every shader, the particle colours
// and the shadow map take, written by the sun morpher each frame, and the clouds' texture shift.
#pragma once

#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/maths/ZVector4.h"
#include "Zelkor/core/nodes/ZNode.h"

class ZSun : public ZNode {
public:
    ZSun();
    ZSun(const ZSun&) = delete;
    ZSun& operator=(const ZSun&) = delete;

    const ZColorRGB& GetDiffuse() const { return Diffuse; }
    void SetDiffuse(const ZColorRGB& diffuse) { Diffuse = diffuse; }
    const ZColorRGB& GetAmbient() const { return Ambient; }
    void SetAmbient(const ZColorRGB& ambient) { Ambient = ambient; }
    const ZVector3& GetDirection() const { return Direction; }
    void SetDirection(const ZVector3& direction) { Direction = direction; }
    // The direction's storage, which the shader setup reads directly.
    ZVector3* GetDirectionPtr() { return &Direction; }
    float GetClipNear() const { return ClipNear; }
    float GetClipFar() const { return ClipFar; }
    float GetFOV() const { return FOV; }
    const ZVector4& GetCloudsUVShift() const { return CloudsUVShift; }
    // Moves the clouds' texture by `step`: x and y go on by it, z is w plus it.
    void ShiftClouds(float step) {
        CloudsUVShift.x += step;
        CloudsUVShift.y += step;
        CloudsUVShift.z = CloudsUVShift.w + step;
    }

private:
    ZColorRGB Diffuse{0.0f, 0.0f, 0.0f};
    ZColorRGB Ambient{0.1f, 0.1f, 0.1f};
    ZVector3 Direction;
    float ClipNear = 1.0f;
    float ClipFar = 100.0f;
    float FOV = 1.0466667f;
    ZVector4 CloudsUVShift;
};
