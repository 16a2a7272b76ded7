// The toolkit dialog: owns its controls, routes window messages to them, keeps the keyboard focus that all
// dialogs share, and draws its background, caption and controls with the shared sprite, fonts and textures.
#pragma once

#include "Components/Glimra/Widgets/WidgetControl.h"
#include "Components/Glimra/Widgets/WidgetResourceManager.h"

#include <array>
#include <memory>
#include <vector>

class ZDxDialog;
class CWidgetStatic;
class CWidgetButton;
class CWidgetCheckBox;
class CWidgetRadioButton;
class CWidgetSlider;
class CWidgetListBox;
class CWidgetComboBox;
class CWidgetEditBox;
class CWidgetIMEEditBox;

using PCALLBACKWIDGETGUIEVENT = void (*)(void* userContext, UINT event, int64_t controlId, CWidgetControl* control);

// A default element: what InitControl copies into every new control of the kind.
struct WidgetElementHolder {
    UINT nControlType = 0;
    UINT iElement = 0;
    CWidgetElement Element;
};

// A vertex of the background, rectangles and lines: transformed position, colour, one texture coordinate set.
struct WidgetScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float tu, tv;
};
constexpr DWORD kWidgetScreenVertexFvf = 0x144;

constexpr size_t kWidgetCaptionUnits = 256;

class CWidgetDialog {
public:
    explicit CWidgetDialog(ZDxDialog* owner);
    ~CWidgetDialog();
    CWidgetDialog(const CWidgetDialog&) = delete;
    CWidgetDialog& operator=(const CWidgetDialog&) = delete;

    ZDxDialog* GetZDxDialog() const { return m_pZDxDialog; }

    // Window messages; true when the dialog handled the message.
    bool MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    [[nodiscard]] HRESULT AddStatic(int64_t id, const char16_t* text, int x, int y, int width, int height,
                                    bool isDefault = false, CWidgetStatic** created = nullptr);
    [[nodiscard]] HRESULT AddButton(int64_t id, const char16_t* text, int x, int y, int width, int height,
                                    UINT hotkey = 0, bool isDefault = false, CWidgetButton** created = nullptr);
    [[nodiscard]] HRESULT AddCheckBox(int64_t id, const char16_t* text, int x, int y, int width, int height,
                                      bool checked = false, UINT hotkey = 0, bool isDefault = false,
                                      CWidgetCheckBox** created = nullptr);
    [[nodiscard]] HRESULT AddRadioButton(int64_t id, UINT buttonGroup, const char16_t* text, int x, int y, int width,
                                         int height, bool checked = false, UINT hotkey = 0, bool isDefault = false,
                                         CWidgetRadioButton** created = nullptr);
    [[nodiscard]] HRESULT AddSlider(int64_t id, int x, int y, int width, int height, int min = 0, int max = 100,
                                    int value = 50, bool isDefault = false, CWidgetSlider** created = nullptr);
    [[nodiscard]] HRESULT AddComboBox(int64_t id, int x, int y, int width, int height, UINT hotkey = 0,
                                      bool isDefault = false, CWidgetComboBox** created = nullptr);
    [[nodiscard]] HRESULT AddEditBox(int64_t id, const char16_t* text, int x, int y, int width, int height,
                                     bool isDefault = false, CWidgetEditBox** created = nullptr);
    [[nodiscard]] HRESULT AddIMEEditBox(int64_t id, const char16_t* text, int x, int y, int width, int height,
                                        bool isDefault = false, CWidgetIMEEditBox** created = nullptr);
    [[nodiscard]] HRESULT AddListBox(int64_t id, int x, int y, int width, int height, DWORD style = 0,
                                     CWidgetListBox** created = nullptr);
    // Takes ownership: the control is initialised from the default elements and appended.
    [[nodiscard]] HRESULT AddControl(std::unique_ptr<CWidgetControl> control);
    [[nodiscard]] HRESULT InitControl(CWidgetControl* control);

