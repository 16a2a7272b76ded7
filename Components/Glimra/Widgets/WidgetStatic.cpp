// Static text: its element's sprite and text in the control's own format.
#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"

CWidgetStatic::CWidgetStatic(CWidgetDialog* dialog) : CWidgetControl(dialog) {
    m_Type = WIDGET_CONTROL_STATIC;
}

// A null pointer clears the text. The method always returns S_OK.
HRESULT CWidgetStatic::SetText(const char16_t* text) {
    m_strText = text ? text : u"";
    return S_OK;
}

void CWidgetStatic::Render(IDirect3DDevice9*, float) {
    if (!m_bVisible)
        return;
    const UINT state = m_bEnabled ? WIDGET_STATE_NORMAL : WIDGET_STATE_DISABLED;
    CWidgetElement* element = m_Elements[0].get();
    // SetCurrent sets the colours straight to the state instead of blending over frames. The
    // sprite is drawn before the text, inside the same box.
    element->TextureColor.SetCurrent(state);
    element->FontColor.SetCurrent(state);
    m_pDialog->DrawSprite(element, &m_rcBoundingBox);
    m_pDialog->DrawTextW(m_strText.c_str(), element, &m_rcBoundingBox, m_bShadow, -1, false, m_dwTextFormat);
}
