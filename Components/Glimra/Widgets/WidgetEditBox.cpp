// Edit box: one line of text with a blinking caret, a selection, horizontal scrolling and the clipboard.
#include "Components/Glimra/Widgets/WidgetEditBox.h"

#include "Components/Glimra/Dialogs/ZDxListControls.h"
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetRect.h"

#include "Platform/Win/User/Caret.h"
#include "Platform/Win/User/Clipboard.h"
#include "Platform/Win/User/WinUser.h"

#include <algorithm>
#include <string>

namespace {

// These are the WM_CHAR codes for Ctrl+A, Ctrl+C, Backspace, Enter, Ctrl+V and Ctrl+X.
constexpr char16_t kSelectAll = 1;
constexpr char16_t kCopy = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;
constexpr char16_t kPaste = 22;
constexpr char16_t kCut = 24;
// Characters at or below this code are not typed.
constexpr char16_t kLastControlCode = 29;
constexpr D3DCOLOR kFocusedTextColor = 0xFFB4FFFF;
constexpr D3DCOLOR kUnfocusedTextColor = 0xFF78AAAA;
constexpr D3DCOLOR kDrawnCaretColor = 0xFFFFFFFF;

// A set high bit from GetKeyState means the key is down now.
bool KeyHeld(int virtualKey) {
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

// Returns an all-zero rect when the rects do not overlap or only touch.
RECT Intersect(const RECT& a, const RECT& b) {
    const RECT overlap = WidgetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                                    std::min(a.bottom, b.bottom));
    if (overlap.left >= overlap.right || overlap.top >= overlap.bottom)
        return RECT{};
    return overlap;
}

} // namespace

// The system caret blink time is in milliseconds and is kept in seconds: 530 ms gives 0.53.
CWidgetEditBox::CWidgetEditBox(CWidgetDialog* dialog)
    : CWidgetControl(dialog), m_Buffer(this), m_dfBlink(GetCaretBlinkTime() * 0.001),
      m_dfLastBlink(FrameworkGetTime()) {
    m_Type = WIDGET_CONTROL_EDITBOX;
}

// True only when the wrapper is an edit box with scaled text. The buffer then measures with the
// base screen font, as DrawTextW draws with it.
bool CWidgetEditBox::ScalesText() const {
    // Only the controls of a dialog-layer dialog carry a wrapper in their IDs.
    if (!m_pDialog || !m_pDialog->GetZDxDialog())
        return false;
    const auto* wrapper = dynamic_cast<const ZDxEditBox*>(GetZDxControl());
    return wrapper && wrapper->GetScaledText();
}

// The first of the nine render rects is the inside of the border, followed by the eight border
// pieces row by row. m_rcText is shrunk by m_nSpacing only after the nine are built. For box (0,
// 0, 100, 30) with border 4 and spacing 2, the centre is (4, 4, 96, 26) and the text is (6, 6, 94,
// 24).
void CWidgetEditBox::UpdateRects() {
    CWidgetControl::UpdateRects();
    const RECT& box = m_rcBoundingBox;
    m_rcText = WidgetRect(box.left + m_nBorder, box.top + m_nBorder, box.right - m_nBorder, box.bottom - m_nBorder);
    const RECT& text = m_rcText;
    m_rcRender = {
        text,
        WidgetRect(box.left, box.top, text.left, text.top),
        WidgetRect(text.left, box.top, text.right, text.top),
        WidgetRect(text.right, box.top, box.right, text.top),
        WidgetRect(box.left, text.top, text.left, text.bottom),
        WidgetRect(text.right, text.top, box.right, text.bottom),
        WidgetRect(box.left, text.bottom, text.left, box.bottom),
        WidgetRect(text.left, text.bottom, text.right, box.bottom),
        WidgetRect(text.right, text.bottom, box.right, box.bottom),
    };
    m_rcText =
        WidgetRect(text.left + m_nSpacing, text.top + m_nSpacing, text.right - m_nSpacing, text.bottom - m_nSpacing);
}

void CWidgetEditBox::OnFocusIn() {
    CWidgetControl::OnFocusIn();
    ResetCaretBlink();
}

void CWidgetEditBox::ResetCaretBlink() {
    m_bCaretOn = true;
    m_dfLastBlink = FrameworkGetTime();
}

// Scrolling is reset and the caret goes to the end. selectAll puts the anchor at 0; otherwise
// nothing is selected.
void CWidgetEditBox::SetText(const char16_t* text, bool selectAll) {
    (void)m_Buffer.SetText(text);
    m_nFirstVisible = 0;
    PlaceCaret(m_Buffer.GetTextSize());
    m_nSelStart = selectAll ? 0 : m_nCaret;
}

