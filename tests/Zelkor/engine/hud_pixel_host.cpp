// A stand-in game program for the heads-up display's pixel tests: the test copies it beside the render driver and
// the game's data and runs it there. It starts the engine on a 1024 x 768 window, builds a terrain with units of
// two sides and draws the engine's own frames, saving one screenshot each of: the heads-up display alone before
// any frame (the satellite timer line in the tooltips' font made at start-up), the minimap after its first full
// update (with the timer line), the selection rectangle, two tooltips (pushed in at the bottom-right corner
// and beside a pointer at the top-left one), the profiler's statistics and a debug drawing. It prints where the
// minimap's dots and the camera outline's edges lie on the screen.
#include "Zelkor/api/ZSpecialOptionSlots.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/debug/ZProfiler.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/debug/ZDebugTool.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZMiniMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

#include "Platform/Win/User/Window.h"
#include "tests/support/EngineHostFrame.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t Width = 1024, Height = 768;

float GroundHeight(int x, int z) {
    const float dx = float(x - 128), dz = float(z - 128);
    return 20.0f * std::exp(-(dx * dx + dz * dz) / (2.0f * 30.0f * 30.0f)) + 2.0f;
}

ZEntity* AddUnit(ZPlayer& player, uint32_t index, float x, float z) {
    auto* unit = new ZEntity(ENTID_HUMAN);
    unit->SetObjID(ZCLSID_ENTITY | (player.GetPlayerNumber() << 9) | (index << 12));
    unit->FlagEnable(ZEF_UNIT);
    unit->SetProperty(u"ViewingRange", u"30", false);
    unit->SetPosition(ZVector3(x, 0.0f, z));
    player.AddEntity(unit);
    unit->Release();
    return unit;
}

ZPlayer* AddPlayer(uint32_t side) {
    auto* player = new ZPlayer(side == 1 ? ZPK_HUMAN : ZPK_AI, side);
    player->SetObjID(ZCLSID_PLAYER | (side << 12));
    ZSceneManager::GetInstance().AddObject(player);
    player->Release();
    return player;
}

// The screen pixel where a point of the minimap's picture (in texels) shows.
void PrintTexel(const char* name, const ZMiniMap& minimap, float tx, float tz) {
    const ZVector2 at = minimap.ScreenPointOfTexel({tx, tz});
    std::printf("probe %s %d %d\n", name, int(at.x), int(at.y));
}

// The middle of a unit's 2 x 2 block.
void PrintUnit(const char* name, const ZMiniMap& minimap, const ZEntity& unit) {
    int32_t x = 0, z = 0;
    minimap.WorldToTexel(unit.GetPosition().x, unit.GetPosition().z, x, z);
    PrintTexel(name, minimap, float(x) + 1.0f, float(z) + 1.0f);
}

void Frame(void (*callback)()) {
    ZCamera* camera = Global->Camera;
    ZSceneManager::GetInstance().CullGeometry(camera);
    std::printf("frame %d\n", ZelkorEngineRender(false, nullptr, callback));
}

void Shoot() {
    std::printf("screenshot %d\n", ZelkorEngineScreenShot());
}

