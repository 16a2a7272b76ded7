// A mission's forces in their sides' dress: the player's squad in the player's side's, the enemy and the enemy's
// reinforcements in the other side's, what stands on no side in the other side's but for those who join the player,
// and every dressed name a description the roster writes.
#include "tools/content/levels/CampaignMissions.h"
#include "tools/content/levels/MissionDress.h"
#include "tools/content/levels/MissionScript.h"
#include "tools/content/models/UnitRoster.h"
#include "tools/content/models/VehicleModels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace Missions;

Mission SmallWar() {
    Mission m;
    m.Squad = {{"Rifleman", "a", 10, 10}, {"Tank", "b", 12, 10}, {"Medic", "c", 14, 10}};
    m.Enemies = {{"Sniper", "d", 90, 90}, {"Bunker", "e", 92, 90}};
    m.Scenery = {{"House", "farm", 50, 50}};
    m.Items = {{"enemy_wave", {}, {{Reinforce, "8", "Grenadier"}, {SpawnUnits, EnemySide, "north"}}},
               {"our_wave", {}, {{Reinforce, "9", "RocketSoldier"}, {SpawnUnits, PlayerSide, "south"}}}};
    return m;
}

std::vector<std::string> Names(const std::vector<Placed>& units) {
    std::vector<std::string> names;
    for (const Placed& unit : units)
        names.push_back(unit.Description);
    return names;
}

// What each script item's first action names second (the description a reinforcement brings); nothing for an item
// without actions.
std::vector<std::string> FirstActionNames(const Mission& m) {
    std::vector<std::string> names;
    for (const ScriptEntry& item : m.Items)
        names.push_back(item.Actions.empty() ? std::string() : item.Actions.front().Param2);
    return names;
}

TEST(SideDressTest, EachSideTakesItsOwnDress) {
    Mission veved = SmallWar();
    DressForces(veved, Faction::Veved);
    // The tank and the bunker get their crews aboard, riflemen of their side's dress named after them. Each list's
    // length is checked before its entries are read.
    ASSERT_EQ(Names(veved.Squad),
              (std::vector<std::string>{"VevedRifleman", "VevedTank", "VevedMedic", "VevedRifleman", "VevedRifleman"}));
    EXPECT_EQ(veved.Squad[3].ScriptName, "b_crew_1");
    EXPECT_EQ(veved.Squad[4].Carrier, "b");
    ASSERT_EQ(Names(veved.Enemies), (std::vector<std::string>{"Sniper", "Bunker", "Rifleman"}));
    EXPECT_EQ(veved.Enemies[2].Carrier, "e");
    EXPECT_EQ(FirstActionNames(veved), (std::vector<std::string>{"Grenadier", "VevedRocketSoldier"}));
    EXPECT_EQ(Names(veved.Scenery), std::vector<std::string>{"House"});

    Mission vardane = SmallWar();
    DressForces(vardane, Faction::Vardane);
    EXPECT_EQ(Names(vardane.Squad),
              (std::vector<std::string>{"Rifleman", "Tank", "Marine_Medic", "Rifleman", "Rifleman"}));
    EXPECT_EQ(Names(vardane.Enemies), (std::vector<std::string>{"VevedSniper", "VevedBunker", "VevedRifleman"}));
    EXPECT_EQ(FirstActionNames(vardane), (std::vector<std::string>{"VevedGrenadier", "RocketSoldier"}));
}

// Units of no side that a script item hands over to the player (group 6 here) wear the player's dress from the start,
// so that they read as friends; the rest of no side (an abandoned jeep, a group handed to the enemy) the other side's.
// They all stay on no side: the dress alone changes.
TEST(SideDressTest, UnitsOfNoSideThatJoinThePlayerWearThePlayersDress) {
    Mission m;
    m.Neutrals = {{"Rifleman", "militia_1", 50, 50, 0.0f, 6},
                  {"Jeep", "militia_jeep", 52, 50, 0.0f, 6},
                  {"Grenadier", "deserter", 54, 50, 0.0f, 7},
                  {"Jeep", "old_jeep", 56, 50}};
    m.Items = {{"join", {}, {{ChangeGroupSide, "6", PlayerSide}, {ChangeGroupSide, "7", EnemySide}}}};
    for (const Faction player : {Faction::Vardane, Faction::Veved}) {
        const Faction enemy = player == Faction::Vardane ? Faction::Veved : Faction::Vardane;
        Mission dressed = m;
        DressForces(dressed, player);
        EXPECT_EQ(Names(dressed.Neutrals),
                  (std::vector<std::string>{SideUnitName("Rifleman", player), SideUnitName("Jeep", player),
                                            SideUnitName("Grenadier", enemy), SideUnitName("Jeep", enemy)}));
        EXPECT_TRUE(dressed.Squad.empty());
        EXPECT_TRUE(dressed.Enemies.empty());
    }
}

