// The infantry unit: a movable entity that walks, crouches and lies down with its animations, fires its hand
// weapons, throws or plants bombs (a radio bomb waits on the ground for its detonation), heals or repairs, clears
// land mines and gets into vehicles and buildings. When an explosion kills it, its body is thrown; its corpse
// lies until its time dead runs out.
//
// The vehicle or building it is in, or walks to in order to enter it (its home), is kept by object id and found
// through the scene; while aboard, the carrier link of the entity names it.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/entities/ZHumanAnimSet.h"

#include <cstdint>

class ZLandMine;
class ZWeaponEntity;

class ZHumanEntity : public ZMovableEntity {
public:
    // A standing rifleman one unit wide and long, turning three quarters of a turn a second, playing an idle.
    ZHumanEntity();
    // Gives back the references to its launchers and the mine it was clearing.
    ~ZHumanEntity() override;
    ZHumanEntity(const ZHumanEntity&) = delete;
    ZHumanEntity& operator=(const ZHumanEntity&) = delete;

    void PropertyChanged(ZObjectProperty* property) override;
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;
    bool HandleMessage(ZMessagePacket* packet) override;
    using ZMovableEntity::Update;
    // The AI tick of the seven human states.
    bool Update(float dt, ZFSMState& state) override;
    void ApplyModificator(ZENTITYMODIFICATOR kind) override;
    // Leave (0x20), detonate (0x200), switch weapon (0x2000), stand up (0x4000), lie down (0x8000) and crouch
    // (0x10000); true for every command but a leave refused: no free cell around the carrier, where the soldier stays
    // aboard and says so.
    bool ProcessCommand(uint32_t command) override;
    // Hand bombs and time bombs become the bomb launcher, the radio bomb the radio-bomb launcher; any other
    // weapon joins the list, a second one disabled. The weapon's mesh joins the animation set.
    void AddWeapon(ZWeaponEntity* weapon) override;
    bool IsRocketLaunched() const override;
    uint32_t GetCommands() const override;
    void FindEnemy(const float& step) override;
    bool FindToHelp(const float& step) override;
    bool AttackEnemy(ZEntity* target, bool& noWeapons, bool force) override;
    bool IgnoreObstacle(int32_t a, int32_t b, int32_t count) override;
    void Obstacle(const ZVector3& point, const ZVector3& direction, ZEntity* entity) override;

    // Gets into the vehicle or building at once or, when not instant and too far, walks toward it first (false).
    // True once inside, and when the target has no room or belongs to another side (the home is then cleared).
    bool EnterObject(ZEntity* target, bool instant);
    // EnterObject at once while outside; false when already inside something.
    bool InstantEnterObject(ZEntity* target);
    // Turns toward the target of the weapon that fires (the bomb launcher while a bomb is under way, else the
    // first weapon with a target) and locks its fire once facing it.
    void GunFire(float dt);
    // The body thrown by an explosion: a short arc away from the last hit point; false once it lies.
    bool BodyFly(float dt);
    // Shot at: a standing human gets ready to lie down; a neutral rocket soldier takes its rifle back.
    void SetAttacked();

    void SetHome(ZEntity* home);
    // The object id of the home; 0 for none.
    uint32_t GetHome() const { return Home; }
    void KeepWalking() { KeepWalkingFlag = 1; }
    bool IsRadioBombPlaced() const { return RadioBombPlaced != 0; }
    ZHumanAnimSet& GetAnimSet() { return AnimSet; }
    const ZHumanAnimSet& GetAnimSet() const { return AnimSet; }
    ZWeaponEntity* GetBombLauncher() const { return BombLauncher; }
    ZWeaponEntity* GetRadioBombLauncher() const { return RadioBombLauncher; }
    const ZVector3& GetFireOrigin() const { return FireOrigin; }
    bool IsKilledByBullet() const { return KilledByBullet != 0; }
    bool IsReactionPending() const { return ReactionPending != 0; }
    float GetBombTimer() const { return BombTimer; }
    ZLandMine* GetDemineTarget() const { return DemineTarget; }

private:
    // The parts of the AI tick, by state.
    void UpdateIdle(ZFSMState& state);
    void UpdateMove(ZFSMState& state);
    void UpdateAttack(float dt, ZFSMState& state);
    bool UpdateDying(float dt, ZFSMState& state);
    bool UpdateBomb(float dt, ZFSMState& state);
    void UpdateHeal(ZFSMState& state);
    bool UpdateDemine(float dt, ZFSMState& state);
    // The reaction to fire, the neutral soldier's weapon change, the movable entity's update and the walk home.
    bool Tail(float dt, ZFSMState& state);

    // Message parts; false when the message is answered without the movable entity's handler.
    bool HandleBombOrder(ZMessagePacket& packet);
    void HandleHealOrder(ZMessagePacket& packet);
    void HandleDemineOrder(ZMessagePacket& packet);
    // Every weapon of the list and the bomb launcher fire from the fire origin.
    void HandFireOrigin();
    bool HandleEnterOrder(ZMessagePacket& packet);
    // The land mine that the demine state works on: one reference held.
    void SetDemineTarget(ZLandMine* mine);
    // False when the human, alive, finds no free cell around its home and stays aboard.
    bool LeaveHome();
    // The free cell of the movement grid inside the playable rectangle nearest the home's box, ring after ring
    // around it; for a dead human a random one of the box widened by one. False, for a living human, when no cell
    // within reach is free: a soldier set down on a wall could never walk out.
    bool FreeCellAround(const ZEntity& home, int32_t& x, int32_t& z) const;
    // Moves the body, refiled in the scene's quadtree.
    void PlaceBody(const ZVector3& at);
    // Posts itself a move order (argument 2 as given) to the point.
    void PostMove(const ZVector3& point, uint32_t argument);
    // The launcher of the current bomb order.
    ZWeaponEntity* CurrentBombLauncher() const;
    void StopOperateEffect();
    void PlayOperateEffect();
    bool StateActive(uint32_t id) const;
    void KillStateIfActive(uint32_t id);
    static void ReleaseWeapon(ZWeaponEntity*& weapon);

    ZHumanAnimSet AnimSet;
    ZWeaponEntity* BombLauncher = nullptr;
    ZWeaponEntity* RadioBombLauncher = nullptr;
    uint32_t Home = 0;
    uint8_t KilledByBullet = 0;
    float FlightTime = 0.0f;
    float BombTimer = 0.0f;
    uint8_t KeepWalkingFlag = 0;
    uint8_t RadioBombChosen = 0;
    uint8_t RadioBombPlaced = 0;
    uint8_t BlockedIdle = 0;
    uint8_t ReactionPending = 0;
    ZVector3 FlightStart{0.0f, 0.0f, 0.0f};
    ZVector3 FlightDirection{0.0f, 0.0f, 1.0f};
    ZVector3 FireOrigin{0.0f, 1.6f, 0.0f};
    float FlightSpeed = 0.0f;
    ZLandMine* DemineTarget = nullptr;
};
