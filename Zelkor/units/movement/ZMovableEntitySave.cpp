// The movable entity's savegame record: after the entity's own record (state machine, selection group) the flag
// words, chasing and arrived, and the movement controller's heading, speed, route index, mode and route.
#include "Zelkor/units/movement/ZMovableEntity.h"

#include "Zelkor/scene/world/ZMapReach.h"
#include "Zelkor/units/entities/ZSaveRecord.h"

#include <cmath>

// The controller's values are copied under the path lock, so the file writes run after it is
// released.
bool ZMovableEntity::SaveStates(void* file) {
    if (!ZEntity::SaveStates(file))
        return false;
    const uint32_t* info = GetInfo();
    LockPath();
    const std::vector<ZVector2> route = Controller.GetRoute();
    const float heading = Controller.GetHeadingAngle();
    const float speed = Controller.GetSpeed();
    const int32_t index = Controller.GetRouteIndex();
    const int32_t mode = Controller.GetMode();
    UnlockPath();
    // The order of these fields is the order LoadStates reads them in; the route count precedes
    // the points.
    bool ok = ZSaveRecord::WriteU32(file, info[0]) && ZSaveRecord::WriteU32(file, info[1]) &&
              ZSaveRecord::WriteU8(file, IsAttackOrder() ? 1 : 0) && ZSaveRecord::WriteU8(file, Arrived) &&
              ZSaveRecord::WriteF32(file, heading) && ZSaveRecord::WriteF32(file, speed) &&
              ZSaveRecord::WriteI32(file, index) && ZSaveRecord::WriteI32(file, mode) &&
              ZSaveRecord::WriteI32(file, static_cast<int32_t>(route.size()));
    // Each route point is written as its two floats, and the first failed write stops the loop.
    for (size_t i = 0; ok && i < route.size(); ++i)
        ok = ZSaveRecord::WriteF32(file, route[i].x) && ZSaveRecord::WriteF32(file, route[i].y);
    return ok;
}

// The controller is reset before anything is read, so a record that fails to load leaves it with
// no route.
bool ZMovableEntity::LoadStates(FILE* file) {
    LockPath();
    Controller.Reset(*this);
    UnlockPath();
    if (!ZEntity::LoadStates(file))
        return false;
    uint32_t flags = 0;
    uint32_t second = 0;
    uint8_t chasing = 0;
    uint8_t arrived = 0;
    float heading = 0.0f;
    float speed = 0.0f;
    int32_t index = 0;
    int32_t mode = 0;
    int32_t count = 0;
    // A negative route count or a non-finite heading or speed rejects the record before anything
    // is applied.
    if (!ZSaveRecord::ReadU32(file, flags) || !ZSaveRecord::ReadU32(file, second) ||
        !ZSaveRecord::ReadU8(file, chasing) || !ZSaveRecord::ReadU8(file, arrived) ||
        !ZSaveRecord::ReadF32(file, heading) || !ZSaveRecord::ReadF32(file, speed) ||
        !ZSaveRecord::ReadI32(file, index) || !ZSaveRecord::ReadI32(file, mode) || !ZSaveRecord::ReadI32(file, count) ||
        count < 0 || !std::isfinite(heading) || !std::isfinite(speed))
        return false;
    std::vector<ZVector2> route;
    for (int32_t i = 0; i < count; ++i) {
        float x = 0.0f;
        float z = 0.0f;
        // Any route point that is not near the map rejects the whole record.
        if (!ZSaveRecord::ReadF32(file, x) || !ZSaveRecord::ReadF32(file, z) || !IsNearTheMap(ZVector3(x, 0.0f, z)))
            return false;
        route.emplace_back(x, z);
    }
    // Values are applied only after the whole record has been read and checked.
    SetStateFlags(flags);
    SetInfoWord(1, second);
    SetAttackOrder(chasing != 0);
    Arrived = arrived;
    LockPath();
    Controller.SetHeading(heading);
    Controller.SetSpeed(speed);
    // The route is rebuilt before its index is set, and the controller's segment is rebuilt after
    // the mode.
    for (const ZVector2& point : route)
        Controller.AppendRoutePoint(point);
    Controller.SetRouteIndex(index);
    Controller.SetMode(mode);
    Controller.RebuildSegment();
    UnlockPath();
    return true;
}
