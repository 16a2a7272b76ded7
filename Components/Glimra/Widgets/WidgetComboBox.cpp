// Combo box: the selected item's text with a button that opens a scrolled drop-down list of the items.
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetLists.h"
#include "Components/Glimra/Widgets/WidgetRect.h"

#include "Platform/Win/User/MouseWheel.h"
#include "Platform/Win/User/WinUser.h"

#include <string_view>

namespace {

// Bit 30 of a key message's lParam is set when the key was already down, as it is for
// auto-repeats.
constexpr LPARAM kKeyRepeatBit = 0x40000000;

} // namespace

CWidgetComboBox::CWidgetComboBox(CWidgetDialog* dialog) : CWidgetButton(dialog), m_ScrollBar(dialog) {
    m_Type = WIDGET_CONTROL_COMBOBOX;
}

HRESULT CWidgetComboBox::OnInit() {
    // The embedded scroll bar is set up by the dialog, and its result becomes this control's
    // result.
    return m_pDialog->InitControl(&m_ScrollBar);
}

void CWidgetComboBox::OnFocusOut() {
    CWidgetButton::OnFocusOut();
    // Losing focus closes the drop-down without reporting a selection.
    m_bOpened = false;
}

void CWidgetComboBox::SetTextColor(D3DCOLOR color) {
    // Only element 0 (the box) and element 2 (the list) get the colour, and only for the normal
    // state; missing elements are skipped.
    for (UINT index : {0u, 2u})
        if (index < m_Elements.size())
            m_Elements[index]->FontColor.States[WIDGET_STATE_NORMAL] = color;
}

void CWidgetComboBox::SetDropHeight(int height) {
    m_nDropHeight = height;
    UpdateRects();
}

void CWidgetComboBox::SetScrollBarWidth(int width) {
    m_nSBWidth = width;
    UpdateRects();
}

int CWidgetComboBox::FontHeight() {
    // Returns 0 when element 2 or its font is missing, and callers treat 0 as an unknown row
    // height.
    if (m_Elements.size() < 3)
        return 0;
    const WidgetFontNode* font = m_pDialog->GetFont(m_Elements[2]->iFont);
    return font ? font->nHeight : 0;
}

void CWidgetComboBox::UpdateRects() {
    CWidgetButton::UpdateRects();
    m_rcButton = m_rcBoundingBox;
    // The button is a square at the right end, and the text fills the rest.
    m_rcButton.left = m_rcButton.right - WidgetRectHeight(m_rcButton);
    m_rcText = m_rcBoundingBox;
    m_rcText.right = m_rcButton.left;
    // The drop-down is the text box moved down by 0.9 of its height, then extended by the drop
    // height and narrowed to make room for the scroll bar. For a text box 20 high at y 0, its top
    // is 18.
    m_rcDropdown =
        WidgetOffsetRect(m_rcText, 0, static_cast<LONG>(0.9f * static_cast<float>(WidgetRectHeight(m_rcText))));
    m_rcDropdown.bottom += m_nDropHeight;
    m_rcDropdown.right -= m_nSBWidth;
    const auto tenth = [](LONG length) { return static_cast<LONG>(0.1f * static_cast<float>(length)); };
    // Text is inset by a tenth on each side; for a drop-down 200 by 100, that is 20 horizontally
    // and 10 vertically.
    const LONG insetX = tenth(WidgetRectWidth(m_rcDropdown));
    const LONG insetY = tenth(WidgetRectHeight(m_rcDropdown));
    m_rcDropdownText = WidgetRect(m_rcDropdown.left + insetX, m_rcDropdown.top + insetY, m_rcDropdown.right - insetX,
                                  m_rcDropdown.bottom - insetY);
    // The scroll bar sits just right of the list, 2 pixels lower and 2 shorter.
    m_ScrollBar.SetLocation(m_rcDropdown.right, m_rcDropdown.top + 2);
    m_ScrollBar.SetSize(m_nSBWidth, WidgetRectHeight(m_rcDropdown) - 2);
    if (const int fontHeight = FontHeight(); fontHeight > 0) {
        // The page size is the number of whole rows that fit, for example 80 / 16 = 5; ShowItem
        // then scrolls so the selection lies inside the page.
        m_ScrollBar.SetPageSize(WidgetRectHeight(m_rcDropdownText) / fontHeight);
        m_ScrollBar.ShowItem(m_iSelected);
    }
}

