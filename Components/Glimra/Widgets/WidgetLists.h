// The toolkit's list-like controls: the scroll bar that the others embed, the list box and the combo box.
#pragma once

#include "Components/Glimra/Widgets/WidgetControls.h"

#include <array>
#include <memory>
#include <vector>

constexpr size_t kWidgetItemTextUnits = 256;
// List-box style bit: several items may be selected at once.
constexpr DWORD WIDGET_LISTBOX_MULTISELECTION = 1;

// Copies the item text, cut to 255 units and terminated.
void WidgetCopyItemText(std::array<char16_t, kWidgetItemTextUnits>& target, const char16_t* text);

class CWidgetScrollBar : public CWidgetControl {
public:
    explicit CWidgetScrollBar(CWidgetDialog* dialog);

    bool HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM lParam) override;
    void Render(IDirect3DDevice9* device, float elapsedTime) override;

    // Each stores, then keeps the position inside the range and recomputes the thumb.
    void SetTrackRange(int start, int end);
    void SetPageSize(int pageSize);
    void Scroll(int delta);
    // Moves the position just far enough that the page holds the item.
    void ShowItem(int index);

    int GetTrackPos() const { return m_nPosition; }
    int GetPageSize() const { return m_nPageSize; }
    int GetTrackStart() const { return m_nStart; }
    int GetTrackEnd() const { return m_nEnd; }
    bool IsThumbShown() const { return m_bShowThumb; }
    const RECT& GetThumbRect() const { return m_rcThumb; }

protected:
    // Arrow states: clicked once, then held after the first repeat.
    enum ArrowState : UINT { CLEAR = 0, CLICKED_UP = 1, CLICKED_DOWN = 2, HELD_UP = 3, HELD_DOWN = 4 };

    void UpdateRects() override;
    void UpdateThumbRect();
    void Cap();
    void RepeatArrow();
    void DragThumb(POINT point);

    bool m_bShowThumb = true;
    RECT m_rcUpButton{};
    RECT m_rcDownButton{};
    RECT m_rcTrack{};
    RECT m_rcThumb{};
    int m_nPosition = 0;
    int m_nPageSize = 1;
    int m_nStart = 0;
    int m_nEnd = 1;
    POINT m_LastMouse{};
    UINT m_Arrow = CLEAR;
    double m_dArrowTS = 0.0;

    // Shared by every scroll bar: a thumb is being dragged, and where the pointer holds it.
    static inline bool s_bDrag = false;
    static inline int s_nThumbOffsetY = 0;
};

struct WidgetListBoxItem {
    std::array<char16_t, kWidgetItemTextUnits> strText{};
    void* pData = nullptr;
    RECT rcActive{};
    bool bSelected = false;
};

class CWidgetListBox : public CWidgetControl {
public:
    explicit CWidgetListBox(CWidgetDialog* dialog);

    // Gives the embedded scroll bar its default elements.
    HRESULT OnInit() override;
    bool CanHaveFocus() override { return m_bVisible && m_bEnabled; }
    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM lParam) override;
    void Render(IDirect3DDevice9* device, float elapsedTime) override;

    DWORD GetStyle() const { return m_dwStyle; }
    void SetStyle(DWORD style) { m_dwStyle = style; }
    int GetSize() const { return static_cast<int>(m_Items.size()); }
    int GetScrollBarWidth() const { return m_nSBWidth; }
    void SetScrollBarWidth(int width);
    void SetBorder(int border, int margin);
    CWidgetScrollBar& GetScrollBar() { return m_ScrollBar; }

    // The text is cut to 255 units.
    [[nodiscard]] HRESULT AddItem(const char16_t* text, void* data);
    WidgetListBoxItem* GetItem(int index);
    // Single selection: the selected index. Multiple selection: the first selected item after `previous`.
    int GetSelectedIndex(int previous = -1) const;
    // Clamps the index into the list; reports the selection as user input even when it did not change.
    void SelectItem(int index);
    void RemoveAllItems();
    // Empties the list and hands its items to the caller instead of deleting them.
    std::vector<std::unique_ptr<WidgetListBoxItem>> TakeAllItems();

protected:
    void UpdateRects() override;
    // Gives every item between the selection start and `last` (exclusive) and `last` itself the start's state.
    void SpreadStartState(int last);
    void SelectOnly(int first, int last);
    int RowAt(int y) const;

    CWidgetScrollBar m_ScrollBar;
    int m_nSBWidth = 16;
    int m_nBorder = 6;
    int m_nMargin = 5;
    int m_nTextHeight = 0;
    DWORD m_dwStyle = 0;
    int m_nSelected = -1;
    int m_nSelStart = 0;
    bool m_bDrag = false;
    RECT m_rcText{};
    RECT m_rcSelection{};
    std::vector<std::unique_ptr<WidgetListBoxItem>> m_Items;

    // The first render of any list box sets the page size from the font.
    static inline bool s_bPageSizeSet = false;
};

struct WidgetComboBoxItem {
    std::array<char16_t, kWidgetItemTextUnits> strText{};
    void* pData = nullptr;
    RECT rcActive{};
    bool bVisible = false;
};

class CWidgetComboBox : public CWidgetButton {
public:
    explicit CWidgetComboBox(CWidgetDialog* dialog);

    // Gives the embedded scroll bar its default elements.
    HRESULT OnInit() override;
    bool CanHaveFocus() override { return m_bVisible && m_bEnabled; }
    // Losing the focus also closes the drop-down.
    void OnFocusOut() override;
    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM lParam) override;
    // Moves the selection to the next item, wrapping round, while closed.
    void OnHotkey() override;
    void Render(IDirect3DDevice9* device, float elapsedTime) override;
    // The normal font colour of the main and drop-down elements only.
    void SetTextColor(D3DCOLOR color) override;

    // The text is cut to 255 units; the first item becomes the selection.
    [[nodiscard]] HRESULT AddItem(const char16_t* text, void* data);
    void RemoveAllItems();
    // The first item at or after `start` with exactly this text, or -1.
    int FindItem(const char16_t* text, UINT start = 0) const;
    bool ContainsItem(const char16_t* text, UINT start = 0) const { return FindItem(text, start) != -1; }
    WidgetComboBoxItem* GetItem(int index);
    int GetNumItems() const { return static_cast<int>(m_Items.size()); }
    int GetSelectedIndex() const { return m_iSelected; }
    void* GetSelectedData();
    // Selects the first item with the data; E_FAIL when none has it.
    [[nodiscard]] HRESULT SetSelectedByData(void* data);
    bool IsOpened() const { return m_bOpened; }
    void SetDropHeight(int height);
    void SetScrollBarWidth(int width);
    CWidgetScrollBar& GetScrollBar() { return m_ScrollBar; }

protected:
    void UpdateRects() override;
    // Closes the drop-down and, unless the dialog takes keyboard input, gives up the focus.
    void CloseAndRelease();
    void MoveSelection(int step, bool report);
    int FontHeight();

    int m_iSelected = -1;
    int m_iFocused = -1;
    int m_nDropHeight = 100;
    CWidgetScrollBar m_ScrollBar;
    int m_nSBWidth = 16;
    bool m_bOpened = false;
    RECT m_rcText{};
    RECT m_rcButton{};
    RECT m_rcDropdown{};
    RECT m_rcDropdownText{};
    std::vector<std::unique_ptr<WidgetComboBoxItem>> m_Items;

    // The first render of any combo box sets the page size from the font.
    static inline bool s_bPageSizeSet = false;
};
