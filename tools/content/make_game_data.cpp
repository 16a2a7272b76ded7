// Writes the game's own start-up data below the data folder named on the command line: the logo
// Textures/Vardane_logo.dds, the move-order marker's atlas Textures/decals/move_02.dds, the four intro videos
// Videos/Publisher1.mpg, Publisher2.mpg, Tamsel.mpg and Intro.mpg (VP8 in WebM, which the media layer recognises by
// content), the nine animated pointers
// GUI/Cursors/<name>.ani, the menus' interface sounds Sounds/click.wav and Sounds/click_over.wav, the game's sounds
// and music and the battle's weapon, explosion and engine sounds (their object scripts Sounds/<name>.sfx with their
// samples), and the menus' string table
// GUI/dxGUI/stringtable.txt, in UTF-16 with its byte-order mark, from the UTF-8 source named second; and beside the
// data folder the display settings "cfg.dat" that the game ships as its defaults.
#include "tools/content/ContentFile.h"
#include "tools/content/art/CursorWriter.h"
#include "tools/content/art/DdsWriter.h"
#include "tools/content/art/MarkerArt.h"
#include "tools/content/art/PointerArt.h"
#include "tools/content/art/TitleArt.h"
#include "tools/content/media/GameSounds.h"
#include "tools/content/media/InterfaceSounds.h"
#include "tools/content/media/TestVideo.h"
#include "tools/content/media/WeaponSounds.h"

#include "Platform/Win/WideString.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// UTF-16 little-endian with a byte-order mark.
std::string ToUtf16(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (const char16_t unit : Win::Utf8ToUtf16(utf8)) {
        out += char(unit & 0xFF);
        out += char(unit >> 8);
    }
    return out;
}

struct IntroVideo {
    const char* File;
    const char* Title;
    const char* Line;
};

constexpr IntroVideo kIntroVideos[] = {
    {"Publisher1.mpg", "NORTHGATE", "PUBLISHING"},
    {"Publisher2.mpg", "KESTREL", "DISTRIBUTION"},
    {"Tamsel.mpg", "TAMSEL", "INTERACTIVE"},
    {"Intro.mpg", "VARDANE", "BREVMARK"},
};

bool WriteIntroVideo(const std::filesystem::path& path, const IntroVideo& video) {
    std::filesystem::create_directories(path.parent_path());
    TestVideoSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.framesPerSecond = 15;
    spec.frames = 30;
    spec.keyInterval = 15;
    spec.sound = false;
    spec.painter = [&spec, &video](int frame, std::vector<uint8_t>& rgb) {
        rgb = ToRgb(
            IntroFrame(spec.width, spec.height, video.Title, video.Line, frame, spec.frames, spec.framesPerSecond));
    };
    std::string error;
    if (!WriteTestVideo(path.string(), spec, &error)) {
        std::fprintf(stderr, "make_game_data: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// The shipped display settings, as the configuration program writes them: 1024 x 768 at 60 Hz, quality code 200, a
// 1024 shadow map with filtering, every effect on (shadows, the water's reflection and refraction, dynamic lights,
// specular lighting), no antialiasing, and vertical sync on, so that the game draws no more frames than the display
// shows.
std::string DefaultDisplaySettings() {
    const int32_t fields[18] = {1024, 768, 1024, 200, 60, 1, 1, 1, 0, 1, 1, 1, 0, 2, 1, -1, 0, 1};
    std::string bytes;
    for (const int32_t value : fields)
        for (int i = 0; i < 4; ++i)
            bytes += char(uint32_t(value) >> (8 * i));
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_game_data <data folder> <string table source>\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    std::ifstream source(argv[2], std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    if (!source) {
        std::fprintf(stderr, "make_game_data: cannot read %s\n", argv[2]);
        return 1;
    }
    const TitlePicture logo = LogoPicture(1024, 768);
    bool ok =
        WriteContentFile("make_game_data", data.parent_path() / "cfg.dat", DefaultDisplaySettings()) &&
        WriteContentFile("make_game_data", data / "GUI" / "dxGUI" / "stringtable.txt", ToUtf16(table)) &&
        WriteContentFile("make_game_data", data / "Textures" / "Vardane_logo.dds", WriteDds(1024, 768, logo.Pixels)) &&
        WriteContentFile("make_game_data", data / "Textures" / "decals" / "move_02.dds",
                         WriteDds(256, 256, MoveMarkerAtlas(256))) &&
        WriteContentFile("make_game_data", data / "Sounds" / "click.wav", ClickSound()) &&
        WriteContentFile("make_game_data", data / "Sounds" / "click_over.wav", HoverSound());
    for (const auto& [name, bytes] : GameSoundFiles()) {
        if (bytes.empty())
            std::fprintf(stderr, "make_game_data: %s could not be encoded\n", name.c_str());
        ok = ok && !bytes.empty() && WriteContentFile("make_game_data", data / name, bytes);
    }
    for (const auto& [name, bytes] : WeaponSoundFiles())
        ok = ok && WriteContentFile("make_game_data", data / name, bytes);
    for (const std::string& pointer : PointerNames())
        ok = ok && WriteContentFile("make_game_data", data / "GUI" / "Cursors" / (pointer + ".ani"),
                                    WriteAnimatedCursor(PointerFrames(pointer), 20));
    for (const IntroVideo& video : kIntroVideos)
        ok = ok && WriteIntroVideo(data / "Videos" / video.File, video);
    return ok ? 0 : 1;
}
