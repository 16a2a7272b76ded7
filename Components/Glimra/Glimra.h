// The GUI library's interface: the singleton that keeps the ordered list of active dialogs and hands them device
// events, window messages and the frame's drawing, and the free functions the game program and the engine call.
// The list does not own its dialogs; index 0 is drawn first and later entries on top.
#pragma once

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Win/User/WinUserTypes.h"

#include <vector>

class ZDxDialog;

class Glimra {
public:
    static Glimra& GetSingleton();
    // Takes a dialog that is being destroyed out of the list, without making the singleton.
    static void ForgetDialog(ZDxDialog* dialog);

    Glimra(const Glimra&) = delete;
    Glimra& operator=(const Glimra&) = delete;

    // No check for duplicates or null.
    void AddDialog(ZDxDialog* dialog);
    // The first entry equal to the dialog; nothing when it is not in the list.
    void RemoveDialog(ZDxDialog* dialog);
    void RemoveAllDialogs();
    // The caller keeps 0 <= index < count.
    ZDxDialog* GetDlgItem(int index) const { return m_Dialogs[size_t(index)]; }
    int GetDlgItemCount() const { return static_cast<int>(m_Dialogs.size()); }

    HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    void OnLostDevice();
    void OnDestroyDevice();
    void FrameRender(IDirect3DDevice9* device, double time, float elapsedTime);
    // Every enabled dialog sees the message; 1 when any handled it. Sets the mouse-over flag.
    LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing);
    // Whether the window point lies on a visible control of an enabled dialog: what the mouse-over flag says once a
    // move of the pointer to that point has gone through the dialogs.
    bool HasControlAt(int x, int y) const;
    void KeyboardProc(UINT, bool, bool) {}

private:
    Glimra();
    ~Glimra();
    // Fills the framework's callback slots and cursor settings.
    void Init();
    void Deinit();

    bool m_bCreated = false;
    std::vector<ZDxDialog*> m_Dialogs;
};

// The media path ends with the dialog folder; the screen size sets the dialogs' scale.
void GlimraInit(const char16_t* mediaPath, int screenWidth, int screenHeight);
void GlimraInit(const char* mediaPath, int screenWidth, int screenHeight);
const char16_t* GlimraGetMediaPath();
// Adopts the engine's device and the game's window; always 0.
HRESULT GlimraOnCreateDevice(IDirect3DDevice9* device, HWND window);
HRESULT GlimraOnResetDevice(IDirect3DDevice9* device);
void GlimraOnLostDevice();
void GlimraOnDestroyDevice();
// Runs the framework's window procedure; mouseOverGui receives whether the pointer was over a control of an
// enabled dialog when the previous message went through.
LRESULT GlimraWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& mouseOverGui);
// The framework's frame step: every dialog of the list draws itself. Presents nothing.
void GlimraUpdateAndRender();