// Old Harbour's dock militia, who join the squad at their barracks, wear Vardane's dress as the squad does, their
// jeep and its crew too, where they wore Veved's and were taken for the enemy; they still start on no side.
TEST(SideDressTest, OldHarboursMilitiaWearThePlayersDress) {
    Mission harbour = OldHarbour();
    DressForces(harbour, Faction::Vardane);
    size_t militia = 0;
    for (const Placed& unit : harbour.Neutrals)
        if (unit.ScriptName.starts_with("militia_")) {
            ++militia;
            EXPECT_EQ(unit.Description.find("Veved"), std::string::npos) << unit.ScriptName;
        }
    EXPECT_EQ(militia, 6u) << "three soldiers, the jeep and its crew of two";
    for (const Placed& unit : harbour.Squad)
        EXPECT_FALSE(unit.ScriptName.starts_with("militia_")) << unit.ScriptName;
    for (const Placed& unit : harbour.Enemies) {
        const bool garrison = unit.ScriptName.starts_with("quay");
        EXPECT_EQ(garrison, unit.Description.starts_with("Veved")) << unit.ScriptName << ": the garrison's dress";
    }
}

TEST(SideDressTest, EveryDressedUnitIsARosterDescription) {
    std::set<std::string> written;
    for (const auto& [file, text] : RosterEntities())
        written.insert(file.substr(0, file.size() - 4));
    std::set<std::string> names = written;
    names.insert({"Medic", "Deminer"}); // the levels' names of the two soldiers Vardane files under their sub-types
    size_t dressed = 0;
    for (const std::string& name : names) {
        const std::string veved = SideUnitName(name, Faction::Veved);
        if (veved == name)
            continue;
        ++dressed;
        EXPECT_TRUE(written.count(veved)) << veved;
        EXPECT_TRUE(written.count(SideUnitName(name, Faction::Vardane))) << name;
    }
    EXPECT_GE(dressed, 18u) << "the soldiers and vehicles the levels place";
}

// The name of the description object that a roster file makes.
std::string ObjectNameOf(const std::string& file) {
    for (const auto& [name, text] : RosterEntities())
        if (name == file + ".ent") {
            const size_t start = text.find("Name = \"") + 8;
            return text.substr(start, text.find('"', start) - start);
        }
    return {};
}

// The soldiers and vehicles of both sides make description objects named by the kinds that the selection by kind
// asks for (Ctrl+M, Ctrl+E and the voice commands), in the files the levels place for each side, each special truck
// a kind of its own; a unit of no kind keeps its own name.
TEST(SideDressTest, BothSidesUnitsCarryTheKindsTheSelectionByKindNames) {
    const struct {
        const char* Unit;
        const char* Kind;
    } cases[] = {{"Rifleman", "Marine_Rifleman"},
                 {"Grenadier", "Marine_Machinegunner"},
                 {"Sniper", "Sniper"},
                 {"RocketSoldier", "Marine_Rocketeer"},
                 {"Medic", "Marine_Medic"},
                 {"Deminer", "Marine_Engineer"},
                 {"Jeep", "Hmmwv_m2hb"},
                 {"Tank", "abrams"},
                 {"RocketLauncher", "M-113a3_ADATS"},
                 {"RepairTruck", "M579_fitter_a"},
                 {"AntiAircraftTruck", "M163_Vulcan"},
                 {"HeliCarrierTruck", "HeliCarrierTruck"},
                 {"UplinkTruck", "UplinkTruck"},
                 {"PowerTruck", "PowerTruck"},
                 {"SentryTruck", "SentryTruck"},
                 {"Helicopter", "apache"},
                 {"MiniHelicopter", "AH6JCayuse"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Unit);
        EXPECT_EQ(ObjectNameOf(SideUnitName(c.Unit, Faction::Vardane)), c.Kind);
        EXPECT_EQ(ObjectNameOf(SideUnitName(c.Unit, Faction::Veved)), c.Kind);
    }
    // The files the levels place: Vardane's medic and engineer under their kinds' names, which older savegames name.
    EXPECT_EQ(SideUnitName("Medic", Faction::Vardane), "Marine_Medic");
    EXPECT_EQ(SideUnitName("Deminer", Faction::Vardane), "Marine_Engineer");
    EXPECT_EQ(SideUnitName("Medic", Faction::Veved), "VevedMedic");
    EXPECT_EQ(SideUnitName("Rifleman", Faction::Vardane), "Rifleman");
    EXPECT_EQ(SideUnitName("Rifleman", Faction::Veved), "VevedRifleman");
    EXPECT_EQ(ObjectNameOf("Medic"), "") << "no undressed medic is left";
    EXPECT_EQ(ObjectNameOf("Deminer"), "") << "no undressed deminer is left";
    EXPECT_EQ(ObjectNameOf("VevedBunker"), "VevedBunker");
    EXPECT_EQ(ObjectNameOf("USA_DUZAV_UCAV"), "USA_DUZAV_UCAV");
}

// Veved's painted models name Veved's paint atlas, Vardane's the plain one.
TEST(SideDressTest, EachSidesModelsNameItsOwnAtlas) {
    size_t veved = 0;
    for (const auto& [file, bytes] : VehicleModelFiles()) {
        SCOPED_TRACE(file);
        const bool dressed = file.rfind("Models/veved_", 0) == 0;
        veved += dressed ? 1 : 0;
        EXPECT_EQ(bytes.find("paint_atlas_veved") != std::string::npos, dressed);
    }
    EXPECT_EQ(veved * 2, VehicleModelFiles().size());
}

} // namespace
