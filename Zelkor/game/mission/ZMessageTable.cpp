#include "Zelkor/game/mission/ZMessageTable.h"

#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZTPath.h"
#include "Zelkor/core/objects/ZSingleton.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/PathResolver.h"

void ZMessageTable::Parse(const std::string& bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    size_t at = 0;
    // The next quoted string from `at`; false when there is none.
    const auto next = [&](std::u16string& out) {
        const size_t open = text.find(u'"', at);
        if (open == std::u16string::npos)
            return false;
        const size_t close = text.find(u'"', open + 1);
        if (close == std::u16string::npos)
            return false;
        out = text.substr(open + 1, close - open - 1);
        at = close + 1;
        return true;
    };
    std::u16string key, value;
    while (next(key) && next(value))
        Table.emplace(key, value);
}

void ZMessageTable::Load() {
    ZFileSystem* files = ZSingleton<ZFileSystem>::GetExistingInstance();
    const ZTPath* gui = files ? files->GetPath(ZFSP_GUI) : nullptr;
    std::string path;
    if (!gui || gui->IsArchive() || !Win::ResolvePath(gui->Path + u"messages.txt", path))
        return;
    std::string bytes(DiskFile::Length(path), '\0');
    bytes.resize(DiskFile::Read(path, bytes.data(), uint32_t(bytes.size())));
    Parse(bytes);
}

const std::u16string* ZMessageTable::Find(const std::u16string& key) {
    if (Table.empty())
        Load();
    const auto found = Table.find(key);
    return found == Table.end() ? nullptr : &found->second;
}
