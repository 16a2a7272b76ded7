// Two drawing services of a frame: the tooltip box beside the pointer, which the engine shows for the unit under
// the cursor and the GUI library for its controls, and the preview of one model in a screen rectangle.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/engine/ZHeadsUpDisplay.h"
#include "Zelkor/core/render/ZFontTable.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/core/nodes/ZNode.h"
#include "Zelkor/scene/world/ZCamera.h"

#include "Platform/Direct3D9/D3D9.h"

#include <cmath>

namespace {

constexpr float TooltipHeight = 12.0f;
constexpr uint32_t TooltipWeight = 700;
// The measured text grows by this much into the box around it.
constexpr float BoxScale = 1.23f;
// Centred across and down (DT_CENTER | DT_VCENTER).
constexpr uint32_t Centred = 5;
// The preview camera stands off the box centre by these multiples of the framing size.
constexpr float PreviewSize = 5.0f / 14.0f;
const ZVector3 PreviewOffset(1.0f, -2.5f, 3.5f);

int32_t Rounded(float value) {
    return int32_t(std::trunc(value + 0.5f));
}

} // namespace

// Without a device no font is made (the font table answers 0) and the handle stays -1 for a later try.
void Zelkor::CreateTooltipFont() {
    if (TooltipFont != -1)
        return;
    const int32_t font = ZelkorFontCreate(Rounded(GUIScale[1] * TooltipHeight), 0, TooltipWeight, 0, u"Verdana");
    if (font == 0)
        return;
    TooltipFont = font;
    RECT extent{};
    ZelkorFontGetTextExtents(TooltipFont, &extent, u"O");
    TooltipLineHeight = extent.bottom + 3;
}

int32_t Zelkor::DrawToolTip(const char16_t* text, int32_t x, int32_t y, int32_t fill, int32_t border) {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!d3d || !text)
        return 0;
    RECT box{};
    ZelkorFontGetTextExtents(TooltipFont, &box, text);
    for (LONG* v : {&box.left, &box.top, &box.right, &box.bottom})
        *v = Rounded(float(*v) * BoxScale);
    const int32_t dx = x + Rounded(float(uint32_t(CursorSize[0])) * GUIScale[0]);
    const int32_t dy = y + Rounded(float(uint32_t(CursorSize[1])) * GUIScale[1]);
    box.left += dx;
    box.right += dx;
    box.top += dy;
    box.bottom += dy;
    const int32_t width = ZelkorGetScreenWidth(), height = ZelkorGetScreenHeight();
    if (box.right > width) {
        box.left -= box.right - width;
        box.right = width;
    }
    if (box.left < 0) {
        box.right -= box.left;
        box.left = 0;
    }
    if (box.bottom > height) {
        box.top -= box.bottom - height;
        box.bottom = height;
    }
    if (box.top < 0) {
        box.bottom -= box.top;
        box.top = 0;
    }
    ZHeadsUpDisplay::SetFlatStates(d3d);
    ZHeadsUpDisplay::DrawFramedBox(d3d, box, uint32_t(fill), uint32_t(border));
    ZelkorFontDrawText(TooltipFont, text, Centred, D3DCOLOR(border), &box, -1);
    d3d->SetRenderState(D3DRS_ZENABLE, TRUE);
    return 0;
}

// Only a node bounded by a box is framed; any other is not drawn.
int32_t Zelkor::RenderModelInRect(ZRect* rect, ZNode* node) {
    ZRenderDevice* device = Global ? Global->RenderDevice : nullptr;
    const auto* box = node ? dynamic_cast<const ZBoundAABB*>(node->GetBoundingVolume()) : nullptr;
    if (!rect || !device || !box)
        return 0;
    uint32_t x = 0, y = 0, width = 0, height = 0;
    device->GetViewport(&x, &y, &width, &height);
    const ZVector3 min = box->CornerMin(true), max = box->CornerMax(true);
    const ZVector3 d = max - min;
    const float size = d.Length() * PreviewSize;
    const ZVector3 centre = min + d * 0.5f;

    ZCamera* saved = Global->Camera;
    ZCamera preview;
    preview.SetLookAt(centre);
    preview.SetPosition(centre + PreviewOffset * size);
    Global->Camera = &preview;
    device->SetViewTransform(&preview);
    device->SetViewport(uint32_t(rect->left), uint32_t(rect->top), uint32_t(rect->right - rect->left),
                        uint32_t(rect->bottom - rect->top));
    if (Global->RenderDriver)
        Global->RenderDriver->Clear(false, ZColorRGB(0.0f, 0.0f, 0.0f));
    node->Render(device, nullptr);
    Global->Camera = saved;
    if (saved)
        device->SetViewTransform(saved);
    device->SetViewport(x, y, width, height);
    return 0;
}
