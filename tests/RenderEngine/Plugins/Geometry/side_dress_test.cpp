// A mission's forces in their sides' dress: the player's squad in the player's side's, the enemy and the enemy's
// reinforcements in the other side's, and every dressed name a description the roster writes.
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

TEST(SideDressTest, EachSideTakesItsOwnDress) {
    Mission veved = SmallWar();
    DressForces(veved, Faction::Veved);
    // The tank and the bunker get their crews aboard, riflemen of their side's dress named after them.
    EXPECT_EQ(Names(veved.Squad), (std::vector<std::string>{"VevedRifleman", "VevedTank", "VevedMedic",
                                                             "VevedRifleman", "VevedRifleman"}));
    EXPECT_EQ(veved.Squad[3].ScriptName, "b_crew_1");
    EXPECT_EQ(veved.Squad[4].Carrier, "b");
    EXPECT_EQ(Names(veved.Enemies), (std::vector<std::string>{"Sniper", "Bunker", "Rifleman"}));
    EXPECT_EQ(veved.Enemies[2].Carrier, "e");
    EXPECT_EQ(veved.Items[0].Actions[0].Param2, "Grenadier");
    EXPECT_EQ(veved.Items[1].Actions[0].Param2, "VevedRocketSoldier");
    EXPECT_EQ(veved.Scenery.front().Description, "House");

    Mission vardane = SmallWar();
    DressForces(vardane, Faction::Vardane);
    EXPECT_EQ(Names(vardane.Squad),
              (std::vector<std::string>{"Rifleman", "Tank", "Marine_Medic", "Rifleman", "Rifleman"}));
    EXPECT_EQ(Names(vardane.Enemies), (std::vector<std::string>{"VevedSniper", "VevedBunker", "VevedRifleman"}));
    EXPECT_EQ(vardane.Items[0].Actions[0].Param2, "VevedGrenadier");
    EXPECT_EQ(vardane.Items[1].Actions[0].Param2, "RocketSoldier");
}

TEST(SideDressTest, EveryDressedUnitIsARosterDescription) {
    std::set<std::string> written;
    for (const auto& [file, text] : RosterEntities())
        written.insert(file.substr(0, file.size() - 4));
    std::set<std::string> names = written;
    names.insert({"Medic", "Deminer"}); // the levels' names of the two soldiers Vardane describes by their sub-types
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

// Vardane's medics and engineers are the descriptions that the selection by kind asks for (Ctrl+M, Ctrl+E and the
// voice commands); Veved's, whose names the two sides can't share, keep their dressed names.
TEST(SideDressTest, VardanesMedicsAndEngineersCarryTheSubTypesTheSelectionByKindNames) {
    std::set<std::string> written;
    for (const auto& [file, text] : RosterEntities())
        written.insert(file.substr(0, file.size() - 4));
    const struct {
        const char* Unit;
        const char* Vardane;
        const char* Veved;
    } cases[] = {{"Medic", "Marine_Medic", "VevedMedic"},
                 {"Deminer", "Marine_Engineer", "VevedDeminer"},
                 {"Rifleman", "Rifleman", "VevedRifleman"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SideUnitName(c.Unit, Faction::Vardane), c.Vardane);
        EXPECT_EQ(SideUnitName(c.Unit, Faction::Veved), c.Veved);
        EXPECT_TRUE(written.count(c.Vardane) && written.count(c.Veved)) << c.Unit;
    }
    EXPECT_FALSE(written.count("Medic") || written.count("Deminer")) << "no undressed medic or deminer is left";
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
