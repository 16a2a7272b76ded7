// The animation set of a human: up to three animated meshes (its body and the weapons it carries) that play
// together the animation chosen by the stance, the action and the weapon kind. Each mesh is asked once, when it
// joins, for the index of every animation name; a name it lacks stays -1 and selects nothing.
#pragma once

#include "Zelkor/core/maths/ZMatrix4.h"

#include <array>
#include <cstdint>

class ZMesh;

enum ZHUMANSTANCE : int32_t { ZHS_STAND = 0, ZHS_CROUCH = 1, ZHS_LIE = 2 };

enum ZHUMANACTION : int32_t {
    ZHA_MOVE = 0,
    ZHA_SHOOT = 1,
    ZHA_IDLE1 = 2,
    ZHA_IDLE2 = 3,
    ZHA_IDLE3 = 4,
    ZHA_SWITCH = 5,
    ZHA_BOMB = 6,
    ZHA_DEATH_BULLET1 = 7,
    ZHA_DEATH_BULLET2 = 8,
    ZHA_DEATH_BULLET3 = 9,
    ZHA_DEATH_EXPLOSION1 = 10,
    ZHA_DEATH_EXPLOSION2 = 11,
    ZHA_DEATH_EXPLOSION3 = 12,
};

// Weapon kinds of the animation table's columns.
enum ZHUMANUNITTYPE : int32_t { ZHU_RIFLEMAN = 0, ZHU_GUNNER = 1, ZHU_ROCKET = 2 };

class ZHumanAnimSet {
public:
    static constexpr int32_t PartCount = 3;
    static constexpr int32_t StanceCount = 3;
    static constexpr int32_t ActionCount = 13;
    // Weapon-kind columns of the table; the last is never filled.
    static constexpr int32_t KindCount = 4;

    // Every index -1, no parts; the owner plays its first idle.
    ZHumanAnimSet();
    // Gives the parts their references back.
    ~ZHumanAnimSet();
    ZHumanAnimSet(const ZHumanAnimSet&) = delete;
    ZHumanAnimSet& operator=(const ZHumanAnimSet&) = delete;

    // Takes the first free part (with a reference) and looks every animation name up on the mesh; false when the
    // mesh is a part already or no part is free.
    bool AddMesh(ZMesh* mesh);
    // Each part takes the offset of the action after its own transformation (the death offsets lift the body to the
    // ground) and cross-fades to the animation of (stance, action, weapon kind).
    void Apply();
    // Each part plays its "Operate" animation.
    void PlayOperate();
    // Idle 1 or idle 2 (the second only when the first part has a third idle), drawn from the shared random table.
    void PlayRandomIdle();
    // The first or second death by bullet (by explosion), falling back to the first when the drawn one is missing.
    void PlayRandomDeath(bool explosion);

    int32_t& UnitType() { return Kind; }
    int32_t GetUnitType() const { return Kind; }
    int32_t GetStance() const { return Stance; }
    void SetStance(int32_t stance) { Stance = stance; }
    int32_t GetAction() const { return Action; }
    void SetAction(int32_t action) { Action = action; }
    ZMesh* GetPart(int32_t part) const { return Parts[static_cast<size_t>(part)]; }
    // The stored index; -1 when the part's mesh has no such animation.
    int32_t GetAnimation(int32_t stance, int32_t action, int32_t kind, int32_t part) const;
    int32_t GetOperateAnimation(int32_t part) const { return Operate[static_cast<size_t>(part)]; }
    // The offset the part is drawn with: a death offset while the action is a death, else the identity.
    static const ZMatrix4& OffsetOf(int32_t action);
    // The offset Apply draws the parts with in that stance and action for the weapon kind: an explosion's death that
    // plays a death by bullet's animation (crouching or lying) takes that death's offset, which lays its figure on
    // the ground, where its own would sink it a quarter of a metre into it.
    const ZMatrix4& OffsetFor(int32_t stance, int32_t action) const;

private:
    using PartIndices = std::array<int32_t, PartCount>;

    PartIndices& Entry(int32_t stance, int32_t action, int32_t kind);
    void Select(const PartIndices& indices);

    int32_t Kind = ZHU_RIFLEMAN;
    int32_t Stance = ZHS_STAND;
    int32_t Action = ZHA_IDLE1;
    std::array<ZMesh*, PartCount> Parts{};
    // Each part's own transformation when it joined; the offsets apply after it.
    std::array<ZMatrix4, PartCount> Bases;
    PartIndices Operate;
    std::array<PartIndices, StanceCount * ActionCount * KindCount> Table;
};
