// A scripted skirmish on a small generated level: two sides of guns that find each other, fire, call for help
// and die, run from a seed without drawing anything.
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZHeldEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/support/LevelPlayers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace {

// A gun that fires at its target every half second while it is in range: each shot takes 8 to 20 health, reports
// the hit to the target and destroys it at 0.
class SkirmishGun : public ZWeaponEntity {
public:
    // Each gun resolves its target from the stored id on every shot, so nothing here holds an
    // entity pointer between frames.
    SkirmishGun() : ZWeaponEntity(ENTID_GUN) {}
    // Any live entity may be attacked; side, range and sight are not checked here.
    bool CanAttack(ZEntity* target) override { return target && !target->IsDead(); }
    // Only the target's id is kept; a null order clears the target and reports failure.
    bool SetTarget(const _ZEUnitCommandData* target, bool) override {
        Target = target ? target->Target : 0;
        return target != nullptr;
    }
    void SetTargetLocked(bool) override {}
    float GetDamage() const override { return 20.0f; }
    float GetMinRange() const override { return 0.0f; }
    float GetMaxRange() const override { return Range; }
    bool IsRocketLaunched() const override { return false; }

    // The timer runs every frame, but a shot is tried only once it reaches FireRate while the
    // owner lives and a target is set; the base Update runs on every path.
    int32_t Update(float dt, ZMatrix4* parent) override {
        auto* owner = dynamic_cast<ZActiveEntity*>(GetParent());
        Timer += dt;
        if (!owner || owner->IsDead() || Target == 0 || Timer < FireRate)
            return ZWeaponEntity::Update(dt, parent);
        // The timer restarts on every attempt, so a target found out of range still costs a full
        // half second before the next try.
        Timer = 0.0f;
        ZHeldEntity target(ZActiveEntity::ResolveEntity(Target));
        // A dead, missing or distant target is dropped for good; the gun does not look for a new
        // one itself.
        if (!target.Entity || target.Entity->IsDead() ||
            target.Entity->GetPosition().Distance(owner->GetPosition()) > Range) {
            Target = 0;
            return ZWeaponEntity::Update(dt, parent);
        }
        const ZVector3 at = target.Entity->GetPosition();
        _ZEUnitCommandData hit{owner->GetObjID(), at.x, at.y, at.z, {}};
        // The unclamped value decides the kill. For example, 15 health and a roll of 18 gives -3:
        // health is set to 0 and the target is destroyed.
        const float health = target.Entity->GetHealth() - RandomFloat(8.0f, 20.0f);
        target.Entity->SetHealth(health > 0.0f ? health : 0.0f);
        // The hit is reported after health has already changed, so the target sees its new health
        // when the message arrives.
        ZMessage report{ZEM_HIT_BY_BULLET, 0, 0};
        ZMessageServer::GetInstance().PostLocalMessage(report, owner, target.Entity, 0.0f, ZMP_LOW,
                                                       reinterpret_cast<const uint8_t*>(&hit), sizeof hit);
        if (health <= 0.0f) {
            ZSceneManager::GetInstance().KillEntity(target.Entity, owner, hit, true);
            Target = 0;
        }
        return ZWeaponEntity::Update(dt, parent);
    }

    // Zero means no target.
    uint32_t Target = 0;
    float Timer = 0.0f;
    float Range = 80.0f;
    // At the skirmish's step of 1/30 s, this is a shot roughly every 15 frames.
    float FireRate = 0.5f;
};

// Health is kept as its raw bits so that two runs compare equal only when their floats match
// exactly.
struct UnitResult {
    uint32_t Id;
    uint32_t HealthBits;
    bool Dead;
    bool operator==(const UnitResult&) const = default;
};

// A Winner of 0 means neither side was wiped out before time ran out.
struct Outcome {
    int Frames = 0;
    uint32_t Winner = 0;
    std::vector<UnitResult> Units;
    bool operator==(const Outcome&) const = default;
};

// Counts the living units of the first player with that number, or returns 0 if no player has it.
int AliveOn(uint32_t side) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (int32_t i = 0; i < scene.GetNumPlayers(); ++i) {
        ZPlayer* player = scene.GetPlayer(i);
        if (player->GetPlayerNumber() != side)
            continue;
        int alive = 0;
        for (ZEntity* unit : player->GetUnits())
            alive += unit->IsDead() ? 0 : 1;
        return alive;
    }
    return 0;
}

