// The menu texts: "dxGUI/stringtable.txt" in the GUI data folder, UTF-16 little-endian lines of the form
// key#text. A key may have several lines; its texts stay in file order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ZFileSystem;

class ZStringTable {
public:
    // Reads the table from the first search path of the GUI kind; a file that can't be read leaves it empty. A file
    // missing or damaged is named in one line of the file error log with the reason; what could be read is kept.
    explicit ZStringTable(ZFileSystem& files);
    // Parses the bytes of a table file.
    explicit ZStringTable(const std::string& fileBytes);
    // Clears the accessor's table when this is it.
    ~ZStringTable();
    ZStringTable(const ZStringTable&) = delete;
    ZStringTable& operator=(const ZStringTable&) = delete;

    // The texts of that key, in file order; a key that is not in the file gets an empty entry.
    std::vector<const char16_t*>& GetString(const char16_t* key);
    // Why the file is damaged (the first fault found), or empty when it is sound.
    const std::string& GetDamage() const { return Damage; }

private:
    void Parse(const std::string& fileBytes);

    // The file's text with keys and texts cut apart by terminators; the table points into it.
    std::u16string Contents;
    std::map<std::u16string, std::vector<const char16_t*>> Table;
    std::string Damage;
};

// The engine's one table, read from the GUI path of files on first use and kept until released.
ZStringTable* GetStringTable(ZFileSystem& files);
// Deletes the engine's table when one was made (when the engine clears its resources).
void ReleaseStringTable();
