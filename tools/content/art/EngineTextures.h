// The textures that the engine and the GUI library load by fixed names, drawn from code: the units' information bar
// "info_bar.dds", the decals' round handle "decals/Round.dds", the weapon-range ring "rangedecal.dds", the tracers'
// and rain drops' streak "tracerbullet.dds", the explosions' blast mark "terrain/blast.dds", the damage
// looks "Damage_<kind>_<nn>.dds", the sky's cube map "skycube.dds" (which the water reflects), the land mines' marks
// "Objects/m_mine.dds" and "Objects/v_mine.dds", the road's surface "terrain/road_asfalt_01.dds", the normal and
// specular maps "-norm.dds" and "-spec.dds" of it and of the terrain texture "terrain/grass_04.dds", the flat normal
// map "crate-norm.dds" of the crate model that stands in for buildings and scenery, the special
// options' ground markers "decals/<kind>_up.dds" and "decals/<kind>_lw.dds", all under Textures; and the dialogs'
// first skin "GUI/dxGUI/default.dds".
#pragma once

#include <string>
#include <utility>
#include <vector>

// Data-relative file name and bytes.
std::vector<std::pair<std::string, std::string>> EngineTextureFiles();
