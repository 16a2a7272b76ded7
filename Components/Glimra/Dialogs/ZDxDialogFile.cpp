// Reading and writing a dialog's ".zgui" file. A file is read and checked whole, and its controls made, before the
// dialog changes: a file that cannot be read, is damaged, names an unknown control kind or gives a control
// another element count than its kind has leaves the dialog as it was, with a line in the engine's error log.
#include "Components/Glimra/Dialogs/ZDxDialog.h"

#include "Components/Glimra/Dialogs/ZguiFile.h"
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/FileReplacement.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/WideString.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"

namespace {

// Prints nothing without the engine's globals or their error log; the UTF-8 reason is widened to
// match the UTF-16 format string.
void LogRefusal(const std::u16string& path, const std::string& why) {
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"Glimra: dialog file \"%s\" refused: %s", Win::ShownPath(path).c_str(),
                                Win::Utf8ToUtf16(why).c_str());
}

// False for an empty, unresolvable or missing path; otherwise true, with the vector cut to the
// count Read reports, so a short read still succeeds with fewer bytes.
bool ReadWholeFile(const std::u16string& path, std::vector<uint8_t>& bytes) {
    std::string resolved;
    if (path.empty() || !Win::ResolvePath(path, resolved) || !DiskFile::Exists(resolved))
        return false;
    bytes.resize(DiskFile::Length(resolved));
    bytes.resize(DiskFile::Read(resolved, bytes.data(), static_cast<uint32_t>(bytes.size())));
    return true;
}

} // namespace

bool ZDxDialog::Load(const char16_t* path) {
    std::u16string name = path ? path : u"";
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(name, bytes)) {
        // Only a relative name is looked for below the media folder too; a full path names the one place to look.
        const bool full = !name.empty() && (name.front() == u'/' || name.front() == u'\\');
        // The assignment replaces the name, so a relative "menus/main.zgui" that fails as given is
        // retried and logged as the media path followed by "menus/main.zgui"; a null path, made
        // empty above, reaches this retry too.
        if (full || !ReadWholeFile(name = std::u16string(GlimraGetMediaPath()) + name, bytes)) {
            LogRefusal(name, "it cannot be opened");
            return false;
        }
    }
    std::string error;
    std::optional<ZguiDialogRecord> record = ParseZguiFile(bytes, error);
    if (!record) {
        LogRefusal(name, error);
        return false;
    }
    return FromRecord(*record, name.c_str());
}

// The unique_ptrs free every control made so far on an early return. Serialize's true loads the
// control from the record, hence the non-const record; ToRecord passes false to fill one.
bool ZDxDialog::FromRecord(ZguiDialogRecord& record, const char16_t* path) {
    std::vector<std::unique_ptr<ZDxControl>> controls;
    for (size_t i = 0; i < record.controls.size(); ++i) {
        ZguiControlRecord& control = record.controls[i];
        std::unique_ptr<ZDxControl> made(CreateControlInstance(control.typeName.c_str()));
        const std::string where = "control " + std::to_string(i);
        if (!made) {
            LogRefusal(path, where + ": unknown control type \"" + Win::Utf16ToUtf8(control.typeName) + "\"");
            return false;
        }
        // For example "control 2: 5 elements where a ZDX_LISTBOX has 7".
        if (!made->Serialize(control, true)) {
            LogRefusal(path, where + ": " + std::to_string(control.elements.size()) + " elements where a " +
                                 Win::Utf16ToUtf8(made->GetType()) + " has " + std::to_string(made->GetElementCount()));
            return false;
        }
        controls.push_back(std::move(made));
    }

    Clear();
    SetText(record.caption.c_str());
    SetSkinTexture(record.skinTexture.c_str());
    SetBackgroundTexture(record.backgroundTexture.c_str());
    m_Fonts.clear();
    for (const ZguiFont& font : record.fonts)
        m_Fonts.push_back(ZDX_FONT_INFO{font.faceName, font.height, font.weight});
    // The old font list is cleared and replaced before the toolkit dialog is synced with it.
    SyncToWidgetDialogFonts();
    const D3DSURFACE_DESC backBuffer = FrameworkGetBackBufferSurfaceDesc();
    (void)OnCreateDevice(FrameworkGetDevice(), &backBuffer);
    // A control that AddControl refuses stays owned here and is destroyed on return, yet the load
    // still reports true.
    for (auto& control : controls)
        if (AddControl(control.get()))
            (void)control.release();
    // Without a rectangle the dialog keeps its previous position and size.
    if (record.hasRectangle) {
        m_X = record.x;
        m_Y = record.y;
        m_Width = record.width;
        m_Height = record.height;
    }
    return true;
}

// Controls are written in m_Controls order, which OnRender re-sorts by priority, whatever each
// Serialize returns.
ZguiDialogRecord ZDxDialog::ToRecord() {
    ZguiDialogRecord record;
    record.caption = GetText();
    record.skinTexture = m_strSkinTexture;
    record.backgroundTexture = m_strBackgroundTexture;
    for (const ZDX_FONT_INFO& font : m_Fonts)
        record.fonts.push_back(ZguiFont{font.strFace, font.nHeight, font.nWeight});
    for (const auto& control : m_Controls)
        (void)control->Serialize(record.controls.emplace_back(), false);
    record.x = m_X;
    record.y = m_Y;
    record.width = m_Width;
    record.height = m_Height;
    return record;
}

// Unlike Load there is no media-folder fallback and no log line.
bool ZDxDialog::Save(const char16_t* path) {
    std::string resolved;
    if (!path || !Win::ResolvePathForCreate(std::u16string_view(path), resolved))
        return false;
    const std::vector<uint8_t> bytes = WriteZguiFile(ToRecord());
    return DiskFile::Write(resolved, bytes.data(), static_cast<uint32_t>(bytes.size()));
}
