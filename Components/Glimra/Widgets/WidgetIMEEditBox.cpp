// IME edit box: an edit box that shows the input method's composition at its caret and the input-language
// indicator at its right end. The window layer reports the composition with the WM_IME_* messages; committed text
// arrives as ordinary characters after the composition's end. The input method is on only while an IME edit box
// has the focus.
#include "Components/Glimra/Framework/FrameworkState.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetEditBox.h"
#include "Components/Glimra/Widgets/WidgetRect.h"

#include "Platform/Win/User/Messages.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr UINT kIndicatorElement = 9;
constexpr char16_t kImeEnter = 13;
constexpr int kCompositionCaretWidth = 2;
// The most of a composition that the box reads from the input method.
constexpr int kMostCompositionUnits = 256;
// "En" and the marks of Simplified and Traditional Chinese, Korean and Japanese input.
constexpr const char16_t* kIndicatorTexts[] = {u"En", u"\u7B80", u"\u7E41", u"\uAC00", u"\u3042"};
constexpr char16_t kKoreanMark[] = u"\uAC00";

// The window whose input context the IME edit boxes switch: the framework's.
HWND ImeWindow() {
    return GetFrameworkState().Get(&FrameworkFields::focusWindow);
}

bool IsHighSurrogateUnit(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

CWidgetIMEEditBox::CWidgetIMEEditBox(CWidgetDialog* dialog) : CWidgetEditBox(dialog) {
    m_Type = WIDGET_CONTROL_IMEEDITBOX;
}

void CWidgetIMEEditBox::StaticOnCreateDevice() {
    const HWND window = ImeWindow();
    // A window left without a context by a focus-out keeps the default taken before.
    if (const HIMC context = ImmGetContext(window)) {
        s_hImcDefault = context;
        (void)ImmReleaseContext(window, context);
    }
    // The menus load their dialogs, name boxes included, after the device: the input method goes off now, not when
    // the first IME edit box is made, so that it never takes the keys of a game played before one was.
    const CWidgetControl* focus = CWidgetDialog::GetFocusControl();
    const bool imeFocused = focus && focus->GetType() == WIDGET_CONTROL_IMEEDITBOX;
    if (s_hImcDefault && !imeFocused)
        (void)ImmAssociateContext(window, nullptr);
}

void CWidgetIMEEditBox::UpdateRects() {
    const int width = m_width;
    m_width -= m_nIndicatorWidth + m_nBorder * 2;
    CWidgetEditBox::UpdateRects();
    m_width = width;
    m_rcIndicator = WidgetRect(m_rcBoundingBox.right, m_rcBoundingBox.top, m_x + m_width, m_rcBoundingBox.bottom);
    m_rcBoundingBox.right = m_rcBoundingBox.left + m_width;
}

void CWidgetIMEEditBox::OnFocusIn() {
    CWidgetEditBox::OnFocusIn();
    m_rcCandidateTold.reset();
    if (s_hImcDefault)
        (void)ImmAssociateContext(ImeWindow(), s_hImcDefault);
}

void CWidgetIMEEditBox::OnFocusOut() {
    // A dialog that loses its focus tells every control: only the box that had it turns the input method off.
    if (m_bHasFocus && s_hImcDefault) {
        const HWND window = ImeWindow();
        if (const HIMC context = ImmGetContext(window)) {
            // The platform's candidate window closes with the cancelled composition.
            (void)ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
            (void)ImmReleaseContext(window, context);
        }
        (void)ImmAssociateContext(window, nullptr);
    }
    EndComposition();
    CWidgetEditBox::OnFocusOut();
}

bool CWidgetIMEEditBox::MsgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_bEnabled || !m_bVisible)
        return false;
    if (!s_hImcDefault)
        return CWidgetEditBox::MsgProc(message, wParam, lParam);
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
        m_Composition.Clear();
        m_CompositionAttributes.clear();
        m_nCompositionCaret = 0;
        s_bHideCaret = true;
        return true;
    case WM_IME_COMPOSITION:
        ReadComposition();
        s_bHideCaret = true;
        ResetCaretBlink();
        return true;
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

void CWidgetIMEEditBox::ReadComposition() {
    const Win::ImeComposition composition = Win::GetImeComposition();
    std::u16string text = composition.text;
    // Committed characters replace the selection and stop at the text's limit: the composition shows no more than
    // will be typed, nor more than the box reads, and a surrogate pair is never cut in two.
    const int kept = m_Buffer.GetTextSize() - std::abs(m_nCaret - m_nSelStart);
    size_t room = size_t(std::clamp(kWidgetMaxEditBoxLength - 1 - kept, 0, kMostCompositionUnits));
    if (text.size() > room) {
        if (room > 0 && IsHighSurrogateUnit(text[room - 1]))
            --room;
        text.resize(room);
    }
    if (!m_Composition.SetText(text.c_str()))
        m_Composition.Clear();
    m_CompositionAttributes = Win::GetImeCompositionAttributes();
    m_CompositionAttributes.resize(size_t(m_Composition.GetTextSize()), ATTR_INPUT);
    m_nCompositionCaret = std::clamp(composition.cursor, 0, m_Composition.GetTextSize());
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
    PlaceCandidateWindow();
}