HRESULT CWidgetComboBox::AddItem(const char16_t* text, void* data) {
    // A null text adds nothing.
    if (!text)
        return E_INVALIDARG;
    auto item = std::make_unique<WidgetComboBoxItem>();
    WidgetCopyItemText(item->strText, text);
    item->pData = data;
    m_Items.push_back(std::move(item));
    // The track range always spans the item count, so the scroll bar covers every item.
    m_ScrollBar.SetTrackRange(0, GetNumItems());
    // Only the first item added is selected automatically, and that change is reported as not
    // coming from input.
    if (m_Items.size() == 1) {
        m_iSelected = 0;
        m_iFocused = 0;
        m_pDialog->SendEvent(WIDGET_EVENT_COMBOBOX_SELECTION_CHANGED, false, this);
    }
    return S_OK;
}

void CWidgetComboBox::RemoveAllItems() {
    // Clearing sends no event and leaves nothing selected or focused.
    m_Items.clear();
    m_ScrollBar.SetTrackRange(0, 1);
    m_iSelected = -1;
    m_iFocused = -1;
}

int CWidgetComboBox::FindItem(const char16_t* text, UINT start) const {
    if (!text)
        return -1;
    // The match must be exact, and the search starts at `start`; a start past the end gives -1.
    for (size_t i = start; i < m_Items.size(); ++i)
        if (std::u16string_view(m_Items[i]->strText.data()) == text)
            return static_cast<int>(i);
    return -1;
}

WidgetComboBoxItem* CWidgetComboBox::GetItem(int index) {
    // Out-of-range indices, including -1, give null.
    return index >= 0 && index < GetNumItems() ? m_Items[static_cast<size_t>(index)].get() : nullptr;
}

void* CWidgetComboBox::GetSelectedData() {
    const WidgetComboBoxItem* item = GetItem(m_iSelected);
    return item ? item->pData : nullptr;
}

HRESULT CWidgetComboBox::SetSelectedByData(void* data) {
    // Picks the first item whose data pointer matches, null included, and reports the change even
    // when that item was already selected.
    for (int i = 0; i < GetNumItems(); ++i) {
        if (m_Items[static_cast<size_t>(i)]->pData != data)
            continue;
        m_iFocused = i;
        m_iSelected = i;
        m_pDialog->SendEvent(WIDGET_EVENT_COMBOBOX_SELECTION_CHANGED, false, this);
        return S_OK;
    }
    return E_FAIL;
}

void CWidgetComboBox::CloseAndRelease() {
    m_bOpened = false;
    // Focus is dropped only when the dialog takes no keyboard input; the mouse capture is not
    // touched here.
    if (!m_pDialog->IsKeyboardInputEnabled())
        CWidgetDialog::ClearFocus();
}

void CWidgetComboBox::MoveSelection(int step, bool report) {
    // Steps from the focused item rather than the selected one and never wraps; a step past either
    // end changes nothing and reports nothing.
    const int target = m_iFocused + step;
    if (target < 0 || target >= GetNumItems())
        return;
    m_iFocused = target;
    m_iSelected = target;
    if (report)
        m_pDialog->SendEvent(WIDGET_EVENT_COMBOBOX_SELECTION_CHANGED, true, this);
}

bool CWidgetComboBox::HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_bEnabled || !m_bVisible)
        return false;
    // The scroll bar gets the first chance at every key.
    if (m_ScrollBar.HandleKeyboard(message, wParam, lParam))
        return true;
    if (message != WM_KEYDOWN)
        return false;
    switch (wParam) {
    case VK_RETURN:
        // Enter is consumed only while the list is open.
        if (!m_bOpened)
            return false;
        if (m_iSelected != m_iFocused) {
            m_iSelected = m_iFocused;
            m_pDialog->SendEvent(WIDGET_EVENT_COMBOBOX_SELECTION_CHANGED, true, this);
        }
        CloseAndRelease();
        return true;
    case VK_F4:
        // Auto-repeated F4 is swallowed, so holding the key does not make the list flicker open
        // and shut.
        if (lParam & kKeyRepeatBit)
            return true;
        m_bOpened = !m_bOpened;
        if (!m_bOpened) {
            // Closing with F4 reports the selection even when it has not changed.
            m_pDialog->SendEvent(WIDGET_EVENT_COMBOBOX_SELECTION_CHANGED, true, this);
            CloseAndRelease();
        }
        return true;
    case VK_LEFT:
    case VK_UP:
        // While the list is open, arrows move the selection without an event; while it is closed,
        // each step is reported.
        MoveSelection(-1, !m_bOpened);
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        MoveSelection(1, !m_bOpened);
        return true;
    default:
        return false;
    }
}

