// The campaign's roster: the entity descriptions (".ent" object scripts) of every unit, building, piece of scenery,
// mine and weapon that the levels place, under the names the levels use. Soldiers: "Rifleman", "Grenadier",
// "RocketSoldier", "Sniper", "Medic", "Deminer". Vehicles: "Jeep", "Tank", "RocketLauncher", "RepairTruck", the
// special trucks "HeliCarrierTruck", "UplinkTruck", "AntiAircraftTruck", "PowerTruck", "SentryTruck", the aircraft
// "Helicopter" and "MiniHelicopter", and "Bunker". Buildings and scenery: "House", "Barracks", "Depot", "Tower",
// "PineTree", "Rock", "Fence". Mines: "AntiPersonnelMine", "AntiTankMine". The special options' units under the names
// the engine spawns them by: the sentry guns "USA_DUZAV_Sentry_AT", "_mortar" and "_cannon", the unmanned aircraft
// "USA_DUZAV_UCAV", and the strikes from beyond the map "Artillery", "ALCM", "LaserBomb" and "AirStrike". The vehicles'
// turning parts, the buildings' damage states and the weapons are descriptions of their own, named after their vehicle,
// building or kind.
#pragma once

#include <string>
#include <utility>
#include <vector>

// File name under Entities/ and the description's text.
std::vector<std::pair<std::string, std::string>> RosterEntities();