    CWidgetControl* GetControl(int64_t id);
    CWidgetControl* GetControl(int64_t id, UINT controlType);
    CWidgetControl* GetControlAtPoint(POINT point);
    CWidgetStatic* GetStatic(int64_t id);
    CWidgetButton* GetButton(int64_t id);
    CWidgetCheckBox* GetCheckBox(int64_t id);
    CWidgetRadioButton* GetRadioButton(int64_t id);
    CWidgetSlider* GetSlider(int64_t id);
    CWidgetListBox* GetListBox(int64_t id);
    CWidgetComboBox* GetComboBox(int64_t id);
    CWidgetEditBox* GetEditBox(int64_t id);
    CWidgetIMEEditBox* GetIMEEditBox(int64_t id);
    size_t GetControlCount() const { return m_Controls.size(); }

    bool GetControlEnabled(int64_t id);
    void SetControlEnabled(int64_t id, bool enabled);
    // Unchecks every radio button of the group without events.
    void ClearRadioButtonGroup(UINT buttonGroup);
    // Removes every item of the combo box.
    void ClearComboBox(int64_t id);

    void RemoveControl(int64_t id);
    void RemoveAllControls();

    void SetCallback(PCALLBACKWIDGETGUIEVENT callback, void* userContext = nullptr);
    void EnableNonUserEvents(bool enable) { m_bNonUserEvents = enable; }
    void EnableKeyboardInput(bool enable) { m_bKeyboardInput = enable; }
    void EnableMouseInput(bool enable) { m_bMouseInput = enable; }
    bool IsKeyboardInputEnabled() const { return m_bKeyboardInput; }

    // Calls the callback when one is set and the event comes from the user or non-user events are on.
    void SendEvent(UINT event, bool triggeredByUser, CWidgetControl* control);
    void RequestFocus(CWidgetControl* control);

    // Where a dialog-relative rectangle lies in the window: moved by the dialog's place and its caption.
    RECT ToWindowRect(const RECT& rect) const;
    // Drawing primitives; positions are dialog-relative.
    HRESULT DrawRect(const RECT* rect, D3DCOLOR color);
    // One line strip through the points, without the rectangles' half-pixel shift or the caption's offset.
    HRESULT DrawPolyLine(const POINT* points, UINT count, D3DCOLOR color);
    HRESULT DrawSprite(CWidgetElement* element, const RECT* destination);
    // Scaled text is laid out in base-screen units with its font at the base-screen height and drawn through the
    // screen scale: it grows with the screen like the dialog, and lies where carets measured the same way put it.
    HRESULT DrawTextW(const char16_t* text, CWidgetElement* element, const RECT* destination, bool shadow = false,
                      int count = -1, bool scaled = false, DWORD format = 0xFFFFFFFF);
    [[nodiscard]] HRESULT CalcTextRect(const char16_t* text, CWidgetElement* element, RECT* rect, int count = -1);

    bool GetVisible() const { return m_bVisible; }
    void SetVisible(bool visible) { m_bVisible = visible; }
    bool GetMinimized() const { return m_bMinimized; }
    void SetMinimized(bool minimized) { m_bMinimized = minimized; }
    void EnableCaption(bool enable) { m_bCaption = enable; }
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    void SetCaptionHeight(int height) { m_nCaptionHeight = height; }
    // Keeps at most 255 units.
    void SetCaptionText(const char16_t* text);
    const char16_t* GetCaptionText() const { return m_wszCaption.data(); }
    void GetLocation(POINT& point) const { point = POINT{m_x, m_y}; }
    void SetLocation(int x, int y);
    void SetSize(int width, int height);
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetBackgroundColors(D3DCOLOR allCorners);
    void SetBackgroundColors(D3DCOLOR topLeft, D3DCOLOR topRight, D3DCOLOR bottomLeft, D3DCOLOR bottomRight);

    // Table entries grow with -1 (unset) up to the index; the node comes from the shared manager.
    HRESULT SetFont(UINT index, const char16_t* faceName, LONG height, LONG weight);
    WidgetFontNode* GetFont(UINT index);
    // The table's font at the base-screen height it was scaled from (the font itself at scale 1).
    WidgetFontNode* GetBaseScreenFont(UINT index);
    HRESULT SetTexture(UINT index, const char16_t* fileName);
    WidgetTextureNode* GetTexture(UINT index);

