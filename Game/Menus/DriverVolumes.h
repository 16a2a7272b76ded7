// The sound driver's volumes from a player profile: the 2-D effects, 3-D effects, master and music volumes, then
// the driver's update of the playing sounds. Nothing without a sound driver.
#pragma once

#include <cstdint>

class ZPlayerProfileManager;

void SetDriverVolumes(int32_t sfx2D, int32_t sfx3D, int32_t master, int32_t music);
void SetDriverVolumesOf(const ZPlayerProfileManager& profiles, int32_t player);
