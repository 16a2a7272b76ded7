#include "tools/content/models/UnitKinds.h"

namespace {

struct UnitKind {
    const char* Unit;
    const char* Kind;
};

// Each roster unit and the nearest kind of the list, with the voice command that selects it. The grenadier, the
// squad's support weapon, stands for the machine gunner; the rocket launcher truck for the list's missile launcher.
// The four special trucks are kinds of their own, named as the roster names them, so that selecting one by its kind
// does not take the other three with it; no voice command names them (the cargo truck's "M35a2" names no unit of the
// roster). The bunker is selected by its type ("bunker"), the special options' units are none of the list's.
constexpr UnitKind UnitKinds[] = {
    {"Rifleman", "Marine_Rifleman"},       // "rifleman"
    {"Grenadier", "Marine_Machinegunner"}, // "gunner"
    {"Sniper", "Sniper"},                  // "sniper"
    {"RocketSoldier", "Marine_Rocketeer"}, // "anti tank"
    {"Medic", "Marine_Medic"},             // "medic", Ctrl+M
    {"Deminer", "Marine_Engineer"},        // "engineer", Ctrl+E
    {"Jeep", "Hmmwv_m2hb"},                // "humvee", "recon"
    {"Tank", "abrams"},                    // "abrams"
    {"RocketLauncher", "M-113a3_ADATS"},   // "adats"
    {"RepairTruck", "M579_fitter_a"},      // "fitter"
    {"AntiAircraftTruck", "M163_Vulcan"},  // "vulcan"
    {"HeliCarrierTruck", "HeliCarrierTruck"},
    {"UplinkTruck", "UplinkTruck"},
    {"PowerTruck", "PowerTruck"},
    {"SentryTruck", "SentryTruck"},
    {"Helicopter", "apache"},           // "apache"
    {"TransportHelicopter", "Chinook"}, // "chinook"
    {"MiniHelicopter", "AH6JCayuse"},   // "cayuse"
};

} // namespace

const char* KindOfUnit(const std::string& unit) {
    for (const UnitKind& kind : UnitKinds)
        if (unit == kind.Unit)
            return kind.Kind;
    return nullptr;
}
