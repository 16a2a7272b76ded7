// A particle system (class 20): a scene node holding emitters, candidate sounds (one picked per play), blast
// decals and an optional light flash for which the effect manager lists it as a light source while it plays.
#pragma once

#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/objects/ZObjectManagerTemplate.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/nodes/ZNode.h"
#include "Zelkor/scene/effects/ZParticleEmiter.h"

#include <cstdint>
#include <vector>

class ZSound;

class ZParticleSystem : public ZGeometryObject {
public:
    ZParticleSystem();
    // Gives back the emitters, sounds and blast decals and leaves the light-source list.
    ~ZParticleSystem() override;
    ZParticleSystem(const ZParticleSystem&) = delete;
    ZParticleSystem& operator=(const ZParticleSystem& source);
    ZObject& operator=(const ZObject& source) override;

    // "Paused" set to true plays the system, set to false stops it.
    void PropertyChanged(ZObjectProperty* property) override;
    // Updates every emitter under the system's matrix; 3 while anything plays, else 2; 0xFFFFFFFF for a system
    // with neither a parent nor the detached-run flag.
    int32_t Update(float step, ZMatrix4* parent) override;
    // Queues the system for the particle batch, unless a shadow map is drawn or it has finished. 0.
    int32_t Render(ZRenderDevice* device, ZMatrix4* world) override;

    // Restarts every emitter; with `pickSound` chooses one of the sounds to play at the next update.
    void Play(bool pickSound);
    void Pause();
    void Continue();
    // Emitters stop emitting; live particles finish their lives.
    void Stop();
    void StopSound();
    [[nodiscard]] ZPSTATE GetState() const;

    bool AddEmiter(ZParticleEmiter* emiter);
    bool AddEmiter(const char16_t* name);
    bool RemoveEmiter(ZParticleEmiter* emiter);
    bool RemoveEmiter(const char16_t* name);
    void RemoveAllEmiters();
    int32_t GetEmiterCount() const { return static_cast<int32_t>(Emiters.size()); }
    ZParticleEmiter* GetEmiter(int32_t index) const;

    // The flash strength: the effect manager's flash curve at the run time's share of "LightTime"; 0 after.
    float GetTimeFactor() const;
    // With a parent: the parent's world matrix times the local one, raised by 0.23.
    ZVector3 GetWorldPosition();
    bool IsExplosion() const { return Explosion; }
    const ZColorRGB& GetLightColor() const { return LightColor; }
    float GetLightRange() const { return LightRange; }
    float GetRunTime() const { return RunTime; }
    void SetDetachedRun(bool detached) { DetachedRun = detached; }
    bool GetDetachedRun() const { return DetachedRun; }
    ZSound* GetChosenSound() const { return ChosenSound; }
    const ZMatrix4& GetWorldMatrix() const { return World; }

private:
    template <class Action> void ForEachEmiter(Action action) const;
    void SetPaused(bool paused);

    std::vector<ZObject*> Emiters;
    std::vector<ZObject*> Sounds;
    bool Paused = false;
    bool Explosion = false;
    ZColorRGB LightColor{0.0f, 255.0f, 0.0f};
    float LightRange = 3.23f;
    float LightTime = 2.3f;
    std::vector<ZObject*> Blasts;

    ZSound* ChosenSound = nullptr;
    bool SoundPending = false;
    float RunTime = 0.0f;
    ZMatrix4 World;
    ZMatrix4 ScratchWorld;
    bool DetachedRun = false;
    // Set while Paused is written by the system itself, so that the write does not play or stop it again.
    bool SettingPaused = false;

    static inline uint32_t NameCounter = 0;
};

// The manager of particle systems: ".zps" object scripts in the folders of path kind 18.
class ZParticleSystemManager : public ZObjectManagerTemplate<ZParticleSystem>,
                               public ZSingleton<ZParticleSystemManager> {
public:
    ZParticleSystemManager();
};
