// Push button: Space or a left click inside reports a click on release.
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetRect.h"

#include "Platform/Win/User/WinUser.h"

namespace {

// A button of a disabled dialog of the engine's menus shows neither the pointer nor the focus.
bool InDisabledDialog(const CWidgetControl& control) {
    // The cast gives null when the owning dialog is not one of the engine's menu dialogs, and such
    // buttons keep their pointer and focus looks.
    const auto* owner = dynamic_cast<const ZGUIDialog*>(control.m_pDialog->GetZDxDialog());
    return owner && !owner->IsEnabled();
}

} // namespace

CWidgetButton::CWidgetButton(CWidgetDialog* dialog) : CWidgetStatic(dialog) {
    m_Type = WIDGET_CONTROL_BUTTON;
}

bool CWidgetButton::HandleKeyboard(UINT message, WPARAM wParam, LPARAM) {
    // Only Space is handled, and only by an enabled, visible button; every other key passes on.
    if (!m_bEnabled || !m_bVisible || wParam != VK_SPACE)
        return false;
    // Key down only arms the button; the click comes on key up.
    if (message == WM_KEYDOWN) {
        m_bPressed = true;
        return true;
    }
    if (message == WM_KEYUP) {
        // A key up with no matching key down on this button is consumed but does not click.
        if (m_bPressed) {
            m_bPressed = false;
            OnClicked();
        }
        return true;
    }
    // Other messages carrying Space, such as character messages, are not consumed.
    return false;
}

bool CWidgetButton::HandleMouse(UINT message, POINT point, WPARAM, LPARAM) {
    if (!m_bEnabled || !m_bVisible)
        return false;
    // A double click counts as a press, and capturing the mouse lets the release reach this button
    // even when the pointer has left it.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        if (!ContainsPoint(point))
            return false;
        m_bPressed = true;
        CWidgetDialog::CaptureMouse();
        return true;
    }
    // Any release ends the press, but the click is reported only when the pointer is still inside,
    // so dragging off cancels it.
    if (message == WM_LBUTTONUP && m_bPressed) {
        m_bPressed = false;
        CWidgetDialog::ReleaseMouse();
        if (!m_pDialog->IsKeyboardInputEnabled())
            CWidgetDialog::ClearFocus();
        if (ContainsPoint(point))
            m_pDialog->SendEvent(WIDGET_EVENT_BUTTON_CLICKED, true, this);
        return true;
    }
    return false;
}

void CWidgetButton::OnClicked() {
    m_pDialog->SendEvent(WIDGET_EVENT_BUTTON_CLICKED, true, this);
}

void CWidgetButton::OnHotkey() {
    m_pDialog->SendEvent(WIDGET_EVENT_BUTTON_CLICKED, true, this);
}

void CWidgetButton::Render(IDirect3DDevice9*, float elapsedTime) {
    // A press, including one made with Space, is dropped at the next render whenever the pointer
    // is not over the button.
    if (!m_bMouseOver)
        m_bPressed = false;
    if (!m_bVisible)
        return;
    LONG offset = 0;
    UINT state = WIDGET_STATE_NORMAL;
    if (!m_bEnabled) {
        state = WIDGET_STATE_DISABLED;
    } else if (m_bPressed) {
        state = WIDGET_STATE_PRESSED;
    } else if (m_bMouseOver) {
        state = WIDGET_STATE_MOUSEOVER;
        // A hovered button's text is drawn one pixel up and to the left; its sprites stay in the
        // unshifted box.
        offset = -1;
    } else if (m_bHasFocus) {
        state = WIDGET_STATE_FOCUS;
    }
    if ((state == WIDGET_STATE_MOUSEOVER || state == WIDGET_STATE_FOCUS) && InDisabledDialog(*this))
        state = WIDGET_STATE_NORMAL;
    const float rate = state == WIDGET_STATE_PRESSED ? 0.0f : 0.4f;
    const RECT window = WidgetOffsetRect(m_rcBoundingBox, offset, offset);
    // Needs at least two elements: layers 0 and 1 are both drawn over the full bounding box.
    for (UINT layer = 0; layer < 2; ++layer) {
        CWidgetElement* element = m_Elements[layer].get();
        element->TextureColor.Blend(state, elapsedTime, rate);
        element->FontColor.Blend(state, elapsedTime, rate);
        m_pDialog->DrawSprite(element, &m_rcBoundingBox);
    }
    CWidgetElement* fill = m_Elements[1].get();
    // The text uses element 1's colours and text format inside the shifted rectangle.
    m_pDialog->DrawTextW(m_strText.c_str(), fill, &window, false, -1, false, fill->dwTextFormat);
}