// A 128 x 128 level of gentle hills and six guns a side facing each other across its middle, all within range of
// each other.
Outcome RunSkirmish(unsigned seed) {
    // The table is filled first, so the terrain phase and every unit position come from the seed.
    FillRandomTable(seed);
    ZClassFarm::GetInstance().Init();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    TestSupport::AddLevelPlayers(scene);
    const float phase = RandomFloat(0.0f, 6.28f);
    std::vector<float> heights(128 * 128);
    for (int z = 0; z < 128; ++z)
        for (int x = 0; x < 128; ++x)
            heights[z * 128 + x] = 1.5f + 1.5f * std::sin(0.11f * x + phase) * std::cos(0.07f * z);
    auto* terrain = new ZTerrain(128, 128);
    EXPECT_EQ(terrain->LoadFromData(heights.data(), 128, 128), 0);
    scene.AddObject(terrain);
    terrain->Release();

    // The index carries on across sides, so the enemy's guns take indices 7 to 12.
    uint32_t index = 1;
    for (uint32_t side : {LocalSide, EnemySide}) {
        for (int i = 0; i < 6; ++i) {
            auto* unit = new ZActiveEntity(ENTID_BUNKER);
            unit->SetObjID(EntityID(side, index++));
            unit->FlagEnable(0x1);
            EXPECT_TRUE(unit->SetProperty(u"ViewingRange", u"80", true));
            auto* gun = new SkirmishGun;
            unit->AddChildren(gun);
            unit->AddWeapon(gun);
            gun->Release();
            // Local guns stand at x 35 to 50 and enemy guns at 65 to 80, with z from 30 to 85. The
            // widest gap is 45 by 55, about 71, which is within the range of 80.
            const float x = (side == LocalSide ? 35.0f : 65.0f) + RandomFloat(0.0f, 15.0f);
            const float z = 30.0f + 10.0f * static_cast<float>(i) + RandomFloat(0.0f, 5.0f);
            scene.AddObject(unit);
            unit->InitialSetPO(ZVector3(x, terrain->GetHeight(x, z), z), ZVector3(0.0f, 0.0f, 1.0f));
            unit->Release();
        }
    }

    Outcome outcome;
    constexpr float Step = 1.0f / 30.0f;
    // The limit is 3600 frames, which is 120 seconds at 30 steps a second.
    while (outcome.Frames < 30 * 120 && AliveOn(LocalSide) > 0 && AliveOn(EnemySide) > 0) {
        ZMessageServer::GetInstance().Update(Step);
        scene.Update(Step, false);
        ++outcome.Frames;
    }
    // If both sides fall in the same frame, EnemySide is reported as the winner.
    outcome.Winner = AliveOn(LocalSide) > 0 ? (AliveOn(EnemySide) > 0 ? 0 : LocalSide) : EnemySide;
    // Units are listed local side first and then enemy, in each player's own order, so equal
    // outcomes match unit for unit.
    for (uint32_t side : {LocalSide, EnemySide})
        for (int32_t i = 0; i < scene.GetNumPlayers(); ++i)
            if (scene.GetPlayer(i)->GetPlayerNumber() == side)
                for (ZEntity* unit : scene.GetPlayer(i)->GetUnits())
                    outcome.Units.push_back(
                        {unit->GetObjID(), std::bit_cast<uint32_t>(unit->GetHealth()), unit->IsDead()});

    // The singletons are deleted so that the next run starts from fresh state.
    ZMessageServer::DeleteInstance();
    ZSceneManager::DeleteInstance();
    ZClassFarm::DeleteInstance();
    return outcome;
}

} // namespace

TEST(Skirmish, TheSameSeedFightsTheSameBattle) {
    for (unsigned seed : {7u, 1234u}) {
        const Outcome first = RunSkirmish(seed);
        // The same seed is run twice, and each result must match the other exactly.
        const Outcome second = RunSkirmish(seed);
        EXPECT_NE(first.Winner, 0u) << "one side wins within two minutes, seed " << seed;
        EXPECT_EQ(first.Units.size(), 12u);
        EXPECT_EQ(first, second) << "seed " << seed;
    }
}
