// The dialog's drawing: layout in pixels, the background, the toolkit dialog's drawing in priority order, textured
// rectangles for the picture controls, and the device events.
#include "Components/Glimra/Dialogs/ZDxDialog.h"

#include "Components/Glimra/Widgets/WidgetDialog.h"

#include "Platform/D3DX9/D3DX9Tex.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A pre-transformed vertex matching kTexturedVertexFvf's layout: x and y in screen pixels, rhw 1,
// then the texture coordinates.
struct TexturedVertex {
    float x, y, z, rhw;
    float u, v;
};
constexpr DWORD kTexturedVertexFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

// Texture colour as is, its alpha times the diffuse alpha, blended over the target, with lighting,
// culling and depth off.
void SetDrawTextureStates(IDirect3DDevice9* device) {
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
}

// The text goes in as a %s argument, so a percent sign in it prints literally.
void LogError(const char16_t* text) {
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"%s", text);
}

} // namespace

// Works on copies, so the stored rectangle keeps its values for the next conversion.
void ZDxDialog::UpdateLayout() {
    int x = m_X, y = m_Y, width = m_Width, height = m_Height;
    DialogRectToScreen(x, y, width, height);
    m_pWidgetDialog->SetLocation(x, y);
    m_pWidgetDialog->SetSize(width, height);
    for (const auto& control : m_Controls)
        control->Update();
}

HRESULT ZDxDialog::OnRender(float elapsedTime) {
    UpdateLayout();
    // Highest priority first; stable_sort keeps earlier order among equals, so priorities 2, 5, 2
    // become 5, 2, 2 with the two 2s in their old order.
    std::stable_sort(m_Controls.begin(), m_Controls.end(),
                     [](const auto& a, const auto& b) { return a->GetPriority() > b->GetPriority(); });
    // Only controls with a toolkit control are handed to the toolkit dialog's drawing.
    std::vector<CWidgetControl*> widgets;
    for (const auto& control : m_Controls)
        if (CWidgetControl* widget = control->GetWidgetControl())
            widgets.push_back(widget);
    // The background, toolkit texture 1, is stretched whole over the dialog before the toolkit
    // draws; m_bRendering is still false, so DrawTexture saves and restores states around it.
    if (m_nBackgroundTextureIndex != -1) {
        const WidgetTextureNode* background = m_pWidgetDialog->GetTexture(1);
        if (background && background->pTexture) {
            D3DSURFACE_DESC desc{};
            if (SUCCEEDED(background->pTexture->GetLevelDesc(0, &desc)))
                DrawTexture(background->pTexture, 0, 0, static_cast<int>(desc.Width), static_cast<int>(desc.Height),
                            m_X, m_Y, m_Width, m_Height);
        }
    }
    // While set, DrawTexture calls made during the toolkit's drawing use the toolkit's states
    // instead of capturing and restoring their own.
    m_bRendering = true;
    // An exception is logged instead of escaping; m_bRendering is cleared either way and S_OK
    // returned.
    try {
        (void)m_pWidgetDialog->OnRender(elapsedTime, &widgets);
    } catch (...) {
        LogError(u"Crash in ZDxDialog::OnRender()");
    }
    m_bRendering = false;
    return S_OK;
}

void ZDxDialog::DrawTexture(IDirect3DTexture9* texture, int dx, int dy, int dw, int dh) {
    D3DSURFACE_DESC desc{};
    if (!texture || FAILED(texture->GetLevelDesc(0, &desc)))
        return;
    DrawTexture(texture, 0, 0, static_cast<int>(desc.Width), static_cast<int>(desc.Height), dx, dy, dw, dh);
}

