// The campaign's roster: the entity descriptions (".ent" object scripts) of every unit, building, piece of scenery,
// mine and weapon that the levels place, under the names the levels use. Soldiers: "Rifleman", "Grenadier",
// "RocketSoldier", "Sniper", "Medic", "Deminer". Vehicles: "Jeep", "Tank", "RocketLauncher", "RepairTruck", the
// special trucks "HeliCarrierTruck", "UplinkTruck", "AntiAircraftTruck", "PowerTruck", "SentryTruck", the aircraft
// "Helicopter", "TransportHelicopter" (its crew and four soldiers aboard) and "MiniHelicopter", and "Bunker". Buildings
// and scenery: "House", "Barracks", "Depot", "Tower", "PineTree", "Rock", "Fence". Mines: "AntiPersonnelMine",
// "AntiTankMine". The special options' units under the names the engine spawns them by: the sentry guns
// "USA_DUZAV_Sentry_AT", "_mortar" and "_cannon", the unmanned aircraft "USA_DUZAV_UCAV", and the strikes from beyond
// the map "Artillery", "ALCM", "LaserBomb" and "AirStrike". A deployable truck's first part is its body "<truck>Body",
// which holds its deploy model and, for the anti-aircraft and sentry trucks, the turning part with their gun. The
// vehicles' turning parts, the buildings' damage states and the weapons are descriptions of their own, named after
// their vehicle, building or kind. Every soldier and vehicle a level places, with its parts, body and mounted weapons,
// comes in Veved's dress too, named "Veved" and its name. The soldiers and vehicles of the kinds that the selection by
// kind names make description objects of the kinds' names in both dresses (UnitKinds.h), their files keeping the names
// above; Vardane's medic and deminer are filed under their kinds' names, "Marine_Medic" and "Marine_Engineer", which
// the levels place for "Medic" and "Deminer". Each kind of unit shows its own picture in the panel ("GUI_ID",
// PanelArt's `UnitPicture`).
#pragma once

#include "tools/content/models/Faction.h"

#include <string>
#include <utility>
#include <vector>

// File name under Entities/ and the description's text.
std::vector<std::pair<std::string, std::string>> RosterEntities();
// The sides of the ground that a unit or a piece of scenery of that name (in either dress) takes on the movement
// grid, as the engine takes its description: a vehicle's or a building's own width and length; one unit by one for a
// soldier, which names none, and for a tree, whose trunk alone stands in the way.
struct GroundSize {
    double Width, Length;
};
GroundSize GroundSizeOf(const std::string& name);
// The soldiers a ground vehicle or the bunker (plain or in Veved's dress) needs aboard to move and fire: its crew,
// which the levels put in; 0 for any other unit. Each such carrier's "Capacity" holds its crew and passengers.
int32_t CrewOf(const std::string& unit);
// The description file a level places for a unit of the side: the soldiers and vehicles in the side's dress
// ("Veved<unit>" for Veved; Vardane's medic and deminer under their kinds' names), anything else as named.
std::string SideUnitName(const std::string& unit, Faction faction);
