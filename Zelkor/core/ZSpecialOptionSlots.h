// The eight timed special options of the flat game functions: which run and until when on the game clock.
#pragma once

#include <cstdint>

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
    // Stops every option and clears its state and end time.
    static void ResetAll();
    // Ends each running option whose end time lies strictly before the clock, in option order.
    static void EndExpired(float clock);
    // Marks an option running until clock + duration; options outside 0..7 do nothing.
    static void Start(int32_t option, float clock, float duration);
    // Whether an option runs and how long it has left (either output may be null); false outside 0..7.
    static bool IsRunning(int32_t option, float clock, float* remaining);
    static bool IsAnyRunning();
};

extern "C" {
// Starts an option for a duration in seconds; returns 0.
int32_t ZelkorGameEnableSpecialOption(int32_t option, float duration);
// The option's running flag; remaining (when given) := end time - clock.
bool ZelkorGameIsSpecialOptionEnabled(int32_t option, float* remaining);
bool ZelkorGameIsSpecialOptionInitiated();
}
