#include "Zelkor/level/ZLoadingProgress.h"

#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/level/ZLoadingScreen.h"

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
    ResetLoadingScreen();
}

void UpdateLoadingProgress(int32_t percent) {
    if (ZGlobal::ApplicationID != ZGlobal::APPLICATION_GAME) {
        DrawLoadingScreen(percent);
        return;
    }
    const DWORD now = timeGetTime();
    // The end of a load always shows: a load quicker than the interval would leave the bar short of full.
    if (percent < 100 && LastShown && now - *LastShown < ShowInterval)
        return;
    LastShown = now;
    ZelkorEngineRenderGUI();
    if (BarSetter)
        BarSetter(percent);
}
