// The control wrapper's geometry, events, hierarchy, hit tests and toolkit control access.
#include "Components/Glimra/Dialogs/ZDxControl.h"

#include "Components/Glimra/Dialogs/ZDxDialog.h"
#include "Components/Glimra/Widgets/WidgetControl.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"

#include <algorithm>
#include <cassert>

ZDxControl::ZDxControl(ZDxDialog* dialog, const char16_t* id)
    : m_pDialog(dialog), m_ID(id), m_pWidgetDialog(dialog->GetWidgetDialog()) {
    // MakeLower folds only 'A' to 'Z', so the ID is stored with those letters in lower case.
    m_ID.MakeLower();
}

ZDxControl::~ZDxControl() {
    if (m_pWidgetControl)
        m_pWidgetDialog->RemoveControl(WidgetID());
    SetParent(nullptr);
    for (ZDxControl* child : m_Children)
        child->m_pParent = nullptr;
}

void ZDxControl::SendEvent(uint32_t event, int64_t value) {
    // Events go to the dialog. Handlers set with SetEventHandler run only through DispatchEvent.
    m_pDialog->OnEvent(event, this, value);
}

void ZDxControl::SetEventHandler(uint32_t event, ZDxEventHandler handler) {
    assert(event < kZDxEventSlots);
    m_Handlers[event] = handler;
}

void ZDxControl::DispatchEvent(uint32_t event, int64_t value) {
    // Out-of-range events and empty slots are ignored here, whereas SetEventHandler asserts on a
    // bad slot.
    if (event < kZDxEventSlots && m_Handlers[event])
        m_Handlers[event](value);
}

void ZDxControl::SetLocation(int x, int y) {
    m_X = x;
    m_Y = y;
    SendEvent(ZDX_EVENT_CONTROL_MOVED, 0);
}

void ZDxControl::SetSize(int width, int height) {
    // The size is clamped up to the minimum: with a minimum of 50×50, SetSize(30, 80) gives 50×80.
    // SetMinSize alone does not change the current size.
    m_Width = std::max(width, m_MinWidth);
    m_Height = std::max(height, m_MinHeight);
    SendEvent(ZDX_EVENT_CONTROL_RESIZED, 0);
}

void ZDxControl::GetLocation(int& x, int& y) const {
    x = m_X;
    y = m_Y;
}

void ZDxControl::GetSize(int& width, int& height) const {
    width = m_Width;
    height = m_Height;
}

void ZDxControl::SetMinSize(int width, int height) {
    m_MinWidth = width;
    m_MinHeight = height;
}

void ZDxControl::GetMinSize(int& width, int& height) const {
    width = m_MinWidth;
    height = m_MinHeight;
}

void ZDxControl::GetAbsoluteLocation(int& x, int& y) const {
    x = m_X;
    y = m_Y;
    // Offsets are added up the parent chain: a child at (5,5) in a parent at (10,20) ends up at
    // (15,25).
    for (const ZDxControl* parent = m_pParent; parent; parent = parent->m_pParent) {
        x += parent->m_X;
        y += parent->m_Y;
    }
}

void ZDxControl::GetAbsoluteScreenLocation(int& x, int& y) const {
    GetAbsoluteLocation(x, y);
    ZDxDialog::DialogToScreen(x, y);
}

void ZDxControl::GetScreenSize(int& width, int& height) const {
    int x = 0, y = 0;
    GetAbsoluteLocation(x, y);
    width = m_Width;
    height = m_Height;
    // Both the position and the size go in, because the conversion works on the whole rectangle.
    ZDxDialog::DialogRectToScreen(x, y, width, height);
}

void ZDxControl::SetPriority(int32_t priority) {
    m_Priority = priority;
    SendEvent(ZDX_EVENT_PRIORITY_CHANGED, priority);
}

void ZDxControl::MoveToBack() {
    m_pDialog->MoveToBack(this);
}

void ZDxControl::MoveToFront() {
    m_pDialog->MoveToFront(this);
}

void ZDxControl::SetVisible(bool visible) {
    if (m_pWidgetControl)
        m_pWidgetControl->SetVisible(visible);
    // The flag is kept even without a toolkit control.
    m_bVisible = visible;
}

void ZDxControl::SetTextColor(D3DCOLOR color) {
    if (m_pWidgetControl)
        m_pWidgetControl->SetTextColor(color);
}

D3DCOLOR ZDxControl::GetTextColor() const {
    // Without a toolkit control or any element, the colour reads as 0.
    return m_pWidgetControl && m_pWidgetControl->GetElementCount() > 0 ? m_pWidgetControl->GetTextColor() : 0;
}

void ZDxControl::SetShadowColor(D3DCOLOR color) {
    if (m_pWidgetControl && m_pWidgetControl->GetElementCount() > 0)
        m_pWidgetControl->SetShadowColor(color);
}

D3DCOLOR ZDxControl::GetShadowColor() const {
    return m_pWidgetControl && m_pWidgetControl->GetElementCount() > 0 ? m_pWidgetControl->GetShadowColor() : 0;
}

void ZDxControl::SetShadow(bool shadow) {
    if (m_pWidgetControl)
        m_pWidgetControl->SetShadow(shadow);
}

bool ZDxControl::GetShadow() const {
    return m_pWidgetControl && m_pWidgetControl->GetShadow();
}

void ZDxControl::SetTextFormat(DWORD format) {
    if (m_pWidgetControl)
        m_pWidgetControl->SetTextFormat(format);
}

DWORD ZDxControl::GetTextFormat() const {
    return m_pWidgetControl ? m_pWidgetControl->GetTextFormat() : 0;
}

