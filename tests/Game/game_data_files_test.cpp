// Every file that the game's entity descriptions, models, dialogs and sounds name is in the data the build writes: the
// models of the descriptions' "Meshes" collections and the textures those models name, the sounds of their sound
// properties, the dialogs' skins and backgrounds and the music the briefings name, the sounds the program asks for
// by name, each sound's sample, the particle effects the engine fires by name with their emitters, materials and
// textures, and the textures the engine and the GUI library load by fixed names. Names are found without regard to
// case, as the engine's file system finds them.
#include "Components/Glimra/Dialogs/ZguiFile.h"
#include "Platform/Win/WideString.h"
#include "RenderEngine/Plugins/Geometry/Dunvek/JxoModel.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZTCLSID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The data folder's files, as lower-case paths relative to it.
std::set<std::string> DataFiles() {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(GAME_DATA_DIR))
        if (entry.is_regular_file())
            files.insert(Lower(fs::relative(entry.path(), GAME_DATA_DIR).generic_string()));
    return files;
}

std::vector<fs::path> FilesIn(const std::string& folder, const std::string& extension) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(fs::path(GAME_DATA_DIR) / folder))
        if (Lower(entry.path().extension().string()) == extension)
            found.push_back(entry.path());
    return found;
}

// The item names of the object script's collection properties of that class id ({"Name",id,{"a","b"}}).
std::vector<std::string> CollectionItems(const std::string& script, int classId) {
    std::vector<std::string> items;
    const std::string marker = "\"," + std::to_string(classId) + ",{";
    for (size_t at = script.find(marker); at != std::string::npos; at = script.find(marker, at)) {
        at += marker.size();
        const size_t end = script.find('}', at);
        for (size_t open = script.find('"', at); open < end; open = script.find('"', open)) {
            const size_t close = script.find('"', open + 1);
            items.push_back(script.substr(open + 1, close - open - 1));
            open = close + 1;
        }
    }
    return items;
}

// The values of the object script's properties of that class id ({"Name",id,"value"}).
std::vector<std::string> ReferenceValues(const std::string& script, int classId) {
    std::vector<std::string> values;
    const std::string marker = "\"," + std::to_string(classId) + ",\"";
    for (size_t at = script.find(marker); at != std::string::npos; at = script.find(marker, at)) {
        at += marker.size();
        const size_t close = script.find('"', at);
        values.push_back(script.substr(at, close - at));
    }
    return values;
}

// The sample file a sound's object script names ({"Sample", 5, "name"}).
std::string SampleOf(const std::string& script) {
    const std::string marker = "{\"Sample\", 5, \"";
    const size_t at = script.find(marker);
    if (at == std::string::npos)
        return {};
    const size_t start = at + marker.size();
    return script.substr(start, script.find('"', start) - start);
}

// The texture a .jxo model names, as the importer looks it up (its ".tga" read as ".dds"); empty without one.
std::string ModelTexture(const fs::path& model) {
    ZFileSystem files;
    files.AddPath(Win::Utf8ToUtf16(model.parent_path().string() + "/").c_str(), ZFSP_MODELS);
    ZFile* file = files.Create();
    file->SetPathFilter(ZFSP_MODELS);
    file->SetName(Win::Utf8ToUtf16(model.filename().string()).c_str());
    JxoModel read;
    const JxoReadResult result = ReadJxo(*file, read);
    files.Destroy(file);
    EXPECT_EQ(result, JxoReadResult::Ok) << model;
    std::string image = Lower(read.FirstImageName());
    const size_t tga = image.rfind(".tga");
    return tga == std::string::npos ? image : image.substr(0, tga) + ".dds";
}

} // namespace

