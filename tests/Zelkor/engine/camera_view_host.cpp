// A stand-in game program for the camera's view tests: the test copies it beside the render driver, the importers
// and the game's data, and runs it there with the file name of a shipped level. It starts the engine, makes the game's
// viewport, loads the level as the game loads one and plays its frames as the game does. The view is brought onto the
// level's highest ground (inside the playable rectangle) by a left click where that point shows on the minimap, then
// zoomed in as far as the mouse wheel takes it and out again as far; at either end it prints the camera's height above
// the ground under it and above the ground under the point it looks at ("near A B", "far A B"). The level is then
// loaded again with its ground flattened, and the same steps print the heights the camera keeps over flat ground
// ("flatnear A B", "flatfar A B").
// With the arguments "shot X Z ABOVE" it instead saves a screenshot of the view just after the click, and prints where
// the ground point (X, Z) and the point ABOVE units over it show ("probe base ...", "probe top ...").
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZSelectionExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZTPath.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/engine/ZelkorLevelExports.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZMiniMap.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include "Platform/Win/WideString.h"
#include "tests/support/EngineHostFrame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int Width = 320, Height = 240;
// What one notch of the mouse wheel asks of the camera (the game's camera keys: its base amount times 0.13).
constexpr float WheelNotch = 17.0f * 0.13f;
constexpr int MostFrames = 200;

void Frame(bool shoot = false) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    scene.Update(0.02f, false);
    scene.CullGeometry(Global->Camera);
    void (*shot)() = +[] { std::printf("screenshot %d\n", ZelkorEngineScreenShot()); };
    const int32_t drawn = ZelkorEngineRender(false, nullptr, shoot ? shot : nullptr);
    if (drawn != 0)
        std::printf("frame %d\n", drawn);
}

bool Load(const std::string& level) {
    const ZTPath* levels = ZSingleton<ZFileSystem>::GetInstance().GetPath(ZFSP_LEVELS);
    const std::u16string path = std::u16string(levels ? levels->GetPath() : u"") + Win::Utf8ToUtf16(level);
    const int32_t loaded = ZelkorEngineLoadLevel(path.c_str(), false);
    std::printf("load %d\n", loaded);
    if (loaded != 0 || !ZSceneManager::GetInstance().GetMap())
        return false;
    ZelkorSetGameState(ZGS_PLAYING);
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    return true;
}

// The highest sample of the ground inside the playable rectangle.
void HighestGround(const ZTerrain& terrain, float& x, float& z) {
    const ZRect& map = ZGlobal::MapRect;
    float top = -1e9f;
    for (int32_t row = map.top; row <= map.bottom; ++row)
        for (int32_t column = map.left; column <= map.right; ++column)
            if (terrain.GetHeight(column, row) > top) {
                top = terrain.GetHeight(column, row);
                x = float(column);
                z = float(row);
            }
    std::printf("highest %.1f %.1f %.2f\n", x, z, top);
}

// A left click on the minimap's pixel whose ground point lies nearest (x, z), as the player clicks there.
void ClickOnMiniMap(const ZTerrain& terrain, float x, float z) {
    const ZMiniMap* miniMap = const_cast<ZTerrain&>(terrain).GetMiniMap();
    if (!miniMap) {
        std::printf("minimap none\n");
        return;
    }
    const ZRect& screen = miniMap->GetScreenRect();
    int32_t bestX = screen.left, bestY = screen.top;
    float best = 1e9f;
    for (int32_t py = screen.top; py <= screen.bottom; ++py)
        for (int32_t px = screen.left; px <= screen.right; ++px) {
            const ZVector3 ground = miniMap->GroundPoint(ZVector3(float(px), float(py), 0.0f));
            const float off = std::hypot(ground.x - x, ground.z - z);
            if (off < best) {
                best = off;
                bestX = px;
                bestY = py;
            }
        }
    std::printf("click %d\n", ZelkorEngineClick(uint32_t(bestX), uint32_t(bestY), 0));
    Frame();
}

// Turns the wheel a notch a frame until the camera stands still.
void ZoomUntilStill(char direction) {
    const ZCamera& camera = *Global->Camera;
    float last = -1.0f;
    for (int frame = 0; frame < MostFrames; ++frame) {
        ZelkorEngineCameraMove(uint16_t(direction), WheelNotch);
        Frame();
        const float distance = camera.GetPosition().Distance(camera.GetLookAt());
        if (std::fabs(distance - last) < 0.01f)
            return;
        last = distance;
    }
    std::printf("zoom %c unsettled\n", direction);
}

void PrintHeights(const char* name, const ZTerrain& terrain) {
    const ZVector3 eye = Global->Camera->GetPosition(), lookAt = Global->Camera->GetLookAt();
    std::printf("%s %.3f %.3f\n", name, eye.y - terrain.GetHeight(eye.x, eye.z),
                eye.y - terrain.GetHeight(lookAt.x, lookAt.z));
}

void PrintProbe(const char* name, const ZVector3& at) {
    ZVector3 point = at;
    const ZVector3 screen = Global->RenderWindow->Project(point, ZRenderDriver::ViewMatrix);
    std::printf("probe %s %d %d\n", name, int(screen.x), int(screen.y));
}

// The steps on the level as it loaded, or with its ground flattened first; the heights printed under `prefix`.
void ViewTheHighestGround(const std::string& level, bool flat) {
    if (!Load(level))
        return;
    ZTerrain& terrain = *ZSceneManager::GetInstance().GetMap();
    float x = 0.0f, z = 0.0f;
    HighestGround(terrain, x, z);
    if (flat)
        for (uint32_t row = 0; row < terrain.GetDepth(); ++row)
            for (uint32_t column = 0; column < terrain.GetWidth(); ++column)
                static_cast<void>(terrain.ModifyTerrain(int32_t(column), int32_t(row), 0.0f));
    ClickOnMiniMap(terrain, x, z);
    ZoomUntilStill('t');
    PrintHeights(flat ? "flatnear" : "near", terrain);
    ZoomUntilStill('g');
    PrintHeights(flat ? "flatfar" : "far", terrain);
}

void ShootTheView(const std::string& level, float x, float z, float above) {
    if (!Load(level))
        return;
    ZTerrain& terrain = *ZSceneManager::GetInstance().GetMap();
    ClickOnMiniMap(terrain, x, z);
    Frame();
    Frame(true);
    PrintHeights("view", terrain);
    const float ground = terrain.GetHeight(x, z);
    PrintProbe("base", ZVector3(x, ground, z));
    PrintProbe("top", ZVector3(x, ground + above, z));
}

} // namespace

int main(int argc, char** argv) {
    const std::string level = argc > 1 ? argv[1] : "";
    const bool shot = argc > 5 && std::string(argv[2]) == "shot";
    return TestSupport::RunEngineHost(Width, Height, [&](HWND window) {
        uint32_t id = 0;
        std::printf("viewport %d\n", ZelkorEngineCreateViewportWindow(u"Game", ZVT_GAME, window, &id));
        if (shot) {
            ShootTheView(level, float(std::atof(argv[3])), float(std::atof(argv[4])), float(std::atof(argv[5])));
            return;
        }
        ViewTheHighestGround(level, false);
        ViewTheHighestGround(level, true);
    });
}
