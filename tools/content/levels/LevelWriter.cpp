#include "tools/content/levels/LevelWriter.h"
#include "tools/content/levels/LevelBytes.h"
#include "tools/content/levels/LevelRecords.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

constexpr int32_t Side = 128;

float TerrainHeightAt(int32_t x, int32_t z) {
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

// A point on the ground, its height read at the sample its coordinates truncate to.
LevelPoint Ground(float x, float z) {
    return {x, TerrainHeightAt(int32_t(x), int32_t(z)), z};
}

void Entity(LevelBytes& out, const Record& r) {
    ObjectRecord(out, r.Description, r.ScriptName, Ground(r.X, r.Z), {1.0f, 0.0f, 0.0f}, r.Health, r.Group);
}

// An aligned terrain decal with its mesh records, a turned one and a road.
void TerrainDecals(LevelBytes& out) {
    out.I32(3);
    constexpr int32_t Columns = 8, Rows = 6;
    TerrainDecalHead(out, 0, Ground(20.0f, 20.0f), Ground(20.0f + Columns - 1, 20.0f + Rows - 1), 0);
    TerrainDecalMesh(out, 20, 20, Columns, Rows, TerrainHeightAt);
    TerrainDecalHead(out, 1, Ground(40.0f, 40.0f), Ground(40.0f, 46.0f), 1);
    RoadRecord(out, {Ground(10.0f, 60.0f), Ground(40.0f, 64.0f), Ground(70.0f, 60.0f)});
}

void StaticPart(LevelBytes& out) {
    TerrainHeights(out, Side, TerrainHeightAt);
    // A ridge of blocked tiles and a row of marked ones.
    for (int32_t z = 0; z < Side; ++z)
        for (int32_t x = 0; x < Side; ++x)
            out.U8(uint8_t((x == 40 && z >= 30 && z < 90 ? 1 : 0) | (z == 100 && x >= 20 && x < 60 ? 2 : 0)));
    out.I32(1);
    out.Name("terrain/grass_04.dds", 64);
    TerrainDecals(out);
}

void EnvironmentPart(LevelBytes& out) {
    out.Vec3(64.0f, 60.0f, 20.0f);
    out.Vec3(64.0f, 0.0f, 64.0f);
    out.I32(1);
    out.I32(int32_t(0xFF586974u));
    out.F32(90.0f);
    out.I32(2);
    for (float time : {0.0f, 120.0f}) {
        out.F32(time);
        // Toward the sun, high above the map.
        out.Vec3(0.5f, 1.0f, time > 0.0f ? -0.5f : 0.25f);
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

void Unit(LevelBytes& out, const Record& r, int32_t passengerId) {
    Entity(out, r);
    out.U8(0);
    out.I32(passengerId);
    out.I32(0);
}

// Victory once a unit of the local side reaches the ford; defeat once none is left alive.
void ScriptItems(LevelBytes& out) {
    constexpr int32_t AtLeast = 0, AtMost = 2, Success = 8, Failure = 9;
    out.I32(2);
    ScriptItemRecord(out, "take_the_ford", "ford", AtLeast, 1, {{Success, "", ""}});
    ScriptItemRecord(out, "all_lost", "battlefield", AtMost, 0, {{Failure, "", ""}});
}

void DynamicPart(LevelBytes& out) {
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
    ScriptItems(out);
}

} // namespace

std::string MeshesProperty(int32_t n, const std::string& model) {
    return "  prop_" + std::to_string(n) + " = {\"Meshes\",271,{\"" + model + "\"}},\r\n";
}

namespace {

// The weapons a unit carries: entity descriptions that each unit made from this one gets a copy of. Written
// before the meshes, so that the unit's bounding volume stays its model's.
std::string WeaponsProperty(int32_t n, const std::string& weapon) {
    return "  prop_" + std::to_string(n) + " = {\"Entities\",278,{\"" + weapon + "\"}},\r\n";
}

// A gun's firing properties: range (minimum, maximum), damage, blast radius, accuracy, shots a second, magazine
// and reload time in seconds.
std::string WeaponProperties(const std::string& range, const std::string& damage, const std::string& radius,
                             const std::string& accuracy, const std::string& fireRate, const std::string& ammunition,
                             const std::string& reload) {
    std::string text;
    int32_t n = 0;
    const auto add = [&](const char* name, int32_t type, const std::string& value) {
        text += "  prop_" + std::to_string(++n) + " = {\"" + name + "\"," + std::to_string(type) + ",\"" + value +
                "\"},\r\n";
    };
    add("Range", 8, range);
    add("Damage", 3, damage);
    add("Radius", 3, radius);
    add("Accuracy", 3, accuracy);
    add("FireRate", 3, fireRate);
    add("Ammunition", 1, ammunition);
    add("AmmoRecycleTime", 3, reload);
    return text;
}

} // namespace

std::string PanelProperties(int32_t first, int32_t icon, const std::string& name, const std::string& details) {
    const auto property = [](int32_t n, const std::string& key, int32_t type, const std::string& value) {
        return "  prop_" + std::to_string(n) + " = {\"" + key + "\"," + std::to_string(type) + ",\"" + value +
               "\"},\r\n";
    };
    return property(first, "GUI_ID", 1, std::to_string(icon)) + property(first + 1, "UnitName", 5, name) +
           property(first + 2, "UnitDetails", 6, details);
}

std::string Description(const std::string& name, int32_t type, const std::string& properties) {
    return "CreateObject{\r\n  Name = \"" + name + "\",\r\n  CLSID = 22,\r\n  OptionalID = " + std::to_string(type) +
           ",\r\n  IsDescription = 1,\r\n" + properties + "}\r\n";
}

std::string WriteContentLevel() {
    LevelBytes out;
    StaticPart(out);
    EnvironmentPart(out);
    DynamicPart(out);
    return out.Out;
}

std::vector<std::pair<std::string, std::string>> ContentLevelEntities() {
    // Hit points in thousands, so that the units' health bars are some pixels wide: a soldier's 5000 give a bar of
    // 10 pixels. The weapons' damage is on the same scale; the tank's armour is above a rifle's damage, and its hit
    // points take several of the cannon's shells. The rock's armour is above every blast in the game.
    return {
        {"LevelRock.ent",
         Description("LevelRock", 0, "  prop_1 = {\"Width\",3,\"2\"},\r\n  prop_2 = {\"Armor\",1,\"3000\"},\r\n")},
        {"LevelHouse.ent",
         Description("LevelHouse", 141,
                     "  prop_1 = {\"Capacity\",1,\"4\"},\r\n  prop_2 = {\"Width\",3,\"6\"},\r\n"
                     "  prop_3 = {\"HitPoints\",1,\"12000\"},\r\n  prop_4 = {\"Armor\",1,\"400\"},\r\n")},
        {"LevelSoldier.ent",
         Description("LevelSoldier", 1,
                     "  prop_1 = {\"ViewingRange\",3,\"30\"},\r\n  prop_2 = {\"HitPoints\",1,\"5000\"},\r\n" +
                         WeaponsProperty(3, "LevelRifle") + MeshesProperty(4, "demo_soldier.jxo") +
                         "  prop_5 = {\"VoiceSelection\",280,{\"voice_ready\"}},\r\n" +
                         "  prop_6 = {\"VoiceAttack\",280,{\"voice_attack\"}},\r\n" +
                         PanelProperties(7, 1, "Rifleman", "Infantry with a rifle"))},
        {"LevelTank.ent",
         Description("LevelTank", 3,
                     "  prop_1 = {\"Width\",3,\"3\"},\r\n  prop_2 = {\"Length\",3,\"5\"},\r\n" +
                         WeaponsProperty(3, "LevelCannon") + MeshesProperty(4, "demo_tank.jxo") +
                         "  prop_5 = {\"VoiceSelection\",280,{\"voice_ready\"}},\r\n" +
                         "  prop_6 = {\"StartMoveSound\",24,\"tank_engine\"},\r\n" +
                         "  prop_7 = {\"HitPoints\",1,\"10000\"},\r\n  prop_8 = {\"Armor\",1,\"600\"},\r\n" +
                         PanelProperties(9, 2, "Battle tank", "Armoured, with a cannon"))},
        // A rifle's blast radius of 1 unit: a bullet hurts what it strikes (a radius of 0 would hurt nothing).
        {"LevelRifle.ent",
         Description("LevelRifle", 134, WeaponProperties("0 25 0", "500", "1", "0.7", "2", "30", "3"))},
        {"LevelCannon.ent",
         Description("LevelCannon", 135, WeaponProperties("5 40 0", "2000", "2", "0.9", "0.25", "10", "5"))},
    };
}

std::string WriteTinyLevel(const std::string& objectiveTitle, const std::string& objectiveText) {
    LevelBytes out;
    // A flat terrain, open path flags, no textures, no decals.
    TerrainHeights(out, Side, [](int32_t, int32_t) { return 0.0f; });
    out.Out.append(size_t(Side * Side), '\0');
    out.I32(0);
    out.I32(0);
    // Environment: camera, no weather, fog, one sun key, the objective, no scenery.
    out.EnvironmentHead(64.0f, 60.0f, 20.0f, 64.0f, 64.0f, 0xFF586974u, 90.0f, objectiveTitle, objectiveText, 64.0f,
                        64.0f);
    out.I32(0);
    // Dynamic objects: the version, then no mines, sides, carriers, waypoints, areas or script items.
    out.I32(23);
    for (int i = 0; i < 6; ++i)
        out.I32(0);
    return out.Out;
}
