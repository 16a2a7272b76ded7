#include "Game/GameSpeed.h"

#include "Game/Menus/ZMenuManager.h"
#include "Platform/DirectInput8/DirectInput8.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/input/ZInput.h"

#include <algorithm>

namespace {

constexpr float kSpeedTable[3] = {0.5f, 1.0f, 2.0f};

} // namespace

// One speed for the keys and the options page: the menu manager's time-scale index.
int32_t Game::GetSpeedIndex() {
    return std::clamp(ZMenuManager::GetInstance().GetTimeScaleIdx(), 0, 2);
}

void Game::SetSpeedIndex(int32_t index) {
    ZMenuManager::GetInstance().SetTimeScaleIdx(std::clamp(index, 0, 2));
}

float Game::SpeedFactor() {
    return kSpeedTable[GetSpeedIndex()];
}

void Game::UpdateGameSpeedKeys() {
    if (ZelkorGetGameState() != ZGS_PLAYING)
        return;
    if (ZelkorInputIsKeyUp(DIK_ADD))
        SetSpeedIndex(GetSpeedIndex() + 1);
    if (ZelkorInputIsKeyUp(DIK_SUBTRACT))
        SetSpeedIndex(GetSpeedIndex() - 1);
}
