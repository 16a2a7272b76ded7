// The two sides of the war and how each dresses. Vardane's units keep the roster's plain names and models; Veved's
// are descriptions of their own named "Veved" and the unit's name, drawn by models named "veved_" and the model's
// name, which take Veved's paint atlas and uniforms. The engine tells sides apart by nothing else: each side's
// units are the descriptions the level places for it.
#pragma once

#include <string>

enum class Faction { Vardane, Veved };

std::string DressedName(const std::string& name, Faction faction);
std::string DressedModel(const std::string& model, Faction faction);
// The paint atlas image the faction's painted models name: "paint_atlas.tga" or "paint_atlas_veved.tga".
std::string AtlasImage(Faction faction);
