// Buildings, walls, trees and other scenery: the entity shows one of several damage states, each an entity of
// its own (its transition entities), switched by health thresholds; it can fall over when destroyed (trees,
// posts), can shelter infantry as passengers and can play a sound on a script order. It has no state machine and
// joins no player's units.
//
// Readings of what the design leaves open: a side measured from the current state's box below 1 counts as 1 for
// the length as for the width; a destruction report with first argument 0 takes the report's point itself as the
// fall direction.
#pragma once

#include "Zelkor/units/ZEntity.h"

#include <cstdint>
#include <utility>
#include <vector>

class ZGeneralEntity : public ZEntity {
public:
    static constexpr int32_t ThresholdCount = 7;

    // Type code 141 (142 for water); strength 100, fall speed 2 radians a second.
    explicit ZGeneralEntity(int32_t typeCode = ENTID_GENERAL);
    // Drops the references to the transition entities and effects, the fall entity and effect and the sound.
    ~ZGeneralEntity() override;
    ZGeneralEntity(const ZGeneralEntity&) = delete;

    using ZEntity::Update;
    int32_t Update(float dt, ZMatrix4* parent) override;
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;
    int32_t RenderForMinimap(ZRenderDevice* device, ZMatrix4* parent) override;
    bool HandleMessage(ZMessagePacket* packet) override;
    void ObjectLoaded() override;
    void SetPO(const ZVector3& position, const ZVector3& orientation) override;
    void SetPosition(const ZVector3& position) override;
    void SetOrientation(const ZVector3& direction) override;
    // From the current damage state's size (see Rasterization), or the entity's own.
    float GetWidth() const override;
    float GetLength() const override;
    ZBoundVolume* GetBoundingVolume() const override;
    const char16_t* GetTextureName() override;

    // Places the entity and its passengers and stamps its footprint, without clearing an old one first; an entity
    // of the scene is filed again in the scene's quadtree.
    void InitialSetPO(const ZVector3& position, const ZVector3& orientation);
    // The first mesh of transition entity i, or null.
    ZNode* GetTransitionMesh(int32_t index) const;
    const std::vector<ZObject*>& GetTransitionEntities() const { return TransitionEntities; }
    bool IsFoliagePulled() const { return Falling || Fallen; }
    bool IsWater() const { return IsWaterFlag; }
    uint32_t GetStateIndex() const { return StateIndex; }
    bool IsFalling() const { return Falling; }
    bool HasFallen() const { return Fallen; }
    ZEntity* GetCurrentTransition() const;

private:
    // Settles the current transition entity when there is none yet.
    void CheckCurrentState() const;
    void StartFall();
    // The number of leading thresholds above the health, at most the number of states.
    uint32_t StateForHealth() const;
    void SwitchState(uint32_t index);
    // Moves the volumes of the entity and of its current transition entity to the world matrix.
    void MoveVolumes();
    float MeasuredSize(bool length) const;
    // The width (or length) by the current state's rasterization: 0 none, 1 one unit, 2 measured from its box,
    // else the entity's own "Width" and "Length". A measured side below 1 counts as 1.
    float StateSize(bool length) const;
    // The current transition entity with the entity's health and, in `world`, the matrix it is drawn with;
    // null when there is none.
    ZEntity* PrepareDrawing(ZMatrix4* parent, ZMatrix4& world);
    // Plays (on) or stops the particle systems of the current damage state, each at the entity's position plus
    // its own offset.
    void SetEffects(bool on);
    ZVector3 EffectOffset(const ZNode& system);
    // Fires the effect held (of the last state switch or fall) at the entity's position.
    void FireHeldEffect();
    // Gives a dead building its burned ground.
    void PlaceBurnDecal();
    // A hit by the local side's fire on an entity of another side: its health bars show from then on, and all the
    // while the hits go on.
    void NoteHit(const ZMessagePacket& packet);
    // The hits' mark ages and goes a few seconds after the last hit.
    void AgeHitMark(float dt);

    bool IsWaterFlag = false;
    uint32_t NumberOfStates = 0;
    uint32_t StateIndex = 0;
    float FallSpeed = 2.0f;
    bool Falling = false;
    bool Fallen = false;
    bool IsWall = false;
    bool IsBuilding = false;
    ZVector3 FallDirection{0.0f, 0.0f, 0.0f};
    std::vector<ZObject*> TransitionEntities;
    std::vector<ZObject*> TransitionEffects;
    ZObject* FallEntity = nullptr;
    ZObject* FallEffect = nullptr;
    mutable ZEntity* Current = nullptr;
    ZObject* EffectHeld = nullptr;
    uint32_t TransitionValues[ThresholdCount] = {};
    ZObject* PlayableSound = nullptr;
    std::vector<std::pair<const ZNode*, ZVector3>> EffectOffsets;
};
