// The base control's behaviour.
#include "Components/Glimra/Widgets/WidgetControl.h"
#include "Components/Glimra/Widgets/WidgetRect.h"

#include <algorithm>
#include <cassert>

namespace {

D3DCOLOR Grey(D3DCOLOR color) {
    // The grey is the average of red, green and blue, with alpha kept. For 0xFF306090, (48 + 96 +
    // 144) / 3 = 96 gives 0xFF606060.
    const DWORD level = (((color >> 16) & 0xFF) + ((color >> 8) & 0xFF) + (color & 0xFF)) / 3;
    return (color & 0xFF000000) | (level << 16) | (level << 8) | level;
}

DWORD Brighter(DWORD channel) {
    // The channel times 1.4 is truncated and capped at 255: 100 becomes 140, and 200 becomes 255.
    return std::min<DWORD>(static_cast<DWORD>(static_cast<double>(channel) * 1.4), 255);
}

D3DCOLOR Bright(D3DCOLOR color) {
    return (color & 0xFF000000) | (Brighter((color >> 16) & 0xFF) << 16) | (Brighter((color >> 8) & 0xFF) << 8) |
           Brighter(color & 0xFF);
}

} // namespace

CWidgetControl::CWidgetControl(CWidgetDialog* dialog) : m_pDialog(dialog) {}

CWidgetControl::~CWidgetControl() = default;

void CWidgetControl::Refresh() {
    // Clears the hover and focus flags and refreshes each element.
    m_bMouseOver = false;
    m_bHasFocus = false;
    for (auto& element : m_Elements)
        element->Refresh();
}

BOOL CWidgetControl::ContainsPoint(POINT point) {
    return WidgetPointInRect(m_rcBoundingBox, point) ? TRUE : FALSE;
}

// The hidden state's colour is left as it was; the focus, mouse-over and pressed states all get
// the same brightened colour.
void CWidgetControl::SetTextColor(D3DCOLOR color) {
    for (auto& element : m_Elements) {
        auto& states = element->FontColor.States;
        states[WIDGET_STATE_NORMAL] = color;
        states[WIDGET_STATE_DISABLED] = Grey(color);
        states[WIDGET_STATE_FOCUS] = Bright(color);
        states[WIDGET_STATE_MOUSEOVER] = Bright(color);
        states[WIDGET_STATE_PRESSED] = Bright(color);
    }
}

D3DCOLOR CWidgetControl::GetTextColor() {
    // Reads element 0 only; the assert guards the empty case only in debug builds.
    assert(!m_Elements.empty());
    return m_Elements[0]->FontColor.States[WIDGET_STATE_NORMAL];
}

void CWidgetControl::SetLocation(int x, int y) {
    m_x = x;
    m_y = y;
    // Every move or resize goes through the virtual UpdateRects, so derived layouts follow.
    UpdateRects();
}

void CWidgetControl::SetSize(int width, int height) {
    m_width = width;
    m_height = height;
    UpdateRects();
}

void CWidgetControl::SetTextFormat(DWORD format) {
    // Only the elements present now get the format; an element set later keeps the format it was
    // copied with.
    m_dwTextFormat = format;
    for (auto& element : m_Elements)
        element->dwTextFormat = format;
}

void CWidgetControl::SetShadowColor(D3DCOLOR color) {
    assert(!m_Elements.empty());
    m_Elements[0]->dwShadowColor = color;
}

D3DCOLOR CWidgetControl::GetShadowColor() {
    assert(!m_Elements.empty());
    return m_Elements[0]->dwShadowColor;
}

HRESULT CWidgetControl::SetElement(UINT index, const CWidgetElement* element) {
    if (!element)
        return E_INVALIDARG;
    // The list grows with default elements up to the index, so setting index 3 on an empty control
    // creates four.
    while (m_Elements.size() <= index)
        m_Elements.push_back(std::make_unique<CWidgetElement>());
    *m_Elements[index] = *element;
    return S_OK;
}

void CWidgetControl::UpdateRects() {
    m_rcBoundingBox = WidgetRect(m_x, m_y, m_x + m_width, m_y + m_height);
}

UINT CWidgetControl::DrawState(bool pressed) const {
    // The state priority is hidden, disabled, pressed, mouse-over, focus, then normal.
    if (!m_bVisible)
        return WIDGET_STATE_HIDDEN;
    if (!m_bEnabled)
        return WIDGET_STATE_DISABLED;
    if (pressed)
        return WIDGET_STATE_PRESSED;
    if (m_bMouseOver)
        return WIDGET_STATE_MOUSEOVER;
    return m_bHasFocus ? WIDGET_STATE_FOCUS : WIDGET_STATE_NORMAL;
}
