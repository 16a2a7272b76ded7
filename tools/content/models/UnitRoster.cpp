#include "tools/content/models/UnitRoster.h"

#include "tools/content/art/PanelArt.h"
#include "tools/content/art/WeaponEffects.h"
#include "tools/content/levels/LevelWriter.h"
#include "tools/content/models/BuildingModels.h"
#include "tools/content/models/Faction.h"
#include "tools/content/models/SoldierModels.h"
#include "tools/content/models/TruckDeployModels.h"
#include "tools/content/models/UnitKinds.h"
#include "tools/content/models/VehicleModels.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

// Property types of the description lines: the class ids the engine registers the properties with.
constexpr int32_t Long = 1, Float = 3, Bool = 4, Text = 5, Text2 = 6, Vector = 8, Sound = 24, Entity = 22;
constexpr int32_t Effect = 20, EntityList = 0x100 | 22, MeshList = 0x100 | 15, SoundList = 0x100 | 24,
                  EffectList = 0x100 | 20;

// Entity type codes.
constexpr int32_t Scenery = 0, Human = 1, Car = 2, Tank = 3, Air = 4, Bunker = 5, Chassis = 132, Gun = 134,
                  Cannon = 135, Launcher = 138, Mine = 140, General = 141;

// Command bits of "AvailableCommands".
constexpr uint32_t Move = 0x1, Stop = 0x2, Attack = 0x4, Guard = 0x8, Enter = 0x10, Leave = 0x20, Heal = 0x40,
                   Repair = 0x80, Demine = 0x800, Unload = 0x1000, StandUp = 0x4000, LieDown = 0x8000, Crouch = 0x10000,
                   Deploy = 0x20000, Undeploy = 0x40000, AttackGround = 0x80000;
constexpr uint32_t SoldierCommands = Move | Stop | Attack | Guard | Enter | Leave | StandUp | LieDown | Crouch;
constexpr uint32_t VehicleCommands = Move | Stop | Attack | Guard | Unload;

// The numbered property lines of one description.
class Properties {
public:
    Properties& Value(const std::string& name, int32_t type, const std::string& value) {
        Written += "  prop_" + std::to_string(++Count) + " = {\"" + name + "\"," + std::to_string(type) + ",\"" +
                   value + "\"},\r\n";
        return *this;
    }
    Properties& Number(const std::string& name, double value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
        return Value(name, Float, text);
    }
    Properties& Integer(const std::string& name, int64_t value) { return Value(name, Long, std::to_string(value)); }
    Properties& Flag(const std::string& name, bool set = true) { return Value(name, Bool, set ? "T" : "F"); }
    Properties& List(const std::string& name, int32_t type, std::initializer_list<std::string> items) {
        return List(name, type, std::vector<std::string>(items));
    }
    Properties& List(const std::string& name, int32_t type, const std::vector<std::string>& items) {
        Written += "  prop_" + std::to_string(++Count) + " = {\"" + name + "\"," + std::to_string(type) + ",{";
        bool first = true;
        for (const std::string& item : items) {
            Written += (first ? "\"" : ",\"") + item + "\"";
            first = false;
        }
        Written += "}},\r\n";
        return *this;
    }
    Properties& Panel(int32_t icon, const std::string& name, const std::string& details) {
        return Integer("GUI_ID", icon).Value("UnitName", Text, name).Value("UnitDetails", Text2, details);
    }
    // Hit points and armour on the thousands scale of the game's damage.
    Properties& Toughness(int64_t hitPoints, int64_t armour) {
        return Integer("HitPoints", hitPoints).Integer("Armor", armour);
    }
    Properties& Size(double width, double length) { return Number("Width", width).Number("Length", length); }
    const std::string& Lines() const { return Written; }

private:
    std::string Written;
    int32_t Count = 0;
};

using Roster = std::vector<std::pair<std::string, std::string>>;

// The units a level places for a side, each in that side's dress.
constexpr const char* SideDressedUnits[] = {"Rifleman",
                                            "Grenadier",
                                            "RocketSoldier",
                                            "Sniper",
                                            "Medic",
                                            "Deminer",
                                            "Jeep",
                                            "Tank",
                                            "RocketLauncher",
                                            "RepairTruck",
                                            "HeliCarrierTruck",
                                            "UplinkTruck",
                                            "AntiAircraftTruck",
                                            "PowerTruck",
                                            "SentryTruck",
                                            "Helicopter",
                                            "TransportHelicopter",
                                            "MiniHelicopter",
                                            "Bunker",
                                            "Target"};

// Vardane's medic and deminer are filed under their kind names, which levels and savegames name them by.
bool FiledByKind(const std::string& unit, Faction faction) {
    return faction == Faction::Vardane && (unit == "Medic" || unit == "Deminer");
}