void ZDxControl::SetParent(ZDxControl* parent) {
    // The control is taken out of its old parent's list before being added to the new one. Setting
    // the same parent again therefore moves it to the end of the list instead of adding it twice.
    if (m_pParent) {
        auto& siblings = m_pParent->m_Children;
        if (const auto found = std::find(siblings.begin(), siblings.end(), this); found != siblings.end())
            siblings.erase(found);
    }
    m_pParent = parent;
    if (parent)
        parent->m_Children.push_back(this);
}

bool ZDxControl::HitTest(int x, int y) {
    int ax = 0, ay = 0;
    GetAbsoluteLocation(ax, ay);
    // The right and bottom edges lie outside the control. The 64-bit sums stop position plus size
    // from overflowing.
    return ax <= x && int64_t(x) < int64_t(ax) + m_Width && ay <= y && int64_t(y) < int64_t(ay) + m_Height;
}

int32_t ZDxControl::HitTestEx(int x, int y, int tolerance) {
    if (!HitTest(x, y))
        return HTR_NONE;
    int ax = 0, ay = 0;
    GetAbsoluteLocation(ax, ay);
    // With the left edge at 10, a width of 20 and a tolerance of 2, x = 29 gets HTR_RIGHT (band 28
    // to 31) and x = 11 gets HTR_LEFT (band 8 to 12). Only the parts of the bands inside the
    // control can match, because HitTest has already passed.
    const int64_t px = x, py = y, t = tolerance;
    const int64_t right = int64_t(ax) + m_Width, bottom = int64_t(ay) + m_Height;
    int32_t type = HTR_INSIDE;
    if (ax - t <= px && px <= ax + t)
        type |= HTR_LEFT;
    if (right - t <= px && px < right + t)
        type |= HTR_RIGHT;
    if (ay - t <= py && py <= ay + t)
        type |= HTR_TOP;
    if (bottom - t <= py && py < bottom + t)
        type |= HTR_BOTTOM;
    return type;
}

ZDxControl* ZDxControl::HitTestRecEx(int x, int y, int tolerance, int32_t& hitType) {
    // The search is depth-first: children are tested in list order before the control itself, and
    // the first child hit wins even outside this control's bounds. hitType ends as the result for
    // the control returned, or HTR_NONE when the result is null.
    for (ZDxControl* child : m_Children)
        if (ZDxControl* hit = child->HitTestRecEx(x, y, tolerance, hitType))
            return hit;
    hitType = HitTestEx(x, y, tolerance);
    return hitType != HTR_NONE ? this : nullptr;
}

void ZDxControl::Update() {
    if (!m_pWidgetControl)
        return;
    int x = 0, y = 0;
    // Dialog coordinates are converted to screen coordinates before they go to the toolkit
    // control.
    GetAbsoluteScreenLocation(x, y);
    int width = 0, height = 0;
    GetScreenSize(width, height);
    m_pWidgetControl->SetLocation(x, y);
    m_pWidgetControl->SetSize(width, height);
}

int32_t ZDxControl::GetElementCount() {
    return m_pWidgetControl ? static_cast<int32_t>(m_pWidgetControl->GetElementCount()) : 0;
}

CWidgetElement* ZDxControl::GetWidgetElement(int index) {
    return m_pWidgetControl ? m_pWidgetControl->GetElement(static_cast<UINT>(index)) : nullptr;
}

RECT ZDxControl::GetElementTextureRect(int index) {
    const CWidgetElement* element = GetWidgetElement(index);
    // An element whose iTexture is UINT32_MAX reads as an all-zero rectangle.
    if (!element || element->iTexture == UINT32_MAX)
        return RECT{};
    return element->rcTexture;
}

void ZDxControl::SetElementTextureRect(int index, const RECT& rect) {
    CWidgetElement* element = GetWidgetElement(index);
    if (!element)
        return;
    element->rcTexture = rect;
    SendEvent(ZDX_EVENT_ELEMENT_RECT_CHANGED, index);
}

int32_t ZDxControl::GetElementFontIndex(int index) {
    const CWidgetElement* element = GetWidgetElement(index);
    return element ? static_cast<int32_t>(element->iFont) : 0;
}

void ZDxControl::SetElementFontIndex(int index, int32_t fontIndex) {
    if (CWidgetElement* element = GetWidgetElement(index))
        element->iFont = static_cast<uint32_t>(fontIndex);
}

void ZDxControl::OnMouseEnter() {
    SendEvent(ZDX_EVENT_MOUSE_ENTER, m_Data);
}

void ZDxControl::OnMouseLeave() {
    SendEvent(ZDX_EVENT_MOUSE_LEAVE, m_Data);
}

void ZDxControl::Copy(ZDxControl* source) {
    // Position and size are set directly, but the same move and resize events are sent. The size
    // still respects this control's own minimum.
    m_X = source->m_X;
    m_Y = source->m_Y;
    SendEvent(ZDX_EVENT_CONTROL_MOVED, 0);
    m_Width = std::max(source->m_Width, m_MinWidth);
    m_Height = std::max(source->m_Height, m_MinHeight);
    SendEvent(ZDX_EVENT_CONTROL_RESIZED, 0);
    SetText(source->GetText());
    SetTextColor(source->GetTextColor());
    SetShadowColor(source->GetShadowColor());
    SetTextFormat(source->GetTextFormat());
    // Element fonts and texture rectangles are copied only up to the smaller of the two element
    // counts.
    const int32_t count = std::min(GetElementCount(), source->GetElementCount());
    for (int32_t i = 0; i < count; ++i) {
        SetElementFontIndex(i, source->GetElementFontIndex(i));
        SetElementTextureRect(i, source->GetElementTextureRect(i));
    }
}

void ZDxControl::PreRender(float elapsedTime) {
    // Rendering uses the dialog's current device.
    Render(m_pDialog->GetDirectXDevice(), elapsedTime);
}
