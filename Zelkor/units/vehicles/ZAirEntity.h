// The aircraft: a helicopter or aeroplane that flies its routes on the aircraft movement grid at a cruise
// height above the terrain, turns toward what it attacks, and when destroyed falls spinning until it reaches the
// ground (or for at most 5 s), then explodes and leaves a crater.
//
// Those aboard a destroyed aircraft are destroyed with it.
//
// Readings of what the design leaves open: the statuses of the dying state are its life events (entering,
// running, ended); the move goal is clamped to the level's playable rectangle (ZGlobal::MapRect, the whole map
// when it is empty); the crater is one of the first three blast-mark textures the engine preloads. The wreck comes
// down on free ground inside the playable rectangle, the nearest to where it falls, and blocks the ground there (a
// fault mended: it came down wherever it fell, in buildings and units and beyond the map's edge band, and units
// walked into it). It lies level on the ground with the heading it fell with, tipped upright by the least turn (a
// fault mended: it kept whatever pose the spin of its fall left it in, and could stand on its tail).
#pragma once

#include "Zelkor/units/vehicles/ZVehicleEntity.h"

class ZAirEntity : public ZVehicleEntity {
public:
    // The cruise heights of aeroplanes and helicopters, the least height above the terrain, and how far a
    // higher aircraft sinks toward its cruise height at each move.
    static constexpr float PlaneCruise = 45.0f;
    static constexpr float HelicopterCruise = 30.0f;
    static constexpr float Clearance = 10.0f;
    static constexpr float SinkStep = 0.03f;

    // A quarter turn a second, "Strength" 0.
    ZAirEntity();

    bool IsAirPlane() const { return AirPlane; }
    float GetFallHeight() const { return FallHeight; }

    // The terrain's aircraft movement grid; the ground's once the wreck has come down.
    ZDynamicMap* GetDynamicMap() const override;
    // Destruction starts the fall; a move order asks the grid path manager for a path at once.
    bool HandleMessage(ZMessagePacket* packet) override;
    using ZVehicleEntity::Update;
    bool Update(float dt, ZFSMState& state) override;
    // The movable entity's move, then the height: at least Clearance above the terrain, sinking toward the
    // cruise height while above it over lower ground. A wreck that has come down moves no more.
    void Move(float dt) override;
    // The vehicle's record, then the fall height, spin, tilt, spin acceleration and tilt rate (floats).
    [[nodiscard]] bool SaveStates(void* file) override;
    [[nodiscard]] bool LoadStates(FILE* file) override;
    // One step of the falling wreck's spin and drop.
    void AnimDying(float dt);

private:
    void HandleDestroyed(ZMessagePacket& packet);
    void HandleMoveOrder(ZMessagePacket& packet);
    void UpdateEngineSound();
    void AlignToTargets(float dt);
    void StartFall();
    void Land();

    bool AirPlane = false;
    float FallHeight = 0.0f;
    float Spin = 0.0f;
    float Tilt = 0.0f;
    float SpinAcceleration = 0.0f;
    float TiltRate = 0.0f;
    bool Landed = false;
};