// The file name (without ".ent") of a soldier or vehicle of the roster in the side's dress.
std::string UnitDescriptionName(const std::string& unit, Faction faction) {
    return FiledByKind(unit, faction) ? KindOfUnit(unit) : DressedName(unit, faction);
}

// The name of the description object the unit's file makes: its kind's name for a unit of a kind, in either dress.
std::string UnitObjectName(const std::string& unit, Faction faction) {
    const char* kind = KindOfUnit(unit);
    return kind ? kind : DressedName(unit, faction);
}

void Add(Roster& roster, const std::string& file, const std::string& name, int32_t type, const Properties& properties) {
    roster.emplace_back(file + ".ent", Description(name, type, properties.Lines()));
}

void Add(Roster& roster, const std::string& name, int32_t type, const Properties& properties) {
    Add(roster, name, name, type, properties);
}

// A gun's firing values: range from and to, damage, blast radius, accuracy, shots a second, magazine and reload
// seconds.
struct Firing {
    double MinRange, MaxRange, Damage, Radius, Accuracy, Rate;
    int32_t Magazine;
    double Reload;
};

Properties WeaponValues(const Firing& f) {
    Properties p;
    p.Value("Range", Vector, std::to_string(int(f.MinRange)) + " " + std::to_string(int(f.MaxRange)) + " 0")
        .Number("Damage", f.Damage)
        .Number("Radius", f.Radius)
        .Number("Accuracy", f.Accuracy)
        .Number("FireRate", f.Rate)
        .Integer("Ammunition", f.Magazine)
        .Number("AmmoRecycleTime", f.Reload);
    return p;
}

std::string Triple(const Point3& p) {
    const auto number = [](float v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        return text.back() == '.' ? text.substr(0, text.size() - 1) : text;
    };
    return number(p[0]) + " " + number(p[1]) + " " + number(p[2]);
}

// A weapon, drawn by its barrel where it has a mount, with its firing and hit effects.
// A weapon drawn on a mount comes in each side's paint; the others are the same for both sides.
const WeaponMount* MountOf(const std::string& weapon) {
    for (const WeaponMount& mount : WeaponMounts())
        if (mount.Weapon == weapon)
            return &mount;
    return nullptr;
}

std::string DressedWeapon(const std::string& weapon, Faction faction) {
    return MountOf(weapon) ? DressedName(weapon, faction) : weapon;
}

void AddWeapon(Roster& roster, const std::string& name, int32_t type, Properties properties) {
    const WeaponLook look = WeaponLookOf(name);
    if (!look.Fire.empty())
        properties.List("Effects", EffectList, {look.Fire});
    if (!look.Hit.empty())
        properties.Value("GroundHitEffect", Effect, look.Hit).Value("ObjectHitEffect", Effect, look.Hit);
    const WeaponMount* mount = MountOf(name);
    if (!mount) {
        Add(roster, name, type, properties);
        return;
    }
    properties.Value("Origin", Vector, Triple(mount->Origin));
    for (const Faction faction : {Faction::Vardane, Faction::Veved}) {
        Properties dressed = properties;
        dressed.List("Meshes", MeshList, {DressedModel(mount->Model, faction)});
        Add(roster, DressedName(name, faction), type, dressed);
    }
}

// A launcher's rockets: the firing values and how the rockets fly (top speed, acceleration, seconds aloft); they
// leave a blast where they land.
Properties RocketValues(const Firing& f, double speed, double acceleration, double life) {
    Properties p = WeaponValues(f);
    p.Number("MaxSpeed", speed).Number("Acceleration", acceleration).Number("MaxLifeTime", life).Flag("ShowBlast");
    return p;
}

// A strike from beyond the map: fired without sight of the target, tipped up the more the nearer it is.
Properties Lofted(Properties p) {
    return p.Flag("Mortar").Number("RotationSpeed", 2).Number("RotationAngle", 1.2);
}

