// What the test drive reads of the running game: the open dialogs, where their controls lie on screen, and where
// the selected units stand.
#pragma once

#include <cstdint>
#include <string>

namespace Game {

// The name of the topmost open dialog; empty when none is open.
std::u16string TopDialogName();
// The centre on screen of the visible control `id` of the topmost open dialog named `dialog`; false when there is
// none.
bool ControlCentre(const std::u16string& dialog, const std::u16string& id, int32_t& x, int32_t& y);
// At least one unit is selected and every selected unit stands within `radius` of the ground point (x, z).
bool SelectionWithin(float x, float z, float radius);

} // namespace Game
