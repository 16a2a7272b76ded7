/*
 * Builds byte images of older-layout level files for the tests. WriteOlderLevel writes the head
 * (two 16-bit words, the second the version, then three 32-bit numbers), the height grid, and then
 * each section through its helper in a fixed order. The version only adds or drops fields inside
 * those helpers. Every byte goes into the one LevelBytes string, so each offset stored in
 * OlderLevelLayout is that string's size just before its section starts. WriteOlderWaterBody runs
 * the water helper alone, so the reader can be tried on one body.
 */
#include "tests/Zelkor/level/older_level_writer.h"

#include "tools/content/levels/LevelBytes.h"

#include <cmath>
#include <vector>

namespace {

// The grid has Side x Side heights, and Side is also written twice in the head as its two
// dimensions.
constexpr int32_t Side = 128;
// Each mine image takes exactly this many bytes. The test's "mine off the map" case writes at
// Mines + 4 + 1640: past the count and the first image's filler, onto its column.
constexpr size_t MineImageSize = 1668;

// A bump centred on (64, 64) that peaks at 6, so GetHeight(64, 64) in the test is 6. At (74, 64)
// the height is 6 * exp(-100 / 600), about 5.08.
float HeightAt(float x, float z) {
    const float dx = x - 64.0f, dz = z - 64.0f;
    return 6.0f * std::exp(-(dx * dx + dz * dz) / 600.0f);
}

// Puts each written point on the terrain's surface, so positions sit on the hill.
void Ground(LevelBytes& out, float x, float z) {
    out.Vec3(x, HeightAt(x, z), z);
}

// Description and script names, the record's length, position, facing, health, loading level and, from version
// 6 on, the scripting group.
void EntityRecord(LevelBytes& out, int32_t version, const std::string& description, const std::string& name, float x,
                  float z, int32_t health, int32_t group) {
    out.Name(description, 32);
    out.Name(name, 32);
    // The record length grows by four from version 6, matching the group field written at its end.
    out.I32(version >= 6 ? 104 : 100);
    Ground(out, x, z);
    out.Vec3(1.0f, 0.0f, 0.0f);
    out.I32(health);
    out.I32(0);
    if (version >= 6)
        out.I32(group);
}

void Decals(LevelBytes& out, int32_t version) {
    out.I32(2);
    // A terrain decal: type, lock, specular exponent, then its 184-byte record.
    out.I32(2);
    out.I32(0);
    out.F32(23.0f);
    out.Name("terrain/grass_04.dds", 64);
    out.Name("decals/01.dds", 64);
    Ground(out, 20.0f, 20.0f);
    Ground(out, 27.0f, 25.0f);
    out.U8(0);
    out.U8(1);
    out.U8(0);
    out.U8(0);
    for (float value : {0.25f, 0.0f, 0.0f, 0.0f, 1.0f})
        out.F32(value);
    out.U8(0);
    out.U8(0);
    out.U16(0);
    out.F32(1.0f);
    // A locked road along three points, horizontal from version 2 on.
    out.I32(1);
    out.I32(1);
    out.F32(5.0f);
    out.Name("terrain/grass_04.dds", 64);
    out.I32(6);
    out.I32(3);
    Ground(out, 10.0f, 60.0f);
    Ground(out, 40.0f, 64.0f);
    Ground(out, 70.0f, 60.0f);
    if (version >= 2)
        out.I32(1);
}

// A whole mine object's image: bytes that mean nothing to the reader, then the mine's cell and type; its visible
// and removed bytes are set, and are not taken.
void MineImage(LevelBytes& out, uint32_t column, uint32_t row, int32_t type) {
    // Padding is measured from this start, so the image ends at MineImageSize: 1640 filler + 12 +
    // 2 = 1654 bytes, then 14 more filler bytes.
    const size_t start = out.Out.size();
    out.Out.append(1640, char(0xCD));
    out.I32(int32_t(column));
    out.I32(int32_t(row));
    out.I32(type);
    out.U8(1);
    out.U8(1);
    out.Out.resize(start + MineImageSize, char(0xCD));
}

void Unit(LevelBytes& out, int32_t version, const std::string& description, const std::string& name, float x,
          float z, int32_t health, int32_t group, int32_t passengerId) {
    EntityRecord(out, version, description, name, x, z, health, group);
    // The test expects "bravo", written here with 1, to be carried by the house.
    out.I32(passengerId);
    out.I32(0);
}

void Sides(LevelBytes& out, int32_t version) {
    // Two sides, each followed by its units: three for the first and one for the second, as
    // UnitCount checks.
    out.I32(2);
    out.I32(1);
    out.I32(3);
    Unit(out, version, "LevelSoldier", "alpha", 50.0f, 50.0f, 100, 1, 0);
    Unit(out, version, "LevelSoldier", "bravo", 70.0f, 80.0f, 100, 1, 1);
    Unit(out, version, "LevelTank", "tank", 60.0f, 30.0f, 100, 2, 0);
    out.I32(2);
    out.I32(1);
    Unit(out, version, "LevelSoldier", "enemy", 100.0f, 100.0f, 80, 3, 0);
}

void GeneralEntities(LevelBytes& out, int32_t version) {
    // Two general entities: the rock with one trailing 0, and the house with two trailing 1s.
    out.I32(2);
    EntityRecord(out, version, "LevelRock", "rock_a", 30.0f, 30.0f, 100, 0);
    out.I32(0);
    EntityRecord(out, version, "LevelHouse", "house", 70.0f, 80.0f, 100, 0);
    out.I32(1);
    out.I32(1);
}

void WaterBody(LevelBytes& out, int32_t version) {
    // From version 8 an entity record of 104 bytes (32 + 32 + 4 + 12 + 12 + 4 + 4 + 4) comes
    // before the numbers. Before that only the two corners come, 24 bytes. This gives the test's
    // width offset, Water + 4 + 104 or + 24.
    if (version >= 8) {
        out.Name(".Water.", 32);
        out.Name("", 32);
        out.I32(104);
        out.Vec3(40.0f, 2.0f, 100.0f);
        out.Vec3(60.0f, 2.0f, 110.0f);
        out.I32(100);
        out.I32(0);
        out.I32(0);
    } else {
        out.Vec3(40.0f, 2.0f, 100.0f);
        out.Vec3(60.0f, 2.0f, 110.0f);
    }
    out.F32(20.0f);
    out.F32(10.0f);
    out.I32(4);
    out.I32(2);
    out.F32(4.0f);
    out.F32(20.0f);
    out.F32(0.6f);
    out.Vec3(0.1f, 0.3f, 0.5f);
    // Version 8 stores one bump name and versions 5 to 7 store two names. Earlier bodies store
    // none, and the test expects the default textures then.
    if (version >= 8) {
        out.Name16("Textures/water_bump.dds", 260);
    } else if (version >= 5) {
        out.Name16("Water/lakehi.dds", 260);
        out.Name16("Water/lakeme.dds", 260);
    }
}

void Marks(LevelBytes& out) {
    out.I32(2);
    out.Name("start", 32);
    out.Vec3(20.0f, 0.0f, 20.0f);
    out.Name("goal", 32);
    out.Vec3(110.0f, 0.0f, 110.0f);
    out.I32(3);
    const struct {
        const char* Name;
        float X0, Z0, X1, Z1;
    } areas[] = {{"village", 60, 60, 80, 90}, {"ford", 105, 105, 120, 120}, {"battlefield", 0, 0, 128, 128}};
    for (const auto& area : areas) {
        out.Name(area.Name, 32);
        out.Vec3(area.X0, 0.0f, area.Z0);
        out.Vec3(area.X1, 0.0f, area.Z1);
    }
}

// A mission-script item that switches the other item off. Before version 7 an item has one condition, kept as its
// two texts, and one action whose kind leads the record; from version 7 on it has lists of conditions (here one:
// a unit of the local side in the area) and of actions, without the permanent flag and the action's found-units
// flag of later versions.
void ScriptItem(LevelBytes& out, int32_t version, const std::string& name, const std::string& area,
                const std::string& other) {
    // The same action kind is written in both layouts, and the test reads it back as
    // SEA_DEACTIVATE_ITEM.
    constexpr int32_t Deactivate = 16;
    // The whole pre-7 record is written here, and the return keeps the list layout below from
    // being appended.
    if (version < 7) {
        out.I32(0);
        out.I32(Deactivate);
        out.I32(7);
        out.F32(1.0f);
        out.I32(1);
        out.Name(name, 32);
        out.Name(area, 32);
        out.Name("", 32);
        out.Name(other, 32);
        out.Name("", 32);
        return;
    }
    out.I32(7);
    out.F32(1.0f);
    out.I32(1);
    out.Name(name, 32);
    out.I32(1);
    out.I32(3);
    out.I32(1);
    out.Name(area, 32);
    out.Name("", 32);
    out.Name("", 32);
    out.I32(0);
    out.I32(1);
    out.U8(0);
    out.I32(0);
    out.I32(1);
    out.I32(0);
    out.Name("", 32);
    out.Name("", 32);
    out.I32(1);
    out.I32(Deactivate);
    out.Name(other, 32);
    out.Name("", 32);
}

void SunKeys(LevelBytes& out) {
    out.I32(2);
    // Keys at times 0 and 120 differ only in the direction's z. The test then expects two keys
    // instead of the single default.
    for (float time : {0.0f, 120.0f}) {
        out.F32(time);
        out.Vec3(0.5f, 1.0f, time > 0.0f ? -0.5f : 0.25f);
        out.Vec3(1.0f, 0.95f, 0.8f);
        out.Vec3(0.3f, 0.3f, 0.35f);
        out.Name("", 8);
    }
}

} // namespace

