// IME edit box: an edit box that shows the input method's composition at its caret and the input-language
// indicator at its right end. The window layer reports the composition with the WM_IME_* messages; committed text
// arrives as ordinary characters after the composition's end.
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetEditBox.h"
#include "Components/Glimra/Widgets/WidgetRect.h"

#include "Platform/Win/User/Ime.h"
#include "Platform/Win/User/Messages.h"

#include <algorithm>

namespace {

constexpr UINT kIndicatorElement = 9;
constexpr char16_t kImeEnter = 13;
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

bool CWidgetIMEEditBox::MsgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_bEnabled || !m_bVisible)
        return false;
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
        m_Composition.Clear();
        m_CompositionAttributes.clear();
        m_nCompositionCaret = 0;
        s_bHideCaret = true;
        return true;
    case WM_IME_COMPOSITION: {
        const Win::ImeComposition composition = Win::GetImeComposition();
        if (!m_Composition.SetText(composition.text.c_str()))
            m_Composition.Clear();
        m_CompositionAttributes = Win::GetImeCompositionAttributes();
        m_nCompositionCaret = std::clamp(composition.cursor, 0, m_Composition.GetTextSize());
        s_bHideCaret = true;
        ResetCaretBlink();
        return true;
    }
    case WM_IME_ENDCOMPOSITION:
        EndComposition();
        return true;
    case WM_CHAR:
        if (static_cast<char16_t>(wParam) == kImeEnter && m_Composition.GetTextSize() > 0) {
            CommitComposition();
            return true;
        }
        return CWidgetEditBox::MsgProc(message, wParam, lParam);
    default:
        return CWidgetEditBox::MsgProc(message, wParam, lParam);
    }
}

void CWidgetIMEEditBox::OnFocusOut() {
    EndComposition();
    CWidgetEditBox::OnFocusOut();
}

void CWidgetIMEEditBox::EndComposition() {
    m_Composition.Clear();
    m_CompositionAttributes.clear();
    m_nCompositionCaret = 0;
    s_bHideCaret = false;
}

void CWidgetIMEEditBox::CommitComposition() {
    if (m_nCaret != m_nSelStart)
        DeleteSelectionText();
    const int count = m_Composition.GetTextSize();
    if (m_Buffer.InsertString(m_nCaret, m_Composition.GetBuffer(), count)) {
        PlaceCaret(m_nCaret + count);
        m_nSelStart = m_nCaret;
    }
    EndComposition();
    ResetCaretBlink();
    m_pDialog->SendEvent(WIDGET_EVENT_EDITBOX_CHANGE, true, this);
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
    if (!m_bHasFocus || !m_bVisible)
        return;
    if (m_Elements.size() > kIndicatorElement)
        RenderIndicator(elapsedTime);
    RenderComposition();
}

void CWidgetIMEEditBox::RenderComposition() {
    const int length = m_Composition.GetTextSize();
    if (length == 0 || m_Elements.empty())
        return;
    CWidgetElement* text = m_Elements[0].get();
    const UINT font = text->iFont;
    const bool scaled = ScalesText();
    m_Composition.SetFontNode(scaled ? m_pDialog->GetBaseScreenFont(font) : m_pDialog->GetFont(font));
    int firstX = 0, caretX = 0, width = 0;
    if (FAILED(m_Buffer.CPtoX(m_nFirstVisible, false, &firstX)) || FAILED(m_Buffer.CPtoX(m_nCaret, false, &caretX)) ||
        FAILED(m_Composition.CPtoX(length, false, &width)))
        return;
    // The composition starts at the text's caret and is cut at the text rectangle's right edge.
    const int left = m_rcText.left + caretX - firstX;
    const auto clipped = [this](RECT r) {
        r.left = std::clamp(r.left, m_rcText.left, m_rcText.right);
        r.right = std::clamp(r.right, m_rcText.left, m_rcText.right);
        return r;
    };
    const RECT window = clipped(WidgetRect(left, m_rcText.top, left + width, m_rcText.bottom));
    m_pDialog->DrawRect(&window, m_CompWindowColor);
    text->FontColor.Current = WidgetColorFromArgb(m_CompTextColor);
    m_pDialog->DrawTextW(m_Composition.GetBuffer(), text, &window, false, -1, scaled);

    // The clause being converted, drawn again over its own background.
    for (int first = 0; first < length;) {
        if (size_t(first) >= m_CompositionAttributes.size() ||
            m_CompositionAttributes[size_t(first)] != ATTR_TARGET_CONVERTED) {
            ++first;
            continue;
        }
        int last = first;
        while (last < length && size_t(last) < m_CompositionAttributes.size() &&
               m_CompositionAttributes[size_t(last)] == ATTR_TARGET_CONVERTED)
            ++last;
        int from = 0, to = 0;
        if (SUCCEEDED(m_Composition.CPtoX(first, false, &from)) && SUCCEEDED(m_Composition.CPtoX(last, false, &to))) {
            const RECT clause = clipped(WidgetRect(left + from, m_rcText.top, left + to, m_rcText.bottom));
            m_pDialog->DrawRect(&clause, m_CompTargetBkColor);
            text->FontColor.Current = WidgetColorFromArgb(m_CompTargetColor);
            m_pDialog->DrawTextW(m_Composition.GetBuffer() + first, text, &clause, false, last - first, scaled);
        }
        first = last;
    }

    // The underline that marks the text as not yet committed, and the composition's caret.
    const RECT underline = clipped(WidgetRect(left, m_rcText.bottom - 1, left + width, m_rcText.bottom));
    m_pDialog->DrawRect(&underline, m_CompTextColor);
    int cursorX = 0;
    if (SUCCEEDED(m_Composition.CPtoX(m_nCompositionCaret, false, &cursorX))) {
        const RECT caret = clipped(WidgetRect(left + cursorX, m_rcText.top, left + cursorX + 2, m_rcText.bottom));
        m_pDialog->DrawRect(&caret, m_CompCaretColor);
    }
}

void CWidgetIMEEditBox::RenderIndicator(float elapsedTime) {
    CWidgetElement* element = m_Elements[kIndicatorElement].get();
    element->TextureColor.Blend(WIDGET_STATE_NORMAL, elapsedTime);
    m_pDialog->DrawSprite(element, &m_rcIndicator);
    const RECT inside = WidgetRect(m_rcIndicator.left + m_nSpacing, m_rcIndicator.top + m_nSpacing,
                                   m_rcIndicator.right - m_nSpacing, m_rcIndicator.bottom - m_nSpacing);
    const bool imeOn = Win::IsImeInUse();
    element->FontColor.Current = WidgetColorFromArgb(imeOn ? m_IndicatorImeColor : m_IndicatorEngColor);
    const std::u16string mark = Win::GetInputLanguageMark();
    m_pDialog->DrawTextW(mark.c_str(), element, &inside);
}
