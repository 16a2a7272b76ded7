// Elmarro's importer: a chunked map file handed to the engine's map object.
#pragma once

#include <cstdint>

class ZFile;
class ZObject;
class ZRenderDevice;
class ZSceneManager;

struct MapImport {
    static constexpr uint32_t ClassID = 0xFD000008;
    static constexpr const char* Name = "Zelkor Map Geometry Import";
    static constexpr const char* Extension = "MAP";

    // Makes a map object and lets it read the file: 0 with the map in *out (one reference the caller's) whatever the
    // map made of the file (a refused file leaves it empty); 0x80004005 with no object only when no map could be made.
    static int32_t Load(ZSceneManager* scene, ZFile* file, ZRenderDevice* device, ZObject** out);
};
