// What the test drive reads of the running game: the open dialogs, where their controls lie on screen, where the
// selected units stand, where a unit shows on screen, whether a unit lives and whether an objective is met; and it
// waits for the level's path thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Game {

// The name of the topmost open dialog; empty when none is open.
std::u16string TopDialogName();
// The centre on screen of the visible control `id` of the topmost open dialog named `dialog`; false when there is
// none.
bool ControlCentre(const std::u16string& dialog, const std::u16string& id, int32_t& x, int32_t& y);
// At least one unit is selected and every selected unit stands within `radius` of the ground point (x, z).
bool SelectionWithin(float x, float z, float radius);
// The point on screen a metre above the ground point of the living unit with that script name, as the render window
// projects it (the inverse of how a click reaches the world); false when there is no such unit or it is off the
// screen.
bool UnitOnScreen(const std::u16string& scriptName, int32_t& x, int32_t& y);
// The same for a unit that is drawn there: false also when the fog of war hides it from the player's side.
bool UnitShownOnScreen(const std::u16string& scriptName, int32_t& x, int32_t& y);
// The point on screen of the ground at (groundX, groundZ), in the same way; false without a map or off the screen.
bool GroundOnScreen(float groundX, float groundZ, int32_t& x, int32_t& y);
// The point on screen of the minimap where the ground point (groundX, groundZ) shows; false without a minimap or
// when the point lies off the map.
bool MiniMapOnScreen(float groundX, float groundZ, int32_t& x, int32_t& y);
// The smallest screen rectangle around the points a metre above the living units of those script names, as the
// render window projects them; false when one of them is not on the screen.
bool UnitsOnScreen(const std::vector<std::u16string>& scriptNames, int32_t& left, int32_t& top, int32_t& right,
                   int32_t& bottom);
// One of the player's units: its object id and its script name.
struct ForceMember {
    uint32_t Id;
    std::u16string Name;
};
// The player's own living units.
std::vector<ForceMember> PlayersLivingUnits();
// The first of those units that no longer lives as one of the player's; null when every one of them lives.
const ForceMember* FirstLostUnit(const std::vector<ForceMember>& force);
// The first living unit of the player's or another fighting side (not the neutral side, whose strikes' aircraft and
// batteries come from beyond the map's edge) that stands outside the level's playable rectangle, in no vehicle, with
// where it stands; empty when every one stands inside.
std::string FirstUnitOutside();
// No unit of any side with that script name is alive on the map.
bool NoLivingUnitNamed(const std::u16string& scriptName);
// The mission's objective of that title is accomplished.
bool ObjectiveAccomplished(const std::u16string& title);
// Lets the level's path thread answer every path request filed so far and waits for the answers, at most `limit`;
// the requests filed after are held until the next call, so that each frame's are answered together between frames.
// True at once while no level's path thread runs, false when the limit passed first.
[[nodiscard]] bool PathsAnswered(std::chrono::milliseconds limit);

} // namespace Game