std::string WriteOlderWaterBody(int32_t version) {
    LevelBytes out;
    WaterBody(out, version);
    return out.Out;
}

std::string WriteOlderLevel(int32_t version, OlderLevelLayout* layout) {
    OlderLevelLayout at;
    LevelBytes out;
    out.U16(0x5449);
    out.U16(uint16_t(version));
    out.I32(16);
    out.I32(Side);
    out.I32(Side);
    // Each offset is taken before its section's first byte, so the damage cases can cut or
    // overwrite exactly there.
    at.Heights = out.Out.size();
    for (int32_t z = 0; z < Side; ++z)
        for (int32_t x = 0; x < Side; ++x)
            out.F32(HeightAt(float(x), float(z)));
    at.Textures = out.Out.size();
    out.I32(1);
    out.Name("terrain/grass_04.dds", 64);
    at.Decals = out.Out.size();
    Decals(out, version);
    at.Camera = out.Out.size();
    out.Vec3(64.0f, 60.0f, 20.0f);
    out.Vec3(64.0f, 0.0f, 64.0f);
    at.Mines = out.Out.size();
    out.I32(2);
    MineImage(out, 45, 60, 0);
    MineImage(out, 95, 70, 1);
    at.Sides = out.Out.size();
    Sides(out, version);
    at.GeneralEntities = out.Out.size();
    GeneralEntities(out, version);
    at.Water = out.Out.size();
    out.I32(1);
    WaterBody(out, version);
    at.Weather = out.Out.size();
    // The weather is a single 32-bit number, so Waypoints begins four bytes after Weather.
    out.I32(1);
    at.Waypoints = out.Out.size();
    Marks(out);
    at.ScriptItems = out.Out.size();
    out.I32(2);
    ScriptItem(out, version, "take_the_ford", "ford", "all_lost");
    ScriptItem(out, version, "all_lost", "battlefield", "take_the_ford");
    at.SunKeys = out.Out.size();
    // Sun keys exist only from version 3; before that the file ends at the script items and
    // SunKeys equals End.
    if (version >= 3)
        SunKeys(out);
    at.End = out.Out.size();
    // The layout is optional, so callers that only need the bytes pass nothing.
    if (layout)
        *layout = at;
    return out.Out;
}
