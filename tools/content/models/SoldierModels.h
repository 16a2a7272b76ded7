// The roster's soldiers as skinned .x models: a body of limbs skinned to a skeleton of 17 bones (hips, spine,
// chest, neck, head, arms, legs), the kind's head gear on the head frame and its weapon on a "Weapon" frame below the
// chest, and the animation sets the human entity plays, under the names it looks them up by: for each stance
// (Stand, Crouch, Lay) moving, shooting, idling, switching stance, throwing ("Bomb_*") and dying by bullet and by
// explosion, and "Operate" for healing, clearing mines and entering. The weapon word in the names is "Rifleman" for
// riflemen and "Rocket" for rocket soldiers. Deaths keep the body raised by the offset the engine lowers it by.
#pragma once

#include "tools/content/models/Faction.h"
#include "tools/content/models/XFileWriter.h"

#include <string>
#include <utility>
#include <vector>

enum class SoldierKind { Rifleman, Grenadier, RocketSoldier, Sniper, Medic, Deminer };

// The model of a kind in a side's uniform, helmet and webbing (Vardane's woodland green, Veved's slate grey).
XSourceFile SoldierKindModel(SoldierKind kind, Faction faction = Faction::Vardane);
// "Models/<kind>.x" for every kind and side, and the textures their materials name under "Textures/Anim".
std::vector<std::pair<std::string, std::string>> SoldierModelFiles();
// The model file name of a kind in a side's dress, as the descriptions name it.
std::string SoldierModelName(SoldierKind kind, Faction faction = Faction::Vardane);
