// A dialog of the GUI library: one toolkit dialog that draws and takes input, with the library's own controls,
// fonts, skin and background textures, a position and size in base-screen units, reading and writing of
// ".zgui" files and one event entry point. Dialogs are laid out for a base screen of 1024 x 768 and scaled to the
// real screen by two process-wide factors.
#pragma once

#include "Components/Glimra/CStdStr.h"
#include "Components/Glimra/Dialogs/ZDxControl.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Win/User/WinUserTypes.h"

#include <memory>
#include <vector>

class CWidgetDialog;
class ID3DXBuffer;
struct ZguiDialogRecord;

struct ZDX_FONT_INFO {
    CStdStrW strFace;
    int32_t nHeight = 0;
    int32_t nWeight = 0;
};

class ZDxDialog {
public:
    // Loads the file when a path is given; a failed load leaves the empty dialog.
    explicit ZDxDialog(const char16_t* path = nullptr);
    // Deletes the controls without events and takes the dialog out of the library's list.
    virtual ~ZDxDialog();
    ZDxDialog(const ZDxDialog&) = delete;
    ZDxDialog& operator=(const ZDxDialog&) = delete;

    virtual void OnEvent(uint32_t event, ZDxControl* control, int64_t value) {}
    // A new control of the kind (type name compared without case), owned by this dialog, or null.
    virtual ZDxControl* CreateControlInstance(const char16_t* typeName);
    [[nodiscard]] virtual bool Load(const char16_t* path);
    virtual bool MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // A mouse move updates the control under the pointer; always false.
    virtual bool MouseMsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int x, int y);

    static void SetBaseScreenSize(int width, int height);
    static void GetBaseScreenSize(int& width, int& height);
    static void AutoAdjustScale(int screenWidth, int screenHeight);
    static void SetScreenScale(float scaleX, float scaleY);
    static void GetScreenScale(float& scaleX, float& scaleY);
    // Pixels to base units and back: divide or multiply by the scale, add 0.5, truncate.
    static void ScreenToDialog(int& x, int& y);
    static void DialogToScreen(int& x, int& y);
    // A rectangle in base units to pixels by its edges, so that rectangles which meet in base units meet on the
    // screen at any scale, with no seam of rounding between them.
    static void DialogRectToScreen(int& x, int& y, int& width, int& height);

    void SetLocation(int x, int y);
    void GetLocation(int& x, int& y) const;
    void SetSize(int width, int height);
    void GetSize(int& width, int& height) const;
    // The toolkit dialog's caption, at most 255 units.
    void SetText(const char16_t* text);
    const char16_t* GetText() const;
    void SetSkinTexture(const char16_t* fileName);
    const char16_t* GetSkinTexture() const { return m_strSkinTexture.c_str(); }
    void SetBackgroundTexture(const char16_t* fileName);
    const char16_t* GetBackgroundTexture() const { return m_strBackgroundTexture.c_str(); }
    int GetFontCount() const { return static_cast<int>(m_Fonts.size()); }
    ZDX_FONT_INFO GetFontByIndex(int index) const { return m_Fonts[size_t(index)]; }
    void SetFontByIndex(int index, const ZDX_FONT_INFO& font);

    ZDxControl* AddStatic(const char16_t* id, ZDxControl* parent, int x, int y, int width, int height,
                          const char16_t* text);
    ZDxControl* AddButton(const char16_t* id, ZDxControl* parent, int x, int y, int width, int height,
                          const char16_t* text);
    ZDxControl* AddEditBox(const char16_t* id, ZDxControl* parent, int x, int y, int width, int height,
                           const char16_t* text);
    // The combo box keeps the lower-cased ID its constructor stored.
    ZDxControl* AddComboBox(const char16_t* id, ZDxControl* parent, int x, int y, int width, int height,
                            const char16_t* text);
    ZDxControl* AddByType(const char16_t* typeName, const char16_t* id, ZDxControl* parent, int x, int y, int width,
                          int height, const char16_t* text);
    ZDxControl* CloneControl(ZDxControl* source, const char16_t* newId);
    bool RemoveControl(ZDxControl* control);
    // Deletes every control without events.
    void Clear();
    int GetControlCount() const { return static_cast<int>(m_Controls.size()); }
    ZDxControl* GetControlByIndex(int index) const { return m_Controls[size_t(index)].get(); }
    ZDxControl* GetControlByID(const char16_t* id) const;
    int GetControlIndex(const ZDxControl* control) const;
    ZDxControl* GetNextControl(const ZDxControl* control) const;
    // Base-screen units; the smallest visible, unhidden control hit.
    ZDxControl* HitTest(int x, int y);
    ZDxControl* HitTestEx(int x, int y, int32_t& hitType, int tolerance);
    void MoveToBack(ZDxControl* control);
    void MoveToFront(ZDxControl* control);
    ZDxControl* GetCurrentMouseOverCtrl() const { return m_pMouseOverControl; }
    // The pointer has left the dialog (it no longer takes the mouse): the controls under it, the library's and the
    // toolkit's, get their mouse-leave and are forgotten, so neither a hover nor a tool tip stays behind.
    void ForgetPointer();
    IDirect3DDevice9* GetDirectXDevice() const { return m_pDevice; }
    CWidgetDialog* GetWidgetDialog() const { return m_pWidgetDialog.get(); }

    // One textured rectangle: source in texels (a negative width or height mirrors), destination in base units.
    void DrawTexture(IDirect3DTexture9* texture, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh);
    void DrawTexture(IDirect3DTexture9* texture, int dx, int dy, int dw, int dh);
    // The skin as a bitmap file in memory.
    [[nodiscard]] bool GetDIB(ID3DXBuffer** buffer);
    [[nodiscard]] bool Save(const char16_t* path);

    HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    void OnLostDevice();
    void OnDestroyDevice();
    HRESULT OnRender(float elapsedTime);

protected:
    // Fonts "Arial" 22, 20, 18 and 14 of weight 400 and the skin "default.dds".
    void InitDefaultElements();

private:
    // Appends the control and sends event 0; false when its ID is taken (without case).
    bool AddControl(ZDxControl* control);
    // A new control placed and named as the Add operations do; null when the kind is unknown or the ID is taken.
    ZDxControl* AddPlaced(ZDxControl* control, const char16_t* id, int x, int y, int width, int height,
                          const char16_t* text, bool keepIdCase);
    void SyncToWidgetDialogFonts();
    void UpdateLayout();
    // The dialog as a file record, and the controls of a record made ready before the dialog changes.
    ZguiDialogRecord ToRecord();
    bool FromRecord(ZguiDialogRecord& record, const char16_t* path);
    static void StaticOnEvent(void* userContext, UINT event, int64_t controlId, CWidgetControl* control);

    std::unique_ptr<CWidgetDialog> m_pWidgetDialog;
    IDirect3DDevice9* m_pDevice = nullptr;
    IDirect3DStateBlock9* m_pStateBlock = nullptr;
    CStdStrW m_strSkinTexture;
    CStdStrW m_strBackgroundTexture;
    int m_nBackgroundTextureIndex = -1;
    std::vector<ZDX_FONT_INFO> m_Fonts;
    bool m_bRendering = false;
    std::vector<std::unique_ptr<ZDxControl>> m_Controls;
    int m_X = 0;
    int m_Y = 0;
    int m_Width = 100;
    int m_Height = 100;
    ZDxControl* m_pMouseOverControl = nullptr;

    static inline int s_baseScreenWidth = 1024;
    static inline int s_baseScreenHeight = 768;
    static inline float s_scaleX = 1.0f;
    static inline float s_scaleY = 1.0f;
};