void Weapons(Roster& roster) {
    // Small arms. A blast radius of 1: a bullet hurts what it strikes.
    AddWeapon(roster, "AssaultRifle", Gun, WeaponValues({0, 25, 500, 1, 0.7, 2, 30, 3}));
    AddWeapon(roster, "Carbine", Gun, WeaponValues({0, 20, 400, 1, 0.65, 2, 20, 3}));
    AddWeapon(roster, "SniperRifle", Gun, WeaponValues({0, 45, 2200, 1, 0.95, 0.4, 5, 4}));
    AddWeapon(roster, "Pistol", Gun, WeaponValues({0, 12, 250, 1, 0.6, 1.5, 8, 2}));
    // Hand grenades: a launcher of time bombs, thrown over a short arc.
    AddWeapon(roster, "BombsHandGrenade", Launcher,
              RocketValues({4, 18, 1500, 4, 0.8, 0.5, 3, 6}, 12, 0, 3).Flag("TimeBomb").Flag("Mortar"));
    AddWeapon(roster, "AntiTankRocket", Launcher, RocketValues({5, 35, 3000, 2.5, 0.85, 0.5, 1, 5}, 30, 40, 4));
    // Vehicle and emplacement weapons.
    AddWeapon(roster, "JeepMachineGun", Gun, WeaponValues({0, 28, 550, 1, 0.7, 5, 100, 5}).Number("RotationSpeed", 3));
    AddWeapon(roster, "HeavyMachineGun", Gun, WeaponValues({0, 30, 600, 1, 0.7, 5, 100, 5}).Number("RotationSpeed", 3));
    AddWeapon(roster, "TankCannon", Cannon,
              WeaponValues({5, 40, 2000, 2, 0.9, 0.25, 10, 5}).Number("RotationSpeed", 1.5).Number("Recoil", 0.3));
    AddWeapon(roster, "RocketSalvo", Launcher,
              RocketValues({15, 70, 2500, 4, 0.75, 2, 8, 12}, 25, 30, 6)
                  .Flag("Mortar")
                  .List("RocketOrigins", Text,
                        {"-0.6 0.5 1.3", "-0.2 0.5 1.3", "0.2 0.5 1.3", "0.6 0.5 1.3", "-0.6 0.85 1.3", "-0.2 0.85 1.3",
                         "0.2 0.85 1.3", "0.6 0.85 1.3"}));
    AddWeapon(roster, "FlakCannon", Cannon,
              WeaponValues({0, 50, 1500, 3, 0.85, 3, 40, 6})
                  .Flag("CanAttackAir")
                  .Flag("CanAttackGround", false)
                  .Number("RotationSpeed", 3));
    AddWeapon(roster, "SentryCannon", Cannon,
              WeaponValues({3, 35, 1800, 2, 0.85, 0.5, 12, 5}).Number("RotationSpeed", 2));
    AddWeapon(roster, "HelicopterRockets", Launcher,
              RocketValues({5, 40, 2000, 3, 0.8, 1, 4, 8}, 35, 40, 4)
                  .List("RocketOrigins", Text, {"-1.35 0.92 1.3", "1.35 0.92 1.3", "-1.35 0.92 1.3", "1.35 0.92 1.3"}));
    // The unmanned aircraft's strike: heavier warheads from farther out, so that one pass wrecks a vehicle.
    AddWeapon(roster, "UcavRockets", Launcher,
              RocketValues({5, 60, 4000, 4, 0.9, 0.8, 4, 8}, 45, 40, 4)
                  .List("RocketOrigins", Text, {"-0.9 0.3 0.6", "0.9 0.3 0.6", "-0.9 0.3 0.6", "0.9 0.3 0.6"}));
    // The special options' sentry guns and the artillery that fires from beyond the map.
    // The sentry's pod tips up with the distance, so that its rockets clear rising ground on their way.
    AddWeapon(roster, "SentryRockets", Launcher,
              RocketValues({5, 35, 3000, 2.5, 0.85, 0.5, 2, 6}, 30, 40, 4)
                  .Number("RotationSpeed", 1)
                  .Number("RotationAngle", 0.8)
                  .List("RocketOrigins", Text, {"-0.15 0 0.55", "0.15 0 0.55"}));
    AddWeapon(roster, "SentryMortar", Cannon,
              WeaponValues({10, 60, 2000, 4, 0.7, 0.3, 6, 8}).Flag("Mortar").Number("RotationSpeed", 1));
    AddWeapon(roster, "ArtilleryBattery", Cannon,
              WeaponValues({0, 400, 4000, 6, 0.75, 0.5, 12, 10}).Flag("Mortar").Flag("CanAttackGround"));
    // The strikes from the air: a cruise missile, a bomb guided onto its mark and a stick of bombs. They come from
    // beyond the map's edge on a high arc, over whatever stands between.
    AddWeapon(roster, "CruiseMissile", Launcher, Lofted(RocketValues({0, 400, 6000, 7, 0.95, 0.2, 1, 20}, 60, 30, 15)));
    AddWeapon(roster, "GuidedBomb", Launcher, Lofted(RocketValues({0, 400, 5000, 6, 1, 0.5, 1, 20}, 45, 20, 20)));
    AddWeapon(roster, "StrikeBombs", Launcher, Lofted(RocketValues({0, 400, 3000, 5, 0.7, 2, 6, 20}, 45, 20, 20)));
    AddWeapon(roster, "RotaryGun", Gun, WeaponValues({0, 28, 450, 1, 0.7, 6, 120, 5}).Flag("CanAttackAir"));
}

