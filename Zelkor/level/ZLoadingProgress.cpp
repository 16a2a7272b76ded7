#include "Zelkor/level/ZLoadingProgress.h"

#include "Zelkor/core/api/ZelkorExports.h"

#include "Platform/Win/Time.h"

#include <optional>

namespace {

constexpr DWORD ShowInterval = 1000;

ZLoadingBarSetter BarSetter = nullptr;
std::optional<DWORD> LastShown;

} // namespace

void SetLoadingBarSetter(ZLoadingBarSetter setter) {
    BarSetter = setter;
}

void ResetLoadingProgress() {
    LastShown.reset();
}

void UpdateLoadingProgress(int32_t percent) {
    const DWORD now = timeGetTime();
    if (LastShown && now - *LastShown < ShowInterval)
        return;
    LastShown = now;
    ZelkorEngineRenderGUI();
    if (BarSetter)
        BarSetter(percent);
}
