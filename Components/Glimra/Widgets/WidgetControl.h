// The base of every toolkit control: geometry, state flags, the drawing elements it owns and the virtual slots
// through which its dialog routes messages, focus and drawing.
#pragma once

#include "Components/Glimra/Widgets/WidgetElement.h"

#include "Platform/Win/User/WinUserTypes.h"

#include <memory>
#include <vector>

class CWidgetDialog;
class ZDxControl;

class CWidgetControl {
public:
    explicit CWidgetControl(CWidgetDialog* dialog);
    virtual ~CWidgetControl();
    CWidgetControl(const CWidgetControl&) = delete;
    CWidgetControl& operator=(const CWidgetControl&) = delete;

    virtual HRESULT OnInit() { return S_OK; }
    virtual void Refresh();
    virtual void Render(IDirect3DDevice9*, float) {}

    virtual bool MsgProc(UINT, WPARAM, LPARAM) { return false; }
    virtual bool HandleKeyboard(UINT, WPARAM, LPARAM) { return false; }
    virtual bool HandleMouse(UINT, POINT, WPARAM, LPARAM) { return false; }

    virtual bool CanHaveFocus() { return false; }
    virtual void OnFocusIn() { m_bHasFocus = true; }
    virtual void OnFocusOut() { m_bHasFocus = false; }
    virtual void OnMouseEnter() { m_bMouseOver = true; }
    virtual void OnMouseLeave() { m_bMouseOver = false; }
    virtual void OnHotkey() {}

    virtual BOOL ContainsPoint(POINT point);

    virtual void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    virtual bool GetEnabled() { return m_bEnabled; }
    virtual void SetVisible(bool visible) { m_bVisible = visible; }
    virtual bool GetVisible() { return m_bVisible; }

    // Normal state: the colour; disabled: its grey; focus, mouse over and pressed: 1.4 times brighter.
    virtual void SetTextColor(D3DCOLOR color);
    virtual D3DCOLOR GetTextColor();

    UINT GetType() const { return m_Type; }
    int64_t GetID() const { return m_ID; }
    // The dialog layer's wrapper, whose address a control made by the dialog layer carries as its ID.
    ZDxControl* GetZDxControl() const { return reinterpret_cast<ZDxControl*>(m_ID); }
    void SetID(int64_t id) { m_ID = id; }
    void SetLocation(int x, int y);
    void SetSize(int width, int height);
    void SetHotkey(UINT virtualKey) { m_nHotkey = virtualKey; }
    UINT GetHotkey() const { return m_nHotkey; }
    void SetUserData(void* userData) { m_pUserData = userData; }
    void* GetUserData() const { return m_pUserData; }
    void SetShadow(bool shadow) { m_bShadow = shadow; }
    bool GetShadow() const { return m_bShadow; }
    DWORD GetTextFormat() const { return m_dwTextFormat; }
    // Stores the format and writes it into every element.
    void SetTextFormat(DWORD format);
    void SetShadowColor(D3DCOLOR color);
    D3DCOLOR GetShadowColor();

    CWidgetElement* GetElement(UINT index) { return m_Elements[index].get(); }
    size_t GetElementCount() const { return m_Elements.size(); }
    // Copies the element into the slot, appending new elements up to the index first.
    [[nodiscard]] HRESULT SetElement(UINT index, const CWidgetElement* element);

    bool m_bVisible = true;
    bool m_bMouseOver = false;
    bool m_bHasFocus = false;
    bool m_bIsDefault = false;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    CWidgetDialog* m_pDialog;
    UINT m_Index = 0;
    std::vector<std::unique_ptr<CWidgetElement>> m_Elements;

protected:
    virtual void UpdateRects();
    // The state to draw: hidden, disabled, pressed, mouse over, focus or normal, the first that holds.
    UINT DrawState(bool pressed) const;

    int64_t m_ID = 0;
    UINT m_Type = 0;
    UINT m_nHotkey = 0;
    void* m_pUserData = nullptr;
    bool m_bEnabled = true;
    bool m_bShadow = false;
    DWORD m_dwTextFormat = 0x10;
    RECT m_rcBoundingBox{};
};
