// Moves the sun through the level's time of day: keys of direction, ambient and diffuse colour at times in
// seconds, blended linearly by the clock; with lightning on, short flashes that light the scene from another
// side, followed by thunder.
#pragma once

#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/objects/ZSingleton.h"

#include <cstdint>
#include <vector>

class ZSound;

class ZSunMorpher : public ZSingleton<ZSunMorpher> {
public:
    static constexpr int32_t ThunderCount = 5;

    // Current colours white, then Reset.
    ZSunMorpher();
    virtual ~ZSunMorpher();

    // Clock 0, the one default key, lightning off, the thunder sounds given back.
    void Reset();
    // Keeps the keys sorted by time; a key at an existing time has its values replaced.
    void AddValue(float time, const ZVector3& direction, const ZColorRGB& ambient, const ZColorRGB& diffuse);
    // False past the last key.
    [[nodiscard]] bool GetValue(int32_t index, float& time, ZVector3& direction, ZColorRGB& ambient,
                                ZColorRGB& diffuse) const;
    void DeleteValue(int32_t index);
    void UpdateValue(int32_t index, float time, const ZVector3& direction, const ZColorRGB& ambient,
                     const ZColorRGB& diffuse);
    // Lightning on; the thunder sounds "thunder01" to "thunder05" fetched from the sound manager.
    void AddLightning();
    // Advances the clock (not over steps of 1 s or more), blends the keys, plays lightning and hands the result
    // to the global sun.
    void Calculate(float step);

    int32_t GetKeyCount() const { return static_cast<int32_t>(Times.size()); }
    float GetClock() const { return Clock; }
    const ZVector3& GetDirection() const { return Direction; }
    const ZColorRGB& GetDiffuse() const { return Diffuse; }
    const ZColorRGB& GetAmbient() const { return Ambient; }
    bool IsLightning() const { return Lightning; }
    int32_t GetFlashKind() const { return FlashKind; }
    float GetFlashTimer() const { return FlashTimer; }
    float GetNextFlashTimer() const { return NextFlashTimer; }
    // What asks for a new shadow map when Calculate changes the sun; the engine names it when it is made. Null asks
    // for nothing.
    static void SetShadowMapRequest(void (*request)()) { ShadowMapRequest = request; }

private:
    static inline void (*ShadowMapRequest)() = nullptr;

    void Blend();
    void PlayLightning(float step);
    void ReleaseThunder();

    float Clock = 0.0f;
    std::vector<float> Times;
    std::vector<ZVector3> Directions;
    std::vector<ZColorRGB> Diffuses;
    std::vector<ZColorRGB> Ambients;
    ZVector3 Direction;
    ZColorRGB Diffuse;
    ZColorRGB Ambient;
    ZSound* Thunder[ThunderCount] = {};
    bool Lightning = false;
    int32_t FlashKind = 0;
    float FlashTimer = 0.0f;
    float NextFlashTimer = 0.0f;
    float ThunderTimer = 0.0f;
};