TEST(GameDataFilesTest, EveryFileTheDescriptionsModelsAndDialogsNameIsInTheData) {
    const std::set<std::string> files = DataFiles();
    std::vector<std::string> named; // data-relative paths
    size_t models = 0;
    for (const fs::path& description : FilesIn("Entities", ".ent"))
        for (const std::string& model : CollectionItems(ReadFile(description), ZCLSID_COLLECTION | ZCLSID_MESH)) {
            named.push_back("models/" + Lower(model));
            const fs::path path = fs::path(GAME_DATA_DIR) / "Models" / model;
            if (Lower(path.extension().string()) == ".jxo" && fs::exists(path)) {
                ++models;
                if (const std::string texture = ModelTexture(path); !texture.empty())
                    named.push_back("textures/" + texture);
            }
        }
    EXPECT_GE(models, 3u) << "the soldier's, the tank's and the helicopter's models";
    std::vector<std::string> sounds = {"main_menu_music", "Victory", "Defeat", "click", "click_over"};
    for (const fs::path& description : FilesIn("Entities", ".ent")) {
        const std::string script = ReadFile(description);
        for (const std::vector<std::string>& found :
             {CollectionItems(script, ZCLSID_COLLECTION | ZCLSID_SOUND), ReferenceValues(script, ZCLSID_SOUND)})
            sounds.insert(sounds.end(), found.begin(), found.end());
    }
    for (const fs::path& dialog : FilesIn("GUI/dxGUI", ".zgui")) {
        const std::string bytes = ReadFile(dialog);
        std::string error;
        const auto record =
            ParseZguiFile(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), error);
        ASSERT_TRUE(record) << dialog << ": " << error;
        for (const std::u16string& texture : {record->skinTexture, record->backgroundTexture})
            if (!texture.empty())
                named.push_back("gui/dxgui/" + Lower(Win::Utf16ToUtf8(texture)));
        for (const ZguiControlRecord& control : record->controls)
            if (control.id == u"MusicID" && dialog.filename().string().starts_with("briefing_"))
                sounds.push_back(Win::Utf16ToUtf8(control.text));
    }
    for (const std::string& sound : sounds)
        named.push_back("sounds/" + Lower(sound) + ".sfx");
    for (const fs::path& script : FilesIn("Sounds", ".sfx")) {
        const std::string sample = SampleOf(ReadFile(script));
        EXPECT_FALSE(sample.empty()) << script;
        named.push_back("sounds/" + Lower(sample));
    }
    // The effects the engine fires by name, the emitters they hold, the emitters' materials and their textures.
    for (const char* effect : {"exp_effect_1", "exp_effect_big", "exp_effect_2"})
        named.push_back("effects/" + std::string(effect) + ".zps");
    for (const fs::path& system : FilesIn("Effects", ".zps"))
        for (const std::string& emitter : CollectionItems(ReadFile(system), ZCLSID_COLLECTION | ZCLSID_PARTICLEEMITER))
            named.push_back("effects/" + Lower(emitter) + ".zpe");
    for (const fs::path& emitter : FilesIn("Effects", ".zpe"))
        for (const std::string& material : ReferenceValues(ReadFile(emitter), ZCLSID_MATERIAL))
            named.push_back("materials/" + Lower(material) + ".mat");
    for (const fs::path& material : FilesIn("Materials", ".mat"))
        for (const std::string& texture : ReferenceValues(ReadFile(material), ZCLSID_TEXTURE))
            named.push_back("textures/" + Lower(texture));
    // Textures the engine and the GUI library load by fixed names.
    for (const char* texture : {"textures/info_bar.dds", "textures/decals/round.dds", "textures/decals/move_02.dds",
                                "textures/rangedecal.dds", "textures/skycube.dds", "textures/objects/m_mine.dds",
                                "textures/objects/v_mine.dds", "textures/terrain/road_asfalt_01.dds",
                                "gui/dxgui/default.dds", "textures/sky_top.dds", "textures/sky_left.dds",
                                "textures/sky_right.dds", "textures/sky_front.dds", "textures/sky_back.dds"})
        named.push_back(texture);
    std::vector<std::string> missing;
    for (const std::string& path : named)
        if (!files.contains(path))
            missing.push_back(path);
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
}

