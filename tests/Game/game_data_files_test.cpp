// Every file that the game's entity descriptions, models, dialogs and sounds name is in the data the build writes: the
// models of the descriptions' "Meshes" collections and the textures those models name, the sounds of their sound
// properties, the dialogs' skins and backgrounds and the music the briefings name, the sounds the program asks for
// by name, each sound's sample, the particle effects the engine fires by name with their emitters, materials and
// textures, and the textures the engine and the GUI library load by fixed names. Names are found without regard to
// case, as the engine's file system finds them.
#include "Components/Glimra/ZguiFile.h"
#include "Platform/Win/WideString.h"
#include "RenderEngine/Plugins/Geometry/Dunvek/JxoModel.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZTCLSID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
