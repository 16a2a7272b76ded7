// What the frame draws over the 3-D view: the software pointer and the fade to black.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/api/ZRenderExports.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/ZHeadsUpDisplay.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/units/orders/ZMisc.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Win/User/Cursor.h"

#include <cmath>

namespace {

constexpr int32_t GameMenuOverMission = 5;

struct FadeVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
static_assert(sizeof(FadeVertex) == 20);

} // namespace

void Zelkor::SetPointerTexture(ZTexture* texture) {
    if (texture)
        texture->AddRef();
    if (PointerTexture)
        PointerTexture->Release();
    PointerTexture = texture;
}

// The pointer is shown outside the editor while drawing it is on, and while no special option is being aimed, the
// mouse is over the interface or a menu is over the mission. Players whose profile asks for the system's pointer get
// the animated pointer of the current pointer kind (hidden while the pointer is not shown); the others get the cell
// of the pointer atlas whose row is the pointer kind.
int32_t Zelkor::RenderPointer() {
    const ZPlayerProfileManager* profiles = ZelkorGetPlayerProfileManager();
    const bool hardware = profiles && profiles->GetPlayerHWCursorEnable(profiles->GetDefaultPlayer());
    const ZSpecialOptions* options = ZSpecialOptions::GetExistingInstance();
    const bool aiming = options && options->IsSpecOptionSelected();
    const bool shown = !aiming || ZMisc::IsMouseOverGUI() || ZGameState::Get() == GameMenuOverMission;
    if (!shown || ZGlobal::EditorMode || !DrawCursorFlag) {
        if (hardware)
            SetCursor(nullptr);
        return 0;
    }
    if (hardware) {
        if (HCURSOR cursor = GetAniPointer(ZMisc::GetPointer())) {
            ShowCursor(TRUE);
            SetCursor(cursor);
        }
        return 0;
    }
    const RECT cell = ZAniPointers::SoftwareCell(int32_t(PointerFrame), ZMisc::GetPointer(), GetPlayingStatus());
    ZRect source(cell.left, cell.top, cell.right, cell.bottom);
    const int32_t hw = int32_t(std::trunc(float(CursorSize[0] / 2) * GUIScale[0] + 0.5f));
    const int32_t hh = int32_t(std::trunc(float(CursorSize[1] / 2) * GUIScale[1] + 0.5f));
    const int32_t x = int32_t(CursorPos[0]), y = int32_t(CursorPos[1]);
    ZelkorDrawSprite(PointerTexture, x - hw, y - hh, x + hw, y + hh, &source, true, 1.0f);
    return 0;
}

// A black quad over the configured screen whose alpha is the fade factor, drawn with the depth test off. The states
// stay as they are left.
void Zelkor::RenderFade() {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (FadeFactor == 0.0f || !d3d)
        return;
    const float w = float(ZelkorGetScreenWidth()), h = float(ZelkorGetScreenHeight());
    const D3DCOLOR colour = D3DCOLOR(int32_t(FadeFactor * 255.0f)) << 24;
    const FadeVertex quad[4] = {{0.0f, h, 0.0f, 1.0f, colour},
                                {0.0f, 0.0f, 0.0f, 1.0f, colour},
                                {w, h, 0.0f, 1.0f, colour},
                                {w, 0.0f, 0.0f, 1.0f, colour}};
    ZHeadsUpDisplay::SetFlatStates(d3d);
    d3d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(FadeVertex));
}
