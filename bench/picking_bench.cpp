// Picking under the cursor: the entity and ground point along a camera ray among 5,000 units spread over the
// 512 x 512 map (each 1 x 2 x 1, uncovered to the local side), through the scene's quadtree and the terrain; the
// rays look down at random ground points as the game's camera does, so that some meet a unit and most the ground.
// per_pick_us is the time of one pick (goal: under 20 microseconds).
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

constexpr int UnitCount = 5000;
constexpr int RayCount = 1024;
constexpr float MapSide = 512.0f;

struct Ray {
    ZVector3 Origin;
    ZVector3 Direction;
};

void FillScene(std::mt19937& random) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (uint32_t side : {1u, 2u}) {
        auto* player = new ZPlayer(side == 1 ? ZPK_HUMAN : ZPK_AI, side);
        player->SetObjID(ZCLSID_PLAYER | (side << 9) | (side << 12));
        scene.AddObject(player);
        player->Release();
        scene.SetPlayerNumber(side, side);
    }
    (void)scene.GetMap();
    std::uniform_real_distribution<float> place(2.0f, MapSide - 2.0f);
    for (int i = 0; i < UnitCount; ++i) {
        auto* unit = new ZActiveEntity(ENTID_HUMAN);
        const uint32_t side = 1u + uint32_t(i % 2);
        unit->SetObjID(ZCLSID_ENTITY | (side << 9) | (uint32_t(i + 1) << 12));
        unit->FlagEnable(ZEF_UNIT | ZEF_VISIBLE | ZEF_EFFECTS_SHOWN);
        if (auto* box = dynamic_cast<ZBoundAABB*>(unit->GetBoundingVolume())) {
            box->AddPoint(ZVector3(-0.5f, 0.0f, -0.5f));
            box->AddPoint(ZVector3(0.5f, 2.0f, 0.5f));
        }
        scene.AddObject(unit);
        unit->InitialSetPO(ZVector3(place(random), 0.0f, place(random)), ZVector3(1.0f, 0.0f, 0.0f));
        unit->Release();
    }
}

// From 90 above and 60 south of a point near the target, as the game's camera looks.
std::vector<Ray> CameraRays(std::mt19937& random) {
    std::uniform_real_distribution<float> place(70.0f, MapSide - 10.0f);
    std::uniform_real_distribution<float> aside(-40.0f, 40.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < RayCount; ++i) {
        const ZVector3 target(place(random), 0.0f, place(random));
        const ZVector3 eye(target.x + aside(random), 90.0f, target.z - 60.0f + aside(random) * 0.5f);
        rays.push_back({eye, (target - eye).Normalized()});
    }
    return rays;
}

void PickUnderCursor(benchmark::State& state) {
    ZGlobal::MapRect = ZRect(0, 0, int32_t(MapSide), int32_t(MapSide));
    std::mt19937 random(11);
    FillScene(random);
    const std::vector<Ray> rays = CameraRays(random);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    size_t next = 0;
    int64_t hits = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const Ray& ray = rays[next++ % rays.size()];
        ZVector3 ground;
        const auto start = std::chrono::steady_clock::now();
        ZEntity* entity = scene.CollideRay(ray.Origin, ray.Direction, ground, 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        hits += entity != nullptr;
        benchmark::DoNotOptimize(ground);
    }
    state.counters["per_pick_us"] = seconds * 1e6 / double(state.iterations());
    state.counters["hit_share"] = double(hits) / double(state.iterations());
    ZSceneManager::DeleteInstance();
}
BENCHMARK(PickUnderCursor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
