// What the frame draws over the 3-D view: the software pointer and the fade to black.
#include "Zelkor/core/engine/Zelkor.h"

#include "Zelkor/core/api/ZRenderExports.h"
#include "Zelkor/core/api/ZSpecialOptionSlots.h"
#include "Zelkor/core/engine/ZConfiguration.h"
#include "Zelkor/core/engine/ZGameState.h"
#include "Zelkor/core/engine/ZHeadsUpDisplay.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"

#include "Platform/Direct3D9/D3D9.h"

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

// The pointer is drawn as a sprite of the pointer atlas while it is shown: outside the editor, while drawing it is
// on, and while no special option waits for its target (or a menu is over the mission). The system's animated
// pointer takes its place for players whose profile asks for it, the mouse over the GUI shows it too, and the
// orders' pointer kind picks the row, once profiles, the GUI and the orders exist; until then it is the arrow.
int32_t Zelkor::RenderPointer() {
    const bool shown = ZGameState::Get() == GameMenuOverMission || !ZelkorGameIsSpecialOptionInitiated();
    if (!shown || ZGlobal::EditorMode || !DrawCursorFlag)
        return 0;
    const RECT cell = ZAniPointers::SoftwareCell(int32_t(PointerFrame), -1, PlayingStatus);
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