bool CWidgetComboBox::HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM lParam) {
    if (!m_bEnabled || !m_bVisible)
        return false;
    if (m_ScrollBar.HandleMouse(message, point, wParam, lParam))
        return true;
    switch (message) {
    case WM_MOUSEMOVE:
        // Hovering the list moves only the highlight, and when rows overlap the last one hit wins.
        if (!m_bOpened || !WidgetPointInRect(m_rcDropdown, point))
            return false;
        for (int i = 0; i < GetNumItems(); ++i) {
            const WidgetComboBoxItem& item = *m_Items[static_cast<size_t>(i)];
            if (item.bVisible && WidgetPointInRect(item.rcActive, point))
                m_iFocused = i;
        }
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (ContainsPoint(point)) {
            m_bPressed = true;
            CWidgetDialog::CaptureMouse();
            if (!m_bHasFocus)
                m_pDialog->RequestFocus(this);
            // If the dialog did not grant focus, the press is kept but the list is not toggled.
            if (!m_bHasFocus)
                return true;
            m_bOpened = !m_bOpened;
            if (!m_bOpened && !m_pDialog->IsKeyboardInputEnabled())
                CWidgetDialog::ClearFocus();
            return true;
        }
        if (m_bOpened) {
            if (WidgetPointInRect(m_rcDropdown, point)) {
                // The search starts at the scroll position. Clicking a visible row selects it and
                // closes the list, while clicking inside the list on no row is consumed and leaves
                // it open.
                for (int i = m_ScrollBar.GetTrackPos(); i < GetNumItems(); ++i) {
                    const WidgetComboBoxItem& item = *m_Items[static_cast<size_t>(i)];
                    if (!item.bVisible || !WidgetPointInRect(item.rcActive, point))
                        continue;
                    m_iFocused = i;
                    m_iSelected = i;
                    m_pDialog->SendEvent(WIDGET_EVENT_COMBOBOX_SELECTION_CHANGED, true, this);
                    CloseAndRelease();
                    break;
                }
                return true;
            }
            // A click outside an open list drops the highlight back to the selection, reports it,
            // and closes the list.
            m_iFocused = m_iSelected;
            m_pDialog->SendEvent(WIDGET_EVENT_COMBOBOX_SELECTION_CHANGED, true, this);
            m_bOpened = false;
        }
        m_bPressed = false;
        if (!m_pDialog->IsKeyboardInputEnabled())
            CWidgetDialog::ClearFocus();
        // Returning false lets a click outside this control reach other controls.
        return false;
    case WM_LBUTTONUP:
        // Only a release that ends a press started here, with the pointer inside, is consumed and
        // releases the capture.
        if (!m_bPressed || !ContainsPoint(point))
            return false;
        m_bPressed = false;
        CWidgetDialog::ReleaseMouse();
        return true;
    case WM_MOUSEWHEEL: {
        // WHEEL_DELTA is one notch; a delta of 240 is 2 notches. With 3 scroll lines, an open list
        // then scrolls by -6.
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        if (m_bOpened) {
            m_ScrollBar.Scroll(-notches * static_cast<int>(GetWheelScrollLines()));
        } else {
            // When closed, each wheel message moves by one item whatever its size; a count of zero
            // or less moves down.
            MoveSelection(notches > 0 ? -1 : 1, false);
            // This event is sent even when the move was stopped at the end of the list.
            m_pDialog->SendEvent(WIDGET_EVENT_COMBOBOX_SELECTION_CHANGED, true, this);
        }
        return true;
    }
    default:
        return false;
    }
}

void CWidgetComboBox::OnHotkey() {
    // The hotkey cycles to the next item and wraps around at the end; it does nothing while the
    // list is open or nothing is selected.
    if (m_bOpened || m_iSelected == -1)
        return;
    ++m_iSelected;
    if (m_iSelected >= GetNumItems())
        m_iSelected = 0;
    m_iFocused = m_iSelected;
    m_pDialog->SendEvent(WIDGET_EVENT_COMBOBOX_SELECTION_CHANGED, true, this);
}