// The caret is clamped to 0 through the text size, then the view scrolls just enough to show it. A
// caret left of the view becomes the first visible character. Past the right edge, the first
// character starting at or after the trailing edge minus the width becomes first. With width 100,
// first at x 0 and a trailing edge at 130, x 30 is looked up; a character there starting at 25 is
// skipped for the next. Any failed measure leaves the scroll as it was.
void CWidgetEditBox::PlaceCaret(int index) {
    m_nCaret = std::clamp(index, 0, m_Buffer.GetTextSize());
    int firstX = 0;
    int x = 0;
    int trailingX = 0;
    if (FAILED(m_Buffer.CPtoX(m_nFirstVisible, false, &firstX)) || FAILED(m_Buffer.CPtoX(m_nCaret, false, &x)))
        return;
    if (m_nCaret == m_Buffer.GetTextSize())
        trailingX = x;
    else if (FAILED(m_Buffer.CPtoX(m_nCaret, true, &trailingX)))
        return;
    const int width = WidgetRectWidth(m_rcText);
    if (x < firstX) {
        m_nFirstVisible = m_nCaret;
    } else if (trailingX > firstX + width) {
        const int newLeftX = trailingX - width;
        int first = 0;
        bool trailing = false;
        int firstLeftX = 0;
        if (FAILED(m_Buffer.XtoCP(newLeftX, &first, &trailing)) || FAILED(m_Buffer.CPtoX(first, false, &firstLeftX)))
            return;
        if (firstLeftX < newLeftX)
            first = m_Buffer.NextCharPos(first);
        m_nFirstVisible = first;
    }
}

// The caret moves to the selection start and the selection collapses before erasing, so the caret
// index stays within the shortened text.
void CWidgetEditBox::DeleteSelectionText() {
    const int first = std::min(m_nCaret, m_nSelStart);
    const int last = std::max(m_nCaret, m_nSelStart);
    PlaceCaret(first);
    m_nSelStart = m_nCaret;
    m_Buffer.Erase(first, last);
}

// Copies the selected UTF-16 units; with no selection it does nothing.
void CWidgetEditBox::CopyToClipboard() {
    if (m_nCaret == m_nSelStart)
        return;
    const int first = std::min(m_nCaret, m_nSelStart);
    const int last = std::max(m_nCaret, m_nSelStart);
    (void)Win::SetClipboardText(std::u16string_view(m_Buffer.GetBuffer() + first, static_cast<size_t>(last - first)));
}

// The selection is removed even when the clipboard is empty or the insert fails.
void CWidgetEditBox::PasteFromClipboard() {
    DeleteSelectionText();
    const std::u16string text = Win::GetClipboardText();
    if (text.empty() || !m_Buffer.InsertString(m_nCaret, text.c_str(), static_cast<int>(text.size())))
        return;
    PlaceCaret(m_nCaret + static_cast<int>(text.size()));
    m_nSelStart = m_nCaret;
}

void CWidgetEditBox::TypeCharacter(char16_t character) {
    if (m_nCaret != m_nSelStart)
        DeleteSelectionText();
    // The second half of a surrogate pair always joins the first; overwriting replaces whole characters.
    const bool continuesPair = IsLowSurrogate(character) && m_nCaret > 0 && IsHighSurrogate(m_Buffer[m_nCaret - 1]);
    if (!m_bInsertMode && !continuesPair && m_nCaret < m_Buffer.GetTextSize())
        (void)m_Buffer.RemoveChar(m_nCaret);
    // Overwrite mode has already removed the character under the caret. The change event is sent
    // even when the insert fails.
    if (m_Buffer.InsertChar(m_nCaret, character)) {
        PlaceCaret(m_nCaret + 1);
        m_nSelStart = m_nCaret;
    }
    ResetCaretBlink();
    m_pDialog->SendEvent(WIDGET_EVENT_EDITBOX_CHANGE, true, this);
}