Properties& Voices(Properties& p) {
    return p.List("VoiceSelection", SoundList, {"voice_ready"}).List("VoiceAttack", SoundList, {"voice_attack"});
}

struct Soldier {
    const char* Name;
    SoldierKind Kind;
    std::initializer_list<std::string> Arms;
    int32_t AnimationKind; // rifleman 0, gunner 1, rocket 2
    uint32_t ExtraCommands;
    int32_t HealSpeed;
    double ViewingRange;
    PanelArt::UnitPicture Icon;
    const char* Title;
    const char* Details;
    bool Dummy = false; // a figure that neither fires nor moves
};

void Soldiers(Roster& roster, Faction faction) {
    const Soldier soldiers[] = {
        {"Rifleman",
         SoldierKind::Rifleman,
         {"AssaultRifle"},
         0,
         0,
         0,
         30,
         PanelArt::RiflemanPicture,
         "Rifleman",
         "Infantry with an assault rifle"},
        {"Grenadier",
         SoldierKind::Grenadier,
         {"Carbine", "BombsHandGrenade"},
         0,
         0,
         0,
         30,
         PanelArt::GrenadierPicture,
         "Grenadier",
         "Throws hand grenades at soldiers and light vehicles"},
        {"RocketSoldier",
         SoldierKind::RocketSoldier,
         {"AntiTankRocket"},
         2,
         0,
         0,
         32,
         PanelArt::RocketSoldierPicture,
         "Rocket soldier",
         "Carries an anti-tank rocket launcher"},
        {"Sniper",
         SoldierKind::Sniper,
         {"SniperRifle"},
         0,
         0,
         0,
         50,
         PanelArt::SniperPicture,
         "Sniper",
         "Hits from far away; sees further than the others"},
        {"Medic",
         SoldierKind::Medic,
         {"Pistol"},
         0,
         Heal,
         400,
         30,
         PanelArt::MedicPicture,
         "Medic",
         "Heals wounded soldiers"},
        {"Deminer",
         SoldierKind::Deminer,
         {"Carbine"},
         0,
         Demine,
         0,
         30,
         PanelArt::EngineerPicture,
         "Engineer",
         "Finds and clears land mines"},
        // A dummy for the firing range: a soldier's figure with no weapon, which cannot fire back, and standing fast.
        {"Target",
         SoldierKind::Rifleman,
         {},
         0,
         0,
         0,
         30,
         PanelArt::RiflemanPicture,
         "Practice target",
         "A dummy in an old uniform, set up for firing practice",
         true},
    };
    for (const Soldier& s : soldiers) {
        Properties p;
        p.Number("ViewingRange", s.ViewingRange).Integer("HitPoints", 5000);
        p.List("Entities", EntityList, s.Arms).List("Meshes", MeshList, {SoldierModelName(s.Kind, faction)});
        p.Integer("UnitType", s.AnimationKind).Value("FireOrigin", Vector, "0 1.4 0.4");
        p.Integer("AvailableCommands", SoldierCommands | s.ExtraCommands);
        if (s.HealSpeed > 0)
            p.Integer("HealSpeed", s.HealSpeed);
        if (s.Dummy)
            p.Number("MaxSpeed", 0);
        Voices(p);
        p.Panel(s.Icon, s.Title, s.Details);
        Add(roster, UnitDescriptionName(s.Name, faction), UnitObjectName(s.Name, faction), Human, p);
    }
}

struct Vehicle {
    const char* Name;
    int32_t Type;
    std::vector<std::string> Parts; // weapons and turning parts
    const char* Model;
    double Width, Length, Speed;
    int64_t HitPoints, Armour;
    uint32_t ExtraCommands;
    uint32_t TruckType; // special truck type, 0 for none
    int32_t Icon;
    const char* Title;
    const char* Details;
};

std::string BodyName(const TruckDeploy& truck) {
    return truck.Truck + "Body";
}

// A deployable truck's body: its deploy model, and the turning part whose weapon it raises once deployed.
void TruckBodies(Roster& roster, Faction faction) {
    for (const TruckDeploy& truck : TruckDeploys()) {
        Properties p;
        if (!truck.Dome.empty())
            p.List("Entities", EntityList, {DressedName(truck.Dome, faction)});
        p.List("Meshes", MeshList, {DressedModel(truck.Model, faction)});
        Add(roster, DressedName(BodyName(truck), faction), Chassis, p);
    }
}

