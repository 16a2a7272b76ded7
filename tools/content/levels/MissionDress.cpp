#include "tools/content/levels/MissionDress.h"

#include "tools/content/levels/MissionScript.h"
#include "tools/content/models/UnitRoster.h"

namespace {

using namespace Missions;

void Dress(std::vector<Placed>& units, Faction faction) {
    for (Placed& unit : units)
        unit.Description = SideUnitName(unit.Description, faction);
}

// The reinforcements an item brings join the side its spawning action names.
void DressReinforcements(ScriptEntry& item, Faction player, Faction enemy) {
    const ScriptAction* spawn = nullptr;
    for (const ScriptAction& action : item.Actions)
        if (action.Kind == SpawnUnits)
            spawn = &action;
    if (!spawn)
        return;
    const Faction faction = spawn->Param1 == EnemySide ? enemy : player;
    for (ScriptAction& action : item.Actions)
        if (action.Kind == Reinforce)
            action.Param2 = SideUnitName(action.Param2, faction);
}

// Every ground vehicle and bunker of the side gets the crew it needs to move and fire: riflemen of the side's dress
// that start aboard it, named after it.
void Crew(std::vector<Placed>& units, Faction faction) {
    const size_t placed = units.size();
    for (size_t i = 0; i < placed; ++i) {
        const int32_t crew = CrewOf(units[i].Description);
        if (crew == 0)
            continue;
        if (units[i].ScriptName.empty())
            units[i].ScriptName = units[i].Description + "_" + std::to_string(i + 1);
        for (int32_t k = 1; k <= crew; ++k) {
            Placed soldier{SideUnitName("Rifleman", faction), units[i].ScriptName + "_crew_" + std::to_string(k),
                           units[i].X, units[i].Z};
            soldier.Group = units[i].Group;
            soldier.Carrier = units[i].ScriptName;
            units.push_back(soldier);
        }
    }
}

} // namespace

void DressForces(Mission& mission, Faction player) {
    const Faction enemy = player == Faction::Vardane ? Faction::Veved : Faction::Vardane;
    Dress(mission.Squad, player);
    Dress(mission.Enemies, enemy);
    Dress(mission.Neutrals, enemy);
    Crew(mission.Squad, player);
    Crew(mission.Enemies, enemy);
    for (ScriptEntry& item : mission.Items)
        DressReinforcements(item, player, enemy);
}
