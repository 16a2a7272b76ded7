// One engine file, held whole in memory: found through the file system's search paths (archives and
// folders in the order they were added), read or written through a position, with a layer for the
// engine's chunked formats (a four-character id, a 32-bit length, the data).
#pragma once

#include "Zelkor/core/files/ZFileTypes.h"
#include "Zelkor/core/files/ZTPath.h"

#include <cstdint>
#include <string>
#include <vector>

class ZFileSystem;
class ZLog;

class ZFile {
public:
    // Where an archive entry that cannot be read (bad method, checksum, sizes beyond the archive) or a GUI text file
    // (string table, mission reports) missing or damaged is named with why; set by the engine with its error log.
    static ZLog* ErrorLog;

    explicit ZFile(ZFileSystem* fileSystem = nullptr);
    // Copies path, name, state and a private copy of the data.
    ZFile(const ZFile&) = default;
    ZFile& operator=(const ZFile&) = default;

    // Takes the first search path of that kind as the file's own path (the one Save writes through).
    void SetPath(ZTFILESYSPATH kind);
    const char16_t* GetPath() const { return OwnPath.GetPath(); }
    ZTFILESYSPATH GetPathKind() const { return OwnPath.Kind; }
    // Restricts the search of Load and Length to paths of one kind; 0 searches every path.
    void SetPathFilter(ZTFILESYSPATH kind) { PathFilter = kind; }
    ZTFILESYSPATH GetPathFilter() const { return PathFilter; }
    void SetName(const char16_t* name) { Name = name ? name : u""; }
    const char16_t* GetName() const { return Name.c_str(); }

    // Read mode loads the whole file, with a zero byte after it; write mode starts empty.
    bool Open(const char16_t* name, ZTFILEMODE mode);
    bool Open(ZTFILEMODE mode) { return Open(nullptr, mode); }
    // Writes the data of write mode under the file's name, then frees it. False when that save failed (the file on
    // disk or in the archive is then as it was); true otherwise.
    bool Close();
    // Drops the contents and returns to the closed state; a name given replaces the file's name.
    void HDReset(const char16_t* name);

    // The first search path holding a non-empty file of that name fills buffer with up to size bytes;
    // the count, 0 when not found. A null buffer only asks whether the file is found.
    uint32_t Load(const char16_t* name, void* buffer, uint32_t size);
    // The size of an open file; otherwise the length of the first non-empty file of that name (the
    // file's own name when null) along the search paths.
    uint32_t Length(const char16_t* name = nullptr);
    // Writes data as the file of that name through the file's own path, replacing an earlier file or
    // archive entry of that name. False when nothing was written.
    bool Save(const char16_t* name, const void* data, uint32_t size);
    // Saves the file's data under that name.
    bool Save(const char16_t* name);

    uint32_t Read(void* buffer, uint32_t count);
    uint32_t Write(const void* data, uint32_t count);
    // Writes printf-style formatted narrow text, without its terminator.
    void WriteF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes the text's UTF-16 units, without the terminator.
    void WriteS(const char16_t* text);
    bool Seek(int32_t offset, ZTFILESEEK origin);
    int32_t Tell() const { return Position; }
    bool Eof() const { return Mode == ZFM_READ && Position >= Size; }
    bool IsOpen() const { return OpenFlag; }
    ZTFILEMODE GetMode() const { return Mode; }
    uint8_t* GetDataPtr();

    // Finds the first chunk of that id at or after the position, wrapping once to start; the position is
    // then at the chunk's data.
    bool FindChunk(const char* id, int32_t start);
    bool FindChunk(uint32_t id, int32_t start);
    int32_t ChunkLength() const { return Mode == ZFM_CLOSED ? 0 : ChunkSize; }
    uint32_t LoadChunk(void* buffer, uint32_t count) { return Read(buffer, count); }
    uint8_t* GetChunkPtr();
    // Writes a chunk header at the position; EndChunk fills in the length of what was written since.
    bool StartChunk(const char* id);
    bool StartChunk(uint32_t id);
    bool EndChunk();

private:
    void Reset();
    bool FindChunkFrom(uint32_t id, int32_t from);
    // Finds the file through the search paths and measures it (lengthOnly), reads up to size bytes of it into
    // buffer, or, with `whole`, reads all of it there followed by `WholePadding` zero bytes in one look-up.
    uint32_t Search(const char16_t* name, void* buffer, uint32_t size, bool lengthOnly,
                    std::vector<uint8_t>* whole = nullptr);
    uint32_t SearchPath(const ZTPath& path, const char16_t* name, void* buffer, uint32_t size, bool lengthOnly,
                        std::vector<uint8_t>* whole);

    ZTPath OwnPath;
    std::u16string Name;
    // The allocation: Size bytes of data followed by spare room.
    std::vector<uint8_t> Data;
    // The spare room after a file read whole: the whole file and a zero byte after it must fit the 32-bit size.
    static constexpr uint32_t WholePadding = 4;
    static constexpr uint32_t MaxWholeSize = 0x7FFFFFFF - WholePadding;
    int32_t Size = 0;
    ZTFILEMODE Mode = ZFM_CLOSED;
    int32_t Position = 0;
    bool OpenFlag = false;
    ZTFILESYSPATH PathFilter = ZFSP_CURRENT;
    uint32_t ChunkId = 0;
    int32_t ChunkSize = 0;
    int32_t ChunkDataStart = 0;
    ZFileSystem* FileSystem = nullptr;
};
