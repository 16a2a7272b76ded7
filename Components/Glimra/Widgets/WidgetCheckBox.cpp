// Check box: a box at the left end with its text beside it; press and release toggle the mark.
#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetRect.h"

#include "Platform/Win/User/WinUser.h"

CWidgetCheckBox::CWidgetCheckBox(CWidgetDialog* dialog) : CWidgetButton(dialog) {
    m_Type = WIDGET_CONTROL_CHECKBOX;
}

// The change event is sent even when the value stays the same; fromInput tells listeners whether
// the user caused it.
void CWidgetCheckBox::SetCheckedInternal(bool checked, bool fromInput) {
    m_bChecked = checked;
    m_pDialog->SendEvent(WIDGET_EVENT_CHECKBOX_CHANGED, fromInput, this);
}

void CWidgetCheckBox::OnClicked() {
    SetCheckedInternal(!m_bChecked, true);
}

bool CWidgetCheckBox::HandleMouse(UINT message, POINT point, WPARAM, LPARAM) {
    if (!m_bEnabled || !m_bVisible)
        return false;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        if (!ContainsPoint(point))
            return false;
        m_bPressed = true;
        CWidgetDialog::CaptureMouse();
        // Unlike a plain button, pressing a check box also asks the dialog for focus.
        if (!m_bHasFocus)
            m_pDialog->RequestFocus(this);
        return true;
    }
    if (message == WM_LBUTTONUP && m_bPressed) {
        m_bPressed = false;
        CWidgetDialog::ReleaseMouse();
        // The mark toggles only when the release happens inside the control.
        if (ContainsPoint(point))
            OnClicked();
        return true;
    }
    return false;
}

void CWidgetCheckBox::OnHotkey() {
    OnClicked();
}

BOOL CWidgetCheckBox::ContainsPoint(POINT point) {
    // The box rectangle is cut from the bounding box, so in practice this is the bounding-box
    // test.
    return (WidgetPointInRect(m_rcBoundingBox, point) || WidgetPointInRect(m_rcButton, point)) ? TRUE : FALSE;
}

void CWidgetCheckBox::UpdateRects() {
    CWidgetButton::UpdateRects();
    m_rcButton = m_rcBoundingBox;
    // The box is a square as wide as the control is tall; for a height of 20, the box is 20 wide
    // and the text starts 25 pixels from the left edge.
    m_rcButton.right = m_rcButton.left + WidgetRectHeight(m_rcButton);
    m_rcText = m_rcBoundingBox;
    m_rcText.left += static_cast<LONG>(1.25f * static_cast<float>(WidgetRectWidth(m_rcButton)));
}

void CWidgetCheckBox::Render(IDirect3DDevice9*, float elapsedTime) {
    const UINT state = DrawState(m_bPressed);
    // The pressed state uses rate 0 and every other state uses 0.8.
    const float rate = state == WIDGET_STATE_PRESSED ? 0.0f : 0.8f;

    CWidgetElement* box = m_Elements[0].get();
    box->TextureColor.Blend(state, elapsedTime, rate);
    box->FontColor.Blend(state, elapsedTime, rate);
    m_pDialog->DrawSprite(box, &m_rcButton);
    // The text is drawn with the box element's colours.
    m_pDialog->DrawTextW(m_strText.c_str(), box, &m_rcText, true);

    CWidgetElement* mark = m_Elements[1].get();
    // An unchecked mark still gets drawn, but blends toward the hidden state.
    mark->TextureColor.Blend(m_bChecked ? state : WIDGET_STATE_HIDDEN, elapsedTime, rate);
    m_pDialog->DrawSprite(mark, &m_rcButton);
}