void CWidgetComboBox::Render(IDirect3DDevice9* device, float elapsedTime) {
    CWidgetElement* main = m_Elements[0].get();
    CWidgetElement* button = m_Elements[1].get();
    CWidgetElement* dropdown = m_Elements[2].get();
    CWidgetElement* selection = m_Elements[3].get();
    const int fontHeight = FontHeight();
    // The page size is set only until the flag is set; with no font height, the text height in
    // pixels stands in.
    if (!s_bPageSizeSet) {
        const int textHeight = WidgetRectHeight(m_rcDropdownText);
        m_ScrollBar.SetPageSize(fontHeight != 0 ? textHeight / fontHeight : textHeight);
        s_bPageSizeSet = true;
    }
    // The scroll bar is drawn first, and only while the list is open.
    if (m_bOpened)
        m_ScrollBar.Render(device, elapsedTime);

    // The list sprite is drawn every frame; when closed it blends toward hidden, so it fades out
    // rather than vanishing.
    const UINT dropState = m_bOpened ? WIDGET_STATE_NORMAL : WIDGET_STATE_HIDDEN;
    dropdown->TextureColor.Blend(dropState, elapsedTime);
    dropdown->FontColor.Blend(dropState, elapsedTime);
    m_pDialog->DrawSprite(dropdown, &m_rcDropdown);
    // The highlight band copies the list's texture colour so that the two fade together.
    selection->TextureColor.Current = dropdown->TextureColor.Current;
    selection->FontColor.SetCurrent(WIDGET_STATE_NORMAL);

    // Items above the scroll position and those the drop-down cannot hold are not hit by the pointer.
    const int first = m_ScrollBar.GetTrackPos();
    int top = m_rcDropdownText.top;
    int room = WidgetRectHeight(m_rcDropdownText);
    for (int i = 0; i < GetNumItems(); ++i) {
        WidgetComboBoxItem& item = *m_Items[static_cast<size_t>(i)];
        // Rows start at the scroll position and stop when the remaining room is less than one row.
        // For 80 pixels of 16-high rows scrolled to 2, items 2 to 6 are visible.
        item.bVisible = i >= first && room >= fontHeight;
        if (!item.bVisible)
            continue;
        item.rcActive = WidgetRect(m_rcDropdownText.left, top, m_rcDropdownText.right, top + fontHeight);
        top += fontHeight;
        room -= fontHeight;
        // Row rectangles are updated even while closed, but the text is drawn only when open.
        if (!m_bOpened)
            continue;
        if (i == m_iFocused) {
            // The highlight spans the full width of the list and reaches 2 pixels above and below
            // the row.
            const RECT band =
                WidgetRect(m_rcDropdown.left, item.rcActive.top - 2, m_rcDropdown.right, item.rcActive.bottom + 2);
            m_pDialog->DrawSprite(selection, &band);
            m_pDialog->DrawTextW(item.strText.data(), selection, &item.rcActive);
        } else {
            m_pDialog->DrawTextW(item.strText.data(), dropdown, &item.rcActive);
        }
    }

    LONG offsetX = 0;
    LONG offsetY = 0;
    UINT state = WIDGET_STATE_NORMAL;
    if (!m_bVisible) {
        state = WIDGET_STATE_HIDDEN;
    } else if (!m_bEnabled) {
        state = WIDGET_STATE_DISABLED;
    } else if (m_bPressed) {
        state = WIDGET_STATE_PRESSED;
        // A pressed button is drawn 1 right and 2 down; a hovered one is drawn 1 left and 2 up.
        offsetX = 1;
        offsetY = 2;
    } else if (m_bMouseOver) {
        state = WIDGET_STATE_MOUSEOVER;
        offsetX = -1;
        offsetY = -2;
    } else if (m_bHasFocus) {
        state = WIDGET_STATE_FOCUS;
    }
    const float rate = state == WIDGET_STATE_PRESSED ? 0.0f : 0.8f;
    button->TextureColor.Blend(state, elapsedTime, rate);
    const RECT buttonRect = WidgetOffsetRect(m_rcButton, offsetX, offsetY);
    m_pDialog->DrawSprite(button, &buttonRect);

    // While open, the text box shows the pressed look, using the rate chosen for the button's own
    // state.
    if (m_bOpened)
        state = WIDGET_STATE_PRESSED;
    main->TextureColor.Blend(state, elapsedTime, rate);
    main->FontColor.Blend(state, elapsedTime, rate);
    m_pDialog->DrawSprite(main, &m_rcText);
    // No text is drawn when nothing is selected.
    if (const WidgetComboBoxItem* item = GetItem(m_iSelected))
        m_pDialog->DrawTextW(item->strText.data(), main, &m_rcText);
}
