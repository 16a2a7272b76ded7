// Fuzz target: an arbitrary file image read as a ".zgui" dialog file, written back and read again; then loaded
// into a dialog from disk, saved and loaded once more.
#include "tests/fuzz/FuzzFolder.h"

#include "Components/Glimra/Dialogs/ZDxDialog.h"
#include "Components/Glimra/Dialogs/ZguiFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::optional<ZguiDialogRecord> record = ParseZguiFile(std::span<const uint8_t>(data, size), error);
    if (!record) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    const std::vector<uint8_t> written = WriteZguiFile(*record);
    const std::optional<ZguiDialogRecord> again = ParseZguiFile(written, error);
    if (!again || WriteZguiFile(*again) != written)
        __builtin_trap();

    const FuzzFolder folder("zgui-fuzz");
    const std::string path = folder.Write("input.zgui", data, size);
    const std::u16string widePath(path.begin(), path.end());
    const std::u16string savedPath = widePath + u".saved";
    ZDxDialog dialog;
    if (!dialog.Load(widePath.c_str()))
        return 0;
    if (!dialog.Save(savedPath.c_str()))
        __builtin_trap();
    ZDxDialog reloaded;
    if (!reloaded.Load(savedPath.c_str()) || reloaded.GetControlCount() != dialog.GetControlCount())
        __builtin_trap();
    return 0;
}
