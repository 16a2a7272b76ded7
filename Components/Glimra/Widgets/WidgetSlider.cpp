// Slider: a track and a button whose position shows the value within the range.
#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetRect.h"

#include "Platform/Win/User/WinUser.h"

#include <algorithm>

CWidgetSlider::CWidgetSlider(CWidgetDialog* dialog) : CWidgetControl(dialog) {
    m_Type = WIDGET_CONTROL_SLIDER;
}

// The button is centred on the value, so at either end it reaches half its width outside the
// bounding box. It is tested separately for that reason.
BOOL CWidgetSlider::ContainsPoint(POINT point) {
    return (WidgetPointInRect(m_rcBoundingBox, point) || WidgetPointInRect(m_rcButton, point)) ? TRUE : FALSE;
}

// The button is a square of the box's height, centred on the box's left edge and then shifted by
// the value's pixel offset. Example: width 200, range 0 to 100, value 25 gives m_nButtonX 50. A
// height of 20 then puts the button at left+40 to left+60.
void CWidgetSlider::UpdateRects() {
    CWidgetControl::UpdateRects();
    m_rcButton = m_rcBoundingBox;
    m_rcButton.right = m_rcButton.left + WidgetRectHeight(m_rcButton);
    m_rcButton = WidgetOffsetRect(m_rcButton, -WidgetRectWidth(m_rcButton) / 2, 0);
    // An empty range keeps the button at the left end.
    m_nButtonX = m_nMax == m_nMin ? 0
                                  : static_cast<int>(static_cast<float>(m_nValue - m_nMin) *
                                                     static_cast<float>(WidgetRectWidth(m_rcBoundingBox)) /
                                                     static_cast<float>(m_nMax - m_nMin));
    m_rcButton = WidgetOffsetRect(m_rcButton, m_nButtonX, 0);
}

// The inverse of the button mapping, rounded by adding 0.5 before truncation. Example: width 200,
// range 0 to 100 and x = left+51 give 0.5 + 25.5, which is 26. The result is not clamped here;
// SetValueInternal clamps it.
int CWidgetSlider::ValueFromPos(int x) const {
    const float valuePerPixel =
        static_cast<float>(m_nMax - m_nMin) / static_cast<float>(WidgetRectWidth(m_rcBoundingBox));
    return static_cast<int>(0.5f + static_cast<float>(m_nMin) +
                            valuePerPixel * static_cast<float>(x - m_rcBoundingBox.left));
}

// An unchanged value sends no event and leaves the rectangles as they are. fromInput tells
// listeners whether the user caused the change.
void CWidgetSlider::SetValueInternal(int value, bool fromInput) {
    value = std::clamp(value, m_nMin, m_nMax);
    if (value == m_nValue)
        return;
    m_nValue = value;
    UpdateRects();
    m_pDialog->SendEvent(WIDGET_EVENT_SLIDER_VALUE_CHANGED, fromInput, this);
}

// Clamps the current value into the new range. An event goes out only if clamping changed the
// value.
void CWidgetSlider::SetRange(int min, int max) {
    m_nMin = min;
    m_nMax = max;
    SetValueInternal(m_nValue, false);
}

bool CWidgetSlider::HandleKeyboard(UINT message, WPARAM wParam, LPARAM) {
    if (!m_bEnabled || !m_bVisible || message != WM_KEYDOWN)
        return false;
    switch (wParam) {
    case VK_HOME:
        SetValueInternal(m_nMin, true);
        return true;
    case VK_END:
        SetValueInternal(m_nMax, true);
        return true;
    // Page Up and Page Down step by one unit, the same as the arrow keys.
    case VK_PRIOR:
    case VK_LEFT:
    case VK_UP:
        SetValueInternal(m_nValue - 1, true);
        return true;
    case VK_NEXT:
    case VK_RIGHT:
    case VK_DOWN:
        SetValueInternal(m_nValue + 1, true);
        return true;
    default:
        return false;
    }
}

bool CWidgetSlider::HandleMouse(UINT message, POINT point, WPARAM, LPARAM) {
    if (!m_bEnabled || !m_bVisible)
        return false;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (WidgetPointInRect(m_rcButton, point)) {
            m_bPressed = true;
            CWidgetDialog::CaptureMouse();
            m_nDragX = point.x;
            // The offset between the button and the press point is kept, so dragging moves the
            // value by the pointer's travel instead of jumping to it.
            m_nDragOffset = m_nButtonX - m_nDragX;
            if (!m_bHasFocus)
                m_pDialog->RequestFocus(this);
            return true;
        }
        if (WidgetPointInRect(m_rcBoundingBox, point)) {
            m_nDragX = point.x;
            m_nDragOffset = 0;
            m_bPressed = false;
            if (!m_bHasFocus)
                m_pDialog->RequestFocus(this);
            // One tenth of the range towards the point, summed in extended precision and truncated.
            const long double step = static_cast<long double>(m_nMax - m_nMin) * static_cast<long double>(0.1f);
            const int buttonPosition = m_rcBoundingBox.left + m_nButtonX;
            if (point.x > buttonPosition) {
                SetValueInternal(static_cast<int>(static_cast<long double>(m_nValue) + step), true);
                return true;
            }
            if (point.x < buttonPosition) {
                SetValueInternal(static_cast<int>(static_cast<long double>(m_nValue) - step), true);
                return true;
            }
        }
        return false;
    case WM_LBUTTONUP:
        if (!m_bPressed)
            return false;
        m_bPressed = false;
        CWidgetDialog::ReleaseMouse();
        // Ending a button drag always sends one more change event, even when the last move already
        // reported the same value.
        m_pDialog->SendEvent(WIDGET_EVENT_SLIDER_VALUE_CHANGED, true, this);
        return true;
    case WM_MOUSEMOVE:
        if (!m_bPressed)
            return false;
        SetValueInternal(ValueFromPos(m_x + point.x + m_nDragOffset), true);
        return true;
    default:
        return false;
    }
}

void CWidgetSlider::Render(IDirect3DDevice9*, float elapsedTime) {
    const UINT state = DrawState(m_bPressed);
    // A pressed slider passes 0 as the blend rate; every other state passes 0.8.
    const float rate = state == WIDGET_STATE_PRESSED ? 0.0f : 0.8f;

    CWidgetElement* track = m_Elements[0].get();
    track->TextureColor.Blend(state, elapsedTime, rate);
    m_pDialog->DrawSprite(track, &m_rcBoundingBox);
    CWidgetElement* button = m_Elements[1].get();
    button->TextureColor.Blend(state, elapsedTime, rate);
    m_pDialog->DrawSprite(button, &m_rcButton);
}
