// Drawing of a toolkit dialog: render states, background gradient, caption, controls, and the sprite, text and
// rectangle primitives the controls draw with.
#include "Components/Glimra/Widgets/WidgetDialog.h"

#include "Components/Glimra/Dialogs/ZDxControl.h"
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Widgets/WidgetRect.h"
#include "Components/Glimra/Widgets/WidgetToolTips.h"

#include "Components/Glimra/Dialogs/ZDxDialog.h"

#include "Zelkor/api/ZelkorExports.h"

#include "Platform/D3DX9/D3DX9Math.h"

#include <string_view>
#include <vector>

namespace {

// Appended to the caption text while the dialog is minimized.
constexpr std::u16string_view kMinimizedSuffix = u" (Minimized)";

CWidgetResourceManager& Manager() {
    return GetWidgetResourceManager();
}

// Only equal edges count as empty.
bool IsEmpty(const RECT& rect) {
    return rect.left == rect.right || rect.top == rect.bottom;
}

// Blends by source alpha and takes colour from the vertices alone, with shaders and depth testing
// off, for the untextured gradient.
void SetDialogRenderStates(IDirect3DDevice9* device) {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
}

// Stage 0 multiplies texture by vertex colour in both colour and alpha, with linear filtering and
// no mipmaps, for sprites and text.
void SetTexturedStates(IDirect3DDevice9* device) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
}

} // namespace

// Each frame draws the gradient, then the caption and controls in sprite batches, then the
// tooltip. Device state is captured in the manager's state block first and applied again after, so
// states set here stay inside this call. A non-null controls list picks which controls are drawn
// and in what order; null draws all of this dialog's.
HRESULT CWidgetDialog::OnRender(float elapsedTime, const std::vector<CWidgetControl*>* controls) {
    // Raising the shared s_fTimeRefresh makes each dialog refresh once on its next render, since
    // each records the time after refreshing. This check runs even for hidden dialogs.
    if (m_fTimeLastRefresh < s_fTimeRefresh) {
        m_fTimeLastRefresh = FrameworkGetTime();
        Refresh();
    }
    if (!m_bVisible)
        return S_OK;
    IDirect3DDevice9* device = Manager().GetDevice();
    ID3DXSprite* sprite = Manager().GetSprite();
    // Without a device or sprite nothing is drawn and E_FAIL is returned.
    if (!device || !sprite)
        return E_FAIL;

    if (IDirect3DStateBlock9* stateBlock = Manager().GetStateBlock())
        stateBlock->Capture();
    SetDialogRenderStates(device);
    if (!m_bMinimized)
        DrawBackground(device);
    SetTexturedStates(device);
    const WidgetTextureNode* texture = GetTexture(0);
    // A null texture node leaves stage 0 unbound.
    device->SetTexture(0, texture ? texture->pTexture : nullptr);

    // Filled only when no list was passed.
    std::vector<CWidgetControl*> own;
    if (!controls) {
        for (auto& control : m_Controls)
            own.push_back(control.get());
        controls = &own;
    }
    // One sprite batch for the caption and the controls: their sprites and glyphs are drawn grouped by texture
    // where they do not overlap, a few draw calls for the whole dialog. The sprite keeps the dialog's blending.
    constexpr DWORD kBatchFlags = D3DXSPRITE_DONOTSAVESTATE | D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE;
    sprite->Begin(kBatchFlags);
    if (m_bCaption)
        DrawCaption();
    // A wrapper that draws a texture of its own (a video, a picture) ends the batch so far, draws, and starts the
    // next one: it lies over the controls before it in the list and under those after it.
    const auto drawControl = [&](CWidgetControl* control) {
        if (m_pZDxDialog) {
            ZDxControl* wrapper = control->GetZDxControl();
            if (wrapper->DrawsOwnTexture()) {
                sprite->End();
                wrapper->PreRender(elapsedTime);
                // The states and texture are set again, whatever PreRender left, so the next batch
                // starts like the first.
                SetTexturedStates(device);
                device->SetTexture(0, texture ? texture->pTexture : nullptr);
                sprite->Begin(kBatchFlags);
            }
        }
        control->Render(device, elapsedTime);
    };
    // When minimized, no control is drawn; the caption still is.
    if (!m_bMinimized) {
        for (CWidgetControl* control : *controls)
            if (control != s_pControlFocus)
                drawControl(control);
        // The focused control is drawn last so it lies over the others.
        if (Owns(s_pControlFocus))
            drawControl(s_pControlFocus);
    }
    sprite->End();

    // The tooltip is drawn after the device state is restored.
    if (IDirect3DStateBlock9* stateBlock = Manager().GetStateBlock())
        stateBlock->Apply();
    DrawToolTip();
    return S_OK;
}

// Only a visible hovered control gives a tooltip.
CWidgetControl* CWidgetDialog::GetToolTipControl() const {
    return m_pControlMouseOver && m_pControlMouseOver->GetVisible() ? m_pControlMouseOver : nullptr;
}

