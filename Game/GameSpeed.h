// The game speeds: the frame's step is multiplied by the factor of the speed index (0.5, 1.0 or 2.0), which the
// numeric pad's plus and minus keys raise and lower while playing and the options page chooses: both keep it as the
// menu manager's time-scale index.
#pragma once

#include <cstdint>

namespace Game {

// The speed index, 0..2; 1 (normal speed) at start.
int32_t GetSpeedIndex();
void SetSpeedIndex(int32_t index);
float SpeedFactor();
// The speed keys' step of the frame: a release of numeric plus raises the index up to 2, of numeric minus lowers
// it down to 0. Only while playing.
void UpdateGameSpeedKeys();

} // namespace Game
