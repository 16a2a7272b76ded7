// A kind of blast as designers describe it in a ".zpb" object script: the scorch texture, the radius the mark grows
// from and to, how fast it grows (or, without growth, how long it lasts) and whether it blends or adds. Firing the
// kind at a point makes a live blast decal, kept by the blast-decal manager, updated every frame, drawn after the
// scene and dropped when it has finished.
#pragma once

#include "Zelkor/core/objects/ZObjectManagerTemplate.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/scene/decals/ZBlastDecal.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZRenderDevice;
class ZTexture;
class ZVector3;

class ZBlastDecalObject : public ZObject {
public:
    // "Texture" none, "Radijus" 50, "StartRadijus" 0, "Speed" 10, "Time" 0, "Blend" 0 (additive).
    ZBlastDecalObject();
    // Drops the texture.
    ~ZBlastDecalObject() override;
    ZBlastDecalObject(const ZBlastDecalObject&) = delete;
    ZBlastDecalObject& operator=(const ZBlastDecalObject& source);
    ZObject& operator=(const ZObject& source) override;

    // A live decal of this kind at (position.x, position.z), handed to the manager; false when none could be made.
    // It starts at the start radius, or at the final radius when it does not grow.
    bool Fire(const ZVector3& position) const;

    // The manager's live decals.
    static void AddBlastDecal(std::unique_ptr<ZBlastDecal> decal);
    static void UpdateBlastDecals(float dt);
    static void ClearBlastDecals();
    static void RenderBlastDecals();

    ZTexture* GetTexture() const { return Texture; }
    float GetFinalRadius() const { return FinalRadius; }
    float GetStartRadius() const { return StartRadius; }
    float GetTime() const { return Time; }
    float GetSpeed() const { return Speed; }
    int32_t GetBlend() const { return Blend; }

private:
    ZTexture* Texture = nullptr;
    float FinalRadius = 50.0f;
    float StartRadius = 0.0f;
    float Time = 0.0f;
    float Speed = 10.0f;
    int32_t Blend = 0;
};

// The object manager of blast kinds (class 33, "zpb") and the list of live blast decals, oldest first.
class ZBlastDecalManager : public ZObjectManagerTemplate<ZBlastDecalObject>, public ZSingleton<ZBlastDecalManager> {
public:
    ZBlastDecalManager();

    void Add(std::unique_ptr<ZBlastDecal> decal);
    // Updates every decal, last to first, dropping those that have finished.
    void Update(float dt);
    void Clear();
    // Every decal in order, between the states they share.
    void Render();
    const std::vector<std::unique_ptr<ZBlastDecal>>& GetDecals() const { return Decals; }

private:
    std::vector<std::unique_ptr<ZBlastDecal>> Decals;
};
