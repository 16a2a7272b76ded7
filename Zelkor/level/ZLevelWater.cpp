/*
 * Reads and writes the water bodies of level files, and turns each read record into a scene
 * object. ReadWaterFields and ReadOlderWaterBody both fill a ZWaterRecord through ReadNumbers,
 * which checks the two sides before any later field is read. WriteWaterFields writes the fields in
 * the newer layout's order. A reader passes each record to ZLevelWaterBudget::Take first and only
 * then to AddWaterBody, so a body that oversteps the file's budget is never built.
 */
#include "Zelkor/level/ZLevelWater.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/level/ZEntityRecord.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/scene/water/ZWater.h"

#include <algorithm>
#include <cmath>

namespace {

// Fixed length in UTF-16 units of every texture name on disk, used for reading and writing alike.
constexpr size_t TextureNameUnits = 260;
constexpr char16_t OlderHighDetail[] = u"Water/defaulthi.dds";
constexpr char16_t OlderMediumDetail[] = u"Water/defaultme.dds";
// No map is wider than 512 units; a water body's side far beyond that comes only from a damaged file, and would
// reach the grid's cell counts out of their range.
constexpr float LargestSide = 4096.0f;
// What the bodies of one file may ask for together (see ZLevelWaterBudget).
constexpr int32_t MostWaterBodies = 64;
// 1048576 square units in all, which is four maps of 512 x 512.
constexpr double LargestWaterArea = 1024.0 * 1024.0;

// NaN and infinity fail the isfinite test. A side of exactly 0 or 4096 passes.
bool IsSide(float side) {
    return std::isfinite(side) && side >= 0.0f && side <= LargestSide;
}

bool ReadNumbers(ZLevelReader& in, ZWaterRecord& w) {
    if (!in.F32(w.Width) || !in.F32(w.Length))
        return false;
    // Rejected here, before the tessellation and later fields are read, so the budget and the
    // water grid never see a side outside 0 to 4096.
    if (!IsSide(w.Width) || !IsSide(w.Length))
        return in.Fail(u"a water body's size is no number or out of range");
    ZVector3 colour;
    if (!in.I32(w.TesX) || !in.I32(w.TesZ) || !in.Number(w.Tile, u"a water body's tiling") ||
        !in.Number(w.Specular, u"a water body's specular exponent") ||
        !in.Number(w.Transparency, u"a water body's transparency") || !in.Numbers(colour, u"a water body's colour"))
        return false;
    // The colour's x, y and z become r, g and b, in the same order WriteWaterFields writes them.
    w.Colour = ZColorRGB(colour.x, colour.y, colour.z);
    return true;
}

} // namespace

void WriteWaterFields(ZLevelWriter& out, const ZWater& water) {
    out.F32(water.GetWaterWidth());
    out.F32(water.GetWaterLength());
    out.I32(water.GetTesX());
    out.I32(water.GetTesZ());
    out.Number(water.GetTile(), u"a water body's tiling");
    out.Number(water.GetSpecExponent(), u"a water body's specular exponent");
    out.Number(water.GetTransparency(), u"a water body's transparency");
    const ZColorRGB& colour = water.GetColor();
    out.Numbers(ZVector3(colour.r, colour.g, colour.b), u"a water body's colour");
    out.Name16(TextureNameUnits, water.GetBumpMapName());
    out.I32(water.IsLocked() ? 1 : 0);
}

// Locked is cleared first because files before version 17 store no lock. The short-circuit skips
// the read for them, and such a body loads unlocked.
bool ReadWaterFields(ZLevelReader& in, int32_t version, ZWaterRecord& water) {
    water.Locked = 0;
    return ReadNumbers(in, water) && in.Name16(TextureNameUnits, water.BumpMap) &&
           (version < 17 || in.I32(water.Locked));
}

bool ReadOlderWaterBody(ZLevelReader& in, int32_t version, ZWaterRecord& water) {
    water.Locked = 0;
    if (!in.Position(water.First) || !in.Position(water.Second) || !ReadNumbers(in, water))
        return false;
    // Before version 5 no names are stored, so both textures take the fixed defaults and reading
    // stops after the numbers.
    if (version < 5) {
        water.BumpMap = OlderHighDetail;
        water.MediumDetail = OlderMediumDetail;
        return true;
    }
    return in.Name16(TextureNameUnits, water.BumpMap) && in.Name16(TextureNameUnits, water.MediumDetail);
}

// The count is raised before the test, so the 65th body is the first one refused. With sides no
// shorter than ZWater::CellSize, four bodies of 512 x 512 add up to exactly 1048576 and pass
// because the test is <=, while a fifth such body is refused.
bool ZLevelWaterBudget::Take(ZLevelReader& in, const ZWaterRecord& water) {
    if (++Bodies > MostWaterBodies)
        return in.Fail(u"it holds more than 64 water bodies, more than any level holds");
    // A side shorter than a grid cell still takes one cell.
    const auto cells = [](float side) { return double(std::max(side, float(ZWater::CellSize))); };
    // The area is summed in double across every body of the file, so it never wraps however many
    // bodies come before.
    Area += cells(water.Width) * cells(water.Length);
    return Area <= LargestWaterArea ||
           in.Fail(u"its water bodies cover more than 1024 x 1024 units together, more than any level holds");
}

bool AddWaterBody(const ZWaterRecord& w) {
    auto* water = new ZWater;
    // The object id is taken from the class farm before Create runs.
    water->SetObjID(ZClassFarm::GetInstance().CreateObjID(ZCLSID_ENTITY));
    water->SetClassID(ZCLSID_ENTITY);
    bool added = false;
    // Create signals success by returning 0. Only the bump map is passed, so the record's
    // medium-detail name never reaches the scene.
    if (water->Create(w.First, w.Second, w.Width, w.Length, w.TesX, w.TesZ, w.BumpMap.c_str(), w.Tile, w.Specular,
                      w.Transparency, w.Colour) == 0) {
        water->SetLock(w.Locked != 0);
        added = AddPlacedEntity(*water);
    }
    // Release runs on both paths, whether or not Create succeeded and the body was added.
    water->Release();
    return added;
}