// A truck's six wheels and the parts it carries besides.
std::vector<std::string> OnTruck(std::initializer_list<std::string> carried) {
    std::vector<std::string> parts = {"TruckWheelFrontLeft",   "TruckWheelFrontRight", "TruckWheelMiddleLeft",
                                      "TruckWheelMiddleRight", "TruckWheelRearLeft",   "TruckWheelRearRight"};
    parts.insert(parts.end(), carried);
    return parts;
}

bool IsVehiclePart(const std::string& name) {
    for (const VehiclePart& part : VehicleParts())
        if (part.Name == name)
            return true;
    return false;
}

// The engine heard when a ground vehicle starts off: the tank's, the jeep's or a truck's.
const char* EngineSound(const Vehicle& v) {
    if (v.Type == Tank)
        return "tank_engine";
    return std::string(v.Name) == "Jeep" ? "jeep_engine" : "truck_engine";
}

// The special options' units keep the names the engine spawns them by, in one dress.
bool OptionUnit(const std::string& name) {
    return name.starts_with("USA_DUZAV_");
}

// Places aboard the ground vehicles and the bunker that soldiers enter: the crew's (a driver and a gunner, the
// bunker's one gunner) and the passengers' beyond them. The transport helicopter flies soldiers in; the special
// options' sentries and the other aircraft take none.
struct Carrier {
    const char* Name;
    int32_t Crew, Places;
};
constexpr Carrier Carriers[] = {{"Jeep", 2, 6},
                                {"Tank", 2, 3},
                                {"RocketLauncher", 2, 4},
                                {"RepairTruck", 2, 4},
                                {"HeliCarrierTruck", 2, 4},
                                {"UplinkTruck", 2, 4},
                                {"AntiAircraftTruck", 2, 4},
                                {"PowerTruck", 2, 4},
                                {"SentryTruck", 2, 4},
                                {"TransportHelicopter", 2, 6},
                                {"Bunker", 1, 3}};

// A unit's name without Veved's dress.
std::string Undressed(const std::string& unit) {
    return unit.starts_with("Veved") ? unit.substr(5) : unit;
}

const Carrier* CarrierOf(const std::string& unit) {
    const std::string plain = Undressed(unit);
    for (const Carrier& carrier : Carriers)
        if (plain == carrier.Name)
            return &carrier;
    return nullptr;
}

int32_t CarrierPlaces(const std::string& unit) {
    const Carrier* carrier = CarrierOf(unit);
    return carrier ? carrier->Places : 0;
}