void CWidgetDialog::DrawToolTip() {
    const CWidgetControl* control = GetToolTipControl();
    // Only a dialog of the dialog layer has controls whose IDs lead to wrappers with string IDs.
    if (!m_pZDxDialog || !control)
        return;
    const ZDxControl* wrapper = control->GetZDxControl();
    // The tool tip goes where the control shows: its place in the dialog moved by the dialog's place on screen and
    // its caption, as the controls are drawn, so a dialog away from the screen's top left keeps it by its control.
    const int dy = m_bCaption ? m_nCaptionHeight : 0;
    // Nothing is drawn when there is no wrapper or no text for its ID.
    if (const char16_t* text = wrapper ? WidgetToolTipText(wrapper->GetID()) : nullptr)
        (void)ZelkorDrawToolTip(text, m_x + control->m_x, m_y + dy + control->m_y, int32_t(0x8F0000AFu),
                                int32_t(0xFFFFFFFFu));
}

// The fan spans m_x to m_x + m_width and m_y to m_y + m_height, with one colour per corner blended
// across. A 200 by 100 dialog at (10, 20) fills (10, 20) to (210, 120).
void CWidgetDialog::DrawBackground(IDirect3DDevice9* device) {
    const auto left = static_cast<float>(m_x);
    const auto top = static_cast<float>(m_y);
    const auto right = static_cast<float>(m_x + m_width);
    const auto bottom = static_cast<float>(m_y + m_height);
    const WidgetScreenVertex vertices[4] = {
        {left, top, 0.5f, 1.0f, m_colorTopLeft, 0.0f, 0.5f},
        {right, top, 0.5f, 1.0f, m_colorTopRight, 1.0f, 0.5f},
        {right, bottom, 0.5f, 1.0f, m_colorBottomRight, 1.0f, 1.0f},
        {left, bottom, 0.5f, 1.0f, m_colorBottomLeft, 0.0f, 1.0f},
    };
    device->SetFVF(kWidgetScreenVertexFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(WidgetScreenVertex));
}

// The bar is given at y -m_nCaptionHeight to 0 in client coordinates, and ToWindowRect moves it
// down by the caption height, so it lands at m_y. The text is cut short of kWidgetCaptionUnits and
// set 5 pixels in from the left.
void CWidgetDialog::DrawCaption() {
    RECT bar = WidgetRect(0, -m_nCaptionHeight, m_width, 0);
    DrawSprite(&m_CapElement, &bar);
    // The caption array is read up to its first null.
    std::u16string text(m_wszCaption.data());
    if (m_bMinimized)
        text += kMinimizedSuffix;
    if (text.size() >= kWidgetCaptionUnits)
        text.resize(kWidgetCaptionUnits - 1);
    bar.left += 5;
    DrawTextW(text.c_str(), &m_CapElement, &bar, true);
}

// Client coordinates sit below the caption: (5, 5) in a dialog at (100, 50) with a caption 20 high
// is (105, 75).
RECT CWidgetDialog::ToWindowRect(const RECT& rect) const {
    return WidgetOffsetRect(rect, m_x, m_y + (m_bCaption ? m_nCaptionHeight : 0));
}

// Edges move back half a pixel so Direct3D 9 pixel centres match the rect's pixels.
HRESULT CWidgetDialog::DrawRect(const RECT* rect, D3DCOLOR color) {
    if (!Manager().GetDevice() || !rect)
        return E_INVALIDARG;
    const RECT screen = ToWindowRect(*rect);
    const float left = static_cast<float>(screen.left) - 0.5f;
    const float top = static_cast<float>(screen.top) - 0.5f;
    const float right = static_cast<float>(screen.right) - 0.5f;
    const float bottom = static_cast<float>(screen.bottom) - 0.5f;
    const WidgetScreenVertex vertices[4] = {
        {left, top, 0.5f, 1.0f, color, 0.0f, 0.0f},
        {right, top, 0.5f, 1.0f, color, 0.0f, 0.0f},
        {right, bottom, 0.5f, 1.0f, color, 0.0f, 0.0f},
        {left, bottom, 0.5f, 1.0f, color, 0.0f, 0.0f},
    };
    DrawUntextured(D3DPT_TRIANGLEFAN, 2, vertices);
    return S_OK;
}

// Points get the dialog's position added but no caption height. Fewer than 2 points draw nothing,
// and n points give n - 1 segments.
HRESULT CWidgetDialog::DrawPolyLine(const POINT* points, UINT count, D3DCOLOR color) {
    if (!Manager().GetDevice() || !points)
        return E_INVALIDARG;
    if (count < 2)
        return S_OK;
    std::vector<WidgetScreenVertex> vertices;
    vertices.reserve(count);
    for (UINT i = 0; i < count; ++i)
        vertices.push_back({static_cast<float>(points[i].x + m_x), static_cast<float>(points[i].y + m_y), 0.5f, 1.0f,
                            color, 0.0f, 0.0f});
    DrawUntextured(D3DPT_LINESTRIP, count - 1, vertices.data());
    return S_OK;
}

