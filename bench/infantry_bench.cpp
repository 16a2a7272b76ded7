// Infantry in combat: 200 soldiers in two lines 40 apart, each with a gun and an animated figure of its own (the
// soldier model's animation controller), on a flat 512 x 512 level. A frame of simulation at 60 frames a second:
// the soldiers search for enemies, turn toward them and lock their fire, their guns fire and post impacts, the
// game server resolves the damage, and every figure's animation advances. The soldiers have so many hit points
// that the battle lasts the whole run.
#include "tests/support/LevelPlayers.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZAnimatedMeshAllocator.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "Zelkor/units/entities/ZHumanEntity.h"
#include "Zelkor/units/weapons/ZGunEntity.h"

#include "Platform/Direct3D9/Device/RecordingBackend.h"
#include "Platform/Direct3D9/Direct3D.h"
#include "tools/content/models/XFileModels.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int SoldiersPerSide = 100;
constexpr float Step = 1.0f / 60.0f;

// The soldier model's four animation sets stand for the human's animations by the first word of their names.
constexpr const char16_t* HumanWords[] = {u"Idle", u"Move", u"Shoot", u"Death"};
constexpr const char* ModelSets[] = {"Idle", "Move", "Fire", "Die"};

// A figure that plays the soldier model's animations on a controller of its own and advances it every update.
class Figure : public ZMesh {
public:
    explicit Figure(ID3DXAnimationController* controller) : Controller(controller) {}
    ~Figure() override { Controller->Release(); }
    bool IsAnimMesh() const override { return true; }
    int32_t GetAnimIndex(const char16_t* name) override {
        const std::u16string text(name);
        for (int32_t i = 0; i < 4; ++i)
            if (text.rfind(HumanWords[i], 0) == 0)
                return i;
        return -1;
    }
    int32_t TransAnimate(int32_t index, float) override {
        if (index < 0 || index > 3)
            return 0;
        ID3DXAnimationSet* set = nullptr;
        if (SUCCEEDED(Controller->GetAnimationSetByName(ModelSets[index], &set))) {
            Controller->SetTrackAnimationSet(0, set);
            Controller->SetTrackPosition(0, 0.0);
            set->Release();
        }
        return 0;
    }
    int32_t Update(float dt, ZMatrix4*) override {
        Controller->AdvanceTime(dt, nullptr);
        ++Advances;
        return 0;
    }

    ID3DXAnimationController* Controller;
    static inline int64_t Advances = 0;
};

// The soldier model loaded once on a recording device; each figure clones its controller.
struct SoldierModel {
    SoldierModel() {
        d3d = D3D9::CreateDirect3D([] { return std::make_unique<D3D9::RecordingBackend>(); });
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = 64;
        parameters.BackBufferHeight = 64;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device);
        const std::string file = WriteXFile(SoldierXModel(), XEncoding::Binary);
        std::string fault;
        if (device && FAILED(LoadMeshHierarchyFromXImage(file.data(), file.size(), D3DXMESH_MANAGED, device,
                                                         &ZAnimatedMeshAllocator::Shared(), &root, &controller, fault)))
            controller = nullptr;
    }
    ~SoldierModel() {
        if (controller)
            controller->Release();
        if (root)
            D3DXFrameDestroy(root, &ZAnimatedMeshAllocator::Shared());
        if (device)
            device->Release();
        d3d->Release();
    }
    ID3DXAnimationController* Clone() const {
        ID3DXAnimationController* clone = nullptr;
        controller->CloneAnimationController(controller->GetMaxNumAnimationOutputs(),
                                             controller->GetMaxNumAnimationSets(), controller->GetMaxNumTracks(),
                                             controller->GetMaxNumEvents(), &clone);
        return clone;
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DXFRAME* root = nullptr;
    ID3DXAnimationController* controller = nullptr;
};

ZHumanEntity* Enlist(const SoldierModel& model, uint32_t side, uint32_t index, float x, float z) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    auto* soldier = new ZHumanEntity;
    soldier->SetObjID((index << 12) | (side << 9) | ZCLSID_ENTITY);
    soldier->FlagEnable(ZEF_UNIT | ZEF_VISIBLE | 0x400);
    soldier->SetProperty(u"ViewingRange", u"60", true);
    soldier->GetHitPoints() = 1000000;
    scene.AddObject(soldier);
    auto* figure = new Figure(model.Clone());
    soldier->AddChildren(figure);
    figure->Release();
    soldier->PropertyChanged(soldier->GetProperty(u"Meshes"));
    auto* gun = dynamic_cast<ZGunEntity*>(ZEntityManager::CreateByType(ENTID_GUN));
    gun->SetObjID(soldier->GetObjID() + (2u << 24));
    for (auto [name, value] : {std::pair{u"Range", u"0 60 0"},
                               {u"Damage", u"10"},
                               {u"Radius", u"1"},
                               {u"Accuracy", u"0.5"},
                               {u"FireRate", u"1"},
                               {u"Ammunition", u"30"},
                               {u"AmmoRecycleTime", u"5"}})
        gun->SetProperty(name, value, true);
    soldier->AddChildren(gun);
    gun->Release();
    // The first line faces along it, the second away from the first: both turn before they fire.
    soldier->InitialSetPO(ZVector3(x, 0.0f, z), side == 2 ? ZVector3(1.0f, 0.0f, 0.0f) : ZVector3(0.0f, 0.0f, 1.0f));
    soldier->Release();
    return soldier;
}

void BM_InfantryCombatFrame(benchmark::State& state) {
    SoldierModel model;
    if (!model.controller) {
        state.SkipWithError("the soldier model did not load");
        return;
    }
    FillRandomTable(99u);
    ZClassFarm::GetInstance().Init();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    TestSupport::AddLevelPlayers(scene);
    (void)scene.GetMap();
    std::vector<ZHumanEntity*> soldiers;
    for (int i = 0; i < SoldiersPerSide; ++i) {
        const float x = 150.5f + 2.0f * static_cast<float>(i);
        soldiers.push_back(Enlist(model, 2, static_cast<uint32_t>(i + 1), x, 200.5f));
        soldiers.push_back(Enlist(model, 3, static_cast<uint32_t>(i + 1), x, 240.5f));
    }
    // Three seconds first, so that every soldier has searched and turned toward an enemy.
    for (int i = 0; i < 180; ++i) {
        ZMessageServer::GetInstance().Update(Step);
        scene.Update(Step, false);
    }
    const int64_t advancesBefore = Figure::Advances;
    int64_t frames = 0;
    for (auto _ : state) {
        ZMessageServer::GetInstance().Update(Step);
        scene.Update(Step, false);
        ++frames;
    }
    int firing = 0;
    float lost = 0.0f;
    for (ZHumanEntity* soldier : soldiers) {
        const auto* gun = soldier->GetWeapon(0);
        firing += gun && gun->IsTargetLocked() ? 1 : 0;
        lost += 100.0f - soldier->GetHealth();
    }
    state.counters["firing"] = firing;
    state.counters["health lost"] = lost;
    state.counters["advances a frame"] =
        frames ? static_cast<double>(Figure::Advances - advancesBefore) / static_cast<double>(frames) : 0.0;
    ZGameServer::DeleteInstance();
    ZMessageServer::DeleteInstance();
    ZSceneManager::DeleteInstance();
    ZClassFarm::DeleteInstance();
}
BENCHMARK(BM_InfantryCombatFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
