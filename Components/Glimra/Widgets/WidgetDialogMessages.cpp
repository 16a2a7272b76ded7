// Routing of window messages: caption drag, the focus control, hot keys, focus keys and the control under the
// pointer.
#include "Components/Glimra/Widgets/WidgetDialog.h"

#include "Platform/Win/User/WinUser.h"

namespace {

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_XBUTTONDBLCLK;
}

bool IsEditBox(const CWidgetControl* control) {
    return control->GetType() == WIDGET_CONTROL_EDITBOX || control->GetType() == WIDGET_CONTROL_IMEEDITBOX;
}

POINT PointOf(LPARAM lParam) {
    // Each word of lParam is cast to int16_t so points left of or above the window come out
    // negative; 0xFFFB gives -5.
    return POINT{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}

} // namespace

// A message goes to the caption, then to the enabled focused control, then to the key or mouse
// handler; true means it was used. A hidden dialog takes nothing. A minimized one takes only
// caption clicks.
bool CWidgetDialog::MsgProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_bVisible)
        return false;
    if (m_bCaption && HandleCaptionMessage(message, lParam))
        return true;
    if (m_bMinimized)
        return false;

    // Only a focused control owned by this dialog sees messages first. A control focused in
    // another dialog is left to that dialog.
    CWidgetControl* focus = Owns(s_pControlFocus) && s_pControlFocus->GetEnabled() ? s_pControlFocus : nullptr;
    if (focus && focus->MsgProc(message, wParam, lParam))
        return true;

    // Activation changes are passed on as focus in or out but not taken, so other handlers see
    // them too.
    if (message == WM_ACTIVATEAPP) {
        if (focus) {
            if (wParam)
                focus->OnFocusIn();
            else
                focus->OnFocusOut();
        }
        return false;
    }
    if (IsKeyMessage(message))
        return HandleKeyMessage(message, wParam, lParam);
    if (IsMouseMessage(message))
        return HandleMouseMessage(message, wParam, lParam);
    return false;
}

// The caption spans m_y to m_y + m_nCaptionHeight in window coordinates: a dialog at y 100 with a
// caption 20 high takes clicks at y 100 to 119. A press there starts a drag with capture. A
// release there that ends a drag toggles minimized.
bool CWidgetDialog::HandleCaptionMessage(UINT message, LPARAM lParam) {
    if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK && message != WM_LBUTTONUP)
        return false;
    const POINT point = PointOf(lParam);
    const bool inCaption =
        point.x >= m_x && point.x < m_x + m_width && point.y >= m_y && point.y < m_y + m_nCaptionHeight;
    if (!inCaption)
        return false;
    if (message != WM_LBUTTONUP) {
        s_bDrag = true;
        CaptureMouse();
        return true;
    }
    if (!s_bDrag)
        return false;
    ReleaseMouse();
    s_bDrag = false;
    m_bMinimized = !m_bMinimized;
    return true;
}

// The focused control gets each key first, and only key-downs go further. Hot keys are skipped
// while an edit box has focus, so typing a letter there does not fire a hot key.
bool CWidgetDialog::HandleKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    CWidgetControl* focus = Owns(s_pControlFocus) && s_pControlFocus->GetEnabled() ? s_pControlFocus : nullptr;
    if (focus && focus->HandleKeyboard(message, wParam, lParam))
        return true;
    if (message != WM_KEYDOWN)
        return false;
    if (!s_pControlFocus || !IsEditBox(s_pControlFocus)) {
        for (auto& control : m_Controls) {
            if (control->GetHotkey() == wParam) {
                control->OnHotkey();
                return true;
            }
        }
    }
    if (!m_bKeyboardInput)
        return false;
    // Arrows move focus only once some control has it. Tab with no focus starts at the default
    // control. Tab with Shift held (the high bit of GetKeyState) cycles backward.
    switch (wParam) {
    case VK_RIGHT:
    case VK_DOWN:
        if (!s_pControlFocus)
            return false;
        OnCycleFocus(true);
        return true;
    case VK_LEFT:
    case VK_UP:
        if (!s_pControlFocus)
            return false;
        OnCycleFocus(false);
        return true;
    case VK_TAB:
        if (!s_pControlFocus)
            FocusDefaultControl();
        else
            OnCycleFocus((GetKeyState(VK_SHIFT) & 0x8000) == 0);
        return true;
    default:
        return false;
    }
}

// Points are moved into the client area below the caption. With the dialog at (100, 50) and a
// caption 20 high, (110, 75) becomes (10, 5).
bool CWidgetDialog::HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_bMouseInput)
        return false;
    POINT point = PointOf(lParam);
    point.x -= m_x;
    point.y -= m_y;
    if (m_bCaption)
        point.y -= m_nCaptionHeight;
    // A press comes where the pointer is, also when no move came before it (a dialog shown under a pointer at rest):
    // the control under it is the one the pointer is over, which a button needs to keep its press until the release.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
        OnMouseMove(point);

    // The focused control sees the message before the control under the pointer, so it keeps
    // getting moves made elsewhere.
    CWidgetControl* focus = Owns(s_pControlFocus) && s_pControlFocus->GetEnabled() ? s_pControlFocus : nullptr;
    if (focus && focus->HandleMouse(message, point, wParam, lParam))
        return true;

    CWidgetControl* control = GetControlAtPoint(point);
    if (control && control->GetEnabled()) {
        if (control->HandleMouse(message, point, wParam, lParam))
            return true;
    } else if (message == WM_LBUTTONDOWN && Owns(s_pControlFocus)) {
        s_pControlFocus->OnFocusOut();
        s_pControlFocus = nullptr;
    }
    // Hover changes only on moves that no control took.
    if (message == WM_MOUSEMOVE)
        OnMouseMove(point);
    return false;
}

// Leave and enter are sent only when the control under the point changes. Null means the pointer
// is over no control.
void CWidgetDialog::OnMouseMove(POINT point) {
    CWidgetControl* control = GetControlAtPoint(point);
    if (control == m_pControlMouseOver)
        return;
    if (m_pControlMouseOver)
        m_pControlMouseOver->OnMouseLeave();
    m_pControlMouseOver = control;
    if (control)
        control->OnMouseEnter();
}

void CWidgetDialog::OnPointerLeft() {
    if (m_pControlMouseOver)
        m_pControlMouseOver->OnMouseLeave();
    m_pControlMouseOver = nullptr;
}

// Pressed and hovered are cleared without OnMouseLeave, so the next move sends OnMouseEnter to
// whatever control is then under the pointer.
void CWidgetDialog::OnMouseUp(POINT) {
    s_pControlPressed = nullptr;
    m_pControlMouseOver = nullptr;
}
