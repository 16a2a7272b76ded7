// The singleton's list of active dialogs and its fan-out of device events, messages and frames.
#include "Components/Glimra/Glimra.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Framework/Framework.h"

#include <algorithm>

namespace {

Glimra* s_instance = nullptr;
bool s_mouseOverGui = false;

HRESULT CallOnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) {
    return Glimra::GetSingleton().OnCreateDevice(device, backBuffer);
}

HRESULT CallOnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) {
    return Glimra::GetSingleton().OnResetDevice(device, backBuffer);
}

void CallOnLostDevice() {
    Glimra::GetSingleton().OnLostDevice();
}

void CallOnDestroyDevice() {
    Glimra::GetSingleton().OnDestroyDevice();
}

LRESULT CallMsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing) {
    return Glimra::GetSingleton().MsgProc(window, message, wParam, lParam, noFurtherProcessing);
}

void CallKeyboardProc(UINT virtualKey, bool keyDown, bool altDown) {
    Glimra::GetSingleton().KeyboardProc(virtualKey, keyDown, altDown);
}

void CallFrameRender(IDirect3DDevice9* device, double time, float elapsedTime) {
    Glimra::GetSingleton().FrameRender(device, time, elapsedTime);
}

// A dialog of another kind than ZGUIDialog has no enabled flag and always takes messages.
bool IsEnabled(ZDxDialog* dialog) {
    const auto* gui = dynamic_cast<const ZGUIDialog*>(dialog);
    return !gui || gui->IsEnabled();
}

} // namespace

Glimra& Glimra::GetSingleton() {
    static Glimra singleton;
    return singleton;
}

void Glimra::ForgetDialog(ZDxDialog* dialog) {
    if (s_instance)
        s_instance->RemoveDialog(dialog);
}

Glimra::Glimra() : m_bCreated(true) {
    s_instance = this;
    Init();
}

Glimra::~Glimra() {
    Deinit();
    s_instance = nullptr;
}

void Glimra::Init() {
    FrameworkSetCallbackDeviceCreated(CallOnCreateDevice);
    FrameworkSetCallbackDeviceReset(CallOnResetDevice);
    FrameworkSetCallbackDeviceLost(CallOnLostDevice);
    FrameworkSetCallbackDeviceDestroyed(CallOnDestroyDevice);
    FrameworkSetCallbackMessage(CallMsgProc);
    FrameworkSetCallbackKeyboard(CallKeyboardProc);
    FrameworkSetCallbackFrameRender(CallFrameRender);
    FrameworkSetCursorSettings(true, true);
}

void Glimra::Deinit() {
    m_bCreated = false;
    m_Dialogs.clear();
    m_Dialogs.shrink_to_fit();
}

void Glimra::AddDialog(ZDxDialog* dialog) {
    m_Dialogs.push_back(dialog);
}

void Glimra::RemoveDialog(ZDxDialog* dialog) {
    if (const auto found = std::find(m_Dialogs.begin(), m_Dialogs.end(), dialog); found != m_Dialogs.end())
        m_Dialogs.erase(found);
}

void Glimra::RemoveAllDialogs() {
    m_Dialogs.clear();
}

HRESULT Glimra::OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) {
    for (ZDxDialog* dialog : m_Dialogs)
        (void)dialog->OnCreateDevice(device, backBuffer);
    return S_OK;
}

HRESULT Glimra::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) {
    for (ZDxDialog* dialog : m_Dialogs)
        (void)dialog->OnResetDevice(device, backBuffer);
    return S_OK;
}

void Glimra::OnLostDevice() {
    for (ZDxDialog* dialog : m_Dialogs)
        dialog->OnLostDevice();
}

void Glimra::OnDestroyDevice() {
    for (ZDxDialog* dialog : m_Dialogs)
        dialog->OnDestroyDevice();
}

void Glimra::FrameRender(IDirect3DDevice9*, double, float elapsedTime) {
    for (ZDxDialog* dialog : m_Dialogs)
        (void)dialog->OnRender(elapsedTime);
}

LRESULT Glimra::MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing) {
    s_mouseOverGui = false;
    LRESULT result = 0;
    for (ZDxDialog* dialog : m_Dialogs) {
        if (!IsEnabled(dialog))
            continue;
        const bool handled = dialog->MsgProc(window, message, wParam, lParam);
        if (dialog->GetCurrentMouseOverCtrl())
            s_mouseOverGui = true;
        if (handled) {
            if (noFurtherProcessing)
                *noFurtherProcessing = true;
            result = 1;
        }
    }
    return result;
}

bool Glimra::HasControlAt(int x, int y) const {
    int baseX = x, baseY = y;
    ZDxDialog::ScreenToDialog(baseX, baseY);
    for (ZDxDialog* dialog : m_Dialogs) {
        if (!IsEnabled(dialog))
            continue;
        int left = 0, top = 0;
        dialog->GetLocation(left, top);
        if (dialog->HitTest(baseX - left, baseY - top))
            return true;
    }
    return false;
}

LRESULT GlimraWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& mouseOverGui) {
    mouseOverGui = s_mouseOverGui;
    return FrameworkWndProc(window, message, wParam, lParam);
}

void GlimraUpdateAndRender() {
    FrameworkRenderStep();
}
