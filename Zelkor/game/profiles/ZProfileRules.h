// What the menus let a player make of a profile: a name the profile dialog takes, campaign progress of 0 to 10
// missions, a current campaign of 0 to 2, a difficulty of 0 to 3 and volumes of 0 to 255. A change to the profiles
// read from outside the game (one kept beside the store by an earlier run) is held to them.
#pragma once

#include "Zelkor/game/profiles/ZPlayerProfile.h"

#include <string>

// Empty when the profile keeps every rule; otherwise the first it breaks, in words that follow the profile's
// mention ("has a difficulty of 99, where the game gives 0 to 3").
std::string ZProfileRuleBroken(const PLAYERPROFILE& profile);
