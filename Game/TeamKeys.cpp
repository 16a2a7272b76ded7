/*
 * Turns the team keys' down states into one action per key on the frame the key goes down,
 * remembering for each key whether it was held and when it last selected.
 */
#include "Game/TeamKeys.h"

#include "Platform/DirectInput8/DirectInput8.h"

int32_t Game::TeamKeys::TeamOfKey(int32_t key) {
    return key >= DIK_1 && key <= DIK_0 ? key - DIK_1 : -1;
}

std::array<Game::TeamKeyAction, Game::TeamKeys::Count> Game::TeamKeys::Update(const std::array<bool, Count>& down,
                                                                              bool ctrl, uint32_t now) {
    std::array<TeamKeyAction, Count> actions{};
    for (int32_t team = 0; team < Count; ++team) {
        KeyState& key = Keys[size_t(team)];
        const bool fired = down[size_t(team)] && !key.Held;
        key.Held = down[size_t(team)];
        if (!fired)
            continue;
        TeamKeyAction& action = actions[size_t(team)];
        // Example: a select at 1000 ms followed by the key at 1250 ms centres (250 ≤ 300); the key
        // again at 1400 ms selects, since 400 ms have passed since 1000.
        if (ctrl) {
            action = TeamKeyAction::Create;
        } else if (key.LastTime != 0 && now - key.LastTime <= RepeatInterval) {
            action = TeamKeyAction::Centre;
        } else {
            action = TeamKeyAction::Select;
            key.LastTime = now;
        }
    }
    return actions;
}
