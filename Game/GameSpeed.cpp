#include "Game/GameSpeed.h"

#include "Platform/DirectInput8/DirectInput8.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/input/ZInput.h"

#include <algorithm>

namespace {

constexpr float kSpeedTable[3] = {0.5f, 1.0f, 2.0f};
int32_t speedIndex = 1;

} // namespace

int32_t Game::GetSpeedIndex() {
    return speedIndex;
}

void Game::SetSpeedIndex(int32_t index) {
    speedIndex = std::clamp(index, 0, 2);
}

float Game::SpeedFactor() {
    return kSpeedTable[speedIndex];
}

void Game::UpdateGameSpeedKeys() {
    if (ZelkorGetGameState() != ZGS_PLAYING)
        return;
    if (ZelkorInputIsKeyUp(DIK_ADD))
        SetSpeedIndex(speedIndex + 1);
    if (ZelkorInputIsKeyUp(DIK_SUBTRACT))
        SetSpeedIndex(speedIndex - 1);
}
