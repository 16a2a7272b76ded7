// A stand-in game program for the map pixel test: the test copies it beside the render driver and the map importer
// with a chunked map under Data/Levels, and runs it there. It starts the engine, hands "pixel.map" to the map
// importer, draws the map from above, saves a screenshot and prints where probe points of the map lie on the screen.
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/plugins/ZGeometryIO.h"
#include "Zelkor/core/plugins/ZPluginManager.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/level/map/ZMap.h"

#include "tests/RenderEngine/Plugins/Geometry/host_view.h"
#include "tests/support/EngineHostFrame.h"

#include <cstdio>

namespace {

constexpr uint32_t MapImporterID = 0xFD000008;

const HostView View{D3DXVECTOR3(64.0f, 40.0f, 44.0f),
                    D3DXVECTOR3(64.0f, 0.0f, 64.0f),
                    0.9f,
                    1.0f,
                    200.0f,
                    D3DXVECTOR3(0.0f, -1.0f, 0.2f),
                    60.0f,
                    140.0f};

ZMap* ImportMap() {
    ZPluginManager* plugins = Zelkor::GetInstance().GetPluginManager();
    auto* importer =
        plugins ? static_cast<ZGeometryIO*>(plugins->CreateInstance(MapImporterID, ZPLUGIN_GEOMETRY)) : nullptr;
    if (!importer || !ZScript::FileSystem)
        return nullptr;
    ZFile* file = ZScript::FileSystem->Create();
    file->SetPathFilter(ZFSP_LEVELS);
    file->SetName(u"pixel.map");
    ZObject* loaded = nullptr;
    const int32_t result = importer->Load(ZSceneManager::GetInstancePtr(), file, ZRenderDriver::RenderDevice, &loaded);
    ZScript::FileSystem->Destroy(file);
    delete importer;
    auto* map = dynamic_cast<ZMap*>(loaded);
    std::printf("import %d %d\n", result, map ? map->GetWidth() : -1);
    return map;
}

void RunScene(HWND window) {
    ZMap* map = ImportMap();
    if (!map)
        return;
    ZMap::FrustumMin = {0.0f, 0.0f, 0.0f};
    ZMap::FrustumMax = {127.0f, 0.0f, 127.0f};
    SetHostSun(View, 0.4f, 0.8f);
    DrawHostScene(window, View, [map] { map->Render(ZRenderDriver::RenderDevice, nullptr); });
    PrintHostProbe("rock", D3DXVECTOR3(63.5f, 0.0f, 63.5f));
    PrintHostProbe("grass", D3DXVECTOR3(48.5f, 0.0f, 70.5f));
    PrintHostProbe("edge", D3DXVECTOR3(59.5f, 0.0f, 63.5f));
    map->Release();
}

} // namespace

int main() {
    return TestSupport::RunEngineHost(int(HostWidth), int(HostHeight), RunScene);
}
