// The mission reports' pictures: who speaks over the radio, drawn from code in the style of the units' pictures, and
// the strip of radio noise that flickers under the picture while a report is shown.
#pragma once

#include <cstdint>
#include <vector>

// The picture of the cell of that number (0 to 17): the headquarters' radio operator, in every cell, so that any
// picture number a mission script gives shows the one who speaks. ReportPictureSize squared packed ARGB texels.
std::vector<uint32_t> ReportPicturePixels(int32_t cell);
// The noise strip, as large as PanelArt's NoiseStrip: grey speckles, the same for every build.
std::vector<uint32_t> RadioNoisePixels();
