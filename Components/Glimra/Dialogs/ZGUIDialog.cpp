// The engine's dialogs: loading by name below the root folder, the click mailbox, and the videos and pictures of
// the dialog's animation and owner-draw controls, whose file names must stay inside the data folder.
#include "Components/Glimra/Dialogs/ZGUIDialog.h"

#include "Components/Glimra/Dialogs/ZDxPictureControls.h"
#include "Components/Glimra/Widgets/WidgetControl.h"

#include "Platform/D3DX9/D3DX9Tex.h"
#include "Platform/Win/Files/PathResolver.h"

#include <algorithm>
#include <string>

namespace {

constexpr char16_t kDialogFolder[] = u"data\\gui\\dxgui\\";
constexpr char16_t kAnimationFolder[] = u"\\data\\animations\\";
constexpr char16_t kDialogExtension[] = u".zgui";
constexpr size_t kPathUnits = 512;
constexpr D3DCOLOR kMissingPicture = 0x80FFFFFF;

// Copies at most units - 1 units and a terminator.
template <size_t N> void CopyBounded(char16_t (&destination)[N], const char16_t* text, size_t units = N) {
    const std::u16string_view source = text ? text : u"";
    const size_t count = std::min(source.size(), std::min(units, N) - 1);
    std::copy_n(source.data(), count, destination);
    destination[count] = 0;
}

// A path below the root folder for a file name from a dialog file: none when the name could leave the data
// folder or the path would not fit.
std::u16string DataPath(const char16_t* root, const char16_t* folder, const char16_t* name) {
    if (!Win::IsSafeDataName(std::u16string_view(name)))
        return {};
    std::u16string path = std::u16string(root) + folder + name;
    return path.size() < kPathUnits ? path : std::u16string();
}

void FillPicture(ZDxOwnerDrawCtrl* control, void* context) {
    auto* dialog = static_cast<ZGUIDialog*>(context);
    const std::u16string path = DataPath(dialog->GetRootDir(), kDialogFolder, control->GetText());
    IDirect3DTexture9* picture = nullptr;
    IDirect3DDevice9* device = dialog->GetDirectXDevice();
    if (!path.empty() && device && SUCCEEDED(D3DXCreateTextureFromFileW(device, path.c_str(), &picture)) && picture) {
        IDirect3DTexture9** surface = control->GetSurface();
        if (*surface)
            (*surface)->Release();
        *surface = picture;
        return;
    }
    int width = 0, height = 0, pitch = 0;
    auto* pixels = static_cast<uint8_t*>(control->LockSurface(width, height, pitch));
    if (!pixels)
        return;
    for (int y = 0; y < height; ++y)
        std::fill_n(reinterpret_cast<D3DCOLOR*>(pixels + size_t(y) * size_t(pitch)), width, kMissingPicture);
    control->UnlockSurface();
}

bool IsType(ZDxControl* control, const char16_t* typeName) {
    return CStdStrW(control->GetType()).CompareNoCase(typeName) == 0;
}

} // namespace

ZGUIDialog::ZGUIDialog() : ZDxDialog(nullptr) {}

bool ZGUIDialog::Load(const char16_t* name, bool) {
    const std::u16string path = std::u16string(m_RootDir) + kDialogFolder + (name ? name : u"") + kDialogExtension;
    if (path.size() >= kPathUnits)
        return false;
    CopyBounded(m_Name, name, kZGUINameUnits - 1);
    return ZDxDialog::Load(path.c_str());
}

void ZGUIDialog::SetName(const char16_t* name) {
    CopyBounded(m_Name, name, kZGUINameUnits - 1);
}

void ZGUIDialog::SetRootDir(const char16_t* folder) {
    CopyBounded(m_RootDir, folder);
}

void ZGUIDialog::Disable() {
    LoseFocus();
    // A disabled dialog sees no more mouse moves, so the pointer's last control would keep its tool tip on screen.
    ForgetPointer();
    m_Enabled = 0;
}

void ZGUIDialog::LoseFocus() {
    for (int i = 0; i < GetControlCount(); ++i)
        if (CWidgetControl* widget = GetControlByIndex(i)->GetWidgetControl())
            widget->OnFocusOut();
}

const char16_t* ZGUIDialog::GetEvent() {
    m_EventFlag = 0;
    return m_EventID;
}

void ZGUIDialog::OnEvent(uint32_t event, ZDxControl* control, int64_t value) {
    control->DispatchEvent(event, value);
    if (event == ZDX_EVENT_CONTROL_ADDED) {
        if (IsType(control, u"ZDX_ANIMATIONCTRL")) {
            auto* animation = static_cast<ZDxAnimationCtrl*>(control);
            const std::u16string path = DataPath(m_RootDir, kAnimationFolder, animation->GetText());
            if (!path.empty()) {
                (void)animation->LoadAnimation(path.c_str());
                animation->Play();
            }
        } else if (IsType(control, u"ZDX_OWNERDRAWCTRL")) {
            static_cast<ZDxOwnerDrawCtrl*>(control)->SetCallback(FillPicture, this);
        }
    } else if (event == WIDGET_EVENT_BUTTON_CLICKED) {
        CopyBounded(m_EventID, control->GetID());
        m_EventFlag = 1;
    }
}
