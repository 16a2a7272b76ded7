// The roster's vehicles as static .jxo models facing +z and standing on y = 0, and their turning parts, each part
// built around its own pivot (a wheel round its axle along x, a turret round its vertical axis, a barrel from its
// trunnion along +z, a rotor round its hub) so that the part turns in place where its description puts it. All are
// painted from a side's paint atlas.
#pragma once

#include "tools/content/models/ModelBuilder.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A turning part's description: its name, entity type (wheel 129, steering wheel 130, caterpillar 131, dome 133,
// vertical propeller 136, horizontal propeller 137), model, place on its vehicle, turning speed and the weapon
// it carries (none when empty).
struct VehiclePart {
    std::string Name;
    int32_t Type;
    std::string Model;
    Point3 Origin;
    float RotationSpeed;
    std::string Weapon;
};
// A weapon drawn on its mount: its barrel's model and its place on the part that carries it.
struct WeaponMount {
    std::string Weapon;
    std::string Model;
    Point3 Origin;
};

const std::vector<VehiclePart>& VehicleParts();
// The small unmanned helicopter's body, as it flies and as a carrier truck holds it on its deck.
ModelBuilder MiniHelicopterModel();
const std::vector<WeaponMount>& WeaponMounts();
// "Models/<name>.jxo" of every vehicle, part and barrel in Vardane's paint, and "Models/veved_<name>.jxo" in Veved's.
std::vector<std::pair<std::string, std::string>> VehicleModelFiles();
