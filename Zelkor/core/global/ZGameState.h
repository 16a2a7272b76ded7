// The engine-wide game state and the two marks that follow it: the menu-active flag and the central object's
// playing status.
#pragma once

#include <cstdint>

// The values the engine gives meaning to.
enum ZGameStateValue : int32_t {
    ZGS_STARTUP = 0,
    ZGS_LOADING = 1,
    ZGS_MENU = 3,
    ZGS_PLAYING = 4,
    ZGS_MENU_IN_GAME = 5,
    ZGS_VIDEO = 7,
};

class ZGameState {
public:
    // Keeps the old state as the previous one; entering 3 marks a menu active, entering 4 marks the game running
    // (the central object's playing status), any other state clears both marks. Setting the current state again
    // changes nothing.
    static void Set(int32_t state);
    // Current and previous state 0 and no menu active, as at engine start-up.
    static void Reset() {
        Current = Previous = ZGS_STARTUP;
        MenuActive = false;
    }
    static int32_t Get() { return Current; }
    static int32_t GetPrevious() { return Previous; }

    static bool IsMenuActive() { return MenuActive; }
    static void SetMenuActive(bool active) { MenuActive = active; }

    // The central object's playing status: set with state 4, and on its own by the engine's exports.
    static bool IsPlaying() { return Playing; }
    static void SetPlaying(bool playing) { Playing = playing; }

private:
    static inline int32_t Current = ZGS_STARTUP;
    static inline int32_t Previous = ZGS_STARTUP;
    static inline bool MenuActive = false;
    static inline bool Playing = false;
};

extern "C" {
// Returns 0.
int32_t ZelkorSetGameState(int32_t state);
int32_t ZelkorGetGameState();
}
