// Whole-file access to disk files: lengths and reads checked against the file's real size, and the identity of a
// file on disk (writes that replace a file whole are FileReplacement.h's). Only regular files are read:
// a named pipe or a device in a file's place is never waited on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace DiskFile {

// Whether a link at the path is followed to the file it names, or refused: the game's own files (logs, lock,
// crash dump, screenshots, pending profile changes) are never opened through a link planted in their place.
enum class Links { Follow, Refuse };

// The length of a regular file; 0 when it is missing, not a regular file or longer than 32 bits can count.
uint32_t Length(const std::string& path);
// Reads up to size bytes from the start of a regular file; the count read, 0 when missing or empty.
// With a null buffer nothing is read and the file's length is returned.
uint32_t Read(const std::string& path, void* buffer, uint32_t size);
// What stands at path (links followed) when it is something other than a regular file, in words for messages:
// "a named pipe", "a folder", "a device", "a socket" or "no regular file". Empty for a regular file or nothing.
// With links refused, a link there (even one that leads nowhere or round in a loop) is "a link".
std::string NonFileKind(const std::string& path, Links links = Links::Follow);
// Opens a C stream in `mode` ("rb", "w", "a+" ...) on a regular file, or on a new one for a mode that creates it.
// Anything else in the file's place (a named pipe, a device, a folder; a link when links are refused) is never
// waited on or followed: null then, as when the file cannot be opened.
std::FILE* OpenStream(const std::string& path, const char* mode, Links links = Links::Follow);
// What making a new file came to.
enum class NewFile { Made, NameTaken, Failed };
// Makes a new regular file at path holding the bytes, flushed to the disk, never through a link and never over
// anything that stands under the name: NameTaken when something does (a file, a folder, a link, one that leads
// nowhere too), Failed when the folder or the disk refused it, with the error number in `error` when one is given.
// A file it could not fill is removed again.
[[nodiscard]] NewFile MakeNewFile(const std::string& path, const void* data, size_t size, int* error = nullptr);
// Gives what stands at `from` (a file, a folder, a named pipe; a link itself, never where it leads) the name `to`,
// never over anything that stands under it: NameTaken when something does, Failed with the error number in `error`
// when one is given.
[[nodiscard]] NewFile MoveToNewName(const std::string& from, const std::string& to, int* error = nullptr);

// A regular file opened for reads at any offset (several threads may read at once); closed with the object.
class Reader {
public:
    explicit Reader(const std::string& path, Links links = Links::Follow);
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
