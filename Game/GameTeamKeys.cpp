#include "Game/GameFrame.h"
#include "Game/TeamKeys.h"

#include "Platform/DirectInput8/DirectInput8.h"
#include "Platform/Win/Time.h"
#include "Zelkor/api/ZSelectionExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/input/ZInput.h"

namespace {

Game::MillisecondClock frameClock = timeGetTime;

} // namespace

void Game::SetFrameClock(MillisecondClock clock) {
    frameClock = clock ? clock : timeGetTime;
}

void Game::UpdateTeamKeys() {
    // The keys' state and the times of their presses live as long as the program.
    static TeamKeys keys;
    std::array<bool, TeamKeys::Count> down{};
    for (int32_t key = DIK_1; key <= DIK_0; ++key)
        down[size_t(TeamKeys::TeamOfKey(key))] = ZelkorInputIsKey(key);
    const bool ctrl = ZelkorInputIsKey(DIK_LCONTROL) || ZelkorInputIsKey(DIK_RCONTROL);
    const auto actions = keys.Update(down, ctrl, frameClock());
    for (int32_t team = 0; team < TeamKeys::Count; ++team)
        switch (actions[size_t(team)]) {
        case TeamKeyAction::Create:
            ZelkorEngineCreateGroup(team);
            break;
        case TeamKeyAction::Select:
            ZelkorEngineSelectGroup(team);
            break;
        case TeamKeyAction::Centre:
            if (ZelkorEngineGroupExists(team))
                ZelkorEngineCameraShowSelected();
            break;
        case TeamKeyAction::None:
            break;
        }
}
