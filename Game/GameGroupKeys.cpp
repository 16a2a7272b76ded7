/*
 * Turns the digit keys into group commands: for each digit key that ZelkorInputIsKeyUp reports,
 * either Ctrl makes the selection that group, otherwise the group is selected.
 */
#include "Game/GameFrame.h"

#include "Platform/DirectInput8/DirectInput8.h"
#include "Zelkor/core/api/ZSelectionExports.h"
#include "Zelkor/core/input/ZInput.h"

void Game::UpdateGroupKeys() {
    const bool ctrl = ZelkorInputIsKey(DIK_LCONTROL) || ZelkorInputIsKey(DIK_RCONTROL);
    // The digit keys 1 to 9 are groups 1 to 9 and the key 0 group 0.
    for (int32_t key = DIK_1; key <= DIK_0; ++key) {
        if (!ZelkorInputIsKeyUp(key))
            continue;
        // DirectInput numbers DIK_1 to DIK_9 consecutively with DIK_0 after them, so DIK_3 gives
        // group 3.
        const int32_t group = key == DIK_0 ? 0 : key - DIK_1 + 1;
        if (ctrl)
            ZelkorEngineCreateGroup(group);
        else
            ZelkorEngineSelectGroup(group);
    }
}
