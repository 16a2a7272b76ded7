// The fog of war's per-frame cost: 300 units of the player's side with a sight radius of 40 spread over a
// 512 x 512 map, the four update steps of one cycle timed together; per_frame_ms is a quarter of a cycle, the share
// of one frame (goal: under 0.3 ms on one core).
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZFogOfWar.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

constexpr int UnitCount = 300;
constexpr uint32_t MapSide = 512;

class Scout : public ZEntity {
public:
    Scout(uint32_t index, ZVector3 position) : ZEntity(ENTID_HUMAN), Position(position) {
        SetObjID(ZCLSID_ENTITY | (1u << 9) | (index << 12));
        FlagEnable(ZEF_UNIT);
        SetProperty(u"ViewingRange", u"40", false);
    }
    ZVector3 GetPosition() const override { return Position; }
    ZVector3 Position;
};

void FogOfWarCycle(benchmark::State& state) {
    ZGlobal::MapRect = ZRect(0, 0, MapSide, MapSide);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    auto* player = new ZPlayer(ZPK_HUMAN, 1);
    player->SetObjID(ZCLSID_PLAYER | (1u << 12));
    scene.AddObject(player);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(0.0f, float(MapSide));
    for (int i = 0; i < UnitCount; ++i) {
        auto* unit = new Scout(uint32_t(i + 1), ZVector3(place(random), 0.0f, place(random)));
        player->AddEntity(unit);
        unit->Release();
    }
    ZFogOfWar fog(MapSide, MapSide, nullptr);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (uint32_t step = 0; step < 4; ++step)
            fog.UpdateFOW(nullptr, step);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(fog.GetShown().data());
    }
    state.counters["per_frame_ms"] = seconds * 1000.0 / 4.0 / double(state.iterations());
    player->Release();
    ZSceneManager::DeleteInstance();
}
BENCHMARK(FogOfWarCycle)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
