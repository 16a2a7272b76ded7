// The terrain's debug overlays, as its switches ask for them, over the samples of the visible box (its x and z,
// truncated): the sample grid's lines, the tiles that fixed obstacles block and, in the editor, the map's two middle
// lines; drawn from memory with the fixed pipeline after the terrain's blocks.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

class ZTerrain;

void ZRenderTerrainDebugOverlays(const ZTerrain& terrain, const ZVector3& visibleMin, const ZVector3& visibleMax);
