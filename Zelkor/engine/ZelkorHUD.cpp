// The heads-up display over the 3-D view: the selection rectangle, the dynamic-obstacle overlay, the special
// options' timer lines, the voice text handed to the menus, the minimap of the terrain, the GUI library's dialogs
// and the game program's progress-bar overlays over them.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/api/ZSpecialOptionSlots.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/ZHeadsUpDisplay.h"
#include "Zelkor/core/render/ZFontTable.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZMiniMap.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include "Platform/Direct3D9/D3D9.h"

#include <optional>

// The GUI library's frame step. The GUI library links against the engine, so the engine takes the step from the
// process when the library is loaded, and draws no dialogs without it.
__attribute__((weak)) void GlimraUpdateAndRender();

namespace {

constexpr D3DCOLOR SelectionFill = 0x8F7F7F7F;
constexpr D3DCOLOR SelectionOutline = 0xFFFFFFFF;
constexpr D3DCOLOR TimerColour = 0xFFFFFFFF;
// Right-aligned text (the Win32 DT_RIGHT value).
constexpr uint32_t AlignRight = 2;
// Above this configured screen height the overlay is drawn twice as large.
constexpr int32_t LargeOverlayHeight = 1024;

ZTerrain* SceneTerrain() {
    return dynamic_cast<ZTerrain*>(ZSceneManager::GetInstance().GetTerrain());
}

std::optional<float> Remaining(int32_t option) {
    float remaining = 0.0f;
    if (!ZelkorGameIsSpecialOptionEnabled(option, &remaining))
        return std::nullopt;
    return remaining;
}

} // namespace

int32_t Zelkor::RenderHUD() {
    if (ShowSelectionBoxFlag)
        RenderSelectionBox();
    if (ShowDynamicObstacles)
        RenderDynamicObstacles();
    if (!ZGlobal::EditorMode && GetPlayingStatus()) {
        RenderTimerLines();
        HandOverVoiceText();
    }
    if (ZTerrain* terrain = SceneTerrain())
        if (ZMiniMap* minimap = terrain->GetMiniMap())
            minimap->Render();
    UpdateAndRenderGUI();
    RenderProgressBars();
    return 0;
}

void Zelkor::RenderProgressBars() {
    const int32_t state = ZGameState::Get();
    if (MenuOverlay && (state == ZGS_PLAYING || state == ZGS_MENU_IN_GAME))
        MenuOverlay();
}

void Zelkor::UpdateAndRenderGUI() {
    if (GlimraUpdateAndRender)
        GlimraUpdateAndRender();
}

void Zelkor::RenderSelectionBox() {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!d3d)
        return;
    ZHeadsUpDisplay::SetFlatStates(d3d);
    const RECT box{SelectionBox.left, SelectionBox.top, SelectionBox.right, SelectionBox.bottom};
    ZHeadsUpDisplay::DrawFramedBox(d3d, box, SelectionFill, SelectionOutline);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    d3d->SetRenderState(D3DRS_ZENABLE, TRUE);
}

// The texels are worked out on every frame that shows the overlay, also when its texture cannot be made.
void Zelkor::RenderDynamicObstacles() {
    ZRenderDevice* device = Global ? Global->RenderDevice : nullptr;
    if (!ObstacleOverlay && device)
        device->CreateDynamicTexture(ZHeadsUpDisplay::ObstacleSide, ZHeadsUpDisplay::ObstacleSide, &ObstacleOverlay,
                                     true);
    const ZTerrain* terrain = SceneTerrain();
    ZHeadsUpDisplay::ObstacleTexels(terrain ? terrain->GetDynamicMap() : nullptr, ObstacleTexels);
    if (!ObstacleOverlay || !device)
        return;
    device->UpdateDynamicTexture(ObstacleTexels.data(), ObstacleOverlay, true);
    ZRect source = ZHeadsUpDisplay::ObstacleSource(DynamicObstaclesQuadrant);
    const int32_t size = ZelkorGetScreenHeight() > LargeOverlayHeight ? 1024 : 512;
    device->DrawSprite(ObstacleOverlay, 0, 0, size, size, &source, false, 1.0f);
}

void Zelkor::RenderTimerLines() {
    const auto lines =
        ZHeadsUpDisplay::TimerLines(Remaining(SO_SATELLITE_RECONNAISSANCE), Remaining(SO_INTELLIGENCE_ACTIVITY),
                                    GUIScale[0], GUIScale[1], TooltipLineHeight);
    for (const ZHeadsUpDisplay::TimerLine& line : lines) {
        RECT rect = line.Rect;
        ZelkorFontDrawText(TooltipFont, line.Text.c_str(), AlignRight, TimerColour, &rect, int32_t(line.Text.size()));
    }
}

// The menus keep the address of the output string, which stays the central object's.
void Zelkor::HandOverVoiceText() {
    if (VoiceTextReceiver && OutputString[0] != 0 && DisplayVoiceText)
        VoiceTextReceiver(OutputString, VoiceTextColor);
}
