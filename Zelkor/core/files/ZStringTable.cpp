#include "Zelkor/core/files/ZStringTable.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"

#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/WideString.h"

#include <string_view>

namespace {

constexpr char16_t ByteOrderMark = 0xFEFF;

constexpr std::u16string_view FileName = u"dxGUI/stringtable.txt";

ZStringTable* SharedTable = nullptr;

void Report(const std::u16string& path, const std::string& why) {
    if (ZFile::ErrorLog)
        ZFile::ErrorLog->Print(u"Menu string table \"%s\" %s", Win::ShownPath(path).c_str(),
                               Win::Utf8ToUtf16(why).c_str());
}

} // namespace

ZStringTable::ZStringTable(ZFileSystem& files) {
    const ZTPath* gui = files.GetPath(ZFSP_GUI);
    if (!gui || gui->IsArchive()) {
        Report(std::u16string(FileName), "not read: there is no folder of GUI data");
        return;
    }
    const std::u16string name = gui->Path + std::u16string(FileName);
    std::string path;
    if (!Win::ResolvePath(name, path)) {
        Report(name, "not found");
        return;
    }
    const uint64_t length = DiskFile::Length(path);
    std::string bytes(length, '\0');
    bytes.resize(DiskFile::Read(path, bytes.data(), uint32_t(bytes.size())));
    if (bytes.size() != length) {
        Report(name, "could not be read");
        return;
    }
    Parse(bytes);
    if (!Damage.empty())
        Report(name, "is damaged: " + Damage + "; its other texts are used");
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
// line, further "#" included, is the text. Lines without "#" add nothing. A last odd byte is no unit. The first
// fault is kept as the damage.
void ZStringTable::Parse(const std::string& fileBytes) {
    Contents.resize(fileBytes.size() / 2);
    for (size_t i = 0; i < Contents.size(); ++i)
        Contents[i] = char16_t(uint8_t(fileBytes[2 * i]) | uint8_t(fileBytes[2 * i + 1]) << 8);
    const auto damaged = [this](std::string why) {
        if (Damage.empty())
            Damage = std::move(why);
    };
    if (Contents.empty() || Contents[0] != ByteOrderMark)
        damaged("it does not start with the UTF-16 byte-order mark");
    size_t lineStart = !Contents.empty() && Contents[0] == ByteOrderMark ? 1 : 0;
    size_t split = std::u16string::npos;
    size_t line = 1;
    for (size_t i = lineStart; i <= Contents.size(); ++i) {
        char16_t unit = i < Contents.size() ? Contents[i] : u'\n';
        if (unit == 0)
            damaged("line " + std::to_string(line) + " holds a zero unit");
        if (unit == u'#' && split == std::u16string::npos) {
            split = i;
        } else if (unit == u'\r' || unit == u'\n') {
            if (i < Contents.size())
                Contents[i] = 0;
            if (split != std::u16string::npos) {
                Contents[split] = 0;
                Table[Contents.substr(lineStart, split - lineStart)].push_back(Contents.data() + split + 1);
            } else if (i > lineStart) {
                damaged("line " + std::to_string(line) + " has no \"#\" between a key and its text");
            }
            if (unit == u'\n' || i + 1 >= Contents.size() || Contents[i + 1] != u'\n')
                ++line;
            lineStart = i + 1;
            split = std::u16string::npos;
        }
    }
    if (fileBytes.size() % 2 != 0)
        damaged("it ends in half a UTF-16 unit (the file is cut)");
}
