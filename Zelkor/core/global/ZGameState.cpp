#include "Zelkor/core/global/ZGameState.h"

void ZGameState::Set(int32_t state) {
    if (state == Current)
        return;
    Previous = Current;
    Current = state;
    MenuActive = state == ZGS_MENU;
    Playing = state == ZGS_PLAYING;
}

int32_t ZelkorSetGameState(int32_t state) {
    ZGameState::Set(state);
    return 0;
}

int32_t ZelkorGetGameState() {
    return ZGameState::Get();
}