// Only WM_CHAR is handled, and every one is taken while the box is enabled and visible, so
// characters stop here.
bool CWidgetEditBox::MsgProc(UINT message, WPARAM wParam, LPARAM) {
    if (!m_bEnabled || !m_bVisible || message != WM_CHAR)
        return false;
    const auto character = static_cast<char16_t>(wParam);
    switch (character) {
    case kSelectAll:
        // Select-all acts only with no selection; an existing selection is kept.
        if (m_nSelStart == m_nCaret) {
            m_nSelStart = 0;
            PlaceCaret(m_Buffer.GetTextSize());
        }
        break;
    case kCopy:
        CopyToClipboard();
        break;
    case kCut:
        CopyToClipboard();
        DeleteSelectionText();
        m_pDialog->SendEvent(WIDGET_EVENT_EDITBOX_CHANGE, true, this);
        break;
    case kBackspace:
        if (m_nCaret != m_nSelStart) {
            DeleteSelectionText();
            m_pDialog->SendEvent(WIDGET_EVENT_EDITBOX_CHANGE, true, this);
        } else if (m_nCaret > 0) {
            // The caret steps back by PrevCharPos, then the character now after it is removed.
            PlaceCaret(m_Buffer.PrevCharPos(m_nCaret));
            m_nSelStart = m_nCaret;
            (void)m_Buffer.RemoveChar(m_nCaret);
            m_pDialog->SendEvent(WIDGET_EVENT_EDITBOX_CHANGE, true, this);
        }
        ResetCaretBlink();
        break;
    case kEnter:
        m_pDialog->SendEvent(WIDGET_EVENT_EDITBOX_STRING, true, this);
        break;
    case kPaste:
        PasteFromClipboard();
        m_pDialog->SendEvent(WIDGET_EVENT_EDITBOX_CHANGE, true, this);
        break;
    default:
        // Other control codes, and a null character, type nothing.
        if (character > kLastControlCode)
            TypeCharacter(character);
        break;
    }
    return true;
}

// With Shift held the selection stretches from its anchor m_nSelStart; otherwise it collapses to
// the caret.
void CWidgetEditBox::MoveCaret(int index) {
    PlaceCaret(index);
    if (!KeyHeld(VK_SHIFT))
        m_nSelStart = m_nCaret;
    ResetCaretBlink();
}

// Key-downs other than Insert and Escape are taken, so arrows stay in the box instead of moving
// dialog focus.
bool CWidgetEditBox::HandleKeyboard(UINT message, WPARAM wParam, LPARAM) {
    if (!m_bEnabled || !m_bVisible || message != WM_KEYDOWN)
        return false;
    switch (wParam) {
    case VK_HOME:
        MoveCaret(0);
        return true;
    case VK_END:
        MoveCaret(m_Buffer.GetTextSize());
        return true;
    case VK_LEFT:
        MoveCaret(KeyHeld(VK_CONTROL) ? m_Buffer.PrevWordPos(m_nCaret) : m_Buffer.PrevCharPos(m_nCaret));
        return true;
    case VK_RIGHT:
        MoveCaret(KeyHeld(VK_CONTROL) ? m_Buffer.NextWordPos(m_nCaret) : m_Buffer.NextCharPos(m_nCaret));
        return true;
    case VK_INSERT:
        if (KeyHeld(VK_CONTROL))
            CopyToClipboard();
        else if (KeyHeld(VK_SHIFT))
            PasteFromClipboard();
        else
            m_bInsertMode = !m_bInsertMode;
        return false;
    case VK_DELETE:
        if (m_nCaret != m_nSelStart) {
            DeleteSelectionText();
            m_pDialog->SendEvent(WIDGET_EVENT_EDITBOX_CHANGE, true, this);
        } else if (m_Buffer.RemoveChar(m_nCaret)) {
            m_pDialog->SendEvent(WIDGET_EVENT_EDITBOX_CHANGE, true, this);
        }
        ResetCaretBlink();
        return true;
    case VK_ESCAPE:
        return false;
    default:
        return true;
    }
}

// x is made relative to the text rect and shifted by the scrolled-away width. With text left at 10
// and the first visible character at x 40, a click at 25 looks up x 55. A hit on a character's
// trailing half puts the caret after it, and a failed measure keeps the caret where it is.
int CWidgetEditBox::CaretAt(int x) {
    int firstX = 0;
    int index = 0;
    bool trailing = false;
    if (FAILED(m_Buffer.CPtoX(m_nFirstVisible, false, &firstX)) ||
        FAILED(m_Buffer.XtoCP(x - m_rcText.left + firstX, &index, &trailing)))
        return m_nCaret;
    return trailing && index < m_Buffer.GetTextSize() ? m_Buffer.NextCharPos(index) : index;
}

// A press anywhere gives the box focus, but only a press inside it starts a drag with capture. The
// drag then moves the caret away from the fixed anchor, selecting between them.
bool CWidgetEditBox::HandleMouse(UINT message, POINT point, WPARAM, LPARAM) {
    if (!m_bEnabled || !m_bVisible)
        return false;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!m_bHasFocus)
            m_pDialog->RequestFocus(this);
        if (!ContainsPoint(point))
            return false;
        m_bMouseDrag = true;
        CWidgetDialog::CaptureMouse();
        PlaceCaret(CaretAt(point.x));
        m_nSelStart = m_nCaret;
        ResetCaretBlink();
        return true;
    case WM_MOUSEMOVE:
        if (m_bMouseDrag)
            PlaceCaret(CaretAt(point.x));
        return false;
    // The release is not taken, so the dialog sees it too.
    case WM_LBUTTONUP:
        CWidgetDialog::ReleaseMouse();
        m_bMouseDrag = false;
        return false;
    default:
        return false;
    }
}

