// The toolkit's list-like controls: the scroll bar that the others embed, the list box and the combo box.
#pragma once

#include "Components/Glimra/WidgetControl.h"

#include <array>
#include <memory>
#include <vector>

constexpr size_t kWidgetItemTextUnits = 256;
// List-box style bit: several items may be selected at once.
constexpr DWORD WIDGET_LISTBOX_MULTISELECTION = 1;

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
