// A light node: the usual light parameters that the render driver turns into a device light. Type 0 is a point
// light, 2 a spot light, any other a directional light.
#pragma once

#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/nodes/ZNode.h"

#include <cstdint>

enum ZLIGHTTYPE : int32_t {
    ZLT_POINT = 0,
    ZLT_DIRECTIONAL = 1,
    ZLT_SPOT = 2,
};

class ZLight : public ZNode {
public:
    ZLight() = default;
    // Copies every light parameter; the node part starts afresh.
    ZLight(const ZLight& source);
    // Copies every light parameter and the object part.
    ZLight& operator=(const ZLight& source);

    virtual void SetType(ZLIGHTTYPE type) { Type = type; }
    virtual ZLIGHTTYPE GetType() const { return Type; }
    virtual void SetID(int32_t id) { ID = id; }
    virtual int32_t GetID() const { return ID; }
    virtual void SetDirection(const ZVector3& direction) { Direction = direction; }
    virtual ZVector3 GetDirection() const { return Direction; }
    virtual void SetAmbient(const ZColorRGB& ambient) { Ambient = ambient; }
    virtual ZColorRGB GetAmbient() const { return Ambient; }
    virtual void SetColor(const ZColorRGB& colour) { Colour = colour; }
    virtual ZColorRGB GetColor() const { return Colour; }
    virtual void SetSpecular(const ZColorRGB& specular) { Specular = specular; }
    virtual ZColorRGB GetSpecular() const { return Specular; }
    virtual void SetRange(float range) { Range = range; }
    virtual float GetRange() const { return Range; }
    virtual void SetFalloff(float falloff) { Falloff = falloff; }
    virtual float GetFalloff() const { return Falloff; }
    virtual void SetAttenuationConstant(float value) { Attenuation[0] = value; }
    virtual float GetAttenuationConstant() const { return Attenuation[0]; }
    virtual void SetAttenuationLinear(float value) { Attenuation[1] = value; }
    virtual float GetAttenuationLinear() const { return Attenuation[1]; }
    virtual void SetAttenuationQuadratic(float value) { Attenuation[2] = value; }
    virtual float GetAttenuationQuadratic() const { return Attenuation[2]; }
    // Outer and inner cone angles in radians.
    virtual void SetCone(float phi, float theta) {
        Phi = phi;
        Theta = theta;
    }
    virtual bool HasCone() const { return false; }
    virtual float GetPhi() const { return Phi; }
    virtual float GetTheta() const { return Theta; }
    virtual bool ThrowsShadows() const { return true; }
    virtual int32_t GetShadowMap() const { return ShadowMap; }
    virtual int32_t SetShadowMap(int32_t shadowMap) {
        ShadowMap = shadowMap;
        return 0;
    }
    virtual void SetTexture(int32_t) {}
    virtual int32_t GetTexture() const { return 0; }
    virtual void DisableTexture() {}

    void SetPosition(const ZVector3& position) override { Position = position; }
    ZVector3 GetPosition() const override { return Position; }

private:
    void CopyParameters(const ZLight& source);

    ZVector3 Position{0.0f, 0.0f, 0.0f};
    ZVector3 Direction{0.0f, 0.0f, 1.0f};
    ZLIGHTTYPE Type = ZLT_DIRECTIONAL;
    ZColorRGB Colour{1.0f, 1.0f, 1.0f};
    ZColorRGB Specular{1.0f, 1.0f, 1.0f};
    ZColorRGB Ambient{0.0f, 0.0f, 0.0f};
    float Falloff = 0.0f;
    float Range = 1000.0f;
    float Attenuation[3] = {1.0f, 0.0f, 0.0f};
    float Theta = 0.0f;
    float Phi = 0.0f;
    int32_t TextureID = -1;
    int32_t ShadowMap = -1;
    int32_t ID = 0;
};
