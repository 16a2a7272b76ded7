// The dialog the engine's menus create: a ZDxDialog with a name, a root folder, an enabled flag and a one-slot
// mailbox (event flag and the clicked control's ID) that the engine polls every frame. The engine reads and writes
// the event flag, the event ID and the enabled flag directly, so their order and widths are fixed.
#pragma once

#include "Components/Glimra/Dialogs/ZDxDialog.h"

#include <cstdint>
#include <vector>

constexpr size_t kZGUIEventIDUnits = 255;
constexpr size_t kZGUIRootDirUnits = 512;
constexpr size_t kZGUINameUnits = 256;

class ZGUIDialog : public ZDxDialog {
public:
    ZGUIDialog();

    // Opens root folder + "data\gui\dxgui\" + name + ".zgui"; the dialog keeps at most 254 units of the name.
    [[nodiscard]] bool Load(const char16_t* name, bool unused);
    using ZDxDialog::Load;
    const char16_t* GetName() const { return m_Name; }
    void SetName(const char16_t* name);
    // At most 511 units are kept.
    void SetRootDir(const char16_t* folder);
    const char16_t* GetRootDir() const { return m_RootDir; }
    void Enable() { m_Enabled = 1; }
    // Takes the focus from every control and forgets the control under the pointer, then stops taking window
    // messages; the dialog still draws.
    void Disable();
    bool IsEnabled() const { return m_Enabled != 0; }
    bool IsEvent() const { return m_EventFlag != 0; }
    // Clears the event flag; the ID of the last click.
    const char16_t* GetEvent();
    void OnCancel() {}
    void SetFocus() {}

    // The engine's handler first; a click fills the mailbox; an added video starts, an added picture is filled.
    void OnEvent(uint32_t event, ZDxControl* control, int64_t value) override;

    std::vector<CStdStrW> m_StringList;
    uint8_t m_EventFlag = 0;
    char16_t m_EventID[kZGUIEventIDUnits] = {};
    char16_t m_RootDir[kZGUIRootDirUnits] = {};
    char16_t m_Name[kZGUINameUnits] = {};
    uint8_t m_Enabled = 1;

protected:
    void LoseFocus();
};
