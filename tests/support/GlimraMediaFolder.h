// Where the GUI library finds a test's skins and pictures: the test process's own media folder, never the shared
// working folder, and the library's media path and screen scale set for one case and given back after it.
#pragma once

#include "tests/support/ScratchFolder.h"

#include "Components/Glimra/Dialogs/ZDxDialog.h"
#include "Components/Glimra/Glimra.h"

#include <filesystem>
#include <string>

// The process's own folder for the files the GUI library loads by name, removed when the process ends. The library's
// texture cache keeps the place a name was first found at for the rest of the process, so these files stay put
// from one case to the next.
inline const ScratchFolder& ProcessMediaFolder() {
    static const ScratchFolder folder;
    return folder;
}

// The library's media path (a folder) and screen scale for one scope; the former ones come back at its end.
class GlimraMediaPath {
public:
    GlimraMediaPath(const std::filesystem::path& folder, int screenWidth, int screenHeight)
        : previousPath_(GlimraGetMediaPath()) {
        ZDxDialog::GetScreenScale(previousScaleX_, previousScaleY_);
        std::filesystem::create_directories(folder);
        GlimraInit((folder / "").u16string().c_str(), screenWidth, screenHeight);
    }
    ~GlimraMediaPath() {
        GlimraInit(previousPath_.c_str(), 1024, 768);
        ZDxDialog::SetScreenScale(previousScaleX_, previousScaleY_);
    }
    GlimraMediaPath(const GlimraMediaPath&) = delete;
    GlimraMediaPath& operator=(const GlimraMediaPath&) = delete;

private:
    std::u16string previousPath_;
    float previousScaleX_ = 1.0f;
    float previousScaleY_ = 1.0f;
};
