// 200 guns in a firefight: two lines of bunkers 40 units apart, each gun ordered at the bunker facing it and
// firing five rounds a second with reloading, its impacts delivered to the game server's damage rules, every
// frame of the scene update timed. The targets are too strong to die, so the fire goes on.
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZTracerManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "Zelkor/units/weapons/ZGunEntity.h"
#include "tests/support/LevelPlayers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t LocalSide = 2;
constexpr uint32_t EnemySide = 3;

ZActiveEntity* Bunker(uint32_t side, uint32_t index, float x, float z) {
    auto* unit = new ZActiveEntity(ENTID_BUNKER);
    unit->SetObjID((index << 12) | (side << 9) | ZCLSID_ENTITY);
    unit->FlagEnable(0x1);
    unit->GetHitPoints() = 100000000;
    ZSceneManager::GetInstance().AddObject(unit);
    unit->Release();
    unit->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, side == LocalSide ? 1.0f : -1.0f));
    return unit;
}

std::vector<ZGunEntity*> BuildFirefight(int pairs) {
    FillRandomTable(5u);
    ZClassFarm::GetInstance().Init();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    TestSupport::AddLevelPlayers(scene);
    std::vector<ZGunEntity*> guns;
    std::vector<ZActiveEntity*> units;
    for (int i = 0; i < pairs; ++i) {
        const float x = 50.0f + 4.0f * static_cast<float>(i % 100);
        const float z = 100.0f + 100.0f * static_cast<float>(i / 100);
        units.push_back(Bunker(LocalSide, static_cast<uint32_t>(2 * i + 1), x, z));
        units.push_back(Bunker(EnemySide, static_cast<uint32_t>(2 * i + 2), x, z + 40.0f));
    }
    for (size_t u = 0; u < units.size(); ++u) {
        auto* gun = static_cast<ZGunEntity*>(ZEntityManager::CreateByType(ENTID_GUN));
        gun->SetObjID(units[u]->GetObjID() + (1u << 24));
        for (const auto& [name, value] : {std::pair{u"Range", u"0 60 0"},
                                          {u"Damage", u"1"},
                                          {u"Radius", u"1"},
                                          {u"Accuracy", u"0.7"},
                                          {u"FireRate", u"0.2"},
                                          {u"Ammunition", u"30"},
                                          {u"AmmoRecycleTime", u"3"}})
            gun->SetProperty(name, value, true);
        gun->SetPosition(ZVector3(0.0f, 2.0f, 0.5f));
        units[u]->AddChildren(gun);
        gun->Release();
        bool noWeapons = true;
        units[u]->SetFireMode(ZFM_HOLD_FIRE);
        units[u]->AttackEnemy(units[u ^ 1u], noWeapons, true);
        gun->SetTargetLocked(true);
        guns.push_back(gun);
    }
    return guns;
}

void BM_GunsFiring(benchmark::State& state) {
    const std::vector<ZGunEntity*> guns = BuildFirefight(static_cast<int>(state.range(0)) / 2);
    constexpr float Step = 1.0f / 60.0f;
    ZMessageServer& messages = ZMessageServer::GetInstance();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (int i = 0; i < 60; ++i) {
        messages.Update(Step);
        scene.Update(Step, false);
    }
    for (auto _ : state) {
        messages.Update(Step);
        scene.Update(Step, false);
    }
    state.counters["tracers"] = scene.GetTracerManager().GetUsedSlots();
    state.counters["firing"] = static_cast<double>(
        std::count_if(guns.begin(), guns.end(), [](const ZGunEntity* gun) { return gun->IsInRange(); }));
    ZGameServer::DeleteInstance();
    ZMessageServer::DeleteInstance();
    ZSceneManager::DeleteInstance();
    ZClassFarm::DeleteInstance();
}
BENCHMARK(BM_GunsFiring)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
