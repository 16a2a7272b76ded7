#include "Zelkor/core/files/ZFileSystem.h"

#include "Zelkor/core/files/ZFile.h"

#include "Platform/Win/Files/ModulePath.h"
#include "Platform/Win/WideString.h"

#include <algorithm>
#include <new>

namespace {

std::u16string& SharedRoot() {
    static std::u16string root;
    return root;
}

} // namespace

std::u16string ZFileSystem::RootOfModule(const std::u16string& modulePath) {
    if (modulePath.size() <= 4)
        return modulePath;
    int separators = 0;
    for (size_t i = modulePath.size(); i-- > 0;)
        if ((modulePath[i] == u'\\' || modulePath[i] == u'/') && ++separators == 3)
            return modulePath.substr(0, i + 1);
    return modulePath;
}

const char16_t* ZFileSystem::Root() {
    return SharedRoot().c_str();
}

ZFileSystem::ZFileSystem() {
    if (SharedRoot().empty()) {
        SharedRoot() = RootOfModule(Win::Utf8ToUtf16(Win::GetModulePath()));
    }
    AddPath(u"", ZFSP_CURRENT);
    AddPath(Root(), ZFSP_ROOT);
}

ZFileSystem::~ZFileSystem() = default;

void ZFileSystem::AddPath(const char16_t* path, ZTFILESYSPATH kind) {
    if (path)
        Paths.push_back(std::make_unique<ZTPath>(path, kind));
}

void ZFileSystem::AddPath(const char16_t* root, const char16_t* path, ZTFILESYSPATH kind) {
    if (path)
        Paths.push_back(std::make_unique<ZTPath>(root, path, kind));
}

void ZFileSystem::RemovePath(const char16_t* text) {
    if (!text)
        return;
    std::u16string folded = Win::FoldCase(text);
    std::erase_if(Paths, [&](const auto& path) { return Win::FoldCase(path->Path) == folded; });
}

void ZFileSystem::RemovePaths() {
    Paths.clear();
}

ZTPath* ZFileSystem::GetPath(ZTFILESYSPATH kind) {
    auto it = std::find_if(Paths.begin(), Paths.end(), [&](const auto& path) { return path->Kind == kind; });
    return it == Paths.end() ? nullptr : it->get();
}

ZTPath* ZFileSystem::GetPathIndexed(int i) {
    return i >= 0 && i < int(Paths.size()) ? Paths[size_t(i)].get() : nullptr;
}

ZFile* ZFileSystem::Create() {
    return new (std::nothrow) ZFile(this);
}

void ZFileSystem::Destroy(ZFile* file) {
    delete file;
}
