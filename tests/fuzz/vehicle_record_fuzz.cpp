// Fuzz target: an arbitrary byte run read as the savegame records of a tank, a car and an aircraft in turn, one
// record after another until the stream refuses one.
#include "Zelkor/units/vehicles/ZAirEntity.h"
#include "Zelkor/units/vehicles/ZCarEntity.h"
#include "Zelkor/units/vehicles/ZTankEntity.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void ReadAll(ZVehicleEntity* vehicle, std::vector<uint8_t>& bytes) {
    FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    if (stream) {
        while (vehicle->LoadStates(stream))
            // A loaded vehicle is within its avoidance steps, and an abandoned one is disabled.
            if (vehicle->GetAvoidanceStep() >= 7 || (vehicle->IsAbandoned() && !vehicle->IsDisabled()))
                __builtin_trap();
        fclose(stream);
    }
    vehicle->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    ReadAll(new ZTankEntity, bytes);
    ReadAll(new ZCarEntity, bytes);
    ReadAll(new ZAirEntity, bytes);
    return 0;
}
