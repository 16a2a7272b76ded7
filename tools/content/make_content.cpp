// Writes the game's own small models and textures below the data folder named on the command line:
// Models/crate.jxo, Models/ground.jxo, Textures/crate.dds, Textures/ground.dds, the .x models
// Models/rigid*.x and Models/soldier*.x in each encoding (plain text, -bin, -tzip, -bzip), and the LightWave
// objects Models/lwcrate.lwo, Models/lwground.lwo (LWO2), Models/lwmarker.lwo (LWOB) with their textures under
// Textures/Objects, the terrain's ground texture Textures/terrain/grass_04.dds, the water's bump map
// Textures/water_bump.dds, the content level's unit models Models/demo_soldier.jxo and demo_tank.jxo with their
// textures (and normal and specular maps) under Textures, and the level Levels/ContentLevel.map with the entity
// descriptions Entities/*.ent that it names, and the chunked map Levels/ChunkedLevel.map with its level script
// Levels/ChunkedLevel.mapen, and the campaign's first two missions, its other missions and the tutorial under
// Levels with the texts of their reports in GUI/messages.txt, and the textures that the engine and the GUI
// library load by fixed names (the damage looks among them), and the particle effects that the engine fires by name
// with their emitters, materials and sprites; the campaign's roster of entity descriptions under Entities and the
// ground textures under Textures/terrain, and the soldiers' skinned models Models/<kind>.x with their textures under
// Textures/Anim, and the vehicles' models and their parts' with the deployable trucks' deploy models
// Models/<truck>_deploy.x, the buildings' and scenery's in their damage states, and the paint atlas they are all
// painted from, and the weapons' firing and hit effects with their blast kinds under Effects.
#include "tools/content/models/BuildingModels.h"
#include "tools/content/models/ContentModels.h"
#include "tools/content/levels/CampaignLevels.h"
#include "tools/content/ContentFile.h"
#include "tools/content/art/DdsWriter.h"
#include "tools/content/levels/DemoMissions.h"
#include "tools/content/art/EngineTextures.h"
#include "tools/content/art/GameEffects.h"
#include "tools/content/levels/LevelWriter.h"
#include "tools/content/levels/MapWriter.h"
#include "tools/content/models/ModelBuilder.h"
#include "tools/content/models/SoldierModels.h"
#include "tools/content/art/TerrainTextures.h"
#include "tools/content/models/TruckDeployModels.h"
#include "tools/content/models/UnitRoster.h"
#include "tools/content/models/VehicleModels.h"
#include "tools/content/art/WaterBump.h"
#include "tools/content/art/WeaponEffects.h"
#include "tools/content/models/XFileModels.h"

#include <cstdio>
#include <filesystem>

