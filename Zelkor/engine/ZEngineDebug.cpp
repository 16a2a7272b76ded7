#include "Zelkor/engine/ZEngineDebug.h"

#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/debug/ZDebugMenu.h"
#include "Zelkor/scene/debug/ZDebugTool.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZTerrainDecal.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include "Platform/Win/User/VirtualKeys.h"

#include <cstdint>

namespace {

// The attributes of the menu's flags.
constexpr const char* GridEveryFourth = "TR_GRID4";
constexpr const char* GridAll = "TR_GRID";
constexpr const char* ObstacleTiles = "TR_OBST";
constexpr const char* MainAxes = "TR_AXES";
constexpr const char* DecalDrawing = "RD_TD";
constexpr const char* HideRotatedDecals = "RD_HRTD";
constexpr const char* HideAlignedDecals = "RD_HATD";

bool MenuOpen = false;

int32_t AddFlag(ZDebugMenu& menu, int32_t list, const char* name, const char* attribute) {
    const int32_t id = menu.AddItem(name, ZDMT_FLAGS, list)->Id;
    menu.RegisterAttribute(id, attribute, nullptr);
    return id;
}

// The two lists behind links of the top level, made once.
void BuildMenu(ZDebugMenu& menu) {
    if (menu.GetAttribute(GridEveryFourth))
        return;
    const int32_t terrain = menu.AddItem("Terrain", ZDMT_LINK, -1)->Id;
    const int32_t decals = menu.AddItem("Terrain decals", ZDMT_LINK, -1)->Id;
    menu.RegisterLink(terrain, AddFlag(menu, terrain, "Grid lines, every fourth", GridEveryFourth));
    AddFlag(menu, terrain, "Grid lines, all", GridAll);
    AddFlag(menu, terrain, "Obstacle tiles", ObstacleTiles);
    AddFlag(menu, terrain, "Main axes (editor)", MainAxes);
    menu.RegisterLink(decals, AddFlag(menu, decals, "Debug drawing", DecalDrawing));
    AddFlag(menu, decals, "Hide rotated", HideRotatedDecals);
    AddFlag(menu, decals, "Hide aligned", HideAlignedDecals);
}

void ReadKeys(ZDebugTool& tool) {
    if (tool.IsTogglePressed(VK_F11)) {
        MenuOpen = !MenuOpen;
        if (MenuOpen)
            BuildMenu(ZDebugMenu::GetInstance());
    }
    if (!MenuOpen)
        return;
    ZDebugMenu& menu = ZDebugMenu::GetInstance();
    const struct {
        int32_t Key;
        void (ZDebugMenu::*Act)();
    } keys[] = {{VK_NUMPAD8, &ZDebugMenu::SelectPrev},
                {VK_NUMPAD2, &ZDebugMenu::SelectNext},
                {VK_NUMPAD4, &ZDebugMenu::SelectLeft},
                {VK_NUMPAD6, &ZDebugMenu::SelectRight},
                {VK_NUMPAD5, &ZDebugMenu::Activate}};
    for (const auto& key : keys)
        if (tool.IsTogglePressed(key.Key))
            (menu.*key.Act)();
}

// Once the menu is made, the terrain follows its switches (a new level's terrain too); before, the terrain's
// switches are left as others set them.
void SwitchTerrain() {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    const ZDebugMenu* menu = ZDebugMenu::GetExistingInstance();
    if (!terrain || !menu || !menu->GetAttribute(GridAll))
        return;
    const bool all = ZDebugMenu::IsFlagSet(GridAll), fourth = ZDebugMenu::IsFlagSet(GridEveryFourth);
    terrain->ShowGridLines(all ? ZTGL_ALL : fourth ? ZTGL_EVERY_FOURTH : ZTGL_NONE);
    terrain->ShowObstacles(ZDebugMenu::IsFlagSet(ObstacleTiles));
    terrain->ShowMainAxes(ZDebugMenu::IsFlagSet(MainAxes));
}

void DrawTerrainDecals() {
    const ZDecalManager* decals = ZDecalManager::GetExistingInstance();
    if (!decals || !ZDebugMenu::IsFlagSet(DecalDrawing))
        return;
    for (uint32_t i = 0; i < decals->GetTDecalsCount(); ++i)
        if (auto* decal = dynamic_cast<ZTerrainDecal*>(decals->GetTDecal(i)))
            decal->DebugRender(ZDebugTool::Magenta);
}

} // namespace

namespace ZEngineDebug {

void Update() {
    ReadKeys(ZDebugTool::GetInstance());
    SwitchTerrain();
}

void Render() {
    if (MenuOpen)
        ZDebugMenu::GetInstance().RenderMenu();
    DrawTerrainDecals();
    ZDebugTool::Render();
    if (ZRenderDriver::RenderDevice)
        ZRenderDriver::RenderDevice->DrawLines();
    ZDebugTool::ClearImmediate();
}

void Shutdown() {
    MenuOpen = false;
    ZDebugMenu::DeleteInstance();
    ZDebugTool::Destroy();
}

} // namespace ZEngineDebug