    CWidgetElement* GetDefaultElement(UINT controlType, UINT index);
    HRESULT SetDefaultElement(UINT controlType, UINT index, const CWidgetElement* element);

    // Forgets focus, press and pointer, refreshes every control and, with keyboard input, focuses the default.
    void Refresh();
    // Draws the dialog; `controls`, when given, replaces the dialog's own list for this frame.
    HRESULT OnRender(float elapsedTime, const std::vector<CWidgetControl*>* controls = nullptr);

    void FocusDefaultControl();
    void OnMouseUp(POINT point);
    // The pointer has left the dialog: the control under it gets OnMouseLeave and is forgotten, with its tool tip.
    void OnPointerLeft();
    // The control under the pointer; null for none.
    CWidgetControl* GetControlMouseOver() const { return m_pControlMouseOver; }
    // The control whose tool tip the dialog draws: the one under the pointer while it shows. A button hidden under a
    // pointer at rest stays the control under it until the pointer moves, but its tip goes with it.
    CWidgetControl* GetToolTipControl() const;
    void SetNextDialog(CWidgetDialog* next);

    // Shared by every dialog.
    static void ClearFocus();
    static void SetRefreshTime(float time) { s_fTimeRefresh = time; }
    static CWidgetControl* GetFocusControl() { return s_pControlFocus; }
    static CWidgetControl* GetNextControl(CWidgetControl* control);
    static CWidgetControl* GetPrevControl(CWidgetControl* control);
    // Mouse capture on the framework's window.
    static void CaptureMouse();
    static void ReleaseMouse();

private:
    struct Placement {
        int64_t id;
        int x, y, width, height;
        UINT hotkey;
        bool isDefault;
    };
    // Initialises and appends the control, then sets its id, location, size, hot key and default flag.
    template <typename T>
    [[nodiscard]] HRESULT AddNew(std::unique_ptr<T> control, T** created, const Placement& placement);
    void InitDefaultElements();
    void OnCycleFocus(bool forward);
    void OnMouseMove(POINT point);
    bool HandleKeyMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleCaptionMessage(UINT message, LPARAM lParam);
    void DrawBackground(IDirect3DDevice9* device);
    void DrawCaption();
    // The tool tip of the control under the pointer, at the control's own place.
    void DrawToolTip();
    // Draws screen vertices with the diffuse colour alone, flushing the sprite and keeping the vertex declaration.
    void DrawUntextured(D3DPRIMITIVETYPE type, UINT primitives, const WidgetScreenVertex* vertices);
    bool Owns(const CWidgetControl* control) const { return control && control->m_pDialog == this; }

    static inline CWidgetControl* s_pControlFocus = nullptr;
    static inline CWidgetControl* s_pControlPressed = nullptr;
    static inline bool s_bDrag = false;
    static inline double s_fTimeRefresh = 0.0;

    bool m_bNonUserEvents = false;
    bool m_bKeyboardInput = false;
    bool m_bMouseInput = true;
    ZDxDialog* m_pZDxDialog;
    double m_fTimeLastRefresh = 0.0;
    CWidgetControl* m_pControlMouseOver = nullptr;
    bool m_bVisible = true;
    bool m_bCaption = false;
    bool m_bMinimized = false;
    std::array<char16_t, kWidgetCaptionUnits> m_wszCaption{};
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    int m_nCaptionHeight = 18;
    D3DCOLOR m_colorTopLeft = 0;
    D3DCOLOR m_colorTopRight = 0;
    D3DCOLOR m_colorBottomLeft = 0;
    D3DCOLOR m_colorBottomRight = 0;
    PCALLBACKWIDGETGUIEVENT m_pCallbackEvent = nullptr;
    void* m_pCallbackEventUserContext = nullptr;
    std::vector<int32_t> m_Textures;
    std::vector<int32_t> m_Fonts;
    std::vector<std::unique_ptr<CWidgetControl>> m_Controls;
    std::vector<std::unique_ptr<WidgetElementHolder>> m_DefaultElements;
    CWidgetElement m_CapElement;
    CWidgetDialog* m_pNextDialog;
    CWidgetDialog* m_pPrevDialog;
};
