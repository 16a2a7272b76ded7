/*
 * Vardane keeps each name, model and atlas as given; Veved gets "Veved" or "veved_" put in front,
 * and its own atlas.
 */
#include "tools/content/models/Faction.h"

std::string DressedName(const std::string& name, Faction faction) {
    return faction == Faction::Vardane ? name : "Veved" + name;
}

std::string DressedModel(const std::string& model, Faction faction) {
    return faction == Faction::Vardane ? model : "veved_" + model;
}

std::string AtlasImage(Faction faction) {
    return faction == Faction::Vardane ? "paint_atlas.tga" : "paint_atlas_veved.tga";
}
