// A particle emitter (class 21): spawns camera-facing sprites in bursts from a box around itself, moves them
// under its launch force, gravity, wind and air drag, ages and kills them. Its particles are records of the
// effect manager's shared store, linked newest first.
#pragma once

#include "Zelkor/core/maths/ZColorRGBA.h"
#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/objects/ZObjectManagerTemplate.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/nodes/ZNode.h"

#include <cstdint>

class ZMaterial;
class ZTexture;
struct ZParticleVertex;

// Play states of emitters and systems.
enum ZPSTATE : uint32_t {
    ZPS_FINISHED = 2,
    ZPS_PLAYING = 3,
    ZPS_PAUSED = 4,
    ZPS_DETACHED = 0xFFFFFFFF,
};

// Drawing modes of the sprites, also the key by which the queue groups emitters.
enum ZPARTICLEBLEND : int32_t {
    ZPB_ALPHA = 0,
    ZPB_ADDITIVE = 1,
};

class ZParticleEmiter : public ZGeometryObject {
public:
    static constexpr float AirSlowdownRate = 5.5f;
    static const ZVector3 Gravity;
    static const ZVector3 Wind;

    ZParticleEmiter();
    // Gives back the material and every live particle.
    ~ZParticleEmiter() override;
    ZParticleEmiter(const ZParticleEmiter&) = delete;
    // The object part: every property's value.
    ZParticleEmiter& operator=(const ZParticleEmiter& source);
    ZObject& operator=(const ZObject& source) override;

    // A life time of 0 or below becomes 0.001; a new position offset has its X halved.
    void PropertyChanged(ZObjectProperty* property) override;
    // One step of emission and motion under the parent's matrix; the emitter's state (0 for a negative step).
    int32_t Update(float step, ZMatrix4* parent) override;
    // Rebuilds the rotation from "Emiter Angle".
    void ObjectLoaded() override;

    // Back to no particles and nothing emitted, the first update bursting at once; state 3.
    void Restart();
    void SetState(ZPSTATE state) { State = state; }
    ZPSTATE GetState() const { return State; }
    void SetHold(bool hold) { Hold = hold; }
    bool GetHold() const { return Hold; }
    int32_t GetLiveCount() const { return LiveCount; }
    int32_t GetEmittedCount() const { return EmittedCount; }
    int32_t GetHead() const { return Head; }
    ZMaterial* GetMaterial() const { return Material; }
    // The material's first texture; null without one.
    ZTexture* GetTexture() const;
    int32_t GetBlendMode() const { return BlendMode; }
    void SetWorldMatrix(const ZMatrix4& matrix) { World = matrix; }

    // Writes 4 vertices a live particle into `out` (room for 4 x live count), newest first with "Front to
    // back"; each corner is position + size x corners[i]. Answers the vertices written (0 without a material).
    uint32_t Batch(ZParticleVertex* out, const ZVector3 corners[4], float brightness) const;

private:
    // The particle's colour at its age, red, green and blue scaled by the brightness, packed ARGB.
    uint32_t ColourAt(float age, float brightness) const;
    void ReleaseParticles();
    void Spawn(const ZMatrix4& world, const ZVector3& spawnStep);

    bool WindInfluence = false;
    bool GravityInfluence = false;
    bool AirSlowdown = false;
    bool Loop = true;
    bool FrontToBack = true;
    int32_t MaxParticles = 800;
    float FireTime = 0.005f;
    int32_t FireRate = 8;
    float InitialForce = -0.5f;
    float Mass = 0.2f;
    float MassOffset = 0.2f;
    float StartSize = 0.2f;
    float EndSize = 0.2f;
    float SizeOffset = 0.0f;
    ZVector3 Angle;
    ZVector3 PositionOffset;
    float AngleOffset = 60.0f;
    float LifeTime = 3.0f;
    float LifeOffset = 1.0f;
    ZMaterial* Material = nullptr;
    ZColorRGBA Colors[4];
    int32_t BlendMode = ZPB_ALPHA;
    int32_t AnimationFrames = 1;
    int32_t FrameSize = 64;

    bool Assigning = false;
    ZPSTATE State = ZPS_FINISHED;
    bool Hold = false;
    int32_t Head = -1;
    int32_t Tail = -1;
    int32_t LiveCount = 0;
    int32_t EmittedCount = 0;
    float BurstTimer = 0.0f;
    ZVector3 LastWorldPosition;
    ZMatrix4 Rotation;
    ZMatrix4 World;

    static inline uint32_t NameCounter = 0;
};

// The manager of emitters: ".zpe" object scripts in the folders of path kind 19.
class ZParticleEmiterManager : public ZObjectManagerTemplate<ZParticleEmiter>,
                               public ZSingleton<ZParticleEmiterManager> {
public:
    ZParticleEmiterManager();
};