namespace {

// The water's bump map: fine enough for ripples of a fraction of a unit where a level repeats it every ten units.
constexpr uint32_t WaterBumpSize = 128;

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    return WriteContentFile("make_content", path, bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_content <data folder>\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    bool ok =
        WriteFile(data / "Models" / "crate.jxo", WriteJxo(CubeModel(2.0f, "crate.tga"))) &&
        WriteFile(data / "Models" / "ground.jxo", WriteJxo(GroundModel(16.0f, 4.0f, "ground.tga"))) &&
        WriteFile(data / "Textures" / "crate.dds",
                  WriteDds(64, 64, CheckerPixels(64, 64, 16, 0xFFC08040, 0xFF804020))) &&
        WriteFile(data / "Textures" / "ground.dds",
                  WriteDds(64, 64, CheckerPixels(64, 64, 32, 0xFF60A060, 0xFF508050))) &&
        WriteFile(data / "Models" / "lwcrate.lwo", WriteLwo2(LwoCrateModel(2.0f, "C:/Art/Crates/lwcrate.tga"))) &&
        WriteFile(data / "Models" / "lwground.lwo", WriteLwo2(LwoGroundModel(16.0f, 4.0f, "lwground.tga"))) &&
        WriteFile(data / "Models" / "lwmarker.lwo", WriteLwob(LwoMarkerModel(-4.0f, -1.0f, 1.5f, "lwmarker.tga"))) &&
        WriteFile(data / "Textures" / "Objects" / "lwcrate.dds",
                  WriteDds(64, 64, CheckerPixels(64, 64, 16, 0xFFC040C0, 0xFF902090))) &&
        WriteFile(data / "Textures" / "Objects" / "lwground.dds",
                  WriteDds(64, 64, CheckerPixels(64, 64, 32, 0xFFC0C040, 0xFFA0A030))) &&
        WriteFile(data / "Textures" / "Objects" / "lwmarker.dds",
                  WriteDds(64, 64, CheckerPixels(64, 64, 32, 0xFF40C0C0, 0xFF40C0C0))) &&
        WriteFile(data / "Textures" / "terrain" / "grass_04.dds",
                  WriteDds(64, 64, CheckerPixels(64, 64, 8, 0xFF50A040, 0xFF488C3C))) &&
        WriteFile(data / "Textures" / "water_bump.dds",
                  WriteDds(WaterBumpSize, WaterBumpSize, WaterBumpPixels(WaterBumpSize)));
    ok = ok &&
         WriteFile(data / "Textures" / "Anim" / "soldier.dds",
                   WriteDds(32, 32, CheckerPixels(32, 32, 8, 0xFF5A6B40, 0xFF4A5A34))) &&
         WriteFile(data / "Textures" / "Anim" / "skin.dds",
                   WriteDds(8, 8, CheckerPixels(8, 8, 8, 0xFFD8A680, 0xFFD8A680))) &&
         WriteFile(data / "Textures" / "Anim" / "helmet.dds",
                   WriteDds(8, 8, CheckerPixels(8, 8, 8, 0xFF334D26, 0xFF334D26)));
    // Their dull specular maps, which the engine loads beside them with specular lighting on.
    for (const char* texture : {"soldier", "skin", "helmet"})
        ok = ok && WriteFile(data / "Textures" / "Anim" / (std::string(texture) + "-spec.dds"),
                             WriteDds(4, 4, CheckerPixels(4, 4, 4, 0xFF141414, 0xFF141414)));
    // The content level's unit models, each with its texture, a flat normal map and a dull specular map.
    const struct {
        const char* Name;
        JxoSource Model;
        uint32_t First, Second;
    } units[] = {{"demo_soldier", SoldierModel("demo_soldier.tga"), 0xFF6B7A48, 0xFF556238},
                 {"demo_tank", TankModel("demo_tank.tga"), 0xFF5E6B3A, 0xFF7A6A48}};
    for (const auto& unit : units)
        ok = ok && WriteFile(data / "Models" / (std::string(unit.Name) + ".jxo"), WriteJxo(unit.Model)) &&
             WriteFile(data / "Textures" / (std::string(unit.Name) + ".dds"),
                       WriteDds(32, 32, CheckerPixels(32, 32, 8, unit.First, unit.Second))) &&
             WriteFile(data / "Textures" / (std::string(unit.Name) + "-norm.dds"),
                       WriteDds(4, 4, CheckerPixels(4, 4, 4, 0xFF8080FF, 0xFF8080FF))) &&
             WriteFile(data / "Textures" / (std::string(unit.Name) + "-spec.dds"),
                       WriteDds(4, 4, CheckerPixels(4, 4, 4, 0xFF202020, 0xFF202020)));
    const std::pair<const char*, XEncoding> encodings[] = {{"", XEncoding::Text},
                                                           {"-bin", XEncoding::Binary},
                                                           {"-tzip", XEncoding::CompressedText},
                                                           {"-bzip", XEncoding::CompressedBinary}};
    for (const auto& [suffix, encoding] : encodings)
        ok = ok &&
             WriteFile(data / "Models" / (std::string("rigid") + suffix + ".x"), WriteXFile(RigidXModel(), encoding)) &&
             WriteFile(data / "Models" / (std::string("soldier") + suffix + ".x"),
                       WriteXFile(SoldierXModel(), encoding));
    ok = ok && WriteFile(data / "Levels" / "ContentLevel.map", WriteContentLevel());
    ok = ok && WriteFile(data / "Levels" / "ChunkedLevel.map", WriteChunkedMap(ContentChunkedMap())) &&
         WriteFile(data / "Levels" / "ChunkedLevel.mapen", ContentChunkedMapScript());
    for (const auto& [name, text] : ContentLevelEntities())
        ok = ok && WriteFile(data / "Entities" / name, text);
    for (const auto& [name, bytes] : DemoMissions())
        ok = ok && WriteFile(data / "Levels" / name, bytes);
    for (const auto& [name, bytes] : CampaignLevelFiles())
        ok = ok && WriteFile(data / "Levels" / name, bytes);
    ok = ok && WriteFile(data / "GUI" / "messages.txt", CampaignMessagesText());
    for (const auto& [name, bytes] : EngineTextureFiles())
        ok = ok && WriteFile(data / name, bytes);
    for (const auto& [name, bytes] : GameEffectFiles())
        ok = ok && WriteFile(data / name, bytes);
    for (const auto& [name, text] : RosterEntities())
        ok = ok && WriteFile(data / "Entities" / name, text);
    for (const auto& [name, bytes] : TerrainTextureFiles())
        ok = ok && WriteFile(data / name, bytes);
    for (const auto& [name, bytes] : SoldierModelFiles())
        ok = ok && WriteFile(data / name, bytes);
    for (const auto& [name, bytes] : VehicleModelFiles())
        ok = ok && WriteFile(data / name, bytes);
    for (const auto& [name, bytes] : TruckDeployModelFiles())
        ok = ok && WriteFile(data / name, bytes);
    for (const auto& [name, bytes] : BuildingModelFiles())
        ok = ok && WriteFile(data / name, bytes);
    for (const auto& [name, bytes] : PaintAtlasFiles())
        ok = ok && WriteFile(data / name, bytes);
    for (const auto& [name, bytes] : WeaponEffectFiles())
        ok = ok && WriteFile(data / name, bytes);
    return ok ? 0 : 1;
}
