/*
 * Reads a level file of the older layout into the scene in one pass. LoadOlderLevel reads the
 * static part, the camera, the land mines, the side and carrier blocks, the water bodies and the
 * trailing sections in file order, and stops at the first refusal. Passengers met in the entity
 * blocks are collected in a list and entered into their carriers only after the water bodies are
 * read. ReportProgress keeps the caller's progress value in step with the loading screen.
 */
#include "Zelkor/level/ZOlderLevel.h"

#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/level/ZDynamicLevelPart.h"
#include "Zelkor/level/ZEntityRecord.h"
#include "Zelkor/level/ZEnvironmentPart.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/level/ZLevelWater.h"
#include "Zelkor/level/ZLoadingProgress.h"
#include "Zelkor/level/ZStaticLevelPart.h"
#include "Zelkor/scene/world/ZMapReach.h"

#include <vector>

namespace {

// Offsets into each mine's 1668-byte image. All three fields lie within its last 28 bytes.
constexpr size_t MineImageSize = 1668;
constexpr size_t MineColumnAt = 1640;
constexpr size_t MineRowAt = 1644;
constexpr size_t MineTypeAt = 1648;
// Two corners and ten numbers.
constexpr size_t OlderWaterMinimum = 24 + 40;

// Assembles a little-endian u32 from four bytes. Every offset used here plus 3 stays inside the
// 1668-byte image.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) |
           (uint32_t(bytes[at + 3]) << 24);
}

void ReportProgress(float& progress, float percent) {
    progress = percent;
    UpdateLoadingProgress(int32_t(percent));
}

bool ReadMineImages(ZLevelReader& in) {
    in.SetSection(u"land mines");
    int32_t count = 0;
    // Count is given the whole image size as each mine's minimum length.
    if (!in.Count(count, MineImageSize))
        return false;
    // One buffer is reused for every mine.
    std::vector<uint8_t> image(MineImageSize);
    for (int32_t i = 0; i < count; ++i) {
        if (!in.Bytes(image.data(), image.size()))
            return false;
        // The column becomes x and the row becomes z, so column 10 and row 20 give the cell (10,
        // 0, 20).
        const ZVector3 cell(float(U32At(image, MineColumnAt)), 0.0f, float(U32At(image, MineRowAt)));
        // The check comes before AddMine, so a mine off the map is never added. Mines read before
        // it stay in the manager.
        if (!IsNearTheMap(cell))
            return in.Fail(u"a land mine lies off the map");
        ZLandMineManager::GetInstance().AddMine(int32_t(U32At(image, MineTypeAt)), cell.x, cell.z);
    }
    return true;
}

bool ReadWaterBodies(ZLevelReader& in, int32_t version) {
    in.SetSection(u"water");
    int32_t count = 0;
    // From version 8 on, each body takes at least one entity record. Before that it takes 64
    // bytes: two corners of 12 bytes and ten 4-byte numbers.
    const size_t minimum = version >= 8 ? size_t(EntityRecordLength(version)) : OlderWaterMinimum;
    if (!in.Count(count, minimum))
        return false;
    // One budget covers all the bodies of this file.
    ZLevelWaterBudget budget;
    for (int32_t i = 0; i < count; ++i) {
        ZWaterRecord water;
        if (version >= 8) {
            ZEntityRecord record;
            if (!ReadEntityRecord(in, version, record))
                return false;
            // For water, the record's position and orientation hold the body's two corners.
            water.First = record.Position;
            water.Second = record.Orientation;
            if (!ReadWaterFields(in, version, water))
                return false;
        } else if (!ReadOlderWaterBody(in, version, water)) {
            return false;
        }
        // The budget is checked before AddWaterBody, so a refused body is never built. Bodies
        // added before it stay in the scene.
        if (!budget.Take(in, water))
            return false;
        // The result is ignored: a body that cannot be built is dropped, and reading goes on.
        AddWaterBody(water);
    }
    return true;
}

} // namespace

bool LoadOlderLevel(ZLevelReader& in, const ZLevelHead& head, float& progress) {
    const int32_t version = head.Version;
    // The head reader accepts newer versions as well, so this function rejects anything outside
    // the older range.
    if (version < ZLEVEL_FIRST_OLDER_VERSION || version > ZLEVEL_LAST_OLDER_VERSION)
        return in.Fail(u"its version is not one of the older layout");
    if (!LoadOlderStaticPart(in, head, progress))
        return false;
    in.SetSection(u"camera");
    if (!ReadCamera(in) || !ReadMineImages(in))
        return false;

    std::vector<ZHeldPassengers> held;
    std::vector<ZPendingWeaponTarget> targets;
    if (!ReadSideBlocks(in, version, false, nullptr, held, targets, nullptr) ||
        !ReadCarrierBlocks(in, u"general entities", version, nullptr, held))
        return false;
    ReportProgress(progress, 55.0f);
    if (!ReadWaterBodies(in, version))
        return false;
    // Passengers enter their carriers only once every entity and water body has been read.
    EnterPassengers(in, held);

    in.SetSection(u"weather");
    if (!ReadWeather(in) || !ReadWaypointsAndAreas(in) || !ReadScriptItems(in, version))
        return false;
    ReportProgress(progress, 95.0f);
    // Sun keys exist only from version 3 on. Earlier files end after the script items.
    if (version >= 3 && !ReadSunKeys(in))
        return false;
    ReportProgress(progress, 100.0f);
    return true;
}