namespace {

int32_t Read32At(const std::string& bytes, size_t at) {
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// The terrain texture names of a level file (version 23), one per 128 x 128 block in the engine's order (x-block
// times four plus z-block), with the terrain's width and depth.
struct LevelTextures {
    int32_t Width = 0, Depth = 0;
    std::vector<std::string> Names;
};

LevelTextures TexturesOf(const std::string& level) {
    LevelTextures read;
    read.Width = Read32At(level, 8);
    read.Depth = Read32At(level, 12);
    const size_t cells = size_t(Read32At(level, 32 + size_t(read.Width) * size_t(read.Depth) * 4));
    size_t at = 32 + size_t(read.Width) * size_t(read.Depth) * 4 + 4 + cells * cells * 8 +
                size_t(read.Width) * size_t(read.Depth);
    const int32_t count = Read32At(level, at);
    at += 4;
    for (int32_t i = 0; i < count && at + 64 <= level.size(); ++i, at += 64)
        read.Names.push_back(level.substr(at, 64).c_str());
    return read;
}

// The value of a property line of an object script ({"Name", type, "value"} or {"Name",type,"value"}); empty when
// the script has none.
std::string PropertyValue(const std::string& script, const std::string& name) {
    const size_t at = script.find("{\"" + name + "\",");
    if (at == std::string::npos)
        return {};
    const size_t open = script.find('"', script.find(',', at) + 1);
    return script.substr(open + 1, script.find('"', open + 1) - open - 1);
}

} // namespace

// Every 128 x 128 block of every level's terrain names a ground texture that the data holds: no block falls back to
// the engine's placeholder ground.
TEST(GameDataFilesTest, EveryBlockOfEveryLevelsTerrainNamesATextureInTheData) {
    const std::set<std::string> files = DataFiles();
    size_t levels = 0;
    for (const fs::path& level : FilesIn("Levels", ".map")) {
        const std::string bytes = ReadFile(level);
        if (bytes.size() < 16 || Read32At(bytes, 0) >> 16 != 23)
            continue;
        ++levels;
        const LevelTextures read = TexturesOf(bytes);
        for (int32_t x = 0; x < read.Width / 128; ++x)
            for (int32_t z = 0; z < read.Depth / 128; ++z) {
                const size_t block = size_t(x * 4 + z);
                SCOPED_TRACE(level.filename().string() + " block " + std::to_string(block));
                ASSERT_LT(block, read.Names.size());
                EXPECT_TRUE(files.contains("textures/" + Lower(read.Names[block]))) << read.Names[block];
            }
    }
    EXPECT_GE(levels, 21u) << "the campaign's levels";
}

// The animated models' materials each have their specular map beside their texture, which the engine loads with
// specular lighting on: every texture under Textures/Anim has its "-spec" map.
// The special options' ground markers lie on the ground aimed at without hiding it: the lower layer's wash lets most
// of the ground show through at its middle, where it still tints it.
TEST(GameDataFilesTest, TheSpecialOptionsMarkersLetTheGroundShowThrough) {
    for (const char* kind :
         {"sentrygun", "AirStrike", "LongRangeMissileme", "LaserBomb", "SatelliteReconnaissanceme"}) {
        const std::string lower =
            ReadFile(fs::path(GAME_DATA_DIR) / "Textures" / "decals" / (std::string(kind) + "_lw.dds"));
        ASSERT_GT(lower.size(), 128u) << kind;
        // The header's height and width, then 32-bit texels with alpha in the high byte.
        const int32_t height = Read32At(lower, 12), width = Read32At(lower, 16);
        const size_t middle = 128 + 4 * (size_t(height / 2) * size_t(width) + size_t(width / 2));
        ASSERT_LE(middle + 4, lower.size()) << kind;
        const int alpha = static_cast<unsigned char>(lower[middle + 3]);
        EXPECT_GT(alpha, 0) << kind << ": the wash tints the ground";
        EXPECT_LE(alpha, 96) << kind << ": the ground shows through";
    }
}

TEST(GameDataFilesTest, EveryAnimatedModelsTextureHasItsSpecularMap) {
    const std::set<std::string> files = DataFiles();
    size_t textures = 0;
    for (const fs::path& texture : FilesIn("Textures/Anim", ".dds")) {
        const std::string stem = Lower(texture.stem().string());
        if (stem.ends_with("-spec") || stem.ends_with("-norm"))
            continue;
        ++textures;
        EXPECT_TRUE(files.contains("textures/anim/" + stem + "-spec.dds")) << stem;
    }
    EXPECT_GE(textures, 12u);
}

// The explosions shake the camera when they go off near it; the ground vehicles and the bunker hold soldiers.
TEST(GameDataFilesTest, ExplosionsShakeTheCameraAndVehiclesHoldSoldiers) {
    for (const char* sound : {"explosion_small", "explosion_big"}) {
        const std::string script = ReadFile(fs::path(GAME_DATA_DIR) / "Sounds" / (std::string(sound) + ".sfx"));
        EXPECT_EQ(PropertyValue(script, "CanShakeCamera"), "true") << sound;
        EXPECT_GE(std::stof("0" + PropertyValue(script, "Min Radius")), 40.0f) << sound << ": the camera's height";
    }
    for (const char* unit : {"Jeep", "Tank", "RocketLauncher", "RepairTruck", "PowerTruck", "Bunker", "VevedJeep",
                             "VevedTank", "VevedBunker"}) {
        const std::string script = ReadFile(fs::path(GAME_DATA_DIR) / "Entities" / (std::string(unit) + ".ent"));
        EXPECT_GE(std::stoi("0" + PropertyValue(script, "Capacity")), 3) << unit;
    }
}
