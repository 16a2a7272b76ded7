/*
 * Builds the roster as pairs of a ".ent" file name and the text that Description makes from a
 * name, an entity type code and a block of property lines. Properties accumulates those lines and
 * numbers each prop_N from 1 in the order added. Each builder fills one Properties per entry and
 * appends it through Add. The soldier, vehicle and structure builders turn tables of plain structs
 * into lines and write optional lines only where a field is set. RosterEntities calls the builders
 * in a fixed order, and the roster keeps that order.
 */
#include "tools/content/UnitRoster.h"

#include "tools/content/LevelWriter.h"
#include "tools/content/SoldierModels.h"
#include "tools/content/VehicleModels.h"

#include <cstdint>
#include <initializer_list>

namespace {

// Property types of the description lines: the class ids the engine registers the properties with.
constexpr int32_t Long = 1, Float = 3, Bool = 4, Text = 5, Text2 = 6, Vector = 8, Sound = 24, Entity = 22;
// A list type is its item type with 0x100 set: EntityList is 0x100 | 22 = 278.
constexpr int32_t EntityList = 0x100 | 22, MeshList = 0x100 | 15, SoundList = 0x100 | 24;

// Entity type codes.
constexpr int32_t Scenery = 0, Human = 1, Car = 2, Tank = 3, Air = 4, Bunker = 5, Gun = 134, Cannon = 135,
                  Launcher = 138, Mine = 140, General = 141;

// Command bits of "AvailableCommands".
constexpr uint32_t Move = 0x1, Stop = 0x2, Attack = 0x4, Guard = 0x8, Enter = 0x10, Leave = 0x20, Heal = 0x40,
                   Repair = 0x80, Demine = 0x800, Unload = 0x1000, StandUp = 0x4000, LieDown = 0x8000, Crouch = 0x10000,
                   Deploy = 0x20000, Undeploy = 0x40000, AttackGround = 0x80000;
// Every soldier gets these commands; the table's ExtraCommands adds Heal or Demine.
constexpr uint32_t SoldierCommands = Move | Stop | Attack | Guard | Enter | Leave | StandUp | LieDown | Crouch;
constexpr uint32_t VehicleCommands = Move | Stop | Attack | Guard | Unload;

// Panel icons: cells of the panel's icon sheet.
constexpr int32_t SoldierIcon = 1, VehicleIcon = 2, AircraftIcon = 3, BuildingIcon = 4;

// The numbered property lines of one description.
class Properties {
public:
    // Writes `  prop_N = {"name",type,"value"},` with CRLF. Count is raised first, so the first
    // line is prop_1.
    Properties& Value(const std::string& name, int32_t type, const std::string& value) {
        Written += "  prop_" + std::to_string(++Count) + " = {\"" + name + "\"," + std::to_string(type) + ",\"" +
                   value + "\"},\r\n";
        return *this;
    }
    Properties& Number(const std::string& name, double value) {
        // std::to_string gives six decimals, and the trailing zeros and a bare point are then cut:
        // 0.7 gives "0.700000", then "0.7"; 25 gives "25.000000", then "25." and then "25".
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
        // Items are quoted and separated by commas: {"a","b"}. An empty list writes {}.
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
        // The icon number is a cell of the panel's icon sheet. Name and details use the two text
        // types 5 and 6.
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
    // Counted per object, so each description numbers its lines from 1.
    int32_t Count = 0;
};

using Roster = std::vector<std::pair<std::string, std::string>>;

void Add(Roster& roster, const std::string& name, int32_t type, const Properties& properties) {
    roster.emplace_back(name + ".ent", Description(name, type, properties.Lines()));
}

// A gun's firing values: range from and to, damage, blast radius, accuracy, shots a second, magazine and reload
// seconds.
struct Firing {
    // The braced initialisers below fill these fields in this order: {0, 25, 500, 1, 0.7, 2, 30,
    // 3} is range 0 to 25, damage 500, radius 1, accuracy 0.7, 2 shots a second, 30 rounds, 3 s
    // reload.
    double MinRange, MaxRange, Damage, Radius, Accuracy, Rate;
    int32_t Magazine;
    double Reload;
};

Properties WeaponValues(const Firing& f) {
    Properties p;
    // Range becomes a vector line "min max 0", with both ends truncated to integers.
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
    // Same trimming as Number, but from a float: 1.35f gives "1.350000", then "1.35".
    const auto number = [](float v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        return text.back() == '.' ? text.substr(0, text.size() - 1) : text;
    };
    return number(p[0]) + " " + number(p[1]) + " " + number(p[2]);
}

// A weapon, drawn by its barrel where it has a mount.
void AddWeapon(Roster& roster, const std::string& name, int32_t type, Properties properties) {
    // Every mount naming this weapon adds an Origin and a Meshes line. A weapon with no mount gets
    // neither.
    for (const WeaponMount& mount : WeaponMounts())
        if (mount.Weapon == name)
            properties.Value("Origin", Vector, Triple(mount.Origin)).List("Meshes", MeshList, {mount.Model});
    Add(roster, name, type, properties);
}

void Weapons(Roster& roster) {
    // Small arms. A blast radius of 1: a bullet hurts what it strikes.
    AddWeapon(roster, "AssaultRifle", Gun, WeaponValues({0, 25, 500, 1, 0.7, 2, 30, 3}));
    AddWeapon(roster, "Carbine", Gun, WeaponValues({0, 20, 400, 1, 0.65, 2, 20, 3}));
    AddWeapon(roster, "SniperRifle", Gun, WeaponValues({0, 45, 2200, 1, 0.95, 0.4, 5, 4}));
    AddWeapon(roster, "Pistol", Gun, WeaponValues({0, 12, 250, 1, 0.6, 1.5, 8, 2}));
    // Hand grenades: a launcher of time bombs, thrown over a short arc.
    AddWeapon(roster, "BombsHandGrenade", Launcher,
              WeaponValues({4, 18, 1500, 4, 0.8, 0.5, 3, 6})
                  .Flag("TimeBomb")
                  .Number("MaxLifeTime", 3)
                  .Number("MaxSpeed", 12)
                  .Flag("ShowBlast")
                  .Flag("Mortar"));
    // A magazine of 1 with a 5 s reload: one rocket, then a wait.
    AddWeapon(roster, "AntiTankRocket", Launcher,
              WeaponValues({5, 35, 3000, 2.5, 0.85, 0.5, 1, 5})
                  .Number("MaxSpeed", 30)
                  .Number("Acceleration", 40)
                  .Number("MaxLifeTime", 4)
                  .Flag("ShowBlast"));
    // Vehicle and emplacement weapons.
    AddWeapon(roster, "JeepMachineGun", Gun, WeaponValues({0, 28, 550, 1, 0.7, 5, 100, 5}).Number("RotationSpeed", 3));
    AddWeapon(roster, "HeavyMachineGun", Gun, WeaponValues({0, 30, 600, 1, 0.7, 5, 100, 5}).Number("RotationSpeed", 3));
    AddWeapon(roster, "TankCannon", Cannon,
              WeaponValues({5, 40, 2000, 2, 0.9, 0.25, 10, 5}).Number("RotationSpeed", 1.5).Number("Recoil", 0.3));
    // Eight rocket origins, as many as the magazine of 8.
    AddWeapon(roster, "RocketSalvo", Launcher,
              WeaponValues({15, 70, 2500, 4, 0.75, 2, 8, 12})
                  .Number("MaxSpeed", 25)
                  .Number("Acceleration", 30)
                  .Number("MaxLifeTime", 6)
                  .Flag("Mortar")
                  .Flag("ShowBlast")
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
    // Four origins for a magazine of 4: the two launch points are each listed twice.
    AddWeapon(roster, "HelicopterRockets", Launcher,
              WeaponValues({5, 40, 2000, 3, 0.8, 1, 4, 8})
                  .Number("MaxSpeed", 35)
                  .Number("Acceleration", 40)
                  .Number("MaxLifeTime", 4)
                  .Flag("ShowBlast")
                  .List("RocketOrigins", Text, {"-1.35 0.92 1.3", "1.35 0.92 1.3", "-1.35 0.92 1.3", "1.35 0.92 1.3"}));
    AddWeapon(roster, "RotaryGun", Gun, WeaponValues({0, 28, 450, 1, 0.7, 6, 120, 5}).Flag("CanAttackAir"));
}

Properties& Voices(Properties& p) {
    // Adds the selection and attack voice lists, each with one sound.
    return p.List("VoiceSelection", SoundList, {"voice_ready"}).List("VoiceAttack", SoundList, {"voice_attack"});
}

struct Soldier {
    const char* Name;
    SoldierKind Kind;
    std::initializer_list<std::string> Arms;
    int32_t AnimationKind; // rifleman 0, gunner 1, rocket 2
    // ORed into SoldierCommands.
    uint32_t ExtraCommands;
    // Written only when above 0, so only the Medic gets a HealSpeed line.
    int32_t HealSpeed;
    double ViewingRange;
    const char* Title;
    const char* Details;
};

void Soldiers(Roster& roster) {
    const Soldier soldiers[] = {
        {"Rifleman",
         SoldierKind::Rifleman,
         {"AssaultRifle"},
         0,
         0,
         0,
         30,
         "Rifleman",
         "Infantry with an assault rifle"},
        {"Grenadier",
         SoldierKind::Grenadier,
         {"Carbine", "BombsHandGrenade"},
         0,
         0,
         0,
         30,
         "Grenadier",
         "Throws hand grenades at soldiers and light vehicles"},
        {"RocketSoldier",
         SoldierKind::RocketSoldier,
         {"AntiTankRocket"},
         2,
         0,
         0,
         32,
         "Rocket soldier",
         "Carries an anti-tank rocket launcher"},
        {"Sniper",
         SoldierKind::Sniper,
         {"SniperRifle"},
         0,
         0,
         0,
         50,
         "Sniper",
         "Hits from far away; sees further than the others"},
        {"Medic", SoldierKind::Medic, {"Pistol"}, 0, Heal, 400, 30, "Medic", "Heals wounded soldiers"},
        {"Deminer", SoldierKind::Deminer, {"Carbine"}, 0, Demine, 0, 30, "Deminer", "Finds and clears land mines"},
    };
    for (const Soldier& s : soldiers) {
        Properties p;
        // Every soldier has 5000 hit points and no Armor line.
        p.Number("ViewingRange", s.ViewingRange).Integer("HitPoints", 5000);
        // The Arms become the soldier's Entities list, and its model comes from SoldierModelName.
        p.List("Entities", EntityList, s.Arms).List("Meshes", MeshList, {SoldierModelName(s.Kind)});
        // AnimationKind goes out as UnitType; the fire origin is the same for every soldier.
        p.Integer("UnitType", s.AnimationKind).Value("FireOrigin", Vector, "0 1.4 0.4");
        p.Integer("AvailableCommands", SoldierCommands | s.ExtraCommands);
        if (s.HealSpeed > 0)
            p.Integer("HealSpeed", s.HealSpeed);
        Voices(p);
        p.Panel(SoldierIcon, s.Title, s.Details);
        Add(roster, s.Name, Human, p);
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

// A truck's six wheels and the parts it carries besides.
std::vector<std::string> OnTruck(std::initializer_list<std::string> carried) {
    // The six wheels come first, then the carried parts; OnTruck({}) gives the wheels alone.
    std::vector<std::string> parts = {"TruckWheelFrontLeft",   "TruckWheelFrontRight", "TruckWheelMiddleLeft",
                                      "TruckWheelMiddleRight", "TruckWheelRearLeft",   "TruckWheelRearRight"};
    parts.insert(parts.end(), carried);
    return parts;
}

void Vehicles(Roster& roster) {
    // A vector rather than an array, since Parts holds vectors built by OnTruck.
    const std::vector<Vehicle> vehicles = {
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
         VehicleIcon,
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
         VehicleIcon,
         "Battle tank",
         "Armoured, with a cannon"},
        {"RocketLauncher", Car, OnTruck({"LauncherRack"}), "launcher_truck.jxo", 2.5, 6, 9, 7000, 300, AttackGround, 0,
         VehicleIcon, "Rocket launcher", "Fires salvos of rockets from afar"},
        {"RepairTruck", Car, OnTruck({}), "repair_truck.jxo", 2.5, 6, 10, 7000, 300, Repair, 0, VehicleIcon,
         "Repair truck", "Repairs damaged vehicles"},
        {"HeliCarrierTruck", Car, OnTruck({}), "carrier_truck.jxo", 2.5, 6, 9, 8000, 300, Deploy | Undeploy, 1,
         VehicleIcon, "Helicopter carrier", "Launches a small scouting helicopter when deployed"},
        {"UplinkTruck", Car, OnTruck({"UplinkDish"}), "uplink_truck.jxo", 2.5, 6, 9, 8000, 300, Deploy | Undeploy, 2,
         VehicleIcon, "Satellite uplink", "Calls in reconnaissance and strikes when deployed and powered"},
        {"AntiAircraftTruck", Car, OnTruck({"FlakTurret"}), "flak_truck.jxo", 2.5, 6, 9, 8000, 300, Deploy | Undeploy,
         3, VehicleIcon, "Anti-aircraft truck", "Shoots down aircraft when deployed"},
        {"PowerTruck", Car, OnTruck({}), "power_truck.jxo", 2.5, 6, 9, 8000, 300, Deploy | Undeploy, 4, VehicleIcon,
         "Power truck", "Powers the trucks around it when deployed"},
        {"SentryTruck", Car, OnTruck({"SentryTurret"}), "sentry_truck.jxo", 2.5, 6, 9, 8000, 300, Deploy, 5,
         VehicleIcon, "Sentry truck", "Sets up an automatic cannon"},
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
         AircraftIcon,
         "Attack helicopter",
         "Fires rockets at ground targets"},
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
         AircraftIcon,
         "Scout helicopter",
         "A small unmanned helicopter with a rotary gun"},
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
         BuildingIcon,
         "Bunker",
         "A concrete emplacement with a machine gun"},
    };
    for (const Vehicle& v : vehicles) {
        Properties p;
        p.Size(v.Width, v.Length);
        // The parts first: the unit's bounding volume stays its own model's.
        p.List("Entities", EntityList, v.Parts).List("Meshes", MeshList, {v.Model});
        // Aircraft see 40, everything else 32.
        p.Number("ViewingRange", v.Type == Air ? 40 : 32);
        // A speed of 0, as on the Bunker, writes no MaxSpeed line.
        if (v.Speed > 0)
            p.Number("MaxSpeed", v.Speed);
        p.Toughness(v.HitPoints, v.Armour);
        // The Bunker lacks Move; every other vehicle gets the full vehicle set plus its extras.
        const uint32_t commands = v.Type == Bunker ? (Stop | Attack | Guard | Unload) : VehicleCommands;
        p.Integer("AvailableCommands", commands | v.ExtraCommands);
        // Only the RepairTruck in the table has Repair, so only it gets HealSpeed 300.
        if (v.ExtraCommands & Repair)
            p.Integer("HealSpeed", 300);
        // Each special truck gets SpecialTruckType, Deployable and DeployTime 4. Type 4 is also
        // marked PowerSource, and type 2 Powered.
        if (v.TruckType != 0) {
            p.Integer("SpecialTruckType", v.TruckType).Flag("Deployable").Number("DeployTime", 4);
            if (v.TruckType == 4)
                p.Flag("PowerSource");
            if (v.TruckType == 2)
                p.Flag("Powered");
        }
        // Type 1, the carrier, names MiniHelicopter as the entity it carries.
        if (v.TruckType == 1)
            p.Value("CarriedEntity", Entity, "MiniHelicopter");
        // Aircraft get a "rotor" moving sound, and all others a "tank_engine" start sound.
        p.Value(v.Type == Air ? "MovingSound" : "StartMoveSound", Sound, v.Type == Air ? "rotor" : "tank_engine");
        // Every vehicle except the Bunker gets voice lines.
        if (v.Type != Bunker)
            Voices(p);
        p.Panel(v.Icon, v.Title, v.Details);
        Add(roster, v.Name, v.Type, p);
    }
}

// The vehicles' turning parts, each with its model at its place and the weapon it carries.
void Parts(Roster& roster) {
    for (const VehiclePart& part : VehicleParts()) {
        Properties p;
        // Each part from VehicleParts gets an Origin line. An Entities line is added only when it
        // carries a weapon, and RotationSpeed only when it is positive.
        p.Value("Origin", Vector, Triple(part.Origin));
        if (!part.Weapon.empty())
            p.List("Entities", EntityList, {part.Weapon});
        p.List("Meshes", MeshList, {part.Model});
        if (part.RotationSpeed > 0)
            p.Number("RotationSpeed", part.RotationSpeed);
        Add(roster, part.Name, part.Type, p);
    }
}

struct Structure {
    const char* Name;
    int32_t Type;
    const char* Model;
    double Width, Length;
    int64_t HitPoints, Armour;
    // A Capacity line is written only when this is positive.
    int32_t Capacity; // soldiers it shelters; 0 for none
    bool Building, Wall;
    const char* Title;
};

void Structures(Roster& roster) {
    // Scenery of type 0 is never hurt: its armour is above every blast in the game.
    const Structure structures[] = {
        {"House", General, "crate.jxo", 6, 6, 12000, 400, 4, true, false, "House"},
        {"Barracks", General, "crate.jxo", 8, 5, 16000, 500, 8, true, false, "Barracks"},
        {"Depot", General, "crate.jxo", 8, 8, 14000, 400, 0, true, false, "Depot"},
        {"Tower", General, "crate.jxo", 3, 3, 9000, 500, 2, true, false, "Watch tower"},
        {"PineTree", General, "crate.jxo", 1.5, 1.5, 3000, 100, 0, false, false, "Pine tree"},
        {"Rock", Scenery, "crate.jxo", 2, 2, 0, 3000, 0, false, false, "Rock"},
        {"Fence", General, "crate.jxo", 4, 0.5, 2000, 100, 0, false, true, "Fence"},
    };
    for (const Structure& s : structures) {
        Properties p;
        p.Size(s.Width, s.Length).List("Meshes", MeshList, {s.Model});
        // A zero HitPoints, as on the Rock, writes no HitPoints line.
        if (s.HitPoints > 0)
            p.Integer("HitPoints", s.HitPoints);
        p.Integer("Armor", s.Armour);
        if (s.Capacity > 0)
            p.Integer("Capacity", s.Capacity);
        if (s.Building)
            p.Flag("IsBuilding");
        if (s.Wall)
            p.Flag("IsWall");
        // Structures get only a UnitName line, with no GUI_ID or details.
        p.Value("UnitName", Text, s.Title);
        Add(roster, s.Name, s.Type, p);
    }
}

void Mines(Roster& roster) {
    // Mines reuse the weapon lines: range 0 to 1, a magazine of 1 and reload 0.
    Add(roster, "AntiPersonnelMine", Mine,
        WeaponValues({0, 1, 1000, 1.5, 1, 1, 1, 0}).Value("UnitName", Text, "Anti-personnel mine"));
    Add(roster, "AntiTankMine", Mine,
        WeaponValues({0, 1, 3000, 2, 1, 1, 1, 0}).Value("UnitName", Text, "Anti-tank mine"));
}

} // namespace

std::vector<std::pair<std::string, std::string>> RosterEntities() {
    // The roster's order is the order of the calls below.
    Roster roster;
    // Weapons first: the units' "Entities" lines copy them.
    Weapons(roster);
    Soldiers(roster);
    Parts(roster);
    Vehicles(roster);
    Structures(roster);
    Mines(roster);
    return roster;
}