const std::vector<Vehicle>& VehicleTable() {
    static const std::vector<Vehicle> vehicles = {
        {"Jeep",
         Car,
         {"JeepWheelFrontLeft", "JeepWheelFrontRight", "JeepWheelRearLeft", "JeepWheelRearRight", "JeepGunMount"},
         "jeep_body.jxo",
         2,
         4,
         14,
         6000,
         200,
         Enter,
         0,
         PanelArt::JeepPicture,
         "Jeep",
         "A fast car with a machine gun"},
        {"Tank",
         Tank,
         {"TankTrackLeft", "TankTrackRight", "TankTurret"},
         "tank_hull.jxo",
         3,
         5.4,
         8,
         10000,
         600,
         0,
         0,
         PanelArt::TankPicture,
         "Battle tank",
         "Armoured, with a cannon"},
        {"RocketLauncher", Car, OnTruck({"LauncherRack"}), "launcher_truck.jxo", 2.5, 6, 9, 7000, 300, AttackGround, 0,
         PanelArt::RocketLauncherPicture, "Rocket launcher", "Fires salvos of rockets from afar"},
        {"RepairTruck", Car, OnTruck({}), "repair_truck.jxo", 2.5, 6, 10, 7000, 300, Repair, 0,
         PanelArt::RepairTruckPicture, "Repair truck", "Repairs damaged vehicles"},
        {"HeliCarrierTruck", Car, OnTruck({}), "carrier_truck.jxo", 2.5, 6, 9, 8000, 300, Deploy | Undeploy, 1,
         PanelArt::HeliCarrierTruckPicture, "Helicopter carrier", "Launches a small scouting helicopter when deployed"},
        {"UplinkTruck", Car, OnTruck({"UplinkDish"}), "uplink_truck.jxo", 2.5, 6, 9, 8000, 300, Deploy | Undeploy, 2,
         PanelArt::UplinkTruckPicture, "Satellite uplink",
         "Calls in reconnaissance and strikes when deployed and powered"},
        {"AntiAircraftTruck", Car, OnTruck({}), "flak_truck.jxo", 2.5, 6, 9, 8000, 300, Deploy | Undeploy, 3,
         PanelArt::AntiAircraftTruckPicture, "Anti-aircraft truck", "Shoots down aircraft when deployed"},
        {"PowerTruck", Car, OnTruck({}), "power_truck.jxo", 2.5, 6, 9, 8000, 300, Deploy | Undeploy, 4,
         PanelArt::PowerTruckPicture, "Power truck", "Powers the trucks around it when deployed"},
        {"SentryTruck", Car, OnTruck({}), "sentry_truck.jxo", 2.5, 6, 9, 8000, 300, Deploy, 5,
         PanelArt::SentryTruckPicture, "Sentry truck", "Sets up an automatic cannon"},
        {"Helicopter",
         Air,
         {"HelicopterRockets", "HelicopterRotor", "HelicopterTailRotor"},
         "helicopter_body.jxo",
         4,
         8,
         16,
         6000,
         100,
         0,
         0,
         PanelArt::HelicopterPicture,
         "Attack helicopter",
         "Fires rockets at ground targets"},
        {"TransportHelicopter",
         Air,
         {"HelicopterRockets", "HelicopterRotor", "HelicopterTailRotor"},
         "helicopter_body.jxo",
         4,
         8,
         16,
         6000,
         100,
         0,
         0,
         PanelArt::HelicopterPicture,
         "Transport helicopter",
         "Flies four soldiers in; fires rockets at ground targets"},
        {"MiniHelicopter",
         Air,
         {"RotaryGun", "MiniHelicopterRotor"},
         "mini_helicopter_body.jxo",
         2,
         4,
         18,
         2500,
         50,
         0,
         0,
         PanelArt::MiniHelicopterPicture,
         "Scout helicopter",
         "A small unmanned helicopter with a rotary gun"},
        {"USA_DUZAV_Sentry_AT",
         Bunker,
         {"SentryStandRockets"},
         "sentry_stand.jxo",
         2,
         2,
         0,
         5000,
         300,
         0,
         0,
         PanelArt::RocketSentryPicture,
         "Anti-tank sentry",
         "A rocket sentry gun dropped from the air"},
        {"USA_DUZAV_Sentry_mortar",
         Bunker,
         {"SentryStandMortar"},
         "sentry_stand.jxo",
         2,
         2,
         0,
         5000,
         300,
         0,
         0,
         PanelArt::MortarSentryPicture,
         "Mortar sentry",
         "A mortar sentry gun dropped from the air"},
        {"USA_DUZAV_Sentry_cannon",
         Bunker,
         {"SentryStandCannon"},
         "sentry_stand.jxo",
         2,
         2,
         0,
         5000,
         300,
         0,
         0,
         PanelArt::CannonSentryPicture,
         "Cannon sentry",
         "A cannon sentry gun dropped from the air"},
        {"USA_DUZAV_UCAV",
         Air,
         {"UcavRockets", "MiniHelicopterRotor"},
         "mini_helicopter_body.jxo",
         2,
         4,
         20,
         3000,
         50,
         0,
         0,
         PanelArt::UnmannedAircraftPicture,
         "Unmanned aircraft",
         "Sent against the target with rockets"},
        {"Bunker",
         Bunker,
         {"HeavyMachineGun"},
         "bunker.jxo",
         4,
         4,
         0,
         16000,
         800,
         0,
         0,
         PanelArt::BunkerPicture,
         "Bunker",
         "A concrete emplacement with a machine gun"},
    };
    return vehicles;
}