void RunScene(HWND window) {
    uint32_t id = 0;
    const int32_t made = ZelkorEngineCreateViewportWindow(u"Game", ZVT_GAME, window, &id);
    std::printf("viewport %d %u\n", made, id);
    ZGlobal::MapRect = ZRect(0, 0, 256, 256);
    Global->Sun->SetDiffuse(ZColorRGB(0.8f, 0.8f, 0.8f));
    Global->Sun->SetAmbient(ZColorRGB(0.3f, 0.3f, 0.3f));
    Global->Sun->SetDirection(ZVector3(0.0f, 1.0f, 0.0f));
    ZSceneManager& scene = ZSceneManager::GetInstance();
    auto* terrain = new ZTerrain(256, 256);
    for (int z = 0; z < 256; ++z)
        for (int x = 0; x < 256; ++x)
            terrain->ModifyTerrain(x, z, GroundHeight(x, z));
    terrain->InvalidateTerrain();
    scene.AddObject(terrain);
    terrain->Release();
    ZMiniMap* minimap = terrain->GetMiniMap();
    if (!minimap)
        return;
    minimap->UpdateTerrainTexture();

    ZPlayer* own = AddPlayer(1);
    ZPlayer* enemy = AddPlayer(2);
    const ZEntity* scout = AddUnit(*own, 1, 60.0f, 60.0f);
    AddUnit(*own, 2, 100.0f, 70.0f);
    const ZEntity* seen = AddUnit(*enemy, 3, 70.0f, 80.0f);
    const ZEntity* hidden = AddUnit(*enemy, 4, 200.0f, 200.0f);

    ZCamera* camera = Global->Camera;
    camera->SetPositionAndLookAt(ZVector3(128.0f, 60.0f, 170.0f), ZVector3(128.0f, 0.0f, 128.0f));
    // As the game does at start-up: the GUI scale, which makes the tooltips' font.
    ZelkorGUISetScaleFactor(1.0f, 1.0f);
    ZelkorSetGameState(4);
    ZelkorGameEnableSpecialOption(SO_SATELLITE_RECONNAISSANCE, 75.9f);

    // The heads-up display on its own before any frame or hover: the timer line has its font.
    ZRenderDriver* driver = Global->RenderDriver;
    driver->Clear(true, ZColorRGB(0.0f, 0.0f, 0.0f));
    driver->RenderBegin(nullptr);
    std::printf("hud %d\n", Zelkor::GetInstance().RenderHUD());
    Shoot();
    driver->RenderEnd();

    // The minimap's full update runs at the eighth frame the terrain draws.
    for (int frame = 0; frame < 8; ++frame)
        Frame(frame == 7 ? Shoot : nullptr);
    PrintUnit("scout", *minimap, *scout);
    PrintUnit("seen", *minimap, *seen);
    PrintUnit("hidden", *minimap, *hidden);
    std::printf("seen marked %d hidden marked %d\n", seen->IsFlagSet(0x300), hidden->IsFlagSet(0x100));
    const ZVector2* outline = minimap->GetCameraOutline();
    for (int i = 0; i < 4; ++i) {
        const ZVector2 a = outline[i], b = outline[(i + 1) % 4];
        const char* names[4] = {"edge0", "edge1", "edge2", "edge3"};
        PrintTexel(names[i], *minimap, (a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    }
    const ZRect& rect = minimap->GetScreenRect();
    std::printf("minimap %d %d %d %d\n", rect.left, rect.top, rect.right, rect.bottom);

    ZelkorShowSelectionBox(true);
    ZelkorSetSelectionBox(ZRect(300, 200, 600, 400));
    Frame(Shoot);
    ZelkorShowSelectionBox(false);

    Frame(+[] {
        ZelkorDrawToolTip(u"Rifleman squad", int32_t(Width) - 1, int32_t(Height) - 1, int32_t(0x8F0000AFu), -1);
        ZelkorDrawToolTip(u"Sniper", 0, 0, int32_t(0x8F0000AFu), -1);
        Shoot();
    });

    Frame(+[] {
        ZProfileManager::Reset();
        for (int i = 0; i < 3; ++i) {
            ZProfileManager::StartProfile(u"Scene");
            ZProfileManager::StartProfile(u"Terrain");
            ZProfileManager::StopProfile();
            ZProfileManager::StopProfile();
        }
        ZProfileManager::StartProfile(u"Sound");
        ZProfileManager::StopProfile();
        ZProfileManager::OutputStatistic(Global->RenderWindow);
        Shoot();
    });

    Frame(+[] {
        ZDebugTool& tool = ZDebugTool::GetInstance();
        tool.Clear();
        tool.SetTransformedMode();
        tool.Rect(ZVector2(400.0f, 300.0f), ZVector2(600.0f, 450.0f), ZDebugTool::Red);
        tool.Line(ZVector2(400.0f, 300.0f), ZVector2(600.0f, 450.0f), ZDebugTool::Yellow);
        tool.SetDigitSize(16.0f);
        tool.Number(-12.5, 1, ZVector2(700.0f, 300.0f), ZDebugTool::Cyan);
        ZDebugTool::Render();
        ZRenderDriver::RenderDevice->DrawLines();
        Shoot();
    });
    ZDebugTool::Destroy();
    ZelkorSetGameState(3);
}

} // namespace

int main() {
    return TestSupport::RunEngineHost(Width, Height, RunScene);
}
