// List box: rows of text in a scrolled page, one selected or, in multiple-selection style, any number.
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetLists.h"
#include "Components/Glimra/Widgets/WidgetRect.h"

#include "Platform/Win/User/MouseWheel.h"
#include "Platform/Win/User/WinUser.h"

#include <algorithm>

namespace {

// The high-order bit of GetKeyState is set while the key is down. The keyboard path reads Shift
// here because WM_KEYDOWN carries no modifier flags, unlike the wParam of mouse messages.
bool ShiftHeld() {
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

} // namespace

// Stops at the text's terminator, at a null pointer, or one unit short of the array so the
// terminator always fits. For example, 300 units of text copy 255 units and put 0 at index 255,
// and a null pointer gives an empty string.
void WidgetCopyItemText(std::array<char16_t, kWidgetItemTextUnits>& target, const char16_t* text) {
    size_t i = 0;
    for (; text && text[i] != 0 && i + 1 < target.size(); ++i)
        target[i] = text[i];
    target[i] = 0;
}

// The embedded scroll bar belongs to the same dialog. The type tag is what the dialog sees.
CWidgetListBox::CWidgetListBox(CWidgetDialog* dialog) : CWidgetControl(dialog), m_ScrollBar(dialog) {
    m_Type = WIDGET_CONTROL_LISTBOX;
}

HRESULT CWidgetListBox::OnInit() {
    return m_pDialog->InitControl(&m_ScrollBar);
}

// Both setters lay the control out again at once, so the rectangles and the scroll bar follow the
// new sizes.
void CWidgetListBox::SetScrollBarWidth(int width) {
    m_nSBWidth = width;
    UpdateRects();
}

void CWidgetListBox::SetBorder(int border, int margin) {
    m_nBorder = border;
    m_nMargin = margin;
    UpdateRects();
}

void CWidgetListBox::UpdateRects() {
    CWidgetControl::UpdateRects();
    m_rcSelection = m_rcBoundingBox;
    m_rcSelection.right -= m_nSBWidth;
    m_rcSelection = WidgetRect(m_rcSelection.left + m_nBorder, m_rcSelection.top + m_nBorder,
                               m_rcSelection.right - m_nBorder, m_rcSelection.bottom - m_nBorder);
    m_rcText = m_rcSelection;
    m_rcText.left += m_nMargin;
    m_rcText.right -= m_nMargin;
    m_ScrollBar.SetLocation(m_rcBoundingBox.right - m_nSBWidth, m_rcBoundingBox.top);
    m_ScrollBar.SetSize(m_nSBWidth, m_height);
    // Until the elements exist the font is unknown, so the page size is left for Render to set.
    if (m_Elements.empty())
        return;
    if (const WidgetFontNode* font = m_pDialog->GetFont(m_Elements[0]->iFont); font && font->nHeight > 0) {
        // The page holds as many whole rows as fit. For example, 88 units of text height with a
        // 16-unit font give a page of 5.
        m_ScrollBar.SetPageSize(WidgetRectHeight(m_rcText) / font->nHeight);
        m_ScrollBar.ShowItem(m_nSelected);
    }
}

// The track range ends at the new item count, so the scroll range is always [0, count). The call
// reports S_OK whatever the input.
HRESULT CWidgetListBox::AddItem(const char16_t* text, void* data) {
    auto item = std::make_unique<WidgetListBoxItem>();
    WidgetCopyItemText(item->strText, text);
    item->pData = data;
    m_Items.push_back(std::move(item));
    m_ScrollBar.SetTrackRange(0, GetSize());
    return S_OK;
}

// Any index outside [0, size) gives nullptr rather than a bad access.
WidgetListBoxItem* CWidgetListBox::GetItem(int index) {
    return index >= 0 && index < GetSize() ? m_Items[static_cast<size_t>(index)].get() : nullptr;
}

// Callers walk a multiple selection by feeding each result back in. For example, with items 1 and
// 3 selected, -1 gives 1, 1 gives 3, and 3 gives -1. Any `previous` below -1 ends the walk at
// once.
int CWidgetListBox::GetSelectedIndex(int previous) const {
    if (!(m_dwStyle & WIDGET_LISTBOX_MULTISELECTION))
        return m_nSelected;
    if (previous < -1)
        return -1;
    for (int i = previous + 1; i < GetSize(); ++i)
        if (m_Items[static_cast<size_t>(i)]->bSelected)
            return i;
    return -1;
}

// An empty list is left alone and no event is sent.
void CWidgetListBox::SelectItem(int index) {
    if (m_Items.empty())
        return;
    const int old = m_nSelected;
    // For example, with 4 items an index of 10 becomes 3 and -5 becomes 0. In multiple selection
    // the item is added to the selection; other items keep their state.
    m_nSelected = std::clamp(index, 0, GetSize() - 1);
    if (old != m_nSelected) {
        if (m_dwStyle & WIDGET_LISTBOX_MULTISELECTION)
            m_Items[static_cast<size_t>(m_nSelected)]->bSelected = true;
        m_nSelStart = m_nSelected;
        m_ScrollBar.ShowItem(m_nSelected);
    }
    m_pDialog->SendEvent(WIDGET_EVENT_LISTBOX_SELECTION, true, this);
}

void CWidgetListBox::RemoveAllItems() {
    (void)TakeAllItems();
}

std::vector<std::unique_ptr<WidgetListBoxItem>> CWidgetListBox::TakeAllItems() {
    // A moved-from vector is valid but unspecified, hence the explicit clear. The caller becomes
    // the owner of every item.
    std::vector<std::unique_ptr<WidgetListBoxItem>> items = std::move(m_Items);
    m_Items.clear();
    m_ScrollBar.SetTrackRange(0, 1);
    // A selection left behind would point past a list refilled with fewer items.
    m_nSelected = -1;
    m_nSelStart = 0;
    m_bDrag = false;
    return items;
}

// The bounds may come in either order and are inclusive; every item outside them is cleared. For
// example, (5, 2) selects 2 through 5 only.
void CWidgetListBox::SelectOnly(int first, int last) {
    if (first > last)
        std::swap(first, last);
    for (int i = 0; i < GetSize(); ++i)
        m_Items[static_cast<size_t>(i)]->bSelected = i >= first && i <= last;
}

// Indexes without checks, so both the start and `last` must be valid item indices. The start keeps
// its own state. For example, with start 2 selected and last 5, items 3, 4 and 5 become selected.
void CWidgetListBox::SpreadStartState(int last) {
    const bool state = m_Items[static_cast<size_t>(m_nSelStart)]->bSelected;
    const int begin = std::min(m_nSelStart, last);
    const int end = std::max(m_nSelStart, last);
    for (int i = begin + 1; i < end; ++i)
        m_Items[static_cast<size_t>(i)]->bSelected = state;
    m_Items[static_cast<size_t>(last)]->bSelected = state;
}

bool CWidgetListBox::HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_bEnabled || !m_bVisible)
        return false;
    // The scroll bar gets the keys first; whatever it takes never moves the selection.
    if (m_ScrollBar.HandleKeyboard(message, wParam, lParam))
        return true;
    if (message != WM_KEYDOWN)
        return false;
    const int page = m_ScrollBar.GetPageSize();
    int target = m_nSelected;
    switch (wParam) {
    case VK_PRIOR:
        // A page step moves by one less than the page, so the old edge row stays in view. For
        // example, with a page of 5, selection 7 goes to 11 on Page Down.
        target -= page - 1;
        break;
    case VK_NEXT:
        target += page - 1;
        break;
    case VK_END:
        target = GetSize() - 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_UP:
        target -= 1;
        break;
    case VK_DOWN:
        target += 1;
        break;
    default:
        return false;
    }
    // A navigation key is still consumed when the list is empty.
    if (m_Items.empty())
        return true;
    // From no selection (-1), Down clamps to 0 and Up to 0 as well.
    target = std::clamp(target, 0, GetSize() - 1);
    if (target == m_nSelected)
        return true;
    m_nSelected = target;
    if (m_dwStyle & WIDGET_LISTBOX_MULTISELECTION) {
        // With Shift the range runs from the anchor to the new row, which replaces the old
        // selection. Without Shift the single row is selected and becomes the new anchor.
        if (ShiftHeld()) {
            SelectOnly(m_nSelStart, m_nSelected);
        } else {
            SelectOnly(m_nSelected, m_nSelected);
            m_nSelStart = m_nSelected;
        }
    }
    m_ScrollBar.ShowItem(m_nSelected);
    m_pDialog->SendEvent(WIDGET_EVENT_LISTBOX_SELECTION, true, this);
    return true;
}

