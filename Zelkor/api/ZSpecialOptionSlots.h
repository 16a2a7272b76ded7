// The eight timed special options of the flat game functions: which run and until when on the game clock, their
// sounds, the option chosen for targeting with its target marker, and the target.
#pragma once

#include <cstdint>

class ZTexture;

enum SPECIAL_OPTION : int32_t {
    SO_AIRSTRIKE = 0,
    SO_ARTILLERY = 1,
    SO_LASERBOMB = 2,
    SO_SATELLITE_RECONNAISSANCE = 3,
    SO_SPECIAL_FORCES = 4,
    SO_REINFORCEMENT = 5,
    SO_INTELLIGENCE_ACTIVITY = 6,
    SO_LONG_RANGE_MISSILE = 7,
    SO_COUNT = 8,
};

class ZSpecialOptionSlots {
public:
    // Releases every option's sound and clears its state and end time.
    static void ResetAll();
    // Ends each running option whose end time lies strictly before the clock, in option order: its sound stops,
    // the special forces and the reinforcement call the scene's waiting reinforcements, the sound is released, and
    // the pending target marker is dropped.
    static void EndExpired(float clock);
};

extern "C" {
// Starts an option for a duration in seconds with its sound; options outside 0..7 do nothing. Returns 0.
int32_t ZelkorGameEnableSpecialOption(int32_t option, float duration);
// The option's running flag; remaining (when given) := end time - clock. False outside 0..7.
bool ZelkorGameIsSpecialOptionEnabled(int32_t option, float* remaining);
// True while any option runs.
bool ZelkorGameIsSpecialOptionInitiated();
// Chooses an option for targeting: the strikes and the reconnaissance take their target marker, the intelligence
// activity starts at once. Returns 0.
int32_t ZelkorGameInitiateSpecialOption(int32_t option);
// The chosen option's target marker, or null.
ZTexture* ZelkorGameGetSpecialOptionDecalTexture();
// Fires the chosen option at the ground point: its unit is ordered to attack there and a strike's timer and
// sound start.
void ZelkorGameStartInitiatedSpecialOption(float x, float z);
void ZelkorGameGetSpecialOptionCoordinates(float* x, float* z);
}
