// The scene's tracer rounds: made on first use with the device resources of that moment.
#include "Zelkor/scene/ZSceneManager.h"

#include "Zelkor/scene/effects/ZTracerManager.h"

ZTracerManager& ZSceneManager::GetTracerManager() {
    if (!Tracers) {
        Tracers = std::make_unique<ZTracerManager>();
        Tracers->ReloadResources();
    }
    return *Tracers;
}

void ZSceneManager::RenderTracers() {
    if (Tracers)
        Tracers->Render();
}