// The buffer gets the font the text is drawn with before PlaceCaret measures, so scroll and caret
// follow the drawn glyphs. Elements pair with m_rcRender by index, up to the shorter list.
void CWidgetEditBox::Render(IDirect3DDevice9*, float elapsedTime) {
    if (!m_bVisible)
        return;
    const UINT font = m_Elements[0]->iFont;
    m_Buffer.SetFontNode(ScalesText() ? m_pDialog->GetBaseScreenFont(font) : m_pDialog->GetFont(font));
    PlaceCaret(m_nCaret);
    for (size_t i = 0; i < m_rcRender.size() && i < m_Elements.size(); ++i) {
        CWidgetElement* element = m_Elements[i].get();
        element->TextureColor.Blend(WIDGET_STATE_NORMAL, elapsedTime);
        m_pDialog->DrawSprite(element, &m_rcRender[i]);
    }
    DrawText();
}

// The order is selection background, then the text from the first visible character, then the
// selected part again in m_SelTextColor inside the selection rect, then the caret. Selection x
// values are text-relative; they are moved by m_rcText.left minus the scrolled width and clipped
// to the text rect.
void CWidgetEditBox::DrawText() {
    int firstX = 0;
    int caretX = 0;
    int selStartX = 0;
    if (FAILED(m_Buffer.CPtoX(m_nFirstVisible, false, &firstX)) || FAILED(m_Buffer.CPtoX(m_nCaret, false, &caretX)) ||
        FAILED(m_Buffer.CPtoX(m_nSelStart, false, &selStartX)))
        return;
    RECT selection{};
    if (m_nCaret != m_nSelStart) {
        selection = WidgetRect(std::min(caretX, selStartX), m_rcText.top, std::max(caretX, selStartX), m_rcText.bottom);
        selection = Intersect(m_rcText, WidgetOffsetRect(selection, m_rcText.left - firstX, 0));
        m_pDialog->DrawRect(&selection, m_SelBkColor);
    }

    CWidgetElement* text = m_Elements[0].get();
    text->FontColor.Current = WidgetColorFromArgb(m_bHasFocus ? kFocusedTextColor : kUnfocusedTextColor);
    const bool scaled = ScalesText();
    m_pDialog->DrawTextW(m_Buffer.GetBuffer() + m_nFirstVisible, text, &m_rcText, false, -1, scaled);
    if (m_nCaret != m_nSelStart) {
        // The selected run starts no earlier than the first visible character, so its glyphs begin
        // at the selection rect's left edge.
        const int first = std::max(m_nFirstVisible, std::min(m_nSelStart, m_nCaret));
        const int count = std::max(m_nSelStart, m_nCaret) - first;
        text->FontColor.Current = WidgetColorFromArgb(m_SelTextColor);
        m_pDialog->DrawTextW(m_Buffer.GetBuffer() + first, text, &selection, false, count, scaled);
    }
    DrawCaret(firstX);
}

// The blink flips once a full interval has passed, checked on each draw, so it keeps time even
// while the caret is hidden. In overwrite mode inside the text, the caret widens over the
// character under it; otherwise it is 2 pixels wide around the caret x.
void CWidgetEditBox::DrawCaret(int firstX) {
    const double now = FrameworkGetTime();
    if (now - m_dfLastBlink >= m_dfBlink) {
        m_bCaretOn = !m_bCaretOn;
        m_dfLastBlink = now;
    }
    if (!m_bHasFocus || !m_bCaretOn || s_bHideCaret)
        return;
    int caretX = 0;
    if (FAILED(m_Buffer.CPtoX(m_nCaret, false, &caretX)))
        return;
    const int left = m_rcText.left - firstX + caretX;
    RECT caret = WidgetRect(left - 1, m_rcText.top, left + 1, m_rcText.bottom);
    int trailingX = 0;
    if (!m_bInsertMode && m_nCaret < m_Buffer.GetTextSize() && SUCCEEDED(m_Buffer.CPtoX(m_nCaret, true, &trailingX)))
        caret.right = m_rcText.left - firstX + trailingX;
    m_CaretColor = kDrawnCaretColor;
    m_pDialog->DrawRect(&caret, m_CaretColor);
}
