#include "tools/content/levels/MissionDress.h"

#include "tools/content/levels/MissionScript.h"
#include "tools/content/models/UnitRoster.h"

#include <charconv>
#include <set>
#include <string>

namespace {

using namespace Missions;

void Dress(std::vector<Placed>& units, Faction faction) {
    for (Placed& unit : units)
        unit.Description = SideUnitName(unit.Description, faction);
}

// The script groups that an item hands over to the player: units that stand on no side until then and fight for the
// player afterwards, as the militia who join the squad do.
std::set<int32_t> GroupsJoiningThePlayer(const Mission& mission) {
    std::set<int32_t> groups;
    for (const ScriptEntry& item : mission.Items)
        for (const ScriptAction& action : item.Actions)
            if (int32_t group = 0;
                action.Kind == ChangeGroupSide && action.Param2 == PlayerSide &&
                std::from_chars(action.Param1.data(), action.Param1.data() + action.Param1.size(), group).ec ==
                    std::errc())
                groups.insert(group);
    return groups;
}

// What stands on no side wears the other side's dress, but the units that will join the player wear the player's, so
// that they read as friends from the start.
void DressNeutrals(Mission& mission, Faction player, Faction enemy) {
    const std::set<int32_t> joining = GroupsJoiningThePlayer(mission);
    for (Placed& unit : mission.Neutrals)
        unit.Description =
            SideUnitName(unit.Description, unit.Group != 0 && joining.count(unit.Group) ? player : enemy);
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
    DressNeutrals(mission, player, enemy);
    Crew(mission.Squad, player);
    Crew(mission.Enemies, enemy);
    for (ScriptEntry& item : mission.Items)
        DressReinforcements(item, player, enemy);
}
