// IME edit box: an edit box with the input-language indicator at its right end. No input method runs inside the
// toolkit; text composed by the system's input method arrives as ordinary characters.
#include "Components/Glimra/WidgetDialog.h"
#include "Components/Glimra/WidgetEditBox.h"
#include "Components/Glimra/WidgetRect.h"

#include <algorithm>

namespace {

constexpr UINT kIndicatorElement = 9;
// "En" and the marks of Simplified and Traditional Chinese, Korean and Japanese input.
constexpr const char16_t* kIndicatorTexts[] = {u"En", u"\u7B80", u"\u7E41", u"\uAC00", u"\u3042"};

} // namespace

CWidgetIMEEditBox::CWidgetIMEEditBox(CWidgetDialog* dialog) : CWidgetEditBox(dialog) {
    m_Type = WIDGET_CONTROL_IMEEDITBOX;
}

void CWidgetIMEEditBox::UpdateRects() {
    const int width = m_width;
    m_width -= m_nIndicatorWidth + m_nBorder * 2;
    CWidgetEditBox::UpdateRects();
    m_width = width;
    m_rcIndicator = WidgetRect(m_rcBoundingBox.right, m_rcBoundingBox.top, m_x + m_width, m_rcBoundingBox.bottom);
    m_rcBoundingBox.right = m_rcBoundingBox.left + m_width;
}

void CWidgetIMEEditBox::Render(IDirect3DDevice9* device, float elapsedTime) {
    if (m_nIndicatorWidth == 0 && m_Elements.size() > kIndicatorElement) {
        for (const char16_t* text : kIndicatorTexts) {
            RECT extent{};
            if (SUCCEEDED(m_pDialog->CalcTextRect(text, m_Elements[kIndicatorElement].get(), &extent)))
                m_nIndicatorWidth = std::max<int>(m_nIndicatorWidth, WidgetRectWidth(extent));
        }
        UpdateRects();
    }
    CWidgetEditBox::Render(device, elapsedTime);
    if (m_bHasFocus && m_bVisible && m_Elements.size() > kIndicatorElement)
        RenderIndicator(elapsedTime);
}

void CWidgetIMEEditBox::RenderIndicator(float elapsedTime) {
    CWidgetElement* element = m_Elements[kIndicatorElement].get();
    element->TextureColor.Blend(WIDGET_STATE_NORMAL, elapsedTime);
    m_pDialog->DrawSprite(element, &m_rcIndicator);
    const RECT inside = WidgetRect(m_rcIndicator.left + m_nSpacing, m_rcIndicator.top + m_nSpacing,
                                   m_rcIndicator.right - m_nSpacing, m_rcIndicator.bottom - m_nSpacing);
    element->FontColor.Current = WidgetColorFromArgb(m_IndicatorEngColor);
    m_pDialog->DrawTextW(kIndicatorTexts[0], element, &inside);
}
