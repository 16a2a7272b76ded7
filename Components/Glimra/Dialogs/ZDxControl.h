// A control of a dialog: the wrapper around one toolkit control that adds a string ID, a position and size in
// base-screen units with a minimum size, a drawing priority, a parent and children, a user data value, the 32
// event-handler slots the engine fills, and its record in dialog files. Every kind registers its own address as
// its toolkit control's ID, so the toolkit's events lead back to it.
#pragma once

#include "Components/Glimra/CStdStr.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Win/WinTypes.h"

#include <array>
#include <cstdint>
#include <vector>

class CWidgetControl;
class CWidgetDialog;
struct CWidgetElement;
struct ZguiControlRecord;
class ZDxDialog;

// The result of HitTestEx: a set of bits, the edge bits always with HTR_INSIDE.
enum HTRType : int32_t {
    HTR_NONE = 0,
    HTR_INSIDE = 1,
    HTR_TOP = 2,
    HTR_BOTTOM = 4,
    HTR_LEFT = 8,
    HTR_RIGHT = 16,
};

// The dialog layer's own event codes; the toolkit's are 9 to 17.
enum ZDxEvent : uint32_t {
    ZDX_EVENT_CONTROL_ADDED = 0,
    ZDX_EVENT_CONTROL_REMOVED = 1,
    ZDX_EVENT_CONTROL_MOVED = 2,
    ZDX_EVENT_CONTROL_RESIZED = 3,
    ZDX_EVENT_ELEMENT_RECT_CHANGED = 4,
    ZDX_EVENT_PRIORITY_CHANGED = 5,
    ZDX_EVENT_MOUSE_ENTER = 6,
    ZDX_EVENT_MOUSE_LEAVE = 7,
};

using ZDxEventHandler = void (*)(int64_t value);
constexpr size_t kZDxEventSlots = 32;

class ZDxControl {
public:
    // The ID is stored lower-cased.
    ZDxControl(ZDxDialog* dialog, const char16_t* id);
    // Removes the toolkit control from the toolkit dialog; the dialog's own list is the dialog's business.
    virtual ~ZDxControl();
    ZDxControl(const ZDxControl&) = delete;
    ZDxControl& operator=(const ZDxControl&) = delete;

    virtual void SetText(const char16_t*) {}
    virtual const char16_t* GetText() { return u""; }
    virtual bool HitTest(int x, int y);
    virtual int32_t HitTestEx(int x, int y, int tolerance);
    // Places the toolkit control in pixels from the absolute location and the size.
    virtual void Update();
    // Reads the record into the control (load) or fills the record from it. False when the record's element count
    // is not this kind's.
    [[nodiscard]] virtual bool Serialize(ZguiControlRecord& record, bool load);
    virtual const char16_t* GetType() const = 0;
    virtual int32_t GetElementCount();
    virtual RECT GetElementTextureRect(int index);
    virtual void SetElementTextureRect(int index, const RECT& rect);
    virtual int32_t GetElementFontIndex(int index);
    virtual void SetElementFontIndex(int index, int32_t fontIndex);
    // No bounds check on the index.
    virtual CWidgetElement* GetWidgetElement(int index);
    virtual HRESULT OnCreateDevice(IDirect3DDevice9*, const D3DSURFACE_DESC*) { return S_OK; }
    virtual HRESULT OnResetDevice(IDirect3DDevice9*, const D3DSURFACE_DESC*) { return S_OK; }
    virtual void OnLostDevice() {}
    virtual void OnDestroyDevice() {}
    // Events 6 and 7 with the user data.
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void Render(IDirect3DDevice9*, float) {}
    // Whether Render draws a texture of the wrapper's own (videos, pictures), which the toolkit dialog draws in the
    // controls' order outside its sprite batch.
    virtual bool DrawsOwnTexture() const { return false; }

    // Handler slots 0 to 31; the caller keeps the code in range.
    void SetEventHandler(uint32_t event, ZDxEventHandler handler);
    void DispatchEvent(uint32_t event, int64_t value);
    void SetData(int32_t data) { m_Data = data; }
    int32_t GetData() const { return m_Data; }
    void SetID(const char16_t* id) { m_ID = id; }
    const char16_t* GetID() const { return m_ID.c_str(); }

    // Base-screen units, relative to the parent or the dialog.
    void SetLocation(int x, int y);
    void SetSize(int width, int height);
    void GetLocation(int& x, int& y) const;
    void GetSize(int& width, int& height) const;
    void SetMinSize(int width, int height);
    void GetMinSize(int& width, int& height) const;
    int64_t GetArea() const { return int64_t(m_Width) * int64_t(m_Height); }
    void GetAbsoluteLocation(int& x, int& y) const;
    void GetAbsoluteScreenLocation(int& x, int& y) const;
    // The size in pixels between the control's edges on the screen, so that controls meeting in base units meet in
    // pixels.
    void GetScreenSize(int& width, int& height) const;
    void SetPriority(int32_t priority);
    int32_t GetPriority() const { return m_Priority; }
    void MoveToBack();
    void MoveToFront();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_bVisible; }
    void SetHidden(bool hidden) { m_bHidden = hidden; }
    bool IsHidden() const { return m_bHidden; }

    // The toolkit control's text colours, shadow and format; defaults without one.
    void SetTextColor(D3DCOLOR color);
    D3DCOLOR GetTextColor() const;
    void SetShadowColor(D3DCOLOR color);
    D3DCOLOR GetShadowColor() const;
    void SetShadow(bool shadow);
    bool GetShadow() const;
    void SetTextFormat(DWORD format);
    DWORD GetTextFormat() const;

    void SetParent(ZDxControl* parent);
    ZDxControl* GetParent() const { return m_pParent; }
    int GetChildCount() const { return static_cast<int>(m_Children.size()); }
    ZDxControl* GetChildByIndex(int index) const { return m_Children[size_t(index)]; }
    // The deepest child hit, or this control; null when nothing is hit.
    ZDxControl* HitTestRecEx(int x, int y, int tolerance, int32_t& hitType);
    // Location, size, text, colours, format and the element fonts and texture rectangles of the source.
    void Copy(ZDxControl* source);

    CWidgetControl* GetWidgetControl() const { return m_pWidgetControl; }
    ZDxDialog* GetDialog() const { return m_pDialog; }
    // Runs Render with the dialog's device; the toolkit dialog calls it before it draws the toolkit control.
    void PreRender(float elapsedTime);
    void PostRender(float) {}

protected:
    // The wrapper's address as its toolkit control's ID.
    int64_t WidgetID() const { return reinterpret_cast<int64_t>(this); }
    void SendEvent(uint32_t event, int64_t value);

    int32_t m_Data = 0;
    std::array<ZDxEventHandler, kZDxEventSlots> m_Handlers{};
    ZDxDialog* m_pDialog;
    ZDxControl* m_pParent = nullptr;
    std::vector<ZDxControl*> m_Children;
    CStdStrW m_ID;
    int m_MinWidth = 1;
    int m_MinHeight = 1;
    int m_X = 0;
    int m_Y = 0;
    int m_Width = 0;
    int m_Height = 0;
    bool m_bVisible = true;
    bool m_bHidden = false;
    int32_t m_Priority = 0;
    CWidgetControl* m_pWidgetControl = nullptr;
    CWidgetDialog* m_pWidgetDialog;
};
