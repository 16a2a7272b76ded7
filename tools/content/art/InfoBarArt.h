// The units' information overlay texture "info_bar.dds": a white block for the bars, the side marks, a carrier's
// place ticks and the selection-group digits, each in the texel cell where the engine looks for it.
#pragma once

#include <cstdint>
#include <vector>

// The overlay's packed ARGB pixels, row by row from the top, of ZInfoBarCells::TextureWidth x TextureHeight.
std::vector<uint32_t> InfoBarAtlas();
