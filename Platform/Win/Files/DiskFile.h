// Whole-file access to disk files: lengths and reads checked against the file's real size, replacement that
// never leaves half a file (written beside the target, flushed, renamed), and the identity of a file on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace DiskFile {

// The length of a regular file; 0 when it is missing, not a regular file or longer than 32 bits can count.
uint32_t Length(const std::string& path);
// Reads up to size bytes from the start of a regular file; the count read, 0 when missing or empty.
// With a null buffer nothing is read and the file's length is returned.
uint32_t Read(const std::string& path, void* buffer, uint32_t size);
// Replaces the file's content with data; false when it could not be written, the old file then stays.
bool Write(const std::string& path, const void* data, uint32_t size);

// A temporary file name in the target's folder, unique to this process.
std::string TemporaryNameFor(const std::string& target);
// Removes the temporary files of target ("<target>.tmp<process id>", with or without "-<count>") that a writer
// killed in the middle of a save left behind: only those surely dead, whose process id names no process and which
// nobody wrote for an hour (a writer in another pid namespace has a process id that names nothing here).
void RemoveStaleTemporaries(const std::string& target);
// Removes every such temporary file in the folder whose target's name ends with `suffix`, whatever the rest of
// it: those of a target whose name changes from save to save (quick saves carry the time) are never swept by a
// later save of the same target. Files of other targets stay, whatever their names.
void RemoveStaleTemporariesIn(const std::string& folder, const std::string& suffix);
// Flushes temporary to the disk, gives it the target's permissions when the target exists and renames it
// over the target. On failure the temporary file is removed and the target is left as it was.
bool CommitReplacement(const std::string& temporary, const std::string& target);

// A regular file opened for reads at any offset (several threads may read at once); closed with the object.
class Reader {
public:
    explicit Reader(const std::string& path);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool IsOpen() const { return Descriptor >= 0; }
    // The file's length when it was opened.
    uint64_t Size() const { return Length; }
    // Reads exactly size bytes from offset; false on an error or when the file ends first.
    [[nodiscard]] bool ReadAt(uint64_t offset, void* buffer, size_t size) const;

private:
    int Descriptor = -1;
    uint64_t Length = 0;
};

// True when something (a file, a folder ...) exists at path.
bool Exists(const std::string& path);

// What tells one version of a regular file from another: its device, node, size, modification time and status
// change time. The last one catches a rewrite that kept the size and put the old modification time back (as
// copies and unpackers that preserve times do): no program can set it.
struct Stamp {
    uint64_t Device = 0;
    uint64_t Node = 0;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;

    bool operator==(const Stamp&) const = default;
};
// The stamp of a regular file; false when path is missing or not a regular file.
bool StampOf(const std::string& path, Stamp& stamp);

} // namespace DiskFile
