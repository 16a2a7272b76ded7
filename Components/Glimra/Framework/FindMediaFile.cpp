/*
 * Finds a media file by trying fixed relative places around the media folder, the working folder
 * and the program's folder, first by the bare name and then under "media\". Failing that, it
 * climbs parent folders from the working folder and then from the program's folder. The first path
 * that resolves is copied into the caller's buffer. Otherwise the bare name is copied and a
 * not-found code is returned.
 */
#include "Components/Glimra/Framework/FrameworkUtilities.h"
#include "Components/Glimra/Framework/Framework.h"

#include "Platform/Win/Files/FullPathName.h"
#include "Platform/Win/Files/ModulePath.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/WideString.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Destination buffers smaller than this are refused.
constexpr int kMinimumDestinationUnits = 10;

struct ProgramPath {
    std::u16string folder;
    std::u16string name;
};

// Splits the module path at its last slash and drops the extension from the name:
// "C:\\app\\tool.exe" gives folder "C:\\app" and name "tool". With no slash, the folder is ".".
ProgramPath ProgramFolderAndName() {
    const std::u16string path = Win::Utf8ToUtf16(Win::GetModulePath());
    const size_t slash = path.find_last_of(u"/\\");
    ProgramPath program;
    program.folder = slash == std::u16string::npos ? u"." : path.substr(0, slash);
    program.name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    if (const size_t dot = program.name.rfind(u'.'); dot != std::u16string::npos)
        program.name.resize(dot);
    return program;
}

bool Exists(const std::u16string& path) {
    std::string resolved;
    // A path counts as existing when it resolves; the resolved form is discarded.
    return Win::ResolvePath(path, resolved);
}

// The places a name is tried in, in order.
std::vector<std::u16string> Candidates(std::u16string_view mediaFolder, const ProgramPath& program,
                                       const std::u16string& name) {
    const std::u16string& folder = program.folder;
    // The order is the search order, because the first existing path wins.
    return {
        std::u16string(mediaFolder) + name,
        name,
        u"..\\" + name,
        u"..\\..\\" + name,
        folder + u"\\" + name,
        folder + u"\\..\\" + name,
        folder + u"\\..\\..\\" + name,
        folder + u"\\..\\" + program.name + u"\\" + name,
        folder + u"\\..\\..\\" + program.name + u"\\" + name,
    };
}

std::u16string FullPath(const std::u16string& path) {
    // A first call with no buffer returns the needed units, terminator included. The second call
    // returns the length without it, so resize trims the terminator. If the first call fails, the
    // path is returned unchanged.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::u16string full(needed, u'\0');
    full.resize(GetFullPathNameW(path.c_str(), needed, full.data(), nullptr));
    return full;
}

// Tests the name and the name below "media" in the folder and each of its ancestors.
bool ClimbFrom(const std::u16string& start, const std::u16string& name, const std::u16string& mediaName,
               std::u16string& found) {
    std::u16string folder = FullPath(start);
    for (;;) {
        for (const std::u16string* candidate : {&name, &mediaName}) {
            const std::u16string path = folder + u"\\" + *candidate;
            if (Exists(path)) {
                found = path;
                return true;
            }
        }
        const std::u16string parent = FullPath(folder + u"\\..");
        // At a root, ".." resolves to the folder itself, and the climb stops there. "C:\\a" goes
        // to "C:\\", which maps to itself.
        if (parent == folder)
            return false;
        folder = parent;
    }
}

bool Search(std::u16string_view mediaFolder, const std::u16string& name, std::u16string& found) {
    const ProgramPath program = ProgramFolderAndName();
    const std::u16string mediaName = u"media\\" + name;
    // All nine places are tried for the bare name before any of them with the "media\" prefix.
    for (const std::u16string* candidateName : {&name, &mediaName})
        for (const std::u16string& path : Candidates(mediaFolder, program, *candidateName))
            if (Exists(path)) {
                found = path;
                return true;
            }
    // In each folder the bare name is tested before "media\" plus the name, and only then is the
    // parent tried.
    return ClimbFrom(u".", name, mediaName, found) || ClimbFrom(program.folder, name, mediaName, found);
}

void Copy(const std::u16string& text, char16_t* destination, int destinationUnits) {
    // Keeps at most destinationUnits - 1 units and terminates the string. The caller's check of at
    // least 10 units keeps this from going negative.
    const size_t units = std::min(text.size(), static_cast<size_t>(destinationUnits - 1));
    text.copy(destination, units);
    destination[units] = 0;
}

} // namespace

HRESULT FindMediaFile(char16_t* destination, int destinationUnits, const char16_t* fileName,
                      std::u16string_view mediaFolder) {
    if (!fileName || !*fileName || !destination || destinationUnits < kMinimumDestinationUnits)
        return E_INVALIDARG;
    const std::u16string name = fileName;
    // A name that Win::IsSafeDataName refuses is rejected before any lookup.
    if (!Win::IsSafeDataName(name))
        return E_INVALIDARG;
    std::u16string found;
    // A found path that would not fit with its terminator counts as not found. The bare name is
    // then copied, cut to fit if needed.
    if (Search(mediaFolder, name, found) && found.size() < static_cast<size_t>(destinationUnits)) {
        Copy(found, destination, destinationUnits);
        return S_OK;
    }
    Copy(name, destination, destinationUnits);
    return FRAMEWORK_ERR_MEDIANOTFOUND;
}
