// The game's own small level, written byte by byte in the engine's level format (version 23): a 128 x 128
// terrain with a hill and a ridge of blocked tiles, one terrain texture, two terrain decals (one aligned with its
// mesh records, one turned) and a road, camera, weather, fog, two sun keys, an objective, a rock and a house, two
// land mines (one removed), three sides whose units are soldiers and a tank (one soldier inside the house), two
// waypoints, three areas and two mission-script items (victory when a unit of the local side reaches the ford,
// defeat when none is left); and the entity descriptions (object scripts) that its records name.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An entity description's object script: class 22, the entity type as its optional id, and the property lines.
std::string Description(const std::string& name, int32_t type, const std::string& properties);
// The properties that the in-game panel shows, numbered from `first`: the icon number "GUI_ID" (its cell in the
// panel's icon sheet), the unit's name "UnitName" and the line about it "UnitDetails".
std::string PanelProperties(int32_t first, int32_t icon, const std::string& name, const std::string& details);
// The n-th property line of a description: its "Meshes" collection holding the one model.
std::string MeshesProperty(int32_t n, const std::string& model);
// The ".map" file "Levels/ContentLevel.map".
std::string WriteContentLevel();
// The ".ent" descriptions it needs: file name and object-script text, for the "Entities" folder.
std::vector<std::pair<std::string, std::string>> ContentLevelEntities();
// The smallest level the engine reads, for tests of what plays a level: a flat 128 x 128 terrain without textures,
// one pending objective of that title and text, and no scenery, units, mines or marks.
std::string WriteTinyLevel(const std::string& objectiveTitle, const std::string& objectiveText);
