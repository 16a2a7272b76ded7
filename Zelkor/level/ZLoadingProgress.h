// The loading screen's progress while a level or savegame is read: each reader reports a percentage, and at most
// once a second the GUI frame is drawn with the loading dialog's bar set to it.
#pragma once

#include <cstdint>

// What sets the loading dialog's bar to a percentage; the GUI side installs it (null: none).
using ZLoadingBarSetter = void (*)(int32_t percent);
void SetLoadingBarSetter(ZLoadingBarSetter setter);

// Shows the progress (0 to 100): a report below 100 that comes less than 1000 ms after the last shown one does
// nothing; otherwise the GUI frame is drawn and the bar set. Outside the game the engine's own loading screen is drawn
// instead.
void UpdateLoadingProgress(int32_t percent);
// Forgets when progress was last shown, so that the next report shows at once (a new load begins).
void ResetLoadingProgress();
