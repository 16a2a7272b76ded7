// Where the units' information overlay finds its pictures in the overlay texture "info_bar.dds": the texel cells
// that the engine's quads sample and that the content tool draws.
#pragma once

#include <cstdint>

namespace ZInfoBarCells {

// The texture the content tool writes; the engine reads the size of the texture it loaded.
constexpr uint32_t TextureWidth = 128;
constexpr uint32_t TextureHeight = 32;

// Side marks: 6 x 5 texels from row 0.
constexpr uint32_t MarkWidth = 6;
constexpr uint32_t MarkHeight = 5;
constexpr uint32_t LocalMarkColumn = 6;
constexpr uint32_t EnemyMarkColumn = 11;
constexpr uint32_t ComputerMarkColumn = 29;

// Place ticks of a carrier: 2 x 5 texels from row 0.
constexpr uint32_t TickWidth = 2;
constexpr uint32_t TickHeight = 5;
constexpr uint32_t FreeCrewColumn = 17;
constexpr uint32_t TakenCrewColumn = 20;
constexpr uint32_t FreePassengerColumn = 23;
constexpr uint32_t TakenPassengerColumn = 26;

// Selection-group digits 0 to 9: 8 x 8 texels at column 8 x digit, row 13.
constexpr uint32_t DigitSize = 8;
constexpr uint32_t DigitRow = 13;

// A white block of 5 x 5 texels at the top left that the bars sample at its middle texel, so that they take the
// vertex colour unchanged.
constexpr uint32_t SolidSize = 5;
constexpr float SolidCentre = 2.5f;

} // namespace ZInfoBarCells