// Returns -1 while the row height is unknown, which is before the first render. For example, a
// text top of 10, a row height of 16, y = 45 and track position 3 give 35 / 16 = 2, plus 3, which
// is row 5. Division truncates toward zero, so a point less than one row above the top maps to the
// first visible row.
int CWidgetListBox::RowAt(int y) const {
    if (m_nTextHeight == 0)
        return -1;
    return (y - m_rcText.top) / m_nTextHeight + m_ScrollBar.GetTrackPos();
}

bool CWidgetListBox::HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM lParam) {
    if (!m_bEnabled || !m_bVisible)
        return false;
    // Focus is asked for before the scroll bar sees the press, so clicking the scroll bar also
    // focuses the list.
    if (message == WM_LBUTTONDOWN && !m_bHasFocus)
        m_pDialog->RequestFocus(this);
    if (m_ScrollBar.HandleMouse(message, point, wParam, lParam))
        return true;

    const int first = m_ScrollBar.GetTrackPos();
    const int page = m_ScrollBar.GetPageSize();
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A press outside the selection band or on an empty list is not taken, so the dialog can
        // pass it on.
        if (m_Items.empty() || !WidgetPointInRect(m_rcSelection, point))
            return false;
        const int row = RowAt(point.y);
        // Clicks on blank rows past the last item, or outside the page, are consumed but change
        // nothing.
        if (row < first || row >= first + page || row >= GetSize())
            return true;
        // The capture keeps drag messages coming while the pointer leaves the control.
        CWidgetDialog::CaptureMouse();
        m_bDrag = true;
        // A double click only reports itself; the first click of the pair has already set the
        // selection.
        if (message == WM_LBUTTONDBLCLK) {
            m_pDialog->SendEvent(WIDGET_EVENT_LISTBOX_ITEM_DBLCLK, true, this);
            return true;
        }
        m_nSelected = row;
        const bool shift = (wParam & MK_SHIFT) != 0;
        const bool control = (wParam & MK_CONTROL) != 0;
        // Shift keeps the old anchor so the range grows from it.
        if (!shift)
            m_nSelStart = row;
        if (m_dwStyle & WIDGET_LISTBOX_MULTISELECTION) {
            WidgetListBoxItem& item = *m_Items[static_cast<size_t>(row)];
            // Ctrl toggles one item, Shift replaces the selection with the anchor-to-row range,
            // and Ctrl+Shift gives the rows between the anchor's state and selects the clicked
            // one. The last case also moves the current index back to the anchor. A plain click
            // selects just the row. In single selection only m_nSelected changes.
            if (control && !shift) {
                item.bSelected = !item.bSelected;
            } else if (shift && !control) {
                SelectOnly(m_nSelStart, row);
            } else if (shift && control) {
                const bool state = m_Items[static_cast<size_t>(m_nSelStart)]->bSelected;
                for (int i = std::min(m_nSelStart, row) + 1; i < std::max(m_nSelStart, row); ++i)
                    m_Items[static_cast<size_t>(i)]->bSelected = state;
                item.bSelected = true;
                m_nSelected = m_nSelStart;
            } else {
                SelectOnly(row, row);
            }
        }
        m_pDialog->SendEvent(WIDGET_EVENT_LISTBOX_SELECTION, true, this);
        return true;
    }
    case WM_LBUTTONUP:
        CWidgetDialog::ReleaseMouse();
        m_bDrag = false;
        // Release ends a drag by giving the anchor's state to every row up to the current one. It
        // returns false so other handlers also see the release.
        if (m_nSelected != -1) {
            SpreadStartState(m_nSelected);
            if (m_nSelected != m_nSelStart)
                m_pDialog->SendEvent(WIDGET_EVENT_LISTBOX_SELECTION, true, this);
        }
        return false;
    case WM_MOUSEMOVE:
        if (!m_bDrag || m_nTextHeight == 0)
            return false;
        // Dragging above the text scrolls up one row and selects the new top row. Dragging below
        // the page scrolls down one and selects the last visible row, capped at the list's end.
        // For example, with 10 items, a page of 4 and position 7 after scrolling, min(10, 11) - 1
        // = 9.
        if (point.y < m_rcText.top) {
            m_ScrollBar.Scroll(-1);
            m_nSelected = m_ScrollBar.GetTrackPos();
        } else if (const int row = RowAt(point.y); row >= first + page) {
            m_ScrollBar.Scroll(1);
            m_nSelected = std::min(GetSize(), m_ScrollBar.GetTrackPos() + page) - 1;
        } else if (row < GetSize()) {
            m_nSelected = row;
        } else {
            return false;
        }
        m_pDialog->SendEvent(WIDGET_EVENT_LISTBOX_SELECTION, true, this);
        return false;
    case WM_MOUSEWHEEL: {
        // One notch is WHEEL_DELTA. A positive delta means the wheel turned away from the user, so
        // the sign is flipped to scroll up. The result is scaled by the system's lines-per-notch;
        // for example, delta 240 with 3 lines gives Scroll(-6).
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        m_ScrollBar.Scroll(-notches * static_cast<int>(GetWheelScrollLines()));
        return true;
    }
    default:
        return false;
    }
}

