#include "tools/content/LevelWriter.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

class Bytes {
public:
    void U8(uint8_t v) { Out.push_back(char(v)); }
    void U16(uint16_t v) {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void I32(int32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            U8(uint8_t(uint32_t(v) >> shift));
    }
    void F32(float v) {
        int32_t raw = 0;
        std::memcpy(&raw, &v, sizeof raw);
        I32(raw);
    }
    void Vec3(float x, float y, float z) {
        F32(x);
        F32(y);
        F32(z);
    }
    // An 8-bit name field: the text, then zeros up to `width`.
    void Name(const std::string& text, size_t width) {
        Out += text;
        Out.append(width - text.size(), '\0');
    }
    // A UTF-16 name field of `units` units, for ASCII text.
    void Name16(const std::string& text, size_t units) {
        for (char c : text)
            U16(uint16_t(uint8_t(c)));
        for (size_t i = text.size(); i < units; ++i)
            U16(0);
    }
    std::string Out;
};

constexpr int32_t Side = 128;
constexpr int32_t InfoCells = 32;
constexpr int32_t InfoCellSize = 16;

float HeightAt(int32_t x, int32_t z) {
    const float dx = float(x - 64), dz = float(z - 64);
    return 6.0f * std::exp(-(dx * dx + dz * dz) / 600.0f);
}

struct Record {
    std::string Description;
    std::string ScriptName;
    float X, Z;
    int32_t Health;
    int32_t Group;
};

void Entity(Bytes& out, const Record& r) {
    out.Name(r.Description, 32);
    out.Name(r.ScriptName, 32);
    out.I32(108);
    out.Vec3(r.X, HeightAt(int32_t(r.X), int32_t(r.Z)), r.Z);
    out.Vec3(1.0f, 0.0f, 0.0f);
    out.I32(r.Health);
    out.I32(7);
    out.I32(r.Group);
    out.I32(0);
}

void StaticPart(Bytes& out) {
    out.U16(0x5449);
    out.U16(23);
    out.I32(16);
    out.I32(Side);
    out.I32(Side);
    for (int32_t v : {8, 8, 119, 119})
        out.I32(v);
    for (int32_t z = 0; z < Side; ++z)
        for (int32_t x = 0; x < Side; ++x)
            out.F32(HeightAt(x, z));
    // The height-information table over the engine's 512-sample space: cells beyond the terrain hold height 0.
    out.I32(InfoCells);
    for (int32_t cz = 0; cz < InfoCells; ++cz)
        for (int32_t cx = 0; cx < InfoCells; ++cx) {
            float highest = -1e30f, lowest = 1e30f;
            for (int32_t z = cz * InfoCellSize; z < (cz + 1) * InfoCellSize; ++z)
                for (int32_t x = cx * InfoCellSize; x < (cx + 1) * InfoCellSize; ++x) {
                    const float h = x < Side && z < Side ? HeightAt(x, z) : 0.0f;
                    highest = std::max(highest, h);
                    lowest = std::min(lowest, h);
                }
            out.F32(highest);
            out.F32(lowest);
        }
    // A ridge of blocked tiles and a row of marked ones.
    for (int32_t z = 0; z < Side; ++z)
        for (int32_t x = 0; x < Side; ++x)
            out.U8(uint8_t((x == 40 && z >= 30 && z < 90 ? 1 : 0) | (z == 100 && x >= 20 && x < 60 ? 2 : 0)));
    out.I32(1);
    out.Name("terrain/grass_04.dds", 64);
    out.I32(0);
}

void EnvironmentPart(Bytes& out) {
    out.Vec3(64.0f, 60.0f, 20.0f);
    out.Vec3(64.0f, 0.0f, 64.0f);
    out.I32(1);
    out.I32(int32_t(0xFF586974u));
    out.F32(90.0f);
    out.I32(2);
    for (float time : {0.0f, 120.0f}) {
        out.F32(time);
        out.Vec3(-0.5f, -1.0f, time > 0.0f ? 0.5f : -0.25f);
        out.Vec3(1.0f, 0.95f, 0.8f);
        out.Vec3(0.3f, 0.3f, 0.35f);
        out.Name("", 8);
    }
    out.I32(1);
    out.Name16("Take the village", 64);
    out.Name16("Drive the enemy out of the village by the river.", 256);
    out.I32(1);
    out.I32(2);
    out.F32(70.0f);
    out.F32(85.0f);
    out.I32(2);
    Entity(out, {"LevelRock", "rock_a", 30.0f, 30.0f, 100, 0});
    Entity(out, {"LevelRock", "rock_b", 90.0f, 40.0f, 100, 0});
}

void Unit(Bytes& out, const Record& r, int32_t passengerId) {
    Entity(out, r);
    out.U8(0);
    out.I32(passengerId);
    out.I32(0);
}

void DynamicPart(Bytes& out) {
    out.I32(23);
    out.I32(2);
    const struct {
        float X, Z;
        int32_t Type;
        uint8_t Visible, Removed;
    } mines[] = {{45.0f, 60.0f, 0, 1, 0}, {95.0f, 70.0f, 1, 0, 1}};
    for (const auto& mine : mines) {
        out.F32(mine.X);
        out.F32(mine.Z);
        out.I32(mine.Type);
        out.U8(mine.Visible);
        out.U8(mine.Removed);
    }
    out.I32(3);
    out.I32(0);
    out.I32(0);
    out.I32(1);
    out.I32(3);
    Unit(out, {"LevelSoldier", "alpha", 50.0f, 50.0f, 100, 1}, 0);
    Unit(out, {"LevelSoldier", "bravo", 70.0f, 80.0f, 100, 1}, 1);
    Unit(out, {"LevelTank", "tank", 60.0f, 30.0f, 100, 2}, 0);
    out.I32(2);
    out.I32(1);
    Unit(out, {"LevelSoldier", "enemy", 100.0f, 100.0f, 80, 3}, 0);
    out.I32(1);
    Entity(out, {"LevelHouse", "house", 70.0f, 80.0f, 100, 0});
    out.I32(1);
    out.I32(1);
    out.I32(2);
    out.Name("start", 32);
    out.Vec3(20.0f, 0.0f, 20.0f);
    out.Name("goal", 32);
    out.Vec3(110.0f, 0.0f, 110.0f);
    out.I32(1);
    out.Name("village", 32);
    out.Vec3(60.0f, 0.0f, 60.0f);
    out.Vec3(80.0f, 0.0f, 90.0f);
    out.I32(0);
}

std::string Description(const std::string& name, int32_t type, const std::string& properties) {
    return "CreateObject{\r\n  Name = \"" + name + "\",\r\n  CLSID = 22,\r\n  OptionalID = " + std::to_string(type) +
           ",\r\n  IsDescription = 1,\r\n" + properties + "}\r\n";
}

} // namespace

std::string WriteContentLevel() {
    Bytes out;
    StaticPart(out);
    EnvironmentPart(out);
    DynamicPart(out);
    return out.Out;
}

std::vector<std::pair<std::string, std::string>> ContentLevelEntities() {
    return {
        {"LevelRock.ent", Description("LevelRock", 0, "  prop_1 = {\"Width\",3,\"2\"},\r\n")},
        {"LevelHouse.ent",
         Description("LevelHouse", 141, "  prop_1 = {\"Capacity\",1,\"4\"},\r\n  prop_2 = {\"Width\",3,\"6\"},\r\n")},
        {"LevelSoldier.ent", Description("LevelSoldier", 1, "  prop_1 = {\"ViewingRange\",3,\"30\"},\r\n")},
        {"LevelTank.ent",
         Description("LevelTank", 3, "  prop_1 = {\"Width\",3,\"3\"},\r\n  prop_2 = {\"Length\",3,\"5\"},\r\n")},
    };
}
