/*
 * Loads the mission report texts on the first look-up and answers key queries from one static
 * table shared by all callers. Find calls Load whenever the table is empty. Load finds
 * messages.txt in the GUI folder, reads its bytes and hands them to Parse, which pairs consecutive
 * quoted UTF-16 strings as key and text. Every fault is logged through the report lambda, which
 * drops a line equal to the last one logged. Source is set only after a sound parse, and only then
 * does Find log each missing key once.
 */
#include "Zelkor/game/mission/ZMessageTable.h"

#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/files/ZTPath.h"
#include "Zelkor/core/objects/ZSingleton.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/WideString.h"

// Bytes are joined two at a time, low byte first, into UTF-16 units, so bytes 0x41 0x00 give unit
// 0x0041. An odd last byte is left out here and reported after the scan.
std::string ZMessageTable::Parse(const std::string& bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    size_t at = 0;
    std::string damage;
    // The next quoted string from `at`; false when there is none.
    const auto next = [&](std::u16string& out) {
        // The search starts at `at`, so anything outside quotes is skipped: a byte-order mark,
        // line breaks, spacing.
        const size_t open = text.find(u'"', at);
        if (open == std::u16string::npos)
            return false;
        const size_t close = text.find(u'"', open + 1);
        if (close == std::u16string::npos) {
            // The position is counted in UTF-16 units, not bytes, so unit 7 starts at byte 14.
            damage = "a quoted string at unit " + std::to_string(open) + " is not closed";
            return false;
        }
        out = text.substr(open + 1, close - open - 1);
        at = close + 1;
        return true;
    };
    std::u16string key, value;
    size_t pairs = 0;
    // Quoted strings are taken alternately as key and text. emplace keeps the first text of a key
    // and ignores later duplicates. Pairs read before a fault stay in the table.
    while (next(key)) {
        if (!next(value)) {
            if (damage.empty())
                damage = "the key \"" + Win::Utf16ToUtf8(key) + "\" has no text";
            break;
        }
        Table.emplace(key, value);
        ++pairs;
    }
    // The size checks run after the scan and overwrite any fault the scan found, so an odd-length
    // file is always reported as cut.
    if (bytes.empty())
        damage = "it is empty, so no report has a text";
    else if (bytes.size() % 2 != 0)
        damage = "it ends in half a UTF-16 unit (the file is cut)";
    else if (pairs == 0 && damage.empty())
        damage = "it holds no quoted key and text (is it UTF-16 text?)";
    return damage;
}

void ZMessageTable::Load() {
    ZFileSystem* files = ZSingleton<ZFileSystem>::GetExistingInstance();
    const ZTPath* gui = files ? files->GetPath(ZFSP_GUI) : nullptr;
    const auto report = [](const std::u16string& line) {
        // Load runs again on every Find while the table is empty, so this check keeps the same
        // reason from being logged at every look-up.
        if (line == Reported)
            return;
        Reported = line;
        if (ZFile::ErrorLog)
            ZFile::ErrorLog->Print(u"%s", line.c_str());
    };
    // A GUI path inside an archive is treated like a missing one, because the file is read only
    // from disk.
    if (!gui || gui->IsArchive()) {
        report(u"Mission reports \"messages.txt\" not read: there is no folder of GUI data");
        return;
    }
    const std::u16string name = gui->Path + u"messages.txt";
    std::string path;
    if (!Win::ResolvePath(name, path)) {
        report(u"Mission reports \"" + Win::ShownPath(name) + u"\" not found");
        return;
    }
    const uint64_t length = DiskFile::Length(path);
    std::string bytes(length, '\0');
    // Read may return fewer bytes than the length. The buffer is cut to what arrived, and a short
    // read is reported as unreadable instead of being parsed.
    bytes.resize(DiskFile::Read(path, bytes.data(), uint32_t(bytes.size())));
    const std::string damage = bytes.size() == length ? Parse(bytes) : "it could not be read";
    if (!damage.empty())
        report(u"Mission reports \"" + Win::ShownPath(name) + u"\" damaged: " + Win::Utf8ToUtf16(damage) +
               (Table.empty() ? u"" : u"; the reports before the fault are used"));
    else
        Source = name;
}

// While the table stays empty, each call tries to load the file again.
const std::u16string* ZMessageTable::Find(const std::u16string& key) {
    if (Table.empty())
        Load();
    const auto found = Table.find(key);
    if (found != Table.end())
        return &found->second;
    // A sound file without the key: the report that names it is not shown, and the line says which one.
    if (!Source.empty() && MissingReported.insert(key).second && ZFile::ErrorLog)
        ZFile::ErrorLog->Print(u"Mission report \"%s\" is not in \"%s\": the report is not shown", key.c_str(),
                               Win::ShownPath(Source).c_str());
    return nullptr;
}