void CWidgetListBox::Render(IDirect3DDevice9* device, float elapsedTime) {
    if (!m_bVisible)
        return;
    // Elements 0 (list) and 1 (selection band) must both exist before rendering.
    CWidgetElement* main = m_Elements[0].get();
    CWidgetElement* selection = m_Elements[1].get();
    for (CWidgetElement* element : {main, selection}) {
        element->TextureColor.Blend(WIDGET_STATE_NORMAL, elapsedTime);
        element->FontColor.Blend(WIDGET_STATE_NORMAL, elapsedTime);
    }
    m_pDialog->DrawSprite(main, &m_rcBoundingBox);

    if (!m_Items.empty()) {
        const WidgetFontNode* font = m_pDialog->GetFont(main->iFont);
        // The row height is read again each frame from the current font.
        m_nTextHeight = font ? font->nHeight : 0;
        // The flag is static, so only the first list box of the process to render with a known
        // font sets its page size here.
        if (!s_bPageSizeSet && m_nTextHeight > 0) {
            m_ScrollBar.SetPageSize(WidgetRectHeight(m_rcText) / m_nTextHeight);
            s_bPageSizeSet = true;
        }
        const bool multiple = (m_dwStyle & WIDGET_LISTBOX_MULTISELECTION) != 0;
        RECT row = WidgetRect(m_rcText.left, m_rcText.top, m_rcText.right, m_rcText.top + m_nTextHeight);
        // Rows are drawn from the first visible item until the next one would pass the bottom of
        // the text area. rcActive records where each item was last drawn.
        for (int i = m_ScrollBar.GetTrackPos(); i < GetSize() && m_nTextHeight > 0; ++i) {
            if (row.bottom > m_rcText.bottom)
                break;
            WidgetListBoxItem& item = *m_Items[static_cast<size_t>(i)];
            item.rcActive = row;
            bool selected = !multiple && i == m_nSelected;
            if (multiple) {
                // While dragging, rows from the current one up to but not including the anchor
                // show the anchor's state. This previews what the button release will apply.
                const bool dragged =
                    m_bDrag && ((i >= m_nSelected && i < m_nSelStart) || (i <= m_nSelected && i > m_nSelStart));
                selected = dragged ? m_Items[static_cast<size_t>(m_nSelStart)]->bSelected : item.bSelected;
            }
            if (selected) {
                // The highlight spans the whole selection band, which is wider than the text by
                // the margins.
                const RECT band = WidgetRect(m_rcSelection.left, row.top, m_rcSelection.right, row.bottom);
                m_pDialog->DrawSprite(selection, &band);
                m_pDialog->DrawTextW(item.strText.data(), selection, &row);
            } else {
                m_pDialog->DrawTextW(item.strText.data(), main, &row);
            }
            row = WidgetOffsetRect(row, 0, m_nTextHeight);
        }
    }
    m_ScrollBar.Render(device, elapsedTime);
}
