#include "Zelkor/core/files/ZStringTable.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Zelkor/core/files/ZFileSystem.h"

#include "Platform/Win/Files/PathResolver.h"

namespace {

constexpr char16_t ByteOrderMark = 0xFEFF;

ZStringTable* SharedTable = nullptr;

} // namespace

ZStringTable::ZStringTable(ZFileSystem& files) {
    const ZTPath* gui = files.GetPath(ZFSP_GUI);
    std::string path;
    if (!gui || gui->IsArchive() || !Win::ResolvePath(gui->Path + u"dxGUI/stringtable.txt", path))
        return;
    std::string bytes(DiskFile::Length(path), '\0');
    bytes.resize(DiskFile::Read(path, bytes.data(), uint32_t(bytes.size())));
    Parse(bytes);
}

ZStringTable::ZStringTable(const std::string& fileBytes) {
    Parse(fileBytes);
}

ZStringTable::~ZStringTable() {
    if (SharedTable == this)
        SharedTable = nullptr;
}

ZStringTable* GetStringTable(ZFileSystem& files) {
    if (!SharedTable)
        SharedTable = new ZStringTable(files);
    return SharedTable;
}

void ReleaseStringTable() {
    delete SharedTable;
}

std::vector<const char16_t*>& ZStringTable::GetString(const char16_t* key) {
    return Table[key ? key : u""];
}

// Lines end at any carriage return or line feed. The first "#" of a line ends its key; the rest of the
// line, further "#" included, is the text. Lines without "#" add nothing. A last odd byte is no unit.
void ZStringTable::Parse(const std::string& fileBytes) {
    Contents.resize(fileBytes.size() / 2);
    for (size_t i = 0; i < Contents.size(); ++i)
        Contents[i] = char16_t(uint8_t(fileBytes[2 * i]) | uint8_t(fileBytes[2 * i + 1]) << 8);
    size_t lineStart = !Contents.empty() && Contents[0] == ByteOrderMark ? 1 : 0;
    size_t split = std::u16string::npos;
    for (size_t i = lineStart; i <= Contents.size(); ++i) {
        char16_t unit = i < Contents.size() ? Contents[i] : u'\n';
        if (unit == u'#' && split == std::u16string::npos) {
            split = i;
        } else if (unit == u'\r' || unit == u'\n') {
            if (i < Contents.size())
                Contents[i] = 0;
            if (split != std::u16string::npos) {
                Contents[split] = 0;
                Table[Contents.substr(lineStart, split - lineStart)].push_back(Contents.data() + split + 1);
            }
            lineStart = i + 1;
            split = std::u16string::npos;
        }
    }
}
