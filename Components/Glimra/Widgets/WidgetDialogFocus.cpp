// Keyboard focus shared by every toolkit dialog, the ring of dialogs it moves through, and mouse capture.
#include "Components/Glimra/Widgets/WidgetDialog.h"

#include "Components/Glimra/Framework/FrameworkState.h"

#include "Platform/Win/User/WinUser.h"

namespace {

// Bounds each walk through the controls and the ring of dialogs, so a walk that finds nothing ends
// after this many steps.
constexpr int kMaxFocusSteps = 0xFFFF;

} // namespace

void CWidgetDialog::CaptureMouse() {
    // Capture goes to the window stored as the framework's focus window, so its mouse messages
    // keep coming while the button is held outside it.
    SetCapture(GetFrameworkState().Get(&FrameworkFields::focusWindow));
}

void CWidgetDialog::ReleaseMouse() {
    ReleaseCapture();
}

// s_pControlFocus is static and shared by all dialogs, so focus is taken from a control of any
// dialog. Asking again for the focused control, or for one that cannot have focus, sends no
// events. The old control gets OnFocusOut before the new one gets OnFocusIn.
void CWidgetDialog::RequestFocus(CWidgetControl* control) {
    if (s_pControlFocus == control || !control->CanHaveFocus())
        return;
    if (s_pControlFocus)
        s_pControlFocus->OnFocusOut();
    control->OnFocusIn();
    s_pControlFocus = control;
}

void CWidgetDialog::ClearFocus() {
    if (s_pControlFocus) {
        s_pControlFocus->OnFocusOut();
        s_pControlFocus = nullptr;
    }
    ReleaseMouse();
}

// The first control marked default gets focus. With none marked, focus stays as it was. Unlike
// RequestFocus, CanHaveFocus is not checked here.
void CWidgetDialog::FocusDefaultControl() {
    for (auto& control : m_Controls) {
        if (!control->m_bIsDefault)
            continue;
        ClearFocus();
        s_pControlFocus = control.get();
        s_pControlFocus->OnFocusIn();
        return;
    }
}

// Focus moves to the first control, past the focused one, whose dialog takes keyboard input and
// that can have focus. Coming back to the start leaves focus unchanged, and so does running out of
// steps.
void CWidgetDialog::OnCycleFocus(bool forward) {
    if (!Owns(s_pControlFocus))
        return;
    CWidgetControl* start = s_pControlFocus;
    CWidgetControl* control = start;
    for (int step = 0; step < kMaxFocusSteps; ++step) {
        control = forward ? GetNextControl(control) : GetPrevControl(control);
        if (control == start)
            return;
        if (control->m_pDialog->m_bKeyboardInput && control->CanHaveFocus()) {
            s_pControlFocus->OnFocusOut();
            s_pControlFocus = control;
            s_pControlFocus->OnFocusIn();
            return;
        }
    }
}

// Past this dialog's last control, the walk takes the first control of the next dialog in the ring
// that has any. For a single dialog linked to itself with three controls, index 2 wraps to index
// 0.
CWidgetControl* CWidgetDialog::GetNextControl(CWidgetControl* control) {
    CWidgetDialog* dialog = control->m_pDialog;
    const size_t next = control->m_Index + 1;
    if (next < dialog->m_Controls.size())
        return dialog->m_Controls[next].get();
    // A ring whose links never lead to a dialog with controls leaves the control where it is.
    for (int step = 0; step < kMaxFocusSteps; ++step) {
        dialog = dialog->m_pNextDialog;
        if (!dialog->m_Controls.empty())
            return dialog->m_Controls.front().get();
    }
    return control;
}

CWidgetControl* CWidgetDialog::GetPrevControl(CWidgetControl* control) {
    CWidgetDialog* dialog = control->m_pDialog;
    if (control->m_Index > 0 && control->m_Index <= dialog->m_Controls.size())
        return dialog->m_Controls[control->m_Index - 1].get();
    for (int step = 0; step < kMaxFocusSteps; ++step) {
        // A null back link keeps the walk on this dialog, so it wraps to its own last control.
        dialog = dialog->m_pPrevDialog ? dialog->m_pPrevDialog : dialog;
        if (!dialog->m_Controls.empty())
            return dialog->m_Controls.back().get();
    }
    return control;
}

// Null makes a ring of one. Otherwise only two links are set, so a closed ring needs, e.g.,
// A->SetNextDialog(B) and B->SetNextDialog(A).
void CWidgetDialog::SetNextDialog(CWidgetDialog* next) {
    if (!next) {
        m_pNextDialog = this;
        m_pPrevDialog = this;
        return;
    }
    m_pNextDialog = next;
    next->m_pPrevDialog = this;
}

// Because focus is static, this clears focus held in any dialog, not just this one.
void CWidgetDialog::Refresh() {
    if (s_pControlFocus)
        s_pControlFocus->OnFocusOut();
    if (m_pControlMouseOver)
        m_pControlMouseOver->OnMouseLeave();
    s_pControlFocus = nullptr;
    s_pControlPressed = nullptr;
    m_pControlMouseOver = nullptr;
    for (auto& control : m_Controls)
        control->Refresh();
    if (m_bKeyboardInput)
        FocusDefaultControl();
}
