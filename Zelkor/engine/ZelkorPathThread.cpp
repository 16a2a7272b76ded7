// The level's path thread: started by the level loading once the movement grids are filled, stopped whenever the
// level's resources are cleared.
#include "Zelkor/engine/Zelkor.h"

#include <memory>

#include "Platform/Win/Event.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/detours/NoviPathManager.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"

namespace {

// The budget the thread hands each pass (the manager does not use it).
constexpr uint32_t PassBudget = 5000;

} // namespace

int32_t Zelkor::StartLevelPathThread() {
    PathThread.Stop();
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    if (!terrain)
        return E_FAIL;
    if (NoviPathManager* detours = NoviPathManager::GetInstancePtr())
        detours->LoadFromZMap(terrain);
    // The path thread reads only this copy and the grids' tile words, never the game thread's entities.
    auto source = std::make_shared<ZPathMapSource>();
    ZPathManager* manager = ZPathManager::Get();
    if (!manager || !source->Capture(*terrain))
        return E_FAIL;
    const bool started = PathThread.Start(
        [manager, source](HANDLE stop) {
            (void)manager->LoadFromSource(*source);
            while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0)
                (void)manager->Update(PassBudget);
        },
        [manager] { manager->Interrupt(); });
    return started ? 0 : E_FAIL;
}

void Zelkor::StopLevelPathThread() {
    PathThread.Stop();
    if (ZPathManager* manager = ZPathManager::GetExistingInstance())
        manager->ResetForLevel();
    NoviPathManager::DeleteInstance();
}
