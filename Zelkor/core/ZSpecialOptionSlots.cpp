#include "ZSpecialOptionSlots.h"

#include "ZGameAPI.h"

namespace {

struct Slot {
    bool Running = false;
    float EndTime = 0.0f;
};

Slot Slots[SO_COUNT];

bool IsOption(int32_t option) {
    return option >= 0 && option < SO_COUNT;
}

} // namespace

void ZSpecialOptionSlots::ResetAll() {
    for (Slot& slot : Slots)
        slot = Slot{};
}

void ZSpecialOptionSlots::EndExpired(float clock) {
    for (Slot& slot : Slots)
        if (slot.Running && slot.EndTime < clock)
            slot = Slot{};
}

void ZSpecialOptionSlots::Start(int32_t option, float clock, float duration) {
    if (!IsOption(option))
        return;
    Slots[option].Running = true;
    Slots[option].EndTime = clock + duration;
}

bool ZSpecialOptionSlots::IsRunning(int32_t option, float clock, float* remaining) {
    if (!IsOption(option))
        return false;
    if (remaining)
        *remaining = Slots[option].EndTime - clock;
    return Slots[option].Running;
}

bool ZSpecialOptionSlots::IsAnyRunning() {
    for (const Slot& slot : Slots)
        if (slot.Running)
            return true;
    return false;
}

int32_t ZelkorGameEnableSpecialOption(int32_t option, float duration) {
    ZSpecialOptionSlots::Start(option, ZelkorGameGetTimeElapsed(), duration);
    return 0;
}

bool ZelkorGameIsSpecialOptionEnabled(int32_t option, float* remaining) {
    return ZSpecialOptionSlots::IsRunning(option, ZelkorGameGetTimeElapsed(), remaining);
}

bool ZelkorGameIsSpecialOptionInitiated() {
    return ZSpecialOptionSlots::IsAnyRunning();
}