void Vehicles(Roster& roster, Faction faction) {
    for (const Vehicle& v : VehicleTable()) {
        if (faction != Faction::Vardane && OptionUnit(v.Name))
            continue;
        Properties p;
        p.Size(v.Width, v.Length);
        // The parts first, a deployable truck's body first of them: the unit's bounding volume stays its own
        // model's.
        std::vector<std::string> parts;
        for (const TruckDeploy& truck : TruckDeploys())
            if (truck.Truck == v.Name)
                parts.push_back(DressedName(BodyName(truck), faction));
        for (const std::string& part : v.Parts)
            parts.push_back(IsVehiclePart(part) ? DressedName(part, faction) : DressedWeapon(part, faction));
        p.List("Entities", EntityList, parts).List("Meshes", MeshList, {DressedModel(v.Model, faction)});
        // The anti-aircraft truck's radar sees as far as its guns reach, so that an aircraft that fires on the
        // trucks around it from beyond their sight is seen.
        const bool radar = std::string(v.Name) == "AntiAircraftTruck";
        p.Number("ViewingRange", v.Type == Air ? 40 : radar ? 50 : 32);
        if (v.Speed > 0)
            p.Number("MaxSpeed", v.Speed);
        p.Toughness(v.HitPoints, v.Armour);
        if (const int32_t places = CarrierPlaces(v.Name); places > 0)
            p.Integer("Capacity", places);
        const uint32_t commands = v.Type == Bunker ? (Stop | Attack | Guard | Unload) : VehicleCommands;
        p.Integer("AvailableCommands", commands | v.ExtraCommands);
        if (v.ExtraCommands & Repair)
            p.Integer("HealSpeed", 300);
        if (v.TruckType != 0) {
            p.Integer("SpecialTruckType", v.TruckType).Flag("Deployable").Number("DeployTime", 4);
            if (v.TruckType == 4)
                p.Flag("PowerSource");
            if (v.TruckType == 2)
                p.Flag("Powered");
        }
        if (v.TruckType == 1)
            p.Value("CarriedEntity", Entity, DressedName("MiniHelicopter", faction));
        // The aircraft an option sends keeps firing at the point it is sent against.
        if (OptionUnit(v.Name) && v.Type == Air)
            p.Flag("SpecialOption");
        // An aircraft is never abandoned in the air, hovering unarmed where no repair truck reaches it and no one can
        // board it: it fights on until it is shot down, and falls.
        if (v.Type == Air)
            p.Flag("Capturable", false).Value("MovingSound", Sound, "rotor");
        else if (v.Type != Bunker)
            p.Value("StartMoveSound", Sound, EngineSound(v));
        if (v.Type == Tank)
            p.Value("MovingSound", Sound, "tank_tracks");
        // A vehicle or bunker that is knocked out burns and smokes, so that it shows from afar as out of the fight;
        // a ground vehicle trails smoke while it is badly damaged, abandoned by its crew too. An aircraft falls and
        // explodes where it lands.
        if (v.Type != Air)
            p.Value("BurnEffect", Effect, "wreck_burn");
        if (v.Type == Car || v.Type == Tank)
            p.Value("EngineSmoke", Effect, "engine_smoke");
        if (v.Type != Bunker)
            Voices(p);
        p.Panel(v.Icon, v.Title, v.Details);
        Add(roster, UnitDescriptionName(v.Name, faction), UnitObjectName(v.Name, faction), v.Type, p);
    }
}

// The vehicles' turning parts, each with its model at its place and the weapon it carries.
void Parts(Roster& roster, Faction faction) {
    for (const VehiclePart& part : VehicleParts()) {
        Properties p;
        p.Value("Origin", Vector, Triple(part.Origin));
        if (!part.Weapon.empty())
            p.List("Entities", EntityList, {DressedWeapon(part.Weapon, faction)});
        p.List("Meshes", MeshList, {DressedModel(part.Model, faction)});
        if (part.RotationSpeed > 0)
            p.Number("RotationSpeed", part.RotationSpeed);
        Add(roster, DressedName(part.Name, faction), part.Type, p);
    }
}

struct Structure {
    const char* Name;
    int32_t Type;
    double Width, Length;
    int64_t HitPoints, Armour;
    int32_t Capacity; // soldiers it shelters; 0 for none
    bool Building, Wall, Tree;
    const char* Title;
};

const std::vector<std::string>& StateModels(const std::string& name) {
    for (const StructureStates& states : StructureModels())
        if (states.Name == name)
            return states.Models;
    static const std::vector<std::string> none;
    return none;
}

// The damage states of a structure: an entity of its own per state, drawn by that state's model. The footprint
// of each is measured from its model (a tree's is its trunk's); wreckage lets bullets pass.
std::vector<std::string> StateDescriptions(Roster& roster, const Structure& s) {
    const std::vector<std::string>& models = StateModels(s.Name);
    const char* const words[] = {"Intact", "Damaged", "Ruined"};
    std::vector<std::string> names;
    for (size_t i = 0; i < models.size(); ++i) {
        const bool last = i + 1 == models.size() && i > 0;
        const std::string name = std::string(s.Name) + (last ? "Ruined" : words[i]);
        Properties p;
        p.List("Meshes", MeshList, {models[i]}).Integer("Rasterization", s.Tree && i == 0 ? 1 : 2);
        if (last)
            p.Flag("BulletPass");
        Add(roster, name, Scenery, p);
        names.push_back(name);
    }
    return names;
}

