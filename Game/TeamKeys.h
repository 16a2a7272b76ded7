// The team keys 1, 2, ... 9, 0 (teams 0 to 9): each acts once when it goes down. Ctrl with a team key makes the
// selection that team; a team key alone selects the team, and the same key again soon after centres the camera on it.
#pragma once

#include <array>
#include <cstdint>

namespace Game {

enum class TeamKeyAction { None, Create, Select, Centre };

class TeamKeys {
public:
    static constexpr int32_t Count = 10;
    // A second press of a team key at most this many milliseconds after the press that selected the team centres.
    static constexpr uint32_t RepeatInterval = 300;

    // The team of a DirectInput key code (the keys 1 to 9 are teams 0 to 8, the key 0 team 9), or -1.
    static int32_t TeamOfKey(int32_t key);

    // What each team's key does this frame, from the team keys down, Ctrl and the millisecond clock. A centring
    // leaves the time of the selecting press as it is.
    [[nodiscard]] std::array<TeamKeyAction, Count> Update(const std::array<bool, Count>& down, bool ctrl, uint32_t now);

private:
    struct KeyState {
        bool Held = false;
        uint32_t LastTime = 0;
    };
    std::array<KeyState, Count> Keys{};
};

} // namespace Game