// The source is in texels of level 0, divided to 0..1 coordinates; a negative size mirrors. On a
// 256-wide texture, sx 64 and sw -64 give left 0.25 and right 0.5, then swapped. The int64_t cast
// keeps std::abs from overflowing on INT_MIN.
void ZDxDialog::DrawTexture(IDirect3DTexture9* texture, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
                            int dh) {
    D3DSURFACE_DESC desc{};
    if (!m_pDevice || !texture || FAILED(texture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0)
        return;
    // The destination is in dialog coordinates and becomes pixels as in the layout.
    DialogRectToScreen(dx, dy, dw, dh);
    const auto width = static_cast<float>(desc.Width);
    const auto height = static_cast<float>(desc.Height);
    float left = static_cast<float>(sx) / width;
    float right = (static_cast<float>(sx) + static_cast<float>(std::abs(int64_t(sw)))) / width;
    float top = static_cast<float>(sy) / height;
    float bottom = (static_cast<float>(sy) + static_cast<float>(std::abs(int64_t(sh)))) / height;
    if (sw < 0)
        std::swap(left, right);
    if (sh < 0)
        std::swap(top, bottom);
    const auto x0 = static_cast<float>(dx), y0 = static_cast<float>(dy);
    const float x1 = x0 + static_cast<float>(dw), y1 = y0 + static_cast<float>(dh);
    // Top-left, top-right, bottom-left, bottom-right: the order a two-triangle strip needs to
    // cover the rectangle.
    const TexturedVertex vertices[4] = {
        {x0, y0, 0.0f, 1.0f, left, top},
        {x1, y0, 0.0f, 1.0f, right, top},
        {x0, y1, 0.0f, 1.0f, left, bottom},
        {x1, y1, 0.0f, 1.0f, right, bottom},
    };
    // Outside the dialog's own drawing the device's states are put back afterwards. A dialog that has seen no
    // device reset yet makes its state block here, so that its depth test off never reaches the next frame's scene.
    const bool ownStates = !m_bRendering;
    if (ownStates) {
        // An existing block is refreshed with the current states; a new one holds them from its
        // creation.
        if (m_pStateBlock)
            m_pStateBlock->Capture();
        else if (FAILED(m_pDevice->CreateStateBlock(D3DSBT_ALL, &m_pStateBlock))) {
            m_pStateBlock = nullptr;
            LogError(u"ZDxDialog::DrawTexture: no state block, the device's states stay as the picture sets them");
        }
        SetDrawTextureStates(m_pDevice);
    }
    m_pDevice->SetTexture(0, texture);
    m_pDevice->SetVertexShader(nullptr);
    m_pDevice->SetPixelShader(nullptr);
    m_pDevice->SetFVF(kTexturedVertexFvf);
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(TexturedVertex));
    if (ownStates && m_pStateBlock)
        m_pStateBlock->Apply();
    // Done after any restore, so the texture is unbound and blending on whatever the block put
    // back.
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
}

// Encodes the skin, toolkit texture 0, as a DIB in memory; false with no buffer, skin texture or
// successful save.
bool ZDxDialog::GetDIB(ID3DXBuffer** buffer) {
    const WidgetTextureNode* skin = m_pWidgetDialog->GetTexture(0);
    return buffer && skin && skin->pTexture &&
           SUCCEEDED(D3DXSaveTextureToFileInMemory(buffer, D3DXIFF_DIB, skin->pTexture, nullptr));
}

HRESULT ZDxDialog::OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) {
    m_pDevice = device;
    for (const auto& control : m_Controls)
        (void)control->OnCreateDevice(device, backBuffer);
    return S_OK;
}

HRESULT ZDxDialog::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) {
    for (const auto& control : m_Controls)
        (void)control->OnResetDevice(device, backBuffer);
    // D3D9 needs state blocks released before a reset, so an old block is dropped and a new one
    // made; on failure DrawTexture makes one later.
    if (m_pStateBlock) {
        m_pStateBlock->Release();
        m_pStateBlock = nullptr;
    }
    if (device && FAILED(device->CreateStateBlock(D3DSBT_ALL, &m_pStateBlock)))
        m_pStateBlock = nullptr;
    return S_OK;
}

void ZDxDialog::OnLostDevice() {
    for (const auto& control : m_Controls)
        control->OnLostDevice();
    if (m_pStateBlock) {
        m_pStateBlock->Release();
        m_pStateBlock = nullptr;
    }
}

void ZDxDialog::OnDestroyDevice() {
    // With the device cleared, DrawTexture draws nothing until OnCreateDevice runs again.
    m_pDevice = nullptr;
    for (const auto& control : m_Controls)
        control->OnDestroyDevice();
}
