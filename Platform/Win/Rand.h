// The 15-bit pseudo-random generator the game's numbers depend on: state := state * 214013 + 2531011 (mod 2^32),
// each draw gives (state >> 16) & 0x7FFF. Each thread has its own state, starting as if seeded with 1.
#pragma once

constexpr int ZRAND_MAX = 0x7FFF;

namespace Win {

void SRand(unsigned seed);
int Rand();

} // namespace Win
