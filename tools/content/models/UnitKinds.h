// The kinds of unit that the selection by kind names (Ctrl+M, Ctrl+E, a double click and the voice commands that
// select by kind) as our roster meets them: each soldier and vehicle of the roster that resembles a kind of that list
// carries the kind's name as the name of its description's object, in both sides' dress, so that the player's units
// of that kind answer to it in either campaign. The files keep the names the levels place them by, and the engine
// files each description under its file's name, so that both sides' units of a kind keep their own dress.
#pragma once

#include <string>

// The kind name of a roster unit, by its plain name ("Rifleman" -> "Marine_Rifleman"); null for a unit that
// resembles none of the kinds.
const char* KindOfUnit(const std::string& unit);