void CWidgetIMEEditBox::RenderComposition() {
    if (m_Elements.empty())
        return;
    const bool scaled = ScalesText();
    const UINT font = m_Elements[0]->iFont;
    m_Composition.SetFontNode(scaled ? m_pDialog->GetBaseScreenFont(font) : m_pDialog->GetFont(font));
    const int length = m_Composition.GetTextSize();
    int firstX = 0, caretX = 0;
    if (FAILED(m_Buffer.CPtoX(m_nFirstVisible, false, &firstX)) || FAILED(m_Buffer.CPtoX(m_nCaret, false, &caretX)))
        return;
    // The first piece starts at the text's caret; each further one a line lower at the text rectangle's left edge.
    const int height = WidgetRectHeight(m_rcText);
    POINT at{m_rcText.left + caretX - firstX, m_rcText.top};
    m_rcCompositionFirst = WidgetRect(at.x, at.y, at.x, at.y + height);
    // A Korean composition (one syllable) blinks with the caret.
    const bool windowShown = length > 0 && (m_bCaretOn || Win::GetInputLanguageMark() != kKoreanMark);
    for (int begin = 0; begin < length; at = POINT{m_rcText.left, at.y + height}) {
        const int end = CompositionPieceEnd(begin, at.x);
        if (end > begin)
            RenderCompositionPiece(begin, end, at, windowShown);
        if (begin == 0) {
            int endX = 0;
            if (SUCCEEDED(m_Composition.CPtoX(end, false, &endX)))
                m_rcCompositionFirst.right = at.x + endX;
        }
        begin = end;
    }
}

int CWidgetIMEEditBox::CompositionPieceEnd(int begin, int left) {
    const int length = m_Composition.GetTextSize();
    int beginX = 0;
    if (FAILED(m_Composition.CPtoX(begin, false, &beginX)))
        return length;
    // A piece at the left edge takes at least one character; the first piece may take none when the caret stands
    // at the right edge.
    int end = begin;
    while (end < length) {
        const int next = m_Composition.NextCharPos(end);
        int nextX = 0;
        if (FAILED(m_Composition.CPtoX(next, false, &nextX)))
            return length;
        if (nextX - beginX > m_rcText.right - left && (end > begin || left > m_rcText.left))
            break;
        end = next;
    }
    return end;
}

void CWidgetIMEEditBox::RenderCompositionPiece(int begin, int end, POINT at, bool windowShown) {
    CWidgetElement* text = m_Elements[0].get();
    const bool scaled = ScalesText();
    const int height = WidgetRectHeight(m_rcText);
    int beginX = 0, endX = 0;
    if (FAILED(m_Composition.CPtoX(begin, false, &beginX)) || FAILED(m_Composition.CPtoX(end, false, &endX)))
        return;
    // The x of a composition position within this piece.
    const auto xOf = [&](int index) {
        int x = 0;
        (void)m_Composition.CPtoX(index, false, &x);
        return at.x + x - beginX;
    };
    const RECT piece = WidgetRect(at.x, at.y, at.x + endX - beginX, at.y + height);
    if (windowShown)
        m_pDialog->DrawRect(&piece, m_CompWindowColor);
    text->FontColor.Current = WidgetColorFromArgb(m_CompTextColor);
    m_pDialog->DrawTextW(m_Composition.GetBuffer() + begin, text, &piece, false, end - begin, scaled);

    // The clause being converted, and the other clauses, drawn again over their own backgrounds.
    for (int first = begin; first < end;) {
        const BYTE attribute = m_CompositionAttributes[size_t(first)];
        int last = first + 1;
        while (last < end && m_CompositionAttributes[size_t(last)] == attribute)
            ++last;
        if (attribute == ATTR_TARGET_CONVERTED || attribute == ATTR_TARGET_NOTCONVERTED) {
            const bool target = attribute == ATTR_TARGET_CONVERTED;
            const RECT clause = WidgetRect(xOf(first), at.y, xOf(last), at.y + height);
            m_pDialog->DrawRect(&clause, target ? m_CompTargetBkColor : m_CompOtherBkColor);
            text->FontColor.Current = WidgetColorFromArgb(target ? m_CompTargetColor : m_CompOtherColor);
            m_pDialog->DrawTextW(m_Composition.GetBuffer() + first, text, &clause, false, last - first, scaled);
        }
        first = last;
    }

    // The underline that marks the text as not yet committed, and the composition's caret where it falls in this
    // piece (at the end of the last one).
    const RECT underline = WidgetRect(piece.left, piece.bottom - 1, piece.right, piece.bottom);
    m_pDialog->DrawRect(&underline, m_CompTextColor);
    const bool last = end == m_Composition.GetTextSize();
    if (m_nCompositionCaret >= begin && (m_nCompositionCaret < end || (last && m_nCompositionCaret == end))) {
        const int x = xOf(m_nCompositionCaret);
        const RECT caret = WidgetRect(x, at.y, x + kCompositionCaretWidth, at.y + height);
        m_pDialog->DrawRect(&caret, m_CompCaretColor);
    }
}

void CWidgetIMEEditBox::PlaceCandidateWindow() {
    const RECT area = m_pDialog->ToWindowRect(m_rcCompositionFirst);
    if (m_rcCandidateTold && SameRect(*m_rcCandidateTold, area))
        return;
    const HWND window = ImeWindow();
    const HIMC context = ImmGetContext(window);
    if (!context)
        return;
    const CANDIDATEFORM form{0, CFS_EXCLUDE, POINT{area.left, area.bottom}, area};
    if (ImmSetCandidateWindow(context, &form))
        m_rcCandidateTold = area;
    (void)ImmReleaseContext(window, context);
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