// The units the special options send against their targets from beyond the map, seen only by what they fire, under
// the names the engine looks them up by, with the texts the panel shows for them.
void SupportUnits(Roster& roster) {
    const struct {
        const char* Name;
        const char* Weapon;
        const char* Title;
        const char* Details;
    } units[] = {
        {"Artillery", "ArtilleryBattery", "Artillery", "Batteries behind the lines shell the marked area"},
        {"ALCM", "CruiseMissile", "Cruise missile", "A long-range missile flies in low and strikes the marked point"},
        {"LaserBomb", "GuidedBomb", "Laser-guided bomb", "One heavy bomb rides the laser mark down onto the target"},
        {"AirStrike", "StrikeBombs", "Air strike", "Bombers sweep over the marked area and drop a line of bombs"},
    };
    for (const auto& unit : units) {
        Properties p;
        p.Size(2, 2).List("Entities", EntityList, {unit.Weapon}).Number("ViewingRange", 400);
        p.Toughness(100000, 5000).Integer("AvailableCommands", Attack).Flag("SpecialOption");
        p.Value("UnitName", Text, unit.Title).Value("UnitDetails", Text2, unit.Details);
        Add(roster, unit.Name, Bunker, p);
    }
}

// Scenery of type 0 is never hurt: its armour is above every blast in the game.
const std::vector<Structure>& StructureTable() {
    static const std::vector<Structure> structures = {
        {"House", General, 6, 6, 12000, 400, 4, true, false, false, "House"},
        {"Barracks", General, 8, 5, 16000, 500, 8, true, false, false, "Barracks"},
        {"Depot", General, 8, 8, 14000, 400, 0, true, false, false, "Depot"},
        {"Tower", General, 3, 3, 9000, 500, 2, true, false, false, "Watch tower"},
        {"PineTree", General, 1.5, 1.5, 3000, 100, 0, false, false, true, "Pine tree"},
        {"Rock", Scenery, 2, 2, 0, 3000, 0, false, false, false, "Rock"},
        {"Fence", General, 4, 0.5, 2000, 100, 0, false, true, false, "Fence"},
    };
    return structures;
}

void Structures(Roster& roster) {
    for (const Structure& s : StructureTable()) {
        Properties p;
        p.Size(s.Width, s.Length);
        if (s.Type == General) {
            const std::vector<std::string> states = StateDescriptions(roster, s);
            p.List("TransitionEntities", EntityList, states).Integer("NumberOfStates", int64_t(states.size()));
            // Health in percent below which each later state shows: damaged under 60, ruined when destroyed.
            if (states.size() == 3)
                p.Integer("TransitionValues1", 60).Integer("TransitionValues2", 1);
            else
                p.Integer("TransitionValues1", 1);
        } else {
            p.List("Meshes", MeshList, {StateModels(s.Name).front()});
        }
        if (s.HitPoints > 0)
            p.Integer("HitPoints", s.HitPoints);
        p.Integer("Armor", s.Armour);
        if (s.Capacity > 0)
            p.Integer("Capacity", s.Capacity);
        if (s.Building)
            p.Flag("IsBuilding");
        if (s.Wall)
            p.Flag("IsWall");
        if (s.Tree)
            p.Flag("CanFall");
        p.Value("UnitName", Text, s.Title);
        Add(roster, s.Name, s.Type, p);
    }
}

void Mines(Roster& roster) {
    Add(roster, "AntiPersonnelMine", Mine,
        WeaponValues({0, 1, 1000, 1.5, 1, 1, 1, 0}).Value("UnitName", Text, "Anti-personnel mine"));
    Add(roster, "AntiTankMine", Mine,
        WeaponValues({0, 1, 3000, 2, 1, 1, 1, 0}).Value("UnitName", Text, "Anti-tank mine"));
}

} // namespace

std::vector<std::pair<std::string, std::string>> RosterEntities() {
    Roster roster;
    // Weapons first: the units' "Entities" lines copy them.
    Weapons(roster);
    for (const Faction faction : {Faction::Vardane, Faction::Veved}) {
        Soldiers(roster, faction);
        Parts(roster, faction);
        TruckBodies(roster, faction);
        Vehicles(roster, faction);
    }
    SupportUnits(roster);
    Structures(roster);
    Mines(roster);
    return roster;
}

GroundSize GroundSizeOf(const std::string& name) {
    const std::string plain = Undressed(name);
    for (const Vehicle& v : VehicleTable())
        if (plain == v.Name)
            return {v.Width, v.Length};
    for (const Structure& s : StructureTable())
        if (plain == s.Name && !s.Tree)
            return {s.Width, s.Length};
    return {1.0, 1.0};
}

int32_t CrewOf(const std::string& unit) {
    const Carrier* carrier = CarrierOf(unit);
    return carrier ? carrier->Crew : 0;
}

std::string SideUnitName(const std::string& unit, Faction faction) {
    for (const char* dressed : SideDressedUnits)
        if (unit == dressed)
            return UnitDescriptionName(unit, faction);
    return unit;
}
