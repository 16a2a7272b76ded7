// Fuzz target: an arbitrary file read as a chunked map, then as the second height file of the size it gave.
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/level/map/ZMapFile.h"
#include "Platform/Win/WideString.h"
#include "tests/fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The scratch folder, searched as the levels path.
struct LevelFolder {
    LevelFolder() { Files.AddPath(Win::Utf8ToUtf16(Folder.Path).c_str(), ZFSP_LEVELS); }

    FuzzFolder Folder{"map-fuzz"};
    ZFileSystem Files;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LevelFolder folder;
    folder.Folder.Write("input.map", data, size);
    ZFile file(&folder.Files);
    file.SetPathFilter(ZFSP_LEVELS);
    if (!file.Open(u"input.map", ZFM_READ))
        return 0;
    ZMapFileData map;
    std::string why;
    if (ReadMapFile(file, map, &why) == ZMapFileResult::Ok) {
        // What the map object builds from must match the size read.
        const size_t count = size_t(map.Width) * size_t(map.Height);
        if (map.Width < 1 || map.Width > ZMAP_MAX_SIDE || map.Height < 1 || map.Height > ZMAP_MAX_SIDE ||
            map.Tiles.size() != count || map.Normals.size() != count * 3)
            std::abort();
        std::vector<uint16_t> tiles;
        if (ReadMapTiles(file, map.Width, map.Height, tiles, &why) == ZMapFileResult::Ok && tiles.size() != count)
            std::abort();
    }
    file.Close();
    return 0;
}
