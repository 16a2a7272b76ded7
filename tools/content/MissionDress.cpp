#include "tools/content/MissionDress.h"

#include "tools/content/MissionScript.h"
#include "tools/content/UnitRoster.h"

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

} // namespace

void DressForces(Mission& mission, Faction player) {
    const Faction enemy = player == Faction::Vardane ? Faction::Veved : Faction::Vardane;
    Dress(mission.Squad, player);
    Dress(mission.Enemies, enemy);
    for (ScriptEntry& item : mission.Items)
        DressReinforcements(item, player, enemy);
}
