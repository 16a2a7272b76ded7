// A material (class 17): three colours, a specular exponent, twelve texture slots and one shader, each also a
// named property so that ".mat" object scripts can set them. It holds one reference to every texture and to the
// shader it keeps.
#pragma once

#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/core/objects/ZObjectManagerTemplate.h"
#include "Zelkor/core/objects/ZSingleton.h"

#include <cstdint>

class ZShader;
class ZTexture;

enum ZCOLORSEMANTIC : int32_t { ZCS_AMBIENT = 0, ZCS_DIFFUSE = 1, ZCS_SPECULAR = 2 };

enum ZTEXTURETYPE : int32_t {
    ZTT_DIFFUSE = 0,
    ZTT_SPECULAR = 1,
    ZTT_GLOSS = 2,
    ZTT_ALPHA = 3,
    ZTT_ILUMINOSITY = 4,
    ZTT_OPACITY = 5,
    ZTT_FILTER = 6,
    ZTT_BUMP = 7,
    ZTT_LIGHTMAP = 8,
    ZTT_REFLECTION = 9,
    ZTT_REFRACTION = 10,
    ZTT_DISPLACEMENT = 11,
    ZTT_COUNT = 12
};

class ZMaterial : public ZObject {
public:
    ZMaterial();
    // Gives back the reference held on every texture and on the shader.
    ~ZMaterial() override;
    ZMaterial(const ZMaterial&) = delete;
    // Copies every member; the copy holds its own reference to each texture and to the shader.
    ZMaterial& operator=(const ZMaterial& source);
    ZObject& operator=(const ZObject& source) override;

    // Another semantic changes nothing.
    void SetColor(ZCOLORSEMANTIC semantic, const ZColorRGB& color);
    // Black for another semantic.
    ZColorRGB GetColor(ZCOLORSEMANTIC semantic) const;
    void SetSpecularExponent(float exponent) { SpecularExponent = exponent; }
    float GetSpecularExponent() const { return SpecularExponent; }

    // A null texture, or a slot outside 0..11, changes nothing; otherwise the slot takes a reference on the
    // texture and gives back the one it held. 0.
    int32_t SetTexture(ZTEXTURETYPE slot, ZTexture* texture);
    ZTexture* GetTexture(ZTEXTURETYPE slot) const;
    // The same rule for the shader. 0.
    int32_t SetShader(ZShader* shader);
    ZShader* GetShader() const { return Shader; }

private:
    ZColorRGB Colors[3];
    float SpecularExponent = 1.0f;
    ZTexture* Textures[ZTT_COUNT] = {};
    ZShader* Shader = nullptr;
};

// The manager of materials: ".mat" object scripts in the folders of path kind 16.
class ZMaterialManager : public ZObjectManagerTemplate<ZMaterial>, public ZSingleton<ZMaterialManager> {
public:
    ZMaterialManager();
};

extern "C" {
int32_t ZelkorMaterialInit();
int32_t ZelkorMaterialUninitialize();
int32_t ZelkorMaterialUnloadAll();
// The material of that name, loaded when not held yet, with one reference for the caller; null for an empty name.
ZMaterial* ZelkorMaterialLoad(const char16_t* name);
ZMaterial* ZelkorMaterialFindByName(const char16_t* name);
int32_t ZelkorMaterialFindByID(uint32_t id);
int32_t ZelkorMaterialUnload(const char16_t* name);
// A new material, not held by the manager, named when a name is given; the caller holds its one reference.
ZMaterial* ZelkorMaterialCreateInstance(const char16_t* name);
int32_t ZelkorMaterialCount();
}
