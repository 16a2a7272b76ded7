// The texts of the mission reports, read from "messages.txt" in the GUI folder: a UTF-16 text of double-quoted
// strings that pair up as key and text. The first pair of a key wins. A missing or empty file leaves the table
// empty, and it is tried again at the next look-up. A file missing, empty or damaged is named in one line of the
// error log with the reason, once for each reason; a key that a sound file lacks is named in one line of its own.
#pragma once

#include <map>
#include <set>
#include <string>

class ZMessageTable {
public:
    // The text of the key, reading the file first while the table is empty; null when the key is not there.
    static const std::u16string* Find(const std::u16string& key);
    // Fills the table from a file's bytes (UTF-16 little-endian, with or without its byte-order mark); why they are
    // damaged (the first fault found), or empty when they are sound.
    static std::string Parse(const std::string& bytes);
    static void Clear() {
        Table.clear();
        Reported.clear();
        Source.clear();
        MissingReported.clear();
    }

private:
    static void Load();
    static inline std::map<std::u16string, std::u16string> Table;
    // The last report logged, so that a file tried at every look-up is not reported at every one.
    static inline std::u16string Reported;
    // The file the table was read from when it was sound, and the keys it lacked that were logged.
    static inline std::u16string Source;
    static inline std::set<std::u16string> MissingReported;
};