// The sprite is flushed first so sprites batched before lie under these primitives. Afterwards the
// texture ops and the vertex declaration are put back so the batch can go on. The reference added
// by GetVertexDeclaration is released here.
void CWidgetDialog::DrawUntextured(D3DPRIMITIVETYPE type, UINT primitives, const WidgetScreenVertex* vertices) {
    IDirect3DDevice9* device = Manager().GetDevice();
    if (ID3DXSprite* sprite = Manager().GetSprite())
        sprite->Flush();
    IDirect3DVertexDeclaration9* declaration = nullptr;
    device->GetVertexDeclaration(&declaration);
    device->SetFVF(kWidgetScreenVertexFvf);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->DrawPrimitiveUP(type, primitives, vertices, sizeof(WidgetScreenVertex));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetVertexDeclaration(declaration);
    if (declaration)
        declaration->Release();
}

// The sprite transform scales the source rect up to the destination, so the position is divided by
// the scale to land at the right screen place after scaling. A 16-wide source in a 32-wide
// destination at x 100 gives scaleX 2 and position x 50. A fully transparent element draws nothing
// and returns S_OK.
HRESULT CWidgetDialog::DrawSprite(CWidgetElement* element, const RECT* destination) {
    // An empty destination (a hidden scroll-bar thumb) shows nothing and has no scale.
    if (element->TextureColor.Current.a == 0.0f || IsEmpty(element->rcTexture) || IsEmpty(*destination))
        return S_OK;
    const WidgetTextureNode* texture = GetTexture(element->iTexture);
    ID3DXSprite* sprite = Manager().GetSprite();
    if (!texture || !sprite)
        return E_FAIL;
    const RECT screen = ToWindowRect(*destination);
    const float scaleX =
        static_cast<float>(WidgetRectWidth(screen)) / static_cast<float>(WidgetRectWidth(element->rcTexture));
    const float scaleY =
        static_cast<float>(WidgetRectHeight(screen)) / static_cast<float>(WidgetRectHeight(element->rcTexture));
    D3DXMATRIX transform;
    D3DXMatrixScaling(&transform, scaleX, scaleY, 1.0f);
    sprite->SetTransform(&transform);
    const D3DXVECTOR3 position(static_cast<float>(screen.left) / scaleX, static_cast<float>(screen.top) / scaleY, 0.0f);
    return sprite->Draw(texture->pTexture, &element->rcTexture, nullptr, &position,
                        WidgetColorToArgb(element->TextureColor.Current));
}

// A format of 0xFFFFFFFF takes the element's own format. When scaled, the base screen font is
// used, the rect's corners go through ZDxDialog::ScreenToDialog, and drawing goes through a
// transform scaled by GetScreenScale. The shadow is drawn one pixel right and down, before the
// text.
HRESULT CWidgetDialog::DrawTextW(const char16_t* text, CWidgetElement* element, const RECT* destination, bool shadow,
                                 int count, bool scaled, DWORD format) {
    if (element->FontColor.Current.a == 0.0f)
        return S_OK;
    const WidgetFontNode* font = scaled ? GetBaseScreenFont(element->iFont) : GetFont(element->iFont);
    ID3DXSprite* sprite = Manager().GetSprite();
    if (!font || !font->pFont || !sprite)
        return E_FAIL;
    if (format == 0xFFFFFFFF)
        format = element->dwTextFormat;
    RECT screen = ToWindowRect(*destination);
    D3DXMATRIX transform;
    D3DXMatrixIdentity(&transform);
    if (scaled) {
        float scaleX = 1.0f, scaleY = 1.0f;
        ZDxDialog::GetScreenScale(scaleX, scaleY);
        int left = screen.left, top = screen.top, right = screen.right, bottom = screen.bottom;
        ZDxDialog::ScreenToDialog(left, top);
        ZDxDialog::ScreenToDialog(right, bottom);
        screen = WidgetRect(left, top, right, bottom);
        D3DXMatrixScaling(&transform, scaleX, scaleY, 1.0f);
    }
    sprite->SetTransform(&transform);
    if (shadow) {
        RECT shadowRect = WidgetOffsetRect(screen, 1, 1);
        font->pFont->DrawTextW(sprite, text, count, &shadowRect, format, element->dwShadowColor);
    }
    if (text && text[0] != 0)
        font->pFont->DrawTextW(sprite, text, count, &screen, format, WidgetColorToArgb(element->FontColor.Current));
    return S_OK;
}

// DT_CALCRECT makes the font measure only, resizing rect to fit the text without drawing, so no
// sprite or colour is used.
HRESULT CWidgetDialog::CalcTextRect(const char16_t* text, CWidgetElement* element, RECT* rect, int count) {
    const WidgetFontNode* font = GetFont(element->iFont);
    if (!font || !font->pFont)
        return E_FAIL;
    font->pFont->DrawTextW(nullptr, text, count, rect, element->dwTextFormat | DT_CALCRECT, 0);
    return S_OK;
}
