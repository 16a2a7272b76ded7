#include "RenderEngine/Plugins/Geometry/Elmarro/MapImport.h"

#include "RenderEngine/Plugins/Geometry/ZImporterPlugin.h"

#include "Zelkor/level/map/ZMap.h"

#include <new>

int32_t MapImport::Load(ZSceneManager* scene, ZFile* file, ZRenderDevice* device, ZObject** out) {
    if (!out)
        return int32_t(0x80004005);
    *out = nullptr;
    ZMap* map = new (std::nothrow) ZMap();
    if (!map)
        return int32_t(0x80004005);
    (void)map->Create(scene, file, device);
    *out = map;
    return 0;
}

extern "C" int32_t ZelkorPluginFunction(ZPlugin** out) {
    return ZCreateImporterPlugin<MapImport>(out);
}
