// The per-frame update of 1,000 active entities on a 512 x 512 level: two sides of 500 armed units spread over
// the map, each running its state machine and searching for enemies in its viewing range every 1 to 2 seconds
// through the scene's dynamic quadtree, at 60 frames a second.
#include "tests/support/LevelPlayers.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include <benchmark/benchmark.h>

namespace {

// A weapon that takes every target and only keeps it.
class HoldingWeapon : public ZWeaponEntity {
public:
    HoldingWeapon() : ZWeaponEntity(ENTID_GUN) {}
    bool CanAttack(ZEntity* target) override { return target && !target->IsDead(); }
    bool SetTarget(const _ZEUnitCommandData* target, bool) override {
        Target = target ? target->Target : 0;
        return target != nullptr;
    }
    void SetTargetLocked(bool) override {}
    float GetDamage() const override { return 10.0f; }
    float GetMinRange() const override { return 0.0f; }
    float GetMaxRange() const override { return 40.0f; }
    bool IsRocketLaunched() const override { return false; }
    uint32_t Target = 0;
};

void BuildLevel(int units) {
    FillRandomTable(99u);
    ZClassFarm::GetInstance().Init();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    TestSupport::AddLevelPlayers(scene);
    ZTerrain* terrain = scene.GetMap();
    for (int i = 0; i < units; ++i) {
        const uint32_t side = i % 2 == 0 ? 2u : 3u;
        auto* unit = new ZActiveEntity(ENTID_BUNKER);
        unit->SetObjID((static_cast<uint32_t>(i + 1) << 12) | (side << 9) | ZCLSID_ENTITY);
        unit->FlagEnable(0x1);
        unit->SetProperty(u"ViewingRange", u"40", true);
        auto* weapon = new HoldingWeapon;
        unit->AddChildren(weapon);
        unit->AddWeapon(weapon);
        weapon->Release();
        scene.AddObject(unit);
        const float x = RandomFloat(4.0f, 508.0f), z = RandomFloat(4.0f, 508.0f);
        unit->InitialSetPO(ZVector3(x, terrain->GetHeight(x, z), z), ZVector3(0.0f, 0.0f, 1.0f));
        unit->Release();
    }
}

void TearDownLevel() {
    ZMessageServer::DeleteInstance();
    ZSceneManager::DeleteInstance();
    ZClassFarm::DeleteInstance();
}

void BM_EntityFrame(benchmark::State& state) {
    BuildLevel(static_cast<int>(state.range(0)));
    constexpr float Step = 1.0f / 60.0f;
    // Two seconds first, so that every unit has searched once and the attack states run.
    for (int i = 0; i < 120; ++i) {
        ZMessageServer::GetInstance().Update(Step);
        ZSceneManager::GetInstance().Update(Step, false);
    }
    for (auto _ : state) {
        ZMessageServer::GetInstance().Update(Step);
        ZSceneManager::GetInstance().Update(Step, false);
    }
    // How many units hold a target at the end: the searches found enemies.
    int armed = 0;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (int32_t p = 0; p < scene.GetNumPlayers(); ++p)
        for (ZEntity* unit : scene.GetPlayer(p)->GetUnits())
            if (auto* active = dynamic_cast<ZActiveEntity*>(unit))
                armed += static_cast<HoldingWeapon*>(active->GetWeapon(0))->Target != 0 ? 1 : 0;
    state.counters["targeting"] = armed;
    TearDownLevel();
}
BENCHMARK(BM_EntityFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
